/*
 * Handles the main window's drive commands: changing the drive setup, reading, writing and
 * comparing parameters, and reacting to a factory-mode change in the preferences. Without an
 * active project, each handler leads to a new project or to a read without one instead. Setup
 * changes and rebuilds run under a CommandLock. The startup window and the full read happen after
 * its scope closes, so the commands are enabled again by then.
 */
#include "app/DriveCommands.h"

#include "app/CommandLock.h"
#include "app/Preferences.h"
#include "app/ProjectCommands.h"
#include "datamodel/DriveNetwork.h"
#include "datamodel/Project.h"
#include "platform/Prompter.h"

DriveCommands::DriveCommands(Project& project, ProjectCommands& projects, ProjectCommandsView& frame,
                             DriveCommandsView& view, ProjectStorage& storage, DriveLink& link,
                             Prompter& prompter, const Preferences& preferences)
    : project_(project), projects_(projects), frame_(frame), view_(view), storage_(storage), link_(link),
      prompter_(prompter), preferences_(preferences)
{}

DriveSetupResult DriveCommands::DriveSelection()
{
    // Without a project, selection starts a new one instead and reports Cancelled.
    if (!project_.Project_Active) {
        projects_.start_new_project_no_startup();
        return DriveSetupResult::Cancelled;
    }
    DriveSetupResult result = DriveSetupResult::Cancelled;
    bool rebuilt = false;
    {
        const CommandLock lock(project_);
        result = frame_.changeDriveSetup(false);
        if (result == DriveSetupResult::RebuildNeeded) {
            frame_.pumpEvents();
            frame_.showWelcomePage();
            frame_.pumpEvents();
            // Only a successful prepareDriveData marks the record rebuilt and leads to the startup
            // window.
            if (storage_.prepareDriveData()) {
                project_.notifyDriveRecordRebuilt(project_.Current_Drive);
                rebuilt = true;
            }
        } else if (result == DriveSetupResult::Kept) {
            // Model, control method or initialization mode may have changed with their scripts.
            view_.clear_drive_setting_overview();
            frame_.pumpEvents();
            view_.refreshOverview();
        }
    }
    if (rebuilt)
        projects_.startup_window();
    return result;
}

void DriveCommands::afterRead()
{
    frame_.afterReadAll();
}

void DriveCommands::ReadAllParametersClick()
{
    if (!project_.Project_Active) {
        readWithoutProject();
        return;
    }
    if (storage_.readAllParameters())
        afterRead();
}

void DriveCommands::readWithoutProject()
{
    // A false result ends the read before anything is cleared.
    if (!projects_.Check_Project_Active_Save())
        return;
    frame_.showWelcomePage();
    // The network and the current record are reset to defaults before the scan, so a read without
    // a project starts from a blank drive.
    ClearProjectData(project_.Drive_Net);
    Drive_Prm_Array& d = project_.currentRecord();
    ResetDriveRecord(d);
    ClearDriveSelection(d);
    SetDefaultCommSettings(d);
    bool read = false;
    bool startup = false;
    {
        const CommandLock lock(project_);
        frame_.loadDriveSetup();
        // A found drive goes online and is read. Otherwise the setup window decides, and only a
        // rebuild leads to the startup window; any other result ends here.
        if (link_.scanDrive()) {
            link_.markOnline();
            frame_.changeDriveSetup(true);
            frame_.pumpEvents();
            // Returning here still unlocks the commands through the lock's destructor.
            if (!storage_.prepareDriveData())
                return;
            projects_.Set_Project_Status(true);
            project_.notifyDriveRecordRebuilt(project_.Current_Drive);
            read = true;
        } else {
            switch (frame_.changeDriveSetup(false)) {
            case DriveSetupResult::RebuildNeeded:
                frame_.showWelcomePage();
                frame_.pumpEvents();
                if (!storage_.prepareDriveData())
                    return;
                projects_.Set_Project_Status(true);
                project_.notifyDriveRecordRebuilt(project_.Current_Drive);
                startup = true;
                break;
            default:
                return;
            }
        }
    }
    if (read && storage_.readAllParameters())
        afterRead();
    if (startup)
        projects_.startup_window();
}

void DriveCommands::WriteAllParametersClick()
{
    if (!project_.Project_Active) {
        if (prompter_.ask(Prompter::Kind::Confirmation, ProjectCommands::StartNewProjectQuestion,
                          Prompter::Yes | Prompter::Cancel) == Prompter::Yes)
            projects_.NewProjectClick();
        return;
    }
    // An offline drive is brought online first; a failed attempt reports the port and writes
    // nothing.
    if (!project_.currentRecord().CommSettings.Drive_Online) {
        if (!link_.goOnline()) {
            // The project's values did not reach the drive: the user must not believe they did.
            link_.writeAllPortUnavailable();
            return;
        }
        project_.setDriveOnline(project_.Current_Drive, true);
    }
    // The overview is cleared only when writeAllParameters reports success.
    if (link_.writeAllParameters())
        view_.clear_drive_setting_overview();
}

void DriveCommands::CompareParametersClick()
{
    if (projects_.No_Project_Active_Message())
        return;
    if (!link_.compareParameters())
        return;
    view_.show_drive_setting_overview();
    view_.refreshOverview();
    frame_.showParameterOverview();
}

void DriveCommands::PreferencesClosed(bool factoryModeBefore, bool factoryModeAfter)
{
    // Only a change of factory mode with an open project resets the overview and selects its first
    // group.
    if (factoryModeBefore == factoryModeAfter || !project_.Project_Active)
        return;
    view_.clear_drive_setting_overview();
    frame_.pumpEvents();
    view_.selectFirstGroup();
    if (preferences_.Overview_After_Read)
        frame_.showParameterOverview();
}
