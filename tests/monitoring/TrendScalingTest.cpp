/*
 * Tests TrendScaling's pure functions: a value's percent of its signal's range, the inverse used
 * for the cursor, the fixed-format label text, and Update_Signal_Data, which combines them into
 * one plot point with its axis and labels.
 */
#include "monitoring/TrendScaling.h"

#include <QLocale>
#include <gtest/gtest.h>

TEST(TrendScaling, PercentOfTheSignalsRange)
{
    struct Case
    {
        // A symmetric range divides by the maximum and rounds half to even: 55.5 / 200 * 100 =
        // 27.75, which gives 28. Any other range divides by its span without rounding: 55.5 / 400
        // * 100 = 13.875, and 100 / 200 * 100 = 50. Empty ranges give 0.
        double value, minimum, maximum, percent;
    } cases[] = {
        {55.5, -200, 200, 28},  // symmetric: 27.75 rounded
        {1, -200, 200, 0},      // 0.5 rounds to even
        {3, -200, 200, 2},      // 1.5 rounds to even
        {5, -200, 200, 2},      // 2.5 rounds to even
        {-5, -200, 200, -2},    // -2.5 rounds to even
        {55.5, 0, 400, 13.875}, // not rounded
        {100, -50, 150, 50},    // not offset by the minimum
        {10, 0, 0, 0},          // symmetric and empty
        {10, 5, 5, 0},          // empty range
        {-20, -100, 100, -20},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(TrendPercent(c.value, c.minimum, c.maximum), c.percent)
            << c.value << " in " << c.minimum << ".." << c.maximum;
}

TEST(TrendScaling, CursorValueUndoesThePercent)
{
    struct Case
    {
        // The inverse of the percent: 60 in -50..50 gives 60 * 50 / 100 = 30, and 25 in 0..400
        // gives 25 * 400 / 100 = 100. Equal limits give 0, and real values pass through unchanged.
        double plotted, maximum, minimum;
        bool realValues;
        double value;
    } cases[] = {
        {60, 50, -50, false, 30}, {25, 400, 0, false, 100}, {60, 7, 7, false, 0},
        {60, 0, 0, false, 0},     {60, 400, 0, true, 60},   {50, 150, -50, false, 100},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Percent_To_Value(c.plotted, c.maximum, c.minimum, c.realValues), c.value)
            << c.plotted << " of " << c.minimum << ".." << c.maximum;
}

TEST(TrendScaling, LabelsUseAPointAndAreCutToTenCharacters)
{
    const QLocale previous;
    // Labels keep a decimal point under a comma locale; the default locale is restored at the end,
    // since EXPECT failures do not stop the test early.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // a comma locale changes nothing
    struct Case
    {
        double value;
        int decimals;
        QString text;
    } cases[] = {
        {1234.5, 2, "1234.50"},
        {-1234567.25, 2, "-1234567.2"}, // 11 characters cut to 10
        {123456789.5, 0, "123456790"},
        {1234567890.0, 0, "1234567890"}, // exactly 10
        {-0.5, 1, "-0.5"},
        {7.25, -2, "7.25"}, // negative decimals count as their size
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrendValueText(c.value, c.decimals), c.text) << c.value;
    QLocale::setDefault(previous);
}

TEST(TrendScaling, OneSampleGivesPlotAxisAndLabels)
{
    // A sample of 1234.5 with limits 0 and 5000, two decimals and unit Hz; it plots at 1234.5 /
    // 5000 * 100 = 24.69 percent.
    const TrendSample sample{1234.5, 0, 5000, 2, QStringLiteral("Hz")};
    const TrendPlot percent = Update_Signal_Data(1, 3, sample, false, TrendYRange::ZeroTo120);
    EXPECT_DOUBLE_EQ(percent.plotted, 24.69);
    EXPECT_TRUE(percent.forceYRange);
    EXPECT_EQ(percent.yMinimum, 0);
    EXPECT_EQ(percent.yMaximum, 120);
    // The value label starts with the meter number passed in, here 3, and the scale label names
    // the maximum at 100%.
    EXPECT_EQ(percent.valueLabel, QStringLiteral("3: 1234.50 Hz"));
    EXPECT_EQ(percent.scaleLabel, QStringLiteral("100% = 5000.00 Hz"));

    const TrendPlot symmetric = Update_Signal_Data(1, 1, sample, false, TrendYRange::Minus120To120);
    EXPECT_EQ(symmetric.yMinimum, -120);

    const TrendPlot real = Update_Signal_Data(0, 3, sample, true, TrendYRange::ZeroTo120);
    EXPECT_DOUBLE_EQ(real.plotted, 1234.5);
    EXPECT_FALSE(real.forceYRange) << "real values leave the axis to auto-scaling";
    EXPECT_TRUE(real.valueLabel.isEmpty()) << "mode 0 writes no value label";
    EXPECT_EQ(real.scaleLabel, QStringLiteral("100% = 5000.00 Hz"));
}
