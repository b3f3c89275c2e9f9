#pragma once

#include "datamodel/OneBasedList.h"

#include <QString>

struct Drive_Prm_Array;
struct UnitData;

// Copies the unit of the parameter's UNITID (read with which) from the unit list into UnitName,
// Unit, UnitDigit and UnitCoef: the working halves for which 0, both halves for which 1. False for
// an index that is not loaded or a unit that is not in the list.
bool ApplyParameterUnit(const RecordList<UnitData>& units, Drive_Prm_Array& record, int parameterIndex,
                        int which);

// The first unit of the unit list with that UnitID; false (outputs untouched) when there is none.
bool FindUnitData(const RecordList<UnitData>& units, int unitId, QString* unitName, QString* unitText,
                  double* unitCoef, int* unitDigit);
