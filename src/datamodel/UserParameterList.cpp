/*
 * Builds and reads a drive record's user-parameter list: two parallel arrays of parameter index
 * and register address whose first entry is the (0, 0) placeholder. RebuildUserParameterList fills
 * them, and FillUserParameterList turns them into drop-down entries and selects the one the
 * parameter's committed value names.
 */
#include "datamodel/UserParameterList.h"

#include "datamodel/DriveNetwork.h"
#include "datamodel/DropDownList.h"
#include "datamodel/ParameterAccess.h"

bool RebuildUserParameterList(Drive_Prm_Array& record, bool factoryModeAccess)
{
    // Both arrays are cleared and appended together, so entry e of one always belongs to entry e
    // of the other.
    record.User_Parameter_Index.clear();
    record.User_Parameter_Address.clear();
    record.User_Parameter_Index.append(0);
    record.User_Parameter_Address.append(0);
    // Parameters are numbered from 1; the loop ends early once the index array is full.
    for (int i = 1; i <= record.Parameter_Count() && !record.User_Parameter_Index.isFull(); ++i) {
        const PRM_Rec& p = record.Parameters[i];
        if ((p.UserConst == 1 || p.fixed_id == 1) && IsParameterAccessible(record, i, factoryModeAccess)) {
            record.User_Parameter_Index.append(i);
            record.User_Parameter_Address.append(p.Address);
        }
    }
    return true;
}

int FindUserParameterByAddress(const Drive_Prm_Array& record, int address)
{
    for (int i = 1; i <= record.Parameter_Count(); ++i) {
        const PRM_Rec& p = record.Parameters[i];
        // Only a parameter shown in the groups can match, even if an earlier one has the same
        // address.
        if (p.Address == address && p.In_Groups)
            return i;
    }
    return -1;
}

int FillUserParameterList(const Drive_Prm_Array& record, const PRM_Rec& p, DropDownList& list)
{
    list.clear();
    // The value is the raw register address, as SetParameterFromUserList stores it.
    const int current = p.VAL.Committed;
    int result = -1;
    // Entries are 1-based but the result is 0-based. A first match at e = 3 gives 2; no match
    // leaves Selected at 0, the placeholder entry.
    for (int e = 1; e <= record.User_Parameter_Count(); ++e) {
        // An index the record cannot resolve is listed as "Not Mapped" but keeps its address.
        const PRM_Rec* target = record.Parameters.find(record.User_Parameter_Index[e]);
        const int address = record.User_Parameter_Address[e];
        list.add(target ? target->Constant + QLatin1Char(' ') + target->ParamName
                        : QStringLiteral("Not Mapped"),
                 address);
        if (result < 0 && address == current)
            result = e - 1;
    }
    list.Selected = result < 0 ? 0 : result;
    return list.Selected;
}
