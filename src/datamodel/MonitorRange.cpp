/*
 * Recomputes a monitor's display range from the drive's parameters. A monitor linked by PrmUnitID,
 * with neither range tag resolved, copies that parameter's minimum, maximum and unit fields.
 * Otherwise the resolved tag parameters' values are rescaled into the monitor's own unit. Missing
 * monitors or tags leave the fields unchanged, because the one-based lookups give nullptr.
 */
#include "datamodel/MonitorRange.h"

#include "datamodel/DriveNetwork.h"
#include "datamodel/Rounding.h"

namespace {

constexpr int ValueDisplayType = 10; // the monitor's maximum follows the parameter's value

// The parameter's committed raw value in the monitor's unit.
int scaled(const PRM_Rec& p, int raw, double monitorCoef)
{
    // The value is multiplied by the ratio of the two coefficients and rounded half away from
    // zero. Example: raw 150, parameter coef 0.1 and monitor coef 0.01 give 1500.
    return RoundHalfAway(static_cast<double>(raw) * p.UnitCoef.Committed / monitorCoef);
}

} // namespace

void UpdateMonitorRange(Drive_Prm_Array& d, int index)
{
    MON_Rec* m = d.Monitors.find(index);
    if (!m)
        return;
    // A tag index of 0 finds nothing, since the lists start at 1, so an unresolved tag leaves its
    // pointer null.
    const PRM_Rec* minTag = d.Parameters.find(m->MinTag_Parameter);
    const PRM_Rec* maxTag = d.Parameters.find(m->MaxTag_Parameter);

    // The first parameter whose ParameterID matches wins. When none matches, the monitor is left
    // untouched.
    if (m->PrmUnitID > 0 && m->MinTag_Parameter == 0 && m->MaxTag_Parameter == 0) {
        for (const PRM_Rec& p : d.Parameters) {
            if (p.ParameterID != m->PrmUnitID)
                continue;
            m->MinRange = p.MIN.Committed;
            // For display type 10, the upper bound is the parameter's committed value instead of
            // its MAX.
            m->MaxRange = m->DispType == ValueDisplayType ? p.VAL.Committed : p.MAX.Committed;
            m->UnitID.Initialise(p.UNITID.Committed);
            m->UnitName = p.UnitName.Committed;
            m->UnitCoef.Initialise(p.UnitCoef.Committed);
            m->UnitDigit.Initialise(p.UnitDigit.Committed);
            return;
        }
        return;
    }
    // A zero coefficient would divide by zero, so the fixed bounds 0 and 1000 are used instead.
    const double coef = m->UnitCoef.Committed;
    if (minTag)
        m->MinRange = coef == 0 ? 0 : scaled(*minTag, minTag->MIN.Committed, coef);
    if (maxTag)
        m->MaxRange = coef == 0 ? 1000 : scaled(*maxTag, maxTag->VAL.Committed, coef);
}
