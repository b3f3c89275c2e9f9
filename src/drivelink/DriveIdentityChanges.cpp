#include "drivelink/DriveIdentityChanges.h"

#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveIdentityScripts.h"
#include "datamodel/DriveRecordServices.h"
#include "datamodel/PrepareDriveData.h"
#include "datamodel/Project.h"

DatabaseIdentityChanges::DatabaseIdentityChanges(Project& project, Prompter& prompter)
    : project_(project), prompter_(prompter)
{}

bool DatabaseIdentityChanges::PrepareDriveData(int row)
{
    return IsValidDrive(row) && ::PrepareDriveData(project_.record(row), true, MAINDB(), prompter_);
}

bool DatabaseIdentityChanges::ChangeInitMode(int row, int index)
{
    return IsValidDrive(row) && ::ChangeInitMode(project_.record(row), index, StandardDriveRecordServices());
}

bool DatabaseIdentityChanges::ChangeControlMethod(int row, int index)
{
    return IsValidDrive(row) &&
           ::ChangeControlMethod(project_.record(row), index, StandardDriveRecordServices());
}

bool DatabaseIdentityChanges::ChangeDriveModel(int row, int index)
{
    return IsValidDrive(row) &&
           ::ChangeDriveModel(project_.record(row), index, StandardDriveRecordServices());
}
