#pragma once

#include "datamodel/CommSettings.h"

#include <QString>

class DriveIdentityChanges;
class Project;
class Prompter;

// What Change_drive_setup hands its caller.
enum class DriveSetupResult
{
    Cancelled = -1,    // nothing was taken over (or the user cancelled the question)
    RebuildNeeded = 1, // another series or software version: the caller rebuilds the drive record
    Kept = 2,          // the record stays; any identity change ran with its scripts
};

// The drive identity chosen in the setup window, as 1-based positions of its lists (0: nothing
// chosen).
struct ChosenDrive
{
    int series = 0;
    int version = 0;
    int model = 0;
    int controlMethod = 0;
    int initMode = 0;
};

// The decision the setup window's choice leads to, apart from the window: compares the chosen
// identity with the drive record's, asks the user when only the rating, region or control method
// differ, runs the identity changes with their scripts, and stores the link settings in the record.
class DriveSetupChange
{
public:
    DriveSetupChange(Project& project, DriveIdentityChanges& changes, Prompter& prompter);

    // Takes the choice into the drive record numbered drive (which must exist in the project).
    // Another series or version takes all five indexes at once (RebuildNeeded). The same identity
    // keeps the record (Kept). Another rating, region or control method asks MismatchQuestion:
    // Yes changes region, control method and rating in that order, each only after the one before
    // succeeded, and reports ChangeFailed when one fails (the record is not rebuilt: that would put
    // every value back to its default); No keeps the record as it is; Cancel stores the link
    // settings offline and gives Cancelled. The link settings are stored in every case.
    DriveSetupResult Apply(int drive, const ChosenDrive& chosen, CommSettings link);

    static inline const QString MismatchQuestion = QStringLiteral(
        "The program drive setup currently does not match the setup of the drive connected, would "
        "you like to change the program setup to match the drive?\r\rNote: Parameters related to the "
        "drive setup will automatically be changed.");
    static inline const QString ChangeFailed =
        QStringLiteral("The program drive setup could not be changed to match the drive connected.");

private:
    void store(int drive, const CommSettings& link);

    Project& project_;
    DriveIdentityChanges& changes_;
    Prompter& prompter_;
};
