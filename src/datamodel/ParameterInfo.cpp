/*
 * Builds the texts shown for one value of a parameter. GetParameterInfo picks a raw value by mode
 * and scales it by the unit coefficient read with which. It then formats the value by the last
 * three digits of the display type and takes the info text from a matching selection entry or a
 * referenced user parameter. FindSelectionEntry is also used by the value setters, which match raw
 * values against entries the same way.
 */
#include "datamodel/ParameterInfo.h"

#include "datamodel/DriveNetwork.h"
#include "datamodel/PrmRec.h"
#include "datamodel/Rounding.h"
#include "datamodel/UserParameterList.h"
#include "datamodel/ValueText.h"

#include <cmath>

int FindSelectionEntry(const PRM_Rec& p, int rawValue, int which)
{
    // The stored count is capped at SelectionPrm::Capacity, so a count larger than the entry
    // storage is never walked past; entries are numbered from 1.
    const int count = std::min(p.Selection.Entry_Count.Get(which), SelectionPrm::Capacity);
    for (int i = 1; i <= count; ++i)
        if (p.Selection.Entry_Value(i).Get(which) == rawValue)
            return i;
    return -1;
}

parameter_info GetParameterInfo(const Drive_Prm_Array& record, const PRM_Rec& p, int mode, int value,
                                int which)
{
    parameter_info info;
    info.Constant = p.Constant;
    info.ParamName = p.ParamName;
    info.Disp = p.DISP.Committed;
    // A negative UnitDigit still gives that many decimals, because only its magnitude is used.
    const int d = std::abs(p.UnitDigit.Get(which));
    const double committedCoef = p.UnitCoef.Committed;
    // The range texts always use the committed limits and coefficient, whatever which is.
    info.Min_Text = FormatFixed(p.MIN.Committed * committedCoef, d);
    info.Max_Text = FormatFixed(p.MAX.Committed * committedCoef, d);

    int raw = 0;
    switch (mode) {
    case InfoValue:
        raw = p.VAL.Get(which);
        break;
    case InfoPreviousValue:
        raw = p.PREVAL.Get(which);
        break;
    case InfoGivenValue:
        raw = value;
        break;
    case InfoCompareValue:
        raw = p.Compare_Value;
        break;
    case InfoDefault:
        raw = p.DEF.Get(which);
        break;
    default:
        break;
    }
    // For example, raw 1234 with a coefficient of 0.01 gives v = 12.34 and rounded = 12.
    const double v = raw * p.UnitCoef.Get(which);
    info.Raw_Text = QString::number(raw);
    const int rounded = RoundHalfAway(v);

    const int dispType = p.DISPTYPE.Get(which);
    // Only the last three digits pick the format, so 2005 lands in case 5 and is told apart there.
    switch (dispType % 1000) {
    case 2:
        // Types ending in 2 and 4 show the magnitude without its sign; 2 shows no decimals.
        info.Value_Text = FormatFixed(std::fabs(v), 0);
        break;
    case 4:
        info.Value_Text = FormatFixed(std::fabs(v), d);
        break;
    case 5:
        if (dispType == 2005) {
            // A user-parameter reference names the parameter at the register address it holds.
            const int address = p.VAL.Get(which);
            if (address == 0) {
                info.Value_Text = QStringLiteral("Not Mapped");
            } else {
                const int target = FindUserParameterByAddress(record, address);
                if (target < 0) {
                    info.Value_Text = QStringLiteral("Not Found");
                } else {
                    const PRM_Rec& t = record.Parameters[target];
                    info.Value_Text = t.Constant;
                    info.Info_Text = t.ParamName;
                }
            }
        } else {
            // Other types ending in 5 pass the rounded value and the parameter's MAX to
            // FormatHexForRange.
            info.Value_Text = FormatHexForRange(rounded, p.MAX.Get(which));
        }
        break;
    default:
        info.Value_Text = FormatFixed(v, d);
        break;
    }

    info.Unit_Text = p.UnitName.Get(which);
    info.Unit_Suffix = UnitSuffix(info.Unit_Text);

    // The match is made on the raw value, not the scaled one. A match overwrites Info_Text,
    // including a user parameter's name set above.
    info.Selection_Index = FindSelectionEntry(p, raw, which);
    if (info.Selection_Index > 0)
        info.Info_Text = p.Selection.Entry_Name(info.Selection_Index).Get(which);
    return info;
}
