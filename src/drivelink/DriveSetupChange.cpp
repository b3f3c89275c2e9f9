/*
 * Applies the setup window's choice to one drive record of the project. Apply compares the chosen
 * indexes with the record's and either takes them over directly or, after a Yes/No/Cancel
 * question, through DriveIdentityChanges. Every branch ends in store(), which writes the link
 * settings and signals the project when the online flag changes.
 */
#include "drivelink/DriveSetupChange.h"

#include "datamodel/Project.h"
#include "drivelink/DriveIdentityChanges.h"
#include "platform/Prompter.h"

#include <array>

DriveSetupChange::DriveSetupChange(Project& project, DriveIdentityChanges& changes, Prompter& prompter)
    : project_(project), changes_(changes), prompter_(prompter)
{}

void DriveSetupChange::store(int drive, const CommSettings& link)
{
    Drive_Prm_Array& d = project_.record(drive);
    const bool wasOnline = d.CommSettings.Drive_Online;
    d.CommSettings = link;
    if (link.Drive_Online != wasOnline)
        emit project_.onlineChanged(drive, link.Drive_Online);
}

DriveSetupResult DriveSetupChange::Apply(int drive, const ChosenDrive& chosen, CommSettings link)
{
    Drive_Prm_Array& d = project_.record(drive);
    // When series or version differ, the indexes are written as they are and no scripts run; the
    // caller rebuilds the record.
    if (chosen.series != d.Series_Index || chosen.version != d.Version_Index) {
        d.Series_Index = chosen.series;
        d.Version_Index = chosen.version;
        d.Model_Index = chosen.model;
        d.Control_Method_Index = chosen.controlMethod;
        d.Init_Mode_Index = chosen.initMode;
        store(drive, link);
        return DriveSetupResult::RebuildNeeded;
    }
    if (chosen.model == d.Model_Index && chosen.initMode == d.Init_Mode_Index &&
        chosen.controlMethod == d.Control_Method_Index) {
        store(drive, link);
        return DriveSetupResult::Kept;
    }
    switch (prompter_.ask(Prompter::Kind::Confirmation, MismatchQuestion,
                          Prompter::Yes | Prompter::No | Prompter::Cancel)) {
    case Prompter::Yes: {
        // The indexes are saved first so that notifyIdentityChanged is sent when any change
        // altered the record, even if a later one failed.
        const std::array<int, 3> before{d.Init_Mode_Index, d.Control_Method_Index, d.Model_Index};
        // A list without a selection changes nothing.
        bool changed = chosen.initMode <= 0 || changes_.ChangeInitMode(drive, chosen.initMode);
        changed = changed &&
                  (chosen.controlMethod <= 0 || changes_.ChangeControlMethod(drive, chosen.controlMethod));
        changed = changed && (chosen.model <= 0 || changes_.ChangeDriveModel(drive, chosen.model));
        store(drive, link);
        if (before != std::array<int, 3>{d.Init_Mode_Index, d.Control_Method_Index, d.Model_Index})
            project_.notifyIdentityChanged(drive);
        if (!changed)
            prompter_.error(ChangeFailed);
        return DriveSetupResult::Kept;
    }
    case Prompter::No:
        store(drive, link);
        return DriveSetupResult::Kept;
    // Cancel, or any other answer from the prompter, stores the link with Drive_Online forced off.
    default:
        link.Drive_Online = false;
        store(drive, link);
        return DriveSetupResult::Cancelled;
    }
}
