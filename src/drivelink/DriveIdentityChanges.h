#pragma once

// The changes of a drive record's identity that a transfer or the setup window asks for: rebuilding
// the record for another series or version, and applying an initialization mode, control method or
// model (list indexes numbered from 1) with their dependency scripts.
class DriveIdentityChanges
{
public:
    virtual ~DriveIdentityChanges() = default;
    // Rebuilds the record of a row for its Series_Index and Version_Index, with the progress window.
    virtual bool PrepareDriveData(int row) = 0;
    virtual bool ChangeInitMode(int row, int index) = 0;
    virtual bool ChangeControlMethod(int row, int index) = 0;
    virtual bool ChangeDriveModel(int row, int index) = 0;
};

class DriveDatabase;
class Project;
class Prompter;

// The changes of the project's drive records, on the active drive database.
class DatabaseIdentityChanges : public DriveIdentityChanges
{
public:
    DatabaseIdentityChanges(Project& project, DriveDatabase& database, Prompter& prompter);
    bool PrepareDriveData(int row) override;
    bool ChangeInitMode(int row, int index) override;
    bool ChangeControlMethod(int row, int index) override;
    bool ChangeDriveModel(int row, int index) override;

private:
    Project& project_;
    DriveDatabase& database_;
    Prompter& prompter_;
};
