/*
 * Looks units up by UnitID in a loaded unit list. It either hands back chosen fields through
 * optional pointers or copies them into a parameter's unit attributes. Both paths stop at the
 * first unit with a matching ID.
 */
#include "datamodel/ParameterUnit.h"

#include "datamodel/DriveNetwork.h"
#include "datamodel/SeriesCatalogue.h"

namespace {

const UnitData* findUnit(const RecordList<UnitData>& units, int unitId)
{
    for (const UnitData& u : units)
        if (u.UnitID == unitId)
            return &u;
    return nullptr;
}

} // namespace

// Any output pointer may be null to skip that field. Nothing is written when no unit matches.
bool FindUnitData(const RecordList<UnitData>& units, int unitId, QString* unitName, QString* unitText,
                  double* unitCoef, int* unitDigit)
{
    const UnitData* unit = findUnit(units, unitId);
    if (!unit)
        return false;
    if (unitName)
        *unitName = unit->UnitName;
    if (unitText)
        *unitText = unit->Unit;
    if (unitCoef)
        *unitCoef = unit->UnitCoef;
    if (unitDigit)
        *unitDigit = unit->UnitDigit;
    return true;
}

bool ApplyParameterUnit(const RecordList<UnitData>& units, Drive_Prm_Array& record, int parameterIndex,
                        int which)
{
    PRM_Rec* p = record.Parameters.find(parameterIndex);
    if (!p)
        return false;
    // UNITID is read with the same which that later decides which halves are written.
    const UnitData* unit = findUnit(units, p->UNITID.Get(which));
    if (!unit)
        return false;
    p->UnitName.Set(which, unit->UnitName);
    p->Unit.Set(which, unit->Unit);
    p->UnitDigit.Set(which, unit->UnitDigit);
    p->UnitCoef.Set(which, unit->UnitCoef);
    return true;
}
