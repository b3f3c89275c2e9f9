/*
 * Maps a special or status fixed_id to its slot by its position in the constant id arrays. For
 * example, fixed_id 6 is at position 5 of SpecialParameterIds, so SpecialParameter(6) returns
 * Special_Parameter[5]. An id that is not in the array gives -1 when read and changes nothing when
 * set.
 */
#include "datamodel/DriveRecord.h"

int Drive_Prm_Array::SpecialParameter(int fixedId) const
{
    for (size_t i = 0; i < SpecialParameterIds.size(); ++i)
        if (SpecialParameterIds[i] == fixedId)
            return Special_Parameter[i];
    return -1;
}

int Drive_Prm_Array::StatusMonitor(int fixedId) const
{
    for (size_t i = 0; i < StatusMonitorIds.size(); ++i)
        if (StatusMonitorIds[i] == fixedId)
            return Status_Monitor[i];
    return -1;
}

void Drive_Prm_Array::SetSpecialParameter(int fixedId, int parameterIndex)
{
    for (size_t i = 0; i < SpecialParameterIds.size(); ++i)
        if (SpecialParameterIds[i] == fixedId)
            Special_Parameter[i] = parameterIndex;
}

void Drive_Prm_Array::SetStatusMonitor(int fixedId, int monitorIndex)
{
    for (size_t i = 0; i < StatusMonitorIds.size(); ++i)
        if (StatusMonitorIds[i] == fixedId)
            Status_Monitor[i] = monitorIndex;
}
