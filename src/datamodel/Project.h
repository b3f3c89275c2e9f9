#pragma once

#include "datamodel/DriveNetwork.h"

#include <QObject>

// The open project and the program's run state, owned by the program (one instance, created at
// start-up) and handed by reference to whatever reads or changes it. Windows connect to its signals
// instead of being called from the core.
//
// The fields keep the names the rest of the code knows them by; code that changes them announces
// the change with the matching notify function (or one of the setters), once per change or
// transfer, never once per parameter.
class Project : public QObject
{
    Q_OBJECT

public:
    explicit Project(QObject* parent = nullptr);

    Drive_network Drive_Net; // the drive records, names, information, file name, Project_Modified
    int Current_Drive = 1;   // the drive the windows work on
    bool Project_Active = false;
    int Selected_Parameter = -1;
    // Each monitoring window refuses to start a second polling loop while its flag is set.
    bool Status_Panel_Running = false;
    bool Monitor_Panel_Running = false;
    bool Trend_Recorder_Running = false;

    // The drive record numbered drive (1 or 2); std::out_of_range for another number.
    Drive_Prm_Array& record(int drive) { return Drive_Net.Drive_Prm_Array_Array[drive]; }
    const Drive_Prm_Array& record(int drive) const { return Drive_Net.Drive_Prm_Array_Array[drive]; }
    Drive_Prm_Array& currentRecord() { return record(Current_Drive); }
    const Drive_Prm_Array& currentRecord() const { return record(Current_Drive); }

    // Empty project, drive 1 reset with default link settings, drive 2 a copy of drive 1, current
    // drive 1, no project active. Emits nothing: the windows are told by whoever calls it.
    void Reset();

    void setCurrentDrive(int drive);             // currentDriveChanged when it changes; 1..2 only
    void setProjectActive(bool active);          // projectOpened or projectClosed when it changes
    void setProjectModified(bool modified);      // modifiedChanged when it changes
    void setDriveOnline(int drive, bool online); // onlineChanged when it changes

    // Announcements of changes made to the fields directly.
    void notifyDriveRecordRebuilt(int drive) { emit driveRecordRebuilt(drive); }
    void notifyParameterValuesChanged(int drive) { emit parameterValuesChanged(drive); }
    void notifyIdentityChanged(int drive) { emit identityChanged(drive); }
    void notifyProjectRenamed() { emit projectRenamed(); }
    void notifyCommandsEnabled(bool enable) { emit enable_menu_functions(enable); }

signals:
    // The drive's record was built anew (another series, software version or database): every
    // view of it starts over. The main window clears its parameter overview, builds the parameter
    // tree of the current drive, clears and enables the search and clears the drive setting
    // overview, in that order.
    void driveRecordRebuilt(int drive);
    // Parameter values of the drive changed (a transfer, a project load, an edit); the records'
    // Refresh flags say which.
    void parameterValuesChanged(int drive);
    // The drive's initialization mode, control method or model was changed with its scripts.
    void identityChanged(int drive);
    void currentDriveChanged(int drive);
    void projectOpened();
    void projectClosed();
    void projectRenamed(); // name, user or file name
    void modifiedChanged(bool modified);
    void onlineChanged(int drive, bool online);
    // Long operations lock the main window's commands while they run and release them after.
    void enable_menu_functions(bool enable);
};
