#pragma once

#include "app/ProjectCommands.h"

class DriveDatabase;
class DriveIdentityChanges;
class ParameterTransfers;
class Progress;
class Project;
class Prompter;

// The project commands' storage in the running program: the project file reader and writer, the
// drive database's record builder and the read-all transfer.
class ProgramProjectStorage : public ProjectStorage
{
public:
    ProgramProjectStorage(Project& project, DriveDatabase& database, Prompter& prompter, Progress& progress,
                          DriveIdentityChanges& changes, ParameterTransfers& transfers);

    bool loadProjectFile(const QString& fileName) override;
    bool writeProjectFile(const QString& fileName) override;
    bool prepareDriveData() override;
    bool readAllParameters() override;

private:
    Project& project_;
    DriveDatabase& database_;
    Prompter& prompter_;
    Progress& progress_;
    DriveIdentityChanges& changes_;
    ParameterTransfers& transfers_;
};
