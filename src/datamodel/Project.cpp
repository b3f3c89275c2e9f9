/*
 * Each setter changes its field and emits its signal only when the value actually changes, so a
 * repeated call with the same value stays silent; Reset changes fields without emitting anything.
 */
#include "datamodel/Project.h"

Project::Project(QObject* parent) : QObject(parent)
{
    Reset();
}

void Project::Reset()
{
    Current_Drive = 1;
    Project_Active = false;
    Selected_Parameter = -1;
    InitialiseDataUnit(Drive_Net);
}

void Project::setCurrentDrive(int drive)
{
    // An invalid drive number is ignored without a signal, like an unchanged one.
    if (!IsValidDrive(drive) || drive == Current_Drive)
        return;
    Current_Drive = drive;
    emit currentDriveChanged(drive);
}

void Project::setProjectActive(bool active)
{
    if (active == Project_Active)
        return;
    Project_Active = active;
    if (active)
        emit projectOpened();
    else
        emit projectClosed();
}

void Project::setProjectModified(bool modified)
{
    if (modified == Drive_Net.Project_Modified)
        return;
    Drive_Net.Project_Modified = modified;
    emit modifiedChanged(modified);
}

void Project::setDriveOnline(int drive, bool online)
{
    if (!IsValidDrive(drive))
        return;
    // The flag is changed through a reference into the drive record's link settings, so the record
    // itself holds the online state.
    bool& flag = record(drive).CommSettings.Drive_Online;
    if (flag == online)
        return;
    flag = online;
    emit onlineChanged(drive, online);
}
