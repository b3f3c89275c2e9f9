#pragma once

#include "app/RecentProjects.h"
#include "drivelink/DriveSetupChange.h"

#include <QString>

struct Preferences;
class Project;
class Prompter;
class SettingsSection;

// What the project commands need from the windows: file choices, the project information and
// drive setup dialogs, the start-up task chooser and the pages of the main window.
class ProjectCommandsView
{
public:
    virtual ~ProjectCommandsView() = default;
    // The file to open, or "" when the user cancelled.
    virtual QString chooseProjectToOpen() = 0;
    // The file to save to, starting from the proposal, or "" when the user cancelled.
    virtual QString chooseProjectToSave(const QString& proposal) = 0;
    // The project information dialog on the project's name, user and information; true on OK.
    virtual bool editProjectInformation() = 0;
    // The drive and communications setup of the current drive: -1 cancelled, 1 the series or
    // software version changed (the record must be rebuilt), 2 no rebuild needed.
    virtual DriveSetupResult changeDriveSetup(bool silent) = 0;
    // Fills the setup window from the current drive record.
    virtual void loadDriveSetup() = 0;
    // The start-up task chooser: -1 for none, 2 to 7 for a task.
    virtual int chooseStartupTask() = 0;
    // Runs a start-up task (2 overview of the first group ... 7 status panel).
    virtual void startTask(int task) = 0;
    virtual void showWelcomePage() = 0;
    virtual void showParameterOverview() = 0;
    // After a read of all parameters: the drive's column cleared, the first group shown, and the
    // overview when the preferences ask for it (no stale rows, no flags left for a later write).
    virtual void afterReadAll() = 0;
    virtual void clear_email_form() = 0;
    virtual void pumpEvents() = 0;
};

// What they need from the data side: the project file, the drive database and the link.
class ProjectStorage
{
public:
    virtual ~ProjectStorage() = default;
    // Opens a project file into the project, all or nothing; the reader reports a refusal.
    virtual bool loadProjectFile(const QString& fileName) = 0;
    // Saves atomically; the writer reports a failure.
    virtual bool writeProjectFile(const QString& fileName) = 0;
    // Builds the current drive record from the database for its identity (progress shown).
    virtual bool prepareDriveData() = 0;
    // Reads all parameters of the current drive from it.
    virtual bool readAllParameters() = 0;
};

// The life of the one open project: new, open, save, save as, close, the save question that guards
// every replacement, and the recent-project list. No window: the view and the storage are given.
class ProjectCommands
{
public:
    ProjectCommands(Project& project, ProjectCommandsView& view, ProjectStorage& storage, Prompter& prompter,
                    Preferences& preferences, RecentProjects& recent);

    // Sets whether a project is open; closing resets the project and every view of it.
    void Set_Project_Status(bool active);
    // With no project open: says so and returns true.
    bool No_Project_Active_Message();
    // True when the open project may be replaced (it has been closed then); asks to save a
    // modified one.
    bool Check_Project_Active_Save();

    // Whether the drive database is usable; without it files are not opened at all.
    void setDatabaseCurrent(bool current) { databaseCurrent_ = current; }

    void OpenFile(const QString& fileName);
    void OpenFileClick();
    bool SaveProject();
    bool SaveProjectAs();
    void SaveClickProject();
    void SaveAsProjectClick();
    void NewProjectClick();
    void start_new_project_no_startup();
    void startup_window();
    void CloseProjectClick();
    void projectInformationButtonClick();
    void ApplicationMenuExtraPaneItemClick(int index);

    static const QString NoProjectText;
    static const QString StartNewProjectQuestion;

private:
    void resetCurrentDrive();
    // The steps after a new project's drive was chosen; false when no project came of it.
    bool setUpNewProject(bool withInformation, bool loadSetup);
    void finishProjectSetUp();

    Project& project_;
    ProjectCommandsView& view_;
    ProjectStorage& storage_;
    Prompter& prompter_;
    Preferences& preferences_;
    RecentProjects& recent_;
    bool databaseCurrent_ = true;
};
