/*
 * Validates and applies new raw values to a parameter of a drive record, and converts between
 * typed text, drive registers and raw values. Each setter ends in SetParameterValue. It converts a
 * drive register, checks the range and the selection list, and runs ApplyParameterChange with
 * progress and change marking. It then lets the record's model, control method, init mode or user
 * parameter list follow a special parameter. ParseParameterValue checks typed text without setting
 * anything and rewrites the text through GetParameterInfo.
 */
#include "datamodel/ParameterValue.h"

#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveRecord.h"
#include "datamodel/DropDownList.h"
#include "datamodel/ParameterChange.h"
#include "datamodel/ParameterInfo.h"
#include "datamodel/Rounding.h"
#include "datamodel/SeriesCatalogue.h"
#include "datamodel/UserParameterList.h"

#include <cmath>

namespace {

// A value read from the drive arrives as an unsigned register; a parameter with a negative range
// reads it as a two's-complement number of its size.
int signedForSize(int value, int size)
{
    // For size 2, bits is 16. 0xFFFE has bit 15 set, so low = 65534 and the result is 65534 -
    // 65536 = -2. Callers pass only sizes 1 and 2, which keeps the shifts below 32.
    const unsigned bits = 8u * static_cast<unsigned>(size);
    const auto u = static_cast<uint32_t>(value);
    if (!(u & (1u << (bits - 1))))
        return value;
    const uint32_t low = u & ((1u << bits) - 1u);
    return static_cast<int>(low) - static_cast<int>(1u << bits);
}

// The drive identity follows its special parameters.
void followSpecialParameter(const DriveDatabase& database, Drive_Prm_Array& record, int fixedId)
{
    // When no parameter is found for that slot, nothing follows.
    const PRM_Rec* special = record.Parameters.find(record.SpecialParameter(fixedId));
    if (!special)
        return;
    const int value = special->VAL.Committed;
    switch (fixedId) {
    // A catalogue lookup that returns 0 or less leaves the current index as it is.
    case 7:
        if (const int model = database.Catalogue.FindModel(record.Series_Index, value); model > 0)
            record.Model_Index = model;
        break;
    case 2:
        RebuildUserParameterList(record, database.FactoryModeAccess());
        break;
    case 1:
        if (const int method = database.Catalogue.FindControlMethod(record.Series_Index, value); method > 0)
            record.Control_Method_Index = method;
        RebuildUserParameterList(record, database.FactoryModeAccess());
        break;
    case 6:
        if (const int mode = database.Catalogue.FindInitMode(record.Series_Index, value); mode > 0)
            record.Init_Mode_Index = mode;
        break;
    default:
        break;
    }
}

} // namespace

int ValueFromDrive(const PRM_Rec& p, int value)
{
    // With MIN -100 and size 2, a register of 65436 reads as -100; sizes other than 1 and 2 are
    // never reinterpreted.
    if (p.MIN.Committed < 0 && (p.Size == 1 || p.Size == 2))
        return signedForSize(value, p.Size);
    return value;
}

int SetParameterValue(DriveDatabase& database, Drive_Prm_Array& record, int parameterIndex, int value,
                      bool confirm)
{
    PRM_Rec* p = record.Parameters.find(parameterIndex);
    if (!p)
        return SetBadIndex;
    // Progress and change marking always apply; the dialog is added only when confirm is set.
    const int flags =
        confirm ? ApplyAskUser | ApplyShowProgress | ApplyMarkChange : ApplyShowProgress | ApplyMarkChange;
    // Refresh is set even when the value turns out unchanged or is rejected.
    p->Refresh = true;
    // This first comparison catches a value that already equals VAL before any conversion.
    if (value == p->VAL.Committed)
        return SetOk;
    value = ValueFromDrive(*p, value);
    // A negative value read back from the drive is no change either.
    if (value == p->VAL.Committed)
        return SetOk;
    // The range is checked on the converted value against the committed limits.
    if (value < p->MIN.Committed)
        return SetBelowMin;
    if (value > p->MAX.Committed)
        return SetAboveMax;
    // A value is refused only when a list exists, no entry matches the raw value and any value is
    // not allowed.
    if (p->Selection.Entry_Count.Committed > 0 && FindSelectionEntry(*p, value, 1) < 0 &&
        !p->Selection.Any_Value_Allowed)
        return SetNotInList;

    // The old value is kept so that a change the script accepted but left equal does not mark the
    // drive as modified.
    const int before = p->VAL.Committed;
    const QString status =
        QStringLiteral("Please wait processing ") + p->Constant + QStringLiteral(" dependencies...");
    if (!ApplyParameterChange(database, record, parameterIndex, value, flags, status))
        return SetRefused;
    // Set on a committed change and never cleared here: only the project commands clear it, so a
    // later change cannot lose the save question.
    if (p->VAL.Changed && p->VAL.Committed != before)
        record.Drive_Modified = true;
    // Special parameters are followed only after ApplyParameterChange succeeds.
    followSpecialParameter(database, record, p->fixed_id);
    return SetOk;
}

int SetParameterValueScaled(DriveDatabase& database, Drive_Prm_Array& record, int parameterIndex,
                            bool confirm, double value)
{
    const PRM_Rec* p = record.Parameters.find(parameterIndex);
    if (!p)
        return SetBadIndex;
    const double coef = p->UnitCoef.Committed;
    // A coefficient of 0 takes the value as raw. Otherwise 12.345 with a coefficient of 0.01 gives
    // 1234.5, which rounds half away to 1235.
    return SetParameterValue(database, record, parameterIndex,
                             RoundHalfAway(coef != 0 ? value / coef : value), confirm);
}

int SetParameterFromSelection(DriveDatabase& database, Drive_Prm_Array& record, int parameterIndex,
                              bool confirm, const DropDownList& list)
{
    const PRM_Rec* p = record.Parameters.find(parameterIndex);
    if (!p)
        return SetBadIndex;
    // Selected is 0-based, and a negative value means nothing is chosen.
    if (list.Selected < 0)
        return SetBelowMin;
    const DropDownItem* item = list.selectedItem();
    // The 0-based position is checked against the committed entry count, and the item's value is
    // passed on as a raw value.
    if (!item || list.Selected + 1 > p->Selection.Entry_Count.Committed)
        return SetAboveMax;
    return SetParameterValue(database, record, parameterIndex, item->Value, confirm);
}

int SetParameterFromUserList(DriveDatabase& database, Drive_Prm_Array& record, int parameterIndex,
                             bool confirm, const DropDownList& list)
{
    if (!record.Parameters.find(parameterIndex))
        return SetBadIndex;
    if (list.Selected < 0)
        return SetBelowMin;
    // A position beyond the drive's list (a list filled for another drive record) is refused
    // rather than read past the list's end.
    const int entry = list.Selected + 1;
    if (entry > record.User_Parameter_Count())
        return SetAboveMax;
    // User_Parameter_Address is indexed from 1, so position 0 in the list reads entry 1.
    return SetParameterValue(database, record, parameterIndex, record.User_Parameter_Address[entry], confirm);
}

int ParseParameterValue(const Drive_Prm_Array& record, const PRM_Rec& p, QString& text,
                        TScriptableInteger& out)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number)) {
        text = GetParameterInfo(record, p, InfoPreviousValue, 0, 1).Value_Text;
        return ParseNotANumber;
    }
    const double coef = p.UnitCoef.Committed;
    // Only a positive coefficient scales here; zero or a negative coefficient leaves the number as
    // raw.
    const int raw = RoundHalfAway(coef > 0 ? number / coef : number);
    if (raw < p.MIN.Committed) {
        // The text becomes the broken limit, formatted with the committed attributes.
        text = GetParameterInfo(record, p, InfoGivenValue, p.MIN.Committed, 1).Value_Text;
        return ParseBelowMin;
    }
    if (raw > p.MAX.Committed) {
        text = GetParameterInfo(record, p, InfoGivenValue, p.MAX.Committed, 1).Value_Text;
        return ParseAboveMax;
    }
    // out is touched only on success.
    out.Initialise(raw);
    text = GetParameterInfo(record, p, InfoGivenValue, raw, 1).Value_Text;
    return ParseOk;
}
