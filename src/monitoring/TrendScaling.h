#pragma once

#include <QString>

// How one sample of a trend channel is plotted and labelled. The chart shows either the value
// itself (real values) or its percentage of the signal's range on a fixed axis.

// The fixed percent axis: 0..120 or -120..120.
enum class TrendYRange
{
    ZeroTo120 = 0,
    Minus120To120 = 1,
};

// The lower end of the percent axis; the upper end is always 120.
double TrendYMinimum(TrendYRange range);

// One sample in engineering units with its signal's range, decimals and unit.
struct TrendSample
{
    double value = 0;
    double minimum = 0;
    double maximum = 0;
    int decimals = 0;
    QString unit;
};

// The percentage the chart shows. A symmetric range (minimum = -maximum) gives 100 v / max rounded
// to the nearest integer, ties to even; any other range 100 v / (max - min), unrounded and not
// offset by the minimum. An empty range gives 0.
double TrendPercent(double value, double minimum, double maximum);

// The inverse for the cursor readout: the engineering value of a plotted value. With real values
// the plotted value is already one.
double Percent_To_Value(double plotted, double maximum, double minimum, bool realValues);

// The value as fixed-point text with the given decimals ("." always), cut to its first 10
// characters.
QString TrendValueText(double value, int decimals);
// "n: " + value text + " " + unit.
QString TrendValueLabel(int channel, const QString& valueText, const QString& unit);
// "100% = " + maximum as value text + " " + unit.
QString TrendScaleLabel(double maximum, int decimals, const QString& unit);

// Everything one sample changes on the chart and the labels.
struct TrendPlot
{
    double plotted = 0;
    bool forceYRange = false; // percent mode fixes the Y axis at every sample
    double yMinimum = 0;
    double yMaximum = 120;
    QString valueLabel; // empty when the call does not write it (mode 0)
    QString scaleLabel;
};

// The live and playback methods share this: mode above 0 writes the value label.
TrendPlot Update_Signal_Data(int mode, int channel, const TrendSample& sample, bool realValues,
                             TrendYRange range);
