/*
 * Carries out the project menu commands: opening, saving, creating and closing projects, using the
 * view, storage, prompter, preferences and recent-file list it is given. Commands that replace or
 * close the project first go through Check_Project_Active_Save, which may save and then clears the
 * project. Loading a file and building a new project's drive record run under a CommandLock on the
 * project. After a new project is set up, startup_window may read all parameters from an online
 * drive and offer a start-up task.
 */
#include "app/ProjectCommands.h"

#include "app/CommandLock.h"
#include "app/Preferences.h"
#include "app/ProjectFileNames.h"
#include "datamodel/DriveNetwork.h"
#include "datamodel/Project.h"
#include "platform/Prompter.h"

#include <QFileInfo>

const QString ProjectCommands::NoProjectText = QStringLiteral("There is currently no project active!");
const QString ProjectCommands::StartNewProjectQuestion =
    QStringLiteral("There is currently no project active, would you like to start a new project?");

ProjectCommands::ProjectCommands(Project& project, ProjectCommandsView& view, ProjectStorage& storage,
                                 Prompter& prompter, Preferences& preferences, RecentProjects& recent)
    : project_(project), view_(view), storage_(storage), prompter_(prompter), preferences_(preferences),
      recent_(recent)
{}

void ProjectCommands::resetCurrentDrive()
{
    Drive_Prm_Array& d = project_.currentRecord();
    ResetDriveRecord(d);
    ClearDriveSelection(d);
    SetDefaultCommSettings(d); // also takes the drive offline
}

void ProjectCommands::Set_Project_Status(bool active)
{
    // Only deactivation clears data; activating just sets the flag.
    if (!active) {
        ClearProjectData(project_.Drive_Net);
        ClearProjectModified(project_.Drive_Net);
        resetCurrentDrive();
        view_.clear_email_form();
        project_.setProjectModified(false);
        project_.setDriveOnline(project_.Current_Drive, false);
        // Every view of the record starts over: overview, tree, search and drive settings.
        project_.notifyDriveRecordRebuilt(project_.Current_Drive);
    }
    // The active flag changes last, after the record has been reset and announced.
    project_.setProjectActive(active);
}

// Returns true when there is no project, after telling the user, so callers treat true as "stop".
bool ProjectCommands::No_Project_Active_Message()
{
    if (project_.Project_Active)
        return false;
    prompter_.information(NoProjectText);
    return true;
}

bool ProjectCommands::Check_Project_Active_Save()
{
    // With no project there is nothing to save, so the caller may go on.
    if (!project_.Project_Active)
        return true;
    // The user is asked only when the network or any drive is marked modified.
    if (project_.Drive_Net.Project_Modified || IsAnyDriveModified(project_.Drive_Net)) {
        switch (prompter_.ask(Prompter::Kind::Confirmation, QStringLiteral("Save active project?"),
                              Prompter::Yes | Prompter::No | Prompter::Abort)) {
        case Prompter::Yes:
            // A failed or cancelled save, including a cancelled Save As, stops the caller and
            // keeps the project.
            if (!SaveProject())
                return false;
            break;
        case Prompter::No:
            break;
        // Abort or any other answer cancels the whole command.
        default:
            return false;
        }
    }
    // Reached after Yes, No or an unmodified project, so the caller always finds the project
    // cleared.
    Set_Project_Status(false);
    return true;
}

void ProjectCommands::OpenFile(const QString& fileName)
{
    // Nothing happens while databaseCurrent_ is false.
    if (!databaseCurrent_)
        return;
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) {
        prompter_.information(QStringLiteral("File does not exist!"));
        return;
    }
    if (!Check_Project_Active_Save())
        return;
    view_.showWelcomePage();
    // Lets the view handle pending events before the load begins.
    view_.pumpEvents();
    bool loaded = false;
    {
        // The lock covers only the load and its bookkeeping and is released before any dialog
        // opens.
        const CommandLock lock(project_);
        loaded = storage_.loadProjectFile(fileName);
        if (loaded) {
            project_.Drive_Net.Project_File_Name = fileName;
            // After a load, the first drive becomes the current one.
            project_.setCurrentDrive(1);
            project_.setProjectActive(true);
            project_.notifyProjectRenamed();
            view_.clear_email_form();
            recent_.Add_Recent_File_to_History(fileName);
        }
    }
    // The information dialog opens only after a successful load with Info_After_Load set. The
    // overview or the welcome page follows only when that dialog returns true.
    if (!loaded || !preferences_.Info_After_Load)
        return;
    if (view_.editProjectInformation()) {
        if (preferences_.Overview_After_Load)
            view_.showParameterOverview();
        else
            view_.showWelcomePage();
    }
}

void ProjectCommands::OpenFileClick()
{
    const QString file = view_.chooseProjectToOpen();
    if (!file.isEmpty())
        OpenFile(file);
}

bool ProjectCommands::SaveProject()
{
    if (No_Project_Active_Message())
        return false;
    // A project never saved has no file name yet, so the save goes through Save As.
    if (project_.Drive_Net.Project_File_Name.isEmpty())
        return SaveProjectAs();
    if (!storage_.writeProjectFile(project_.Drive_Net.Project_File_Name))
        return false;
    ClearProjectModified(project_.Drive_Net);
    project_.setProjectModified(false);
    // Only a plain Save confirms with a message; Save As does not.
    prompter_.ask(Prompter::Kind::Information, QStringLiteral("Project Saved!"), Prompter::Ok);
    return true;
}

bool ProjectCommands::SaveProjectAs()
{
    if (No_Project_Active_Message())
        return false;
    const QString proposal = ProjectFileNames::SaveAsProposal(project_.Drive_Net.Project_File_Name,
                                                              project_.Drive_Net.Project_Name);
    const QString chosen = view_.chooseProjectToSave(proposal);
    if (chosen.isEmpty())
        return false;
    // The extension is added before the existence check, so the check and the replace question
    // concern the file actually written.
    const QString target = ProjectFileNames::WithProjectExtension(chosen);
    if (QFileInfo::exists(target) &&
        prompter_.ask(Prompter::Kind::Warning,
                      target + QStringLiteral(" already exists!\rDo you want to replace it?"),
                      Prompter::Yes | Prompter::No) != Prompter::Yes)
        return false;
    if (!storage_.writeProjectFile(target))
        return false;
    ClearProjectModified(project_.Drive_Net);
    // The file name changes only after a successful write, so a failed write keeps the old name.
    project_.Drive_Net.Project_File_Name = target;
    project_.setProjectModified(false);
    project_.notifyProjectRenamed();
    recent_.Add_Recent_File_to_History(target);
    return true;
}

void ProjectCommands::SaveClickProject()
{
    SaveProject();
}

void ProjectCommands::SaveAsProjectClick()
{
    SaveProjectAs();
}

bool ProjectCommands::setUpNewProject(bool withInformation, bool loadSetup)
{
    // A refused or failed save keeps the old project; otherwise it has been cleared by now.
    if (!Check_Project_Active_Save())
        return false;
    view_.showWelcomePage();
    ClearProjectData(project_.Drive_Net);
    resetCurrentDrive();
    // The lock lasts until this function returns, so startup_window runs without it.
    const CommandLock lock(project_);
    // Cancelling the information dialog returns false, and the project stays inactive.
    if (withInformation && !view_.editProjectInformation())
        return false;
    if (loadSetup)
        view_.loadDriveSetup();
    // Only RebuildNeeded leads on; the record is then built, and a failed build ends the set-up.
    switch (view_.changeDriveSetup(false)) {
    case DriveSetupResult::RebuildNeeded:
        view_.showWelcomePage();
        view_.pumpEvents();
        if (!storage_.prepareDriveData())
            return false;
        break;
    default: // cancelled, or an unchanged selection that built no record
        return false;
    }
    finishProjectSetUp();
    return true;
}

void ProjectCommands::finishProjectSetUp()
{
    // Drive modified flags are cleared, while the project's shown modified state follows the
    // network's own flag.
    ClearDriveModified(project_.Drive_Net);
    project_.notifyDriveRecordRebuilt(project_.Current_Drive);
    project_.setProjectActive(true);
    project_.notifyProjectRenamed();
    project_.setProjectModified(project_.Drive_Net.Project_Modified);
    view_.clear_email_form();
}

void ProjectCommands::NewProjectClick()
{
    // A new project from the menu starts with the information dialog; start_new_project_no_startup
    // skips it but loads the drive setup first.
    if (setUpNewProject(true, false))
        startup_window();
}

void ProjectCommands::start_new_project_no_startup()
{
    if (setUpNewProject(false, true))
        startup_window();
}

void ProjectCommands::startup_window()
{
    // All parameters are read only when the preference is on and the current drive is already
    // online.
    if (preferences_.Read_All_After_Online && project_.currentRecord().CommSettings.Drive_Online) {
        // The read right after going online needs no scan report; the preference stays as it was.
        const bool kept = preferences_.Show_Scan_Info_Dialog;
        preferences_.Show_Scan_Info_Dialog = false;
        const bool read = storage_.readAllParameters();
        // Show_Scan_Info_Dialog is restored whether or not the read succeeded.
        preferences_.Show_Scan_Info_Dialog = kept;
        if (read)
            view_.afterReadAll();
    }
    if (!preferences_.Show_Startup_Selection)
        return;
    const int task = view_.chooseStartupTask();
    view_.pumpEvents();
    // Only tasks 2 to 7 start anything; any other choice does nothing.
    if (task >= 2 && task <= 7)
        view_.startTask(task);
}

void ProjectCommands::CloseProjectClick()
{
    // Check_Project_Active_Save returns true when there is no project, so this check is the only
    // place that tells the user.
    if (!project_.Project_Active) {
        prompter_.information(NoProjectText);
        return;
    }
    // Closing goes on only when the save question was not aborted and any save succeeded.
    if (Check_Project_Active_Save()) {
        Set_Project_Status(false);
        view_.showWelcomePage();
    }
}

void ProjectCommands::projectInformationButtonClick()
{
    if (project_.Project_Active) {
        view_.editProjectInformation();
        return;
    }
    // With no project, the user is offered a new one, and Yes runs the full new-project flow.
    if (prompter_.ask(Prompter::Kind::Confirmation, StartNewProjectQuestion,
                      Prompter::Yes | Prompter::Cancel) == Prompter::Yes)
        NewProjectClick();
}

void ProjectCommands::ApplicationMenuExtraPaneItemClick(int index)
{
    // An index outside the recent-file pane is ignored.
    if (index >= 0 && index < recent_.pane().size())
        OpenFile(recent_.pane().at(index));
}
