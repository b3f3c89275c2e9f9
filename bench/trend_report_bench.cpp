// The trend report to PDF through the report engine with a full chart (6 channels x 50000 points)
// drawn into the layout's picture, against the same report with an empty chart in the same run.
// Goal: the full chart's report at most 3 times the empty one's. The PDF's size is printed beside.
#include "monitoring/MonitoringReports.h"
#include "monitoring/windows/TrendChartPicture.h"
#include "platform/windows/PreparedReport.h"
#include "platform/windows/StripChart.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr int Points = 50000;
// Points lie 0.05 apart, so 50000 of them span 2500 units of the time axis.
const double Start = 1.7e9;
const QString ProgramFolder = QStringLiteral(CORVANEL_PROGRAM_DIR);

TrendReportSnapshot snapshot()
{
    TrendReportSnapshot s;
    s.projectActive = true;
    s.driveOnline = true;
    s.project = {QStringLiteral("VX7"),  QStringLiteral("4A0018"),
                 QStringLiteral("1.20"), QStringLiteral("Kiln line 2"),
                 QStringLiteral("Ann"),  QStringLiteral("Commissioning run")};
    const QColor colors[] = {Qt::red, Qt::blue, Qt::black, QColor(0, 128, 0), QColor(128, 0, 128), Qt::cyan};
    for (size_t i = 0; i < s.channels.size(); ++i) {
        // Both %1 markers take the same number, so channel 0 gets "U1-1 Monitor 1"; the value for
        // i = 2 reads "20.25 Hz".
        s.channels[i].signal = QStringLiteral("U1-%1 Monitor %1").arg(i + 1);
        s.channels[i].value = QStringLiteral("%1.25 Hz").arg(i * 10);
        s.channels[i].scale = QStringLiteral("0 - 120");
        s.channels[i].colour = {colors[i].red(), colors[i].green(), colors[i].blue()};
    }
    return s;
}

void setUp(StripChart& chart, int points)
{
    chart.resize(1000, 420);
    const QColor colors[] = {Qt::red, Qt::blue, Qt::black, QColor(0, 128, 0), QColor(128, 0, 128), Qt::cyan};
    for (int c = 0; c < StripChart::ChannelCount; ++c)
        chart.setChannelColor(c, colors[c]);
    chart.setXDateTimeFormat(QStringLiteral("hh:mm:ss"));
    chart.setYRange(0, 120);
    chart.beginUpdate();
    for (int i = 0; i < points; ++i) {
        const int index = chart.addTimeIndex(Start + i * 0.05);
        for (int c = 0; c < StripChart::ChannelCount; ++c)
            chart.setValue(c, index, 60 + 50 * std::sin(i * 0.001 * (c + 1)) + (i % 7));
    }
    chart.endUpdate();
    // With zero points the range would start and end at the same value, so std::max widens it to
    // Start..Start+0.05.
    chart.setXRange(Start, Start + std::max(points, 1) * 0.05);
}

void TrendReportToPdf(benchmark::State& state)
{
    StripChart chart;
    // The argument is either 0 or Points, taken from the Arg list at registration.
    setUp(chart, static_cast<int>(state.range(0)));
    const TrendReportSnapshot s = snapshot();
    qsizetype bytes = 0;
    for (auto _ : state) {
        QString error;
        // The layout and the chart's picture are built again on every pass, so the cost of drawing
        // the chart is inside the time.
        const auto report = PreparedReport::prepare(
            ProgramFolder, TrendReportBeforePrint(s, TrendChartPicture(&chart)), &error);
        if (!report) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        const QByteArray pdf = report->pdf();
        // Only the last iteration's size is kept; 204800 bytes, for example, shows as 200 KiB.
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["pdf_kib"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(TrendReportToPdf)->Arg(0)->Arg(Points)->ArgName("points")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The platform is read when QApplication is constructed, so it must be set before that line
    // for the widgets to draw without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
