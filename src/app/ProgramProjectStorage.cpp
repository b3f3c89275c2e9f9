/*
 * Adapts the ProjectStorage calls to the project file functions, the drive identity changes and
 * the parameter transfers. Each call works on the held project's drive network or current drive.
 */
#include "app/ProgramProjectStorage.h"

#include "datamodel/DriveDatabase.h"
#include "datamodel/Project.h"
#include "datamodel/ProjectFile.h"
#include "drivelink/DriveIdentityChanges.h"
#include "drivelink/ParameterTransfers.h"

ProgramProjectStorage::ProgramProjectStorage(Project& project, DriveDatabase& database, Prompter& prompter,
                                             Progress& progress, DriveIdentityChanges& changes,
                                             ParameterTransfers& transfers)
    : project_(project), database_(database), prompter_(prompter), progress_(progress), changes_(changes),
      transfers_(transfers)
{}

bool ProgramProjectStorage::loadProjectFile(const QString& fileName)
{
    return LoadProjectFile(project_, database_, fileName, prompter_, progress_);
}

bool ProgramProjectStorage::writeProjectFile(const QString& fileName)
{
    // Writes the drive network together with the database catalogue.
    return WriteProjectFile(project_.Drive_Net, database_.Catalogue, fileName, prompter_);
}

bool ProgramProjectStorage::prepareDriveData()
{
    return changes_.PrepareDriveData(project_.Current_Drive);
}

bool ProgramProjectStorage::readAllParameters()
{
    // Reads into the current drive, passing 0 as the second argument.
    return transfers_.ReadAllParameters(project_.Current_Drive, 0);
}
