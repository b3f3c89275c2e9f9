/*
 * Checks how MeterSetupFor turns one monitor reading into a meter's display: a digit pattern and
 * font size, gauge ends and unit texts, all derived from range, decimals and unit. EmptyMeterSetup
 * gives a fixed setup that needs no reading.
 */
#include "monitoring/MeterSetup.h"

#include "datamodel/MonitorInfo.h"

#include <gtest/gtest.h>

namespace {

// Sets only range, decimals and unit; every other field keeps monitor_info's defaults.
monitor_info reading(double minimum, double maximum, int decimals, const QString& unit = {})
{
    monitor_info r;
    r.Min_Value = minimum;
    r.Max_Value = maximum;
    r.Decimals = decimals;
    r.Unit_Text = unit;
    return r;
}

} // namespace

TEST(MeterSetup, FormatAndFontFollowTheLargerEndOfTheRange)
{
    struct Case
    {
        double minimum, maximum;
        int decimals;
        const char* format;
        int fontSize;
    };
    // Integer digits come from the larger absolute end, truncated: 999.9 gives three zeros and
    // -1500..100 gives four. Decimals add a point and that many zeros. Four or more integer digits
    // drop the font from 10 to 8, and a 0..0 range still gives one digit.
    const Case cases[] = {
        {0, 5, 1, "0.0", 10},       {-20, 0, 0, "00", 10},       {0, 12000, 0, "00000", 8},
        {0, 150, 2, "000.00", 10},  {0, 9.99, 0, "0", 10},       {0, 10, 0, "00", 10},
        {0, 99.99, 0, "00", 10},    {0, 100, 0, "000", 10},      {0, 999.9, 0, "000", 10},
        {0, 1000, 0, "0000", 8},    {0, 9999, 0, "0000", 8},     {0, 10000, 0, "00000", 8},
        {-1500, 100, 0, "0000", 8}, {-100, 100, 1, "000.0", 10}, {0, 0, 0, "0", 10},
    };
    for (const Case& c : cases) {
        const MeterSetup s = MeterSetupFor(reading(c.minimum, c.maximum, c.decimals));
        EXPECT_EQ(s.valueFormat, QString::fromLatin1(c.format)) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(s.valueFontSize, c.fontSize) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(s.precision, c.decimals);
    }
}

TEST(MeterSetup, TheGaugeWidensSmallRangesAndRoundsItsEndsHalfToEven)
{
    struct Case
    {
        double minimum, maximum;
        double gaugeMinimum, gaugeMaximum;
    };
    // In these cases a maximum below 10 becomes 10, and a maximum not above the minimum becomes
    // minimum + 10, so 50..50 gives 50..60. Ends are rounded half to even, so 12.5 gives 12 and
    // 13.5 gives 14, while minimums of 1 and -1 give 0.
    const Case cases[] = {
        {0, 5, 0, 10},
        {-20, 0, -20, 10},
        {0, 10, 0, 10},
        {0, -10, 0, 10},
        {0, 10.4, 0, 10},
        {0, 10.5, 0, 10},
        {0, 11, 0, 11},
        {0, 12.5, 0, 12},
        {0, 13.5, 0, 14},
        {1, 50, 0, 50},
        {-1, 50, 0, 50},
        {1.5, 50, 2, 50},
        {-1.5, 50, -2, 50},
        {-2.5, 50, -2, 50},
        {0, 12000, 0, 12000},
        // An empty or upside-down range still gives a usable dial.
        {50, 50, 50, 60},
        {30, 20, 30, 40},
    };
    for (const Case& c : cases) {
        const MeterSetup s = MeterSetupFor(reading(c.minimum, c.maximum, 0));
        EXPECT_EQ(s.gaugeMinimum, c.gaugeMinimum) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(s.gaugeMaximum, c.gaugeMaximum) << c.minimum << ".." << c.maximum;
    }
}

TEST(MeterSetup, UnitGoesOnTheDialAndAfterABlankOnTheDisplay)
{
    // A unit appears bare on the dial and after a blank on the value display; with no unit both
    // texts are empty.
    const MeterSetup amps = MeterSetupFor(reading(0, 50, 1, QStringLiteral("A")));
    EXPECT_EQ(amps.dialText, QStringLiteral("A"));
    EXPECT_EQ(amps.unitsText, QStringLiteral(" A"));
    const MeterSetup none = MeterSetupFor(reading(0, 50, 1));
    EXPECT_EQ(none.dialText, QString());
    EXPECT_EQ(none.unitsText, QString());
    const MeterSetup empty = EmptyMeterSetup();
    EXPECT_EQ(empty.gaugeMinimum, 0);
    EXPECT_EQ(empty.gaugeMaximum, 100);
    EXPECT_EQ(empty.valueFormat, QStringLiteral("0.00"));
}
