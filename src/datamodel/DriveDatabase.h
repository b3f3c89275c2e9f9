#pragma once

#include "datamodel/SqliteDatabase.h"

#include <QString>
#include <QVariantList>

class Progress;
class Prompter;
class SettingsBackend;

// The drive database files in the program folder and the one connection to the active file.
// Every database statement of the loader, the table derivation and the lookups goes through
// MAINDB(); long steps report on DDBProgress(), which the program points at its status window.

// The standard database, listed first when present.
inline constexpr const char* StandardDatabaseFile = "PLOX_STD.PLOXDATA";
inline constexpr const char* DatabaseExtension = "PLOXDATA";

// The connection to the active database file.
SqliteDatabase& MAINDB();

// Where the long database steps report (a silent progress until the program installs its window).
Progress& DDBProgress();
void SetDDBProgress(Progress* progress);

// Lists the database files of ExeFolder into Database_List (the standard file first, then the
// others by name ignoring letter case; at most 100); returns the count.
int ScanDatabaseFiles();
// A fresh entry at that 1-based position (an existing one there is replaced): Index, File_Name,
// empty texts, not valid.
void AddDatabaseRecord(int position, const QString& fileName);

// What the caller of OpenDriveDatabase does next.
enum class DatabaseOpenResult
{
    Opened,        // the program goes on (Database_Current tells whether the database is usable)
    EndApplication // a message was shown; the caller ends the event loop
};
// Validates the listed files, chooses the active one from "PRG"/"ACTIVE_DB" in the settings, connects to it
// and reads the series catalogue and the units.
DatabaseOpenResult OpenDriveDatabase(Prompter& prompter, SettingsBackend& settings);
void CloseDriveDatabase();

// Runs one statement that returns no rows on the active database. Empty text: false, silently.
// Not connected or failing: "Database unavailable!" and false.
bool ExecuteSql(const QString& sql, const QVariantList& values, Prompter& prompter);

// The progress bar of the current phase (on DDBProgress()).
void SetProgressMax(int count);
void SetProgressPosition(int position);
void StepProgress(); // Progress_Counter + 1, shown as the position

// The file the active database is read from: the file in the program folder, or the per-user
// copy when that file cannot be written. Empty while not connected.
QString ActiveDatabasePath();
// The per-user copy of a database file (made once per file name and revision, then reused so
// that tables derived into it are found again); empty when it cannot be made.
QString PerUserDatabaseCopy(const QString& path, const QString& revision);
