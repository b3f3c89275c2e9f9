/*
 * Implements DriveRecordServices by forwarding each call to the free function of the same name. It
 * supplies what the drive database holds: its unit list, its lookups, its factory-mode access and
 * its script-change state.
 */
#include "datamodel/DriveRecordServices.h"

#include "datamodel/DriveDatabase.h"
#include "datamodel/ParameterChange.h"
#include "datamodel/ParameterUnit.h"
#include "datamodel/SelectionListLoader.h"
#include "datamodel/UserParameterList.h"

bool StandardDriveRecordServices::ApplyParameterUnit(Drive_Prm_Array& d, int index, int which)
{
    return ::ApplyParameterUnit(database_.Catalogue.Unit_List, d, index, which);
}

bool StandardDriveRecordServices::LoadSelectionList(Drive_Prm_Array& d, int index, int which,
                                                    Prompter& prompter)
{
    return ::LoadSelectionList(d, index, which, database_.Lookups(), prompter);
}

void StandardDriveRecordServices::RebuildUserParameterList(Drive_Prm_Array& d)
{
    ::RebuildUserParameterList(d, database_.FactoryModeAccess());
}

bool StandardDriveRecordServices::ApplyParameterChange(Drive_Prm_Array& d, int index, int newValue,
                                                       int progressSteps, const QString& statusText)
{
    // Progress_Steps is stored on the database before the change, because the free
    // ApplyParameterChange takes no step count and gets ApplyShowProgress as its flags.
    database_.ScriptChanges.Progress_Steps = progressSteps;
    return ::ApplyParameterChange(database_, d, index, newValue, ApplyShowProgress, statusText);
}
