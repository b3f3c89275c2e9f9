#pragma once

#include "drivelink/DriveSetupChange.h"

struct Preferences;
class Project;
class Prompter;
class ProjectCommands;
class ProjectCommandsView;
class ProjectStorage;

// What the drive commands need beyond the project commands' view: the scan, going online and the
// parameter transfers of the current drive.
class DriveLink
{
public:
    virtual ~DriveLink() = default;
    // Scans for a drive with the stored link settings; true when one was identified (the setup
    // window then holds its identity).
    virtual bool scanDrive() = 0;
    // Ticks the setup window's online mark, so that the next silent setup takes the drive online.
    virtual void markOnline() = 0;
    // Opens the port of the current drive with its settings and stores them as online; when the port
    // does not open, the user is told so.
    virtual bool goOnline() = 0;
    // Write all found no port to go online with: tells the user which parameters were not written.
    virtual void writeAllPortUnavailable() = 0;
    virtual bool compareParameters() = 0;
    virtual bool writeAllParameters() = 0;
};

// What the main window shows after a drive command.
class DriveCommandsView
{
public:
    virtual ~DriveCommandsView() = default;
    virtual void clear_drive_setting_overview() = 0;
    virtual void show_drive_setting_overview() = 0;
    // Redraws the rows of the selected group whose values changed.
    virtual void refreshOverview() = 0;
    // Selects the first group of the tree and shows it.
    virtual void selectFirstGroup() = 0;
};

// The main window's commands on the drive: drive selection, read, write and compare all.
class DriveCommands
{
public:
    DriveCommands(Project& project, ProjectCommands& projects, ProjectCommandsView& frame,
                  DriveCommandsView& view, ProjectStorage& storage, DriveLink& link, Prompter& prompter,
                  const Preferences& preferences);

    // The setup window for the current drive; -1 cancelled, 1 rebuilt, 2 no rebuild needed.
    DriveSetupResult DriveSelection();
    void ReadAllParametersClick();
    void WriteAllParametersClick();
    void CompareParametersClick();
    // After the preferences closed: factory mode changes the groups a user may see.
    void PreferencesClosed(bool factoryModeBefore, bool factoryModeAfter);

private:
    void afterRead();
    void readWithoutProject();

    Project& project_;
    ProjectCommands& projects_;
    ProjectCommandsView& frame_;
    DriveCommandsView& view_;
    ProjectStorage& storage_;
    DriveLink& link_;
    Prompter& prompter_;
    const Preferences& preferences_;
};
