/*
 * Turns one trend sample into what the chart and its labels show. Update_Signal_Data either plots
 * the raw value or the TrendPercent of it on the fixed axis from TrendYMinimum, then builds the
 * value and scale labels from TrendValueText.
 */
#include "monitoring/TrendScaling.h"

#include <cmath>

namespace {

constexpr double PercentBase = 100.0;
constexpr int LabelLength = 10;

} // namespace

double TrendYMinimum(TrendYRange range)
{
    return range == TrendYRange::ZeroTo120 ? 0.0 : -120.0;
}

double TrendPercent(double value, double minimum, double maximum)
{
    // Example of a symmetric range: min -100, max 100 and v 2.5 give exactly 2.5, which rounds to
    // 2.
    if (-maximum == minimum) {
        if (maximum == 0)
            return 0;
        // nearbyint rounds ties to even in the default rounding mode.
        return std::nearbyint(PercentBase * value / maximum);
    }
    if (maximum == minimum)
        return 0;
    // Example: min 10, max 50 and v 30 give 75, not 50, because the minimum is not subtracted.
    return PercentBase * value / (maximum - minimum);
}

double Percent_To_Value(double plotted, double maximum, double minimum, bool realValues)
{
    if (realValues)
        return plotted;
    // Example: a symmetric max of 50 with plotted 50 gives 25.
    if (minimum == -maximum)
        return maximum == 0 ? 0 : maximum * plotted / PercentBase;
    if (maximum == minimum)
        return 0;
    return (maximum - minimum) / PercentBase * plotted;
}

QString TrendValueText(double value, int decimals)
{
    // A negative decimals count is used by its size; the result is cut to the label length.
    return QString::number(value, 'f', std::abs(decimals)).left(LabelLength);
}

QString TrendValueLabel(int channel, const QString& valueText, const QString& unit)
{
    return QString::number(channel) + QStringLiteral(": ") + valueText + QLatin1Char(' ') + unit;
}

QString TrendScaleLabel(double maximum, int decimals, const QString& unit)
{
    return QStringLiteral("100% = ") + TrendValueText(maximum, decimals) + QLatin1Char(' ') + unit;
}

TrendPlot Update_Signal_Data(int mode, int channel, const TrendSample& sample, bool realValues,
                             TrendYRange range)
{
    TrendPlot plot;
    if (realValues) {
        plot.plotted = sample.value;
    } else {
        plot.forceYRange = true;
        plot.yMinimum = TrendYMinimum(range);
        plot.yMaximum = 120;
        plot.plotted = TrendPercent(sample.value, sample.minimum, sample.maximum);
    }
    // Mode 0 leaves valueLabel empty.
    if (mode > 0)
        plot.valueLabel =
            TrendValueLabel(channel, TrendValueText(sample.value, sample.decimals), sample.unit);
    plot.scaleLabel = TrendScaleLabel(sample.maximum, sample.decimals, sample.unit);
    return plot;
}
