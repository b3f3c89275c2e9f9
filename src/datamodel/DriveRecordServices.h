#pragma once

#include <QString>

class Prompter;
struct Drive_Prm_Array;

// The value services that building and re-identifying a drive record call: units, selection
// lists, the user-parameter list and applying a change with its dependency script. The program
// uses a drive database's own (StandardDriveRecordServices); tests hand in fakes to see the loader
// apart from scripts.
class DriveRecordServices
{
public:
    virtual ~DriveRecordServices() = default;

    // Copies the unit of UNITID into the unit fields (which: 0 working, 1 committed and working).
    virtual bool ApplyParameterUnit(Drive_Prm_Array& d, int index, int which) = 0;
    // (Re)loads the selection list of a parameter whose SELECTID is 1 or more; false when it could
    // not be read. Messages about single rows go to the prompter.
    virtual bool LoadSelectionList(Drive_Prm_Array& d, int index, int which, Prompter& prompter) = 0;
    virtual void RebuildUserParameterList(Drive_Prm_Array& d) = 0;
    // Sets the related-parameters dialog's Progress_Steps, then applies the new value with flags 2
    // (progress on the database window, no question) and the status text.
    virtual bool ApplyParameterChange(Drive_Prm_Array& d, int index, int newValue, int progressSteps,
                                      const QString& statusText) = 0;
};

class DriveDatabase;

// The services on a drive database: its units, its lookups and its dependency processing.
class StandardDriveRecordServices : public DriveRecordServices
{
public:
    explicit StandardDriveRecordServices(DriveDatabase& database) : database_(database) {}
    bool ApplyParameterUnit(Drive_Prm_Array& d, int index, int which) override;
    bool LoadSelectionList(Drive_Prm_Array& d, int index, int which, Prompter& prompter) override;
    void RebuildUserParameterList(Drive_Prm_Array& d) override;
    bool ApplyParameterChange(Drive_Prm_Array& d, int index, int newValue, int progressSteps,
                              const QString& statusText) override;

private:
    DriveDatabase& database_;
};
