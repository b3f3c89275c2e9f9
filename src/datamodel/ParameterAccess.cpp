/*
 * Decides which parameters the user may edit, from three things: each parameter's
 * per-control-method access text, the drive's access-level parameter (special id 2) and its
 * control-method parameter (special id 1). Special parameters are found through the record's
 * SpecialParameter mapping and a one-based lookup, so a drive without them falls back to the
 * defaults chosen below.
 */
#include "datamodel/ParameterAccess.h"

#include "datamodel/DriveNetwork.h"
#include "datamodel/ParameterInfo.h"
#include "datamodel/SeriesCatalogue.h"

namespace {

bool inRange(QChar c, char from, char to)
{
    return c >= QLatin1Char(from) && c <= QLatin1Char(to);
}

const PRM_Rec* specialParameter(const Drive_Prm_Array& record, int fixedId)
{
    // find gives nullptr when the mapped index holds no parameter; callers treat that as the drive
    // lacking it.
    return record.Parameters.find(record.SpecialParameter(fixedId));
}

} // namespace

QChar GetControlDispChar(int position, const QString& text)
{
    // Positions count from 1. Any position outside the text reads as '0', which means hidden.
    if (position < 1 || position > text.size())
        return QLatin1Char('0');
    return text[position - 1];
}

bool IsAvailableInControlMethod(int position, const QString& text)
{
    const QChar c = GetControlDispChar(position, text);
    return inRange(c, '1', '9') || inRange(c, 'A', 'F');
}

bool IsAtFactoryAccessValue(const Drive_Prm_Array& record)
{
    const PRM_Rec* access = specialParameter(record, 2);
    if (!access)
        return false;
    const Drive_Series_Rec* series = Series_List.find(record.Series_Index);
    return series && access->VAL.Committed == series->Wizard;
}

bool IsParameterAccessible(const Drive_Prm_Array& record, int parameterIndex, bool factoryModeAccess)
{
    const PRM_Rec* p = record.Parameters.find(parameterIndex);
    if (!p || !p->In_Groups)
        return false;
    // Parameters with fixed ids 2 and 3 are accessible whatever the control method and access
    // level, once they are in groups.
    if (p->fixed_id == 2 || p->fixed_id == 3)
        return true;
    const int method = record.Control_Method_Index;
    // With no control method, or with an access text too short to reach it, the parameter stays
    // hidden.
    if (method < 1 || p->ControlDisp.size() < method)
        return false;
    const QChar c = p->ControlDisp[method - 1];

    const PRM_Rec* access = specialParameter(record, 2);
    // Without an access-level parameter, any level from 1..9 or A..Z shows the parameter.
    if (!access)
        return inRange(c, '1', '9') || inRange(c, 'A', 'Z');
    if (factoryModeAccess && IsAtFactoryAccessValue(record))
        return inRange(c, '1', '9') || inRange(c, 'A', 'F');
    // Access value 0 shows only '4', and 1 shows only '3'. Any other value shows 1..9 and A..E, so
    // 'F' needs the factory branch above. Example: value 2 with character 'F' is hidden unless
    // factory mode applies.
    switch (access->VAL.Committed) {
    case 0:
        return c == QLatin1Char('4');
    case 1:
        return c == QLatin1Char('3');
    default:
        return inRange(c, '1', '9') || inRange(c, 'A', 'E');
    }
}

QChar GetAccessLevelChar(const Drive_Prm_Array& record, bool factoryModeAccess)
{
    const PRM_Rec* access = specialParameter(record, 2);
    if (!access)
        return QChar();
    if (factoryModeAccess && IsAtFactoryAccessValue(record))
        return QLatin1Char('F');
    // This mapping mirrors the switch in IsParameterAccessible, with 'F' taking precedence in
    // factory mode.
    switch (access->VAL.Committed) {
    case 0:
        return QLatin1Char('X');
    case 1:
        return QLatin1Char('4');
    default:
        return QLatin1Char('B');
    }
}

int GetControlMethodNumber(const Drive_Prm_Array& record)
{
    const PRM_Rec* method = specialParameter(record, 1);
    if (!method)
        return 1;
    // Selection_Index of the parameter's info is the position of its value within the parameter's
    // list of choices.
    return GetParameterInfo(record, *method, 0, 0, 1).Selection_Index;
}
