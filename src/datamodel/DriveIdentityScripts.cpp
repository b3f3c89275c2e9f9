/*
 * Drives the three identity parameters of a drive record through one table-driven path:
 * initialization mode, control method and model. Each Identity constant ties together a special
 * fixed_id, the record member holding the chosen list index, the series' step-count member with
 * its default, two status texts and a reader of the series list entry. apply sets the parameter
 * and runs its script through DriveRecordServices. change wraps apply with a rollback for a single
 * re-selection, while RunDependencyPhases runs all three after a load. Both find the series
 * through the record's Series_Index in the catalogue.
 */
#include "datamodel/DriveIdentityScripts.h"

#include "datamodel/DriveNetwork.h"
#include "datamodel/DriveRecordServices.h"
#include "datamodel/SeriesCatalogue.h"
#include "platform/Progress.h"

#include <optional>

namespace {

struct Identity
{
    // This is passed to SpecialParameter to find which parameter of the record carries this
    // identity.
    int fixedId;
    // This points to the record member that holds the 1-based index of the chosen entry in the
    // series list.
    int Drive_Prm_Array::*index;
    int Drive_Series_Rec::*progressSteps; // the series' count of script steps, when above 0
    int defaultSteps;
    QString phaseStatus;
    QString changeStatus;
    // The parameter value of the series' list entry at a 1-based index; none for a bad index.
    std::optional<int> (*value)(const Drive_Series_Rec& s, int index);
    bool rebuildUserList = false; // after the script, whatever its outcome
};

// The list's inRange check is the only guard, so index 0 and indexes past the end give no value.
template <typename List, typename Field>
std::optional<int> entryValue(const List& list, int index, Field field)
{
    if (!list.inRange(index))
        return std::nullopt;
    return list[index].*field;
}

// InitMode is phase 1, and it is the only identity whose value also becomes the parameter's DEF
// after a load.
const Identity InitMode{6,
                        &Drive_Prm_Array::Init_Mode_Index,
                        &Drive_Series_Rec::NOC_InitModeScript_Status,
                        290,
                        QStringLiteral("Please wait processing dependencies...Phase 1 of 3"),
                        QStringLiteral("Please wait initialization mode dependencies..."),
                        [](const Drive_Series_Rec& s, int i) {
                            return entryValue(s.Init_Modes, i, &Inverter_Initmode_Rec::VerMin);
                        }};
// The trailing true sets rebuildUserList for the control method only.
const Identity ControlMethod{1,
                             &Drive_Prm_Array::Control_Method_Index,
                             &Drive_Series_Rec::NOC_ControlModeScript_Status,
                             223,
                             QStringLiteral("Please wait processing dependencies...Phase 2 of 3"),
                             QStringLiteral("Please wait processing control mode dependencies..."),
                             [](const Drive_Series_Rec& s, int i) {
                                 return entryValue(s.Control_Methods, i,
                                                   &Inverter_Control_Method_Rec::DataValue);
                             },
                             true};
const Identity Model{
    7,
    &Drive_Prm_Array::Model_Index,
    &Drive_Series_Rec::NOC_ModelKVAScript_Status,
    364,
    QStringLiteral("Please wait processing dependencies...Phase 3 of 3"),
    QStringLiteral("Please wait processing KVA selection dependencies..."),
    [](const Drive_Series_Rec& s, int i) { return entryValue(s.Models, i, &Inverter_Model_Rec::kVAval); }};

const Drive_Series_Rec* seriesOf(const SeriesCatalogue& catalogue, const Drive_Prm_Array& d)
{
    return catalogue.Series_List.find(d.Series_Index);
}

// Initialises the identity's parameter with the entry's value and runs its script.
bool apply(Drive_Prm_Array& d, const Drive_Series_Rec& s, const Identity& id, int parameter, int value,
           const QString& status, DriveRecordServices& services)
{
    // The script is handed VAL.Committed as read after Initialise(value), not value itself.
    d.Parameters[parameter].VAL.Initialise(value);
    // With NOC_ModelKVAScript_Status 0 the model script runs with 364 steps; with 50 it runs with
    // 50.
    const int steps = s.*id.progressSteps > 0 ? s.*id.progressSteps : id.defaultSteps;
    return services.ApplyParameterChange(d, parameter, d.Parameters[parameter].VAL.Committed, steps, status);
}

bool change(Drive_Prm_Array& d, int index, const Identity& id, const SeriesCatalogue& catalogue,
            DriveRecordServices& services)
{
    const Drive_Series_Rec* s = seriesOf(catalogue, d);
    // A series that is missing from the catalogue is treated the same as a bad index.
    const std::optional<int> value = s ? id.value(*s, index) : std::nullopt;
    if (!value)
        return false; // no list entry is read at index 0 or beyond the list
    // This check only comes after the index has been validated, so re-choosing the current valid
    // entry succeeds without running the script.
    if (index == d.*id.index)
        return true;
    // SpecialParameter gives -1 when the drive lacks this identity, and the check below rejects
    // that.
    const int parameter = d.SpecialParameter(id.fixedId);
    if (parameter < 1 || !d.Parameters.inRange(parameter))
        return false;

    // The old index, VAL and PREVAL are saved before the index changes, so a failed script can be
    // undone.
    PRM_Rec& p = d.Parameters[parameter];
    const int previousIndex = d.*id.index;
    const int previousValue = p.VAL.Committed;
    const int previousPrevious = p.PREVAL.Committed;
    d.*id.index = index;
    const bool applied = apply(d, *s, id, parameter, *value, id.changeStatus, services);
    if (!applied) {
        // A project saved now must not name an identity its values do not match.
        d.*id.index = previousIndex;
        p.VAL.Initialise(previousValue);
        p.PREVAL.Initialise(previousPrevious);
    }
    // The rebuild runs after the rollback, so on failure it works from the restored values.
    if (id.rebuildUserList)
        services.RebuildUserParameterList(d);
    return applied;
}

} // namespace

bool RunDependencyPhases(Drive_Prm_Array& d, const SeriesCatalogue& catalogue, DriveRecordServices& services,
                         Progress& progress)
{
    const Drive_Series_Rec* s = seriesOf(catalogue, d);
    if (!s)
        return false;
    // The order is fixed: initialization mode, then control method, then model.
    for (const Identity* id : {&InitMode, &ControlMethod, &Model}) {
        const int parameter = d.SpecialParameter(id->fixedId);
        // A drive without the parameter skips that phase instead of failing the load.
        if (parameter < 1 || !d.Parameters.inRange(parameter))
            continue;
        const std::optional<int> value = id->value(*s, d.*id->index);
        // A bad stored index ends the load with false, and the phases already applied stay
        // applied.
        if (!value)
            return false;
        const bool applied = apply(d, *s, *id, parameter, *value, id->phaseStatus, services);
        // Only the initialization-mode phase sets DEF (and only when its script succeeded) and
        // pumps progress. The other phases' results are discarded.
        if (id == &InitMode) {
            if (applied)
                d.Parameters[parameter].DEF.Initialise(*value);
            progress.pump();
        }
    }
    return true;
}

bool ChangeInitMode(Drive_Prm_Array& d, int index, const SeriesCatalogue& catalogue,
                    DriveRecordServices& services)
{
    return change(d, index, InitMode, catalogue, services);
}

bool ChangeControlMethod(Drive_Prm_Array& d, int index, const SeriesCatalogue& catalogue,
                         DriveRecordServices& services)
{
    return change(d, index, ControlMethod, catalogue, services);
}

bool ChangeDriveModel(Drive_Prm_Array& d, int index, const SeriesCatalogue& catalogue,
                      DriveRecordServices& services)
{
    return change(d, index, Model, catalogue, services);
}
