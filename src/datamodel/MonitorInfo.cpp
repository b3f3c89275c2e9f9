/*
 * Turns a monitor's raw register value into display data: the scaled range, the value, the text
 * for its display type and the unit suffix. It also finds the alarm record whose AlarmID equals
 * the raw value.
 */
#include "datamodel/MonitorInfo.h"

#include "datamodel/DriveNetwork.h"
#include "datamodel/MonRec.h"
#include "datamodel/Rounding.h"
#include "datamodel/ValueText.h"

#include <cmath>
#include <cstdint>

monitor_info GetMonitorInfo(const MON_Rec& m, bool bitMode)
{
    monitor_info info;
    const double coef = m.UnitCoef.Committed;
    info.Constant = m.Constant;
    info.MonName = m.MonName;
    info.Min_Value = m.MinRange * coef;
    info.Max_Value = m.MaxRange * coef;
    info.Decimals = std::abs(m.UnitDigit.Committed);

    // A register with a negative range, or beyond a range that ends below the sign bit, holds a
    // two's-complement 16-bit value.
    int64_t r = m.Raw_Value;
    // With MinRange -100, raw 0xFFF6 becomes 65526 - 65536 = -10. With MinRange 0 and MaxRange
    // 1000, raw 0x8005 (32773) is above both limits and becomes -32763.
    if ((m.MinRange < 0 || (r > m.MaxRange && r > 0x8000)) && (r & 0x8000))
        r = (r & 0xFFFF) - 0x10000;

    if (m.DispType == 10)
        info.Value = static_cast<double>(r * m.MaxRange) * coef / 8192;
    else
        info.Value = coef > 0 ? r * coef : static_cast<double>(r);

    // Bit mode forces case 6 whatever the display type.
    switch (bitMode ? 6 : m.DispType) {
    case 2:
        info.Value_Text = FormatFixed(std::fabs(info.Value), 0);
        break;
    case 4:
        info.Value_Text = FormatFixed(std::fabs(info.Value), info.Decimals);
        break;
    case 5:
        info.Value_Text = FormatHexForRange(RoundHalfAway(info.Value), m.MaxRange);
        break;
    case 6: {
        info.Value_Text = FormatFixed(info.Value, 0);
        // The bit is tested on the rounded text parsed back to an integer, not on the raw
        // register.
        const auto n = static_cast<uint64_t>(info.Value_Text.toLongLong());
        // A bit position outside the register's 32 bits tests no bit, so the bit counts as set.
        const uint64_t mask = m.BitPosition >= 0 && m.BitPosition <= 31 ? uint64_t{1} << m.BitPosition : 0;
        info.Bit = (n & mask) == mask;
        break;
    }
    default:
        info.Value_Text = FormatFixed(info.Value, info.Decimals);
        break;
    }

    info.Unit_Text = m.UnitName;
    info.Unit_Suffix = UnitSuffix(info.Unit_Text);
    return info;
}

ALARM_Rec FindMonitorAlarm(const Drive_Prm_Array& record, const MON_Rec& m)
{
    for (const ALARM_Rec& a : record.Alarms)
        if (a.AlarmID == m.Raw_Value)
            return a;
    // A raw value that matches no alarm gives a record built from -1 and two dashes.
    return {-1, QStringLiteral("-"), QStringLiteral("-")};
}
