/*
 * Turns a monitor reading's range, decimals and unit into a meter's gauge range and display
 * format. The number of integer digits and the font size follow the larger absolute end of the
 * range, and the gauge ends are widened and rounded on their own.
 */
#include "monitoring/MeterSetup.h"

#include "datamodel/MonitorInfo.h"

#include <cfenv>
#include <cmath>

MeterSetup EmptyMeterSetup()
{
    return MeterSetup{};
}

double RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    // The caller's rounding mode is saved and put back, so the half-even rounding leaves the mode
    // as it was for other code.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    std::fesetround(mode);
    return r;
}

MeterSetup MeterSetupFor(const monitor_info& reading)
{
    MeterSetup s;
    const double top = std::fabs(reading.Max_Value);
    const double bottom = std::fabs(reading.Min_Value);
    // For example, Min_Value -1500 and Max_Value 300 give m 1500, four digits and font size 8.
    const double m = top > bottom ? top : bottom;
    int digits = 1;
    if (m >= 10000)
        digits = 5;
    else if (m >= 1000)
        digits = 4;
    else if (m >= 100)
        digits = 3;
    else if (m >= 10)
        digits = 2;
    s.valueFontSize = m >= 1000 ? 8 : 10;
    s.valueFormat = QString(digits, QLatin1Char('0'));
    if (reading.Decimals > 0)
        s.valueFormat += QLatin1Char('.') + QString(reading.Decimals, QLatin1Char('0'));

    double maximum = reading.Max_Value;
    double minimum = reading.Min_Value;
    // Max_Value 5 with Min_Value 0.5 gives a 0..10 gauge. Max_Value -20 with Min_Value -5 stays
    // inverted here, and the check below turns it into -5..5.
    if (maximum >= -10 && maximum <= 10)
        maximum = 10;
    if (minimum >= -1 && minimum <= 1)
        minimum = 0;
    s.gaugeMinimum = RoundHalfEven(minimum);
    s.gaugeMaximum = RoundHalfEven(maximum);
    // A monitor whose range is empty or upside down still gets a usable dial.
    if (!(s.gaugeMaximum > s.gaugeMinimum))
        s.gaugeMaximum = s.gaugeMinimum + 10;
    s.dialText = reading.Unit_Text;
    s.unitsText = reading.Unit_Text.isEmpty() ? QString() : QLatin1Char(' ') + reading.Unit_Text;
    s.precision = reading.Decimals;
    return s;
}
