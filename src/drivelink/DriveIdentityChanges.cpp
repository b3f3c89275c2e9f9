/*
 * Implements DatabaseIdentityChanges by checking each row with IsValidDrive and then passing that
 * row's project record to the free function of the same name, with the active database's catalogue
 * and record services, or with the database and prompter for a rebuild.
 */
#include "drivelink/DriveIdentityChanges.h"

#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveIdentityScripts.h"
#include "datamodel/DriveRecordServices.h"
#include "datamodel/PrepareDriveData.h"
#include "datamodel/Project.h"

DatabaseIdentityChanges::DatabaseIdentityChanges(Project& project, DriveDatabase& database,
                                                 Prompter& prompter)
    : project_(project), database_(database), prompter_(prompter)
{}

bool DatabaseIdentityChanges::PrepareDriveData(int row)
{
    // The leading :: calls the free function, not this member. The && stops an invalid row before
    // project_.record is reached.
    return IsValidDrive(row) && ::PrepareDriveData(project_.record(row), true, database_, prompter_);
}

bool DatabaseIdentityChanges::ChangeInitMode(int row, int index)
{
    return IsValidDrive(row) &&
           ::ChangeInitMode(project_.record(row), index, database_.Catalogue, database_.RecordServices());
}

bool DatabaseIdentityChanges::ChangeControlMethod(int row, int index)
{
    return IsValidDrive(row) && ::ChangeControlMethod(project_.record(row), index, database_.Catalogue,
                                                      database_.RecordServices());
}

bool DatabaseIdentityChanges::ChangeDriveModel(int row, int index)
{
    return IsValidDrive(row) &&
           ::ChangeDriveModel(project_.record(row), index, database_.Catalogue, database_.RecordServices());
}
