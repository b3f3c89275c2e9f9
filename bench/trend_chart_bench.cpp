// Redrawing a full trend chart (6 channels x 50000 points) offscreen: through StripChart with the
// recorder's settings, and through a bare QCustomPlot with six graphs of the same data and size in
// the same run. Goal: StripChart's redraw at most 1.3 times the bare one.
#include "platform/windows/StripChart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cmath>
#include <qcustomplot.h>

namespace {

constexpr int Points = 50000;
constexpr int Width = 1200;
constexpr int Height = 500;
const double Start = 1.7e9;

double sample(int channel, int i)
{
    return 60 + 50 * std::sin(i * 0.001 * (channel + 1)) + (i % 7);
}

// The whole recording is in view, as after a long run with the widest time base.
void StripChartRedraw(benchmark::State& state)
{
    StripChart chart;
    chart.resize(Width, Height);
    const QColor colors[] = {Qt::red, Qt::blue, Qt::black, QColor(0, 128, 0), QColor(128, 0, 128), Qt::cyan};
    for (int c = 0; c < StripChart::ChannelCount; ++c) {
        chart.setChannelColor(c, colors[c]);
        chart.setChannelWidth(c, 4);
    }
    chart.setXDateTimeFormat(QStringLiteral("hh:mm:ss.zzz AP"));
    chart.setGridStyle(StripChart::GridStyle::Solid);
    chart.setYTitle(QStringLiteral("%"));
    chart.setYRange(0, 120);
    chart.beginUpdate();
    for (int i = 0; i < Points; ++i) {
        const int index = chart.addTimeIndex(Start + i * 0.05);
        for (int c = 0; c < StripChart::ChannelCount; ++c)
            chart.setValue(c, index, sample(c, i));
    }
    chart.endUpdate();
    chart.setXRange(Start, Start + Points * 0.05);
    chart.show();
    QApplication::processEvents();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        chart.redraw();
        state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
    }
}

void BareQCustomPlotRedraw(benchmark::State& state)
{
    QCustomPlot plot;
    plot.resize(Width, Height);
    for (int c = 0; c < StripChart::ChannelCount; ++c) {
        QCPGraph* g = plot.addGraph();
        g->setPen(QPen(Qt::black, 4));
        QVector<double> keys(Points), values(Points);
        for (int i = 0; i < Points; ++i) {
            keys[i] = Start + i * 0.05;
            values[i] = sample(c, i);
        }
        g->setData(keys, values, true);
    }
    QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
    ticker->setDateTimeFormat(QStringLiteral("hh:mm:ss.zzz AP"));
    plot.xAxis->setTicker(ticker);
    plot.yAxis->setLabel(QStringLiteral("%"));
    plot.yAxis->setRange(0, 120);
    plot.xAxis->setRange(Start, Start + Points * 0.05);
    plot.show();
    QApplication::processEvents();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        plot.replot(QCustomPlot::rpImmediateRefresh);
        state.SetIterationTime(static_cast<double>(t.nsecsElapsed()) / 1e9);
    }
}

} // namespace

BENCHMARK(StripChartRedraw)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BareQCustomPlotRedraw)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
