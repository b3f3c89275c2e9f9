#pragma once

#include "datamodel/DatabaseRecord.h"
#include "datamodel/DerivedTableSet.h"
#include "datamodel/DriveDatabaseLookups.h"
#include "datamodel/ParameterChange.h"
#include "datamodel/ProgramFolders.h"
#include "datamodel/ScriptEngine.h"
#include "datamodel/SeriesCatalogue.h"
#include "datamodel/SqliteDatabase.h"
#include "platform/Progress.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

class DriveRecordServices;
class Prompter;
class SettingsBackend;

// The standard database, listed first when present.
inline constexpr const char* StandardDatabaseFile = "PLOX_STD.PLOXDATA";
inline constexpr const char* DatabaseExtension = "PLOXDATA";

// What the caller of OpenDriveDatabase does next.
enum class DatabaseOpenResult
{
    Opened,        // the program goes on (Database_Current tells whether the database is usable)
    EndApplication // a message was shown; the caller ends the event loop
};

// The drive database files of one program folder, the one connection to the active file, and
// everything read or built from it: the series catalogue and units, the derived tables of the
// record prepared last, the parameter lookups, the script interpreter and the state of dependency
// processing. The program makes one at start-up, with its folders, and hands it to whatever needs
// the database; tests make their own. Long steps report on the progress set with SetDDBProgress
// (silent until then); messages of value changes go to the prompter given here.
class DriveDatabase
{
public:
    DriveDatabase(ProgramFolders folders, Prompter& prompter);
    ~DriveDatabase();
    DriveDatabase(const DriveDatabase&) = delete;
    DriveDatabase& operator=(const DriveDatabase&) = delete;

    // ExeFolder is searched for database files; TempFolder is the private working folder.
    const ProgramFolders& Folders() const { return folders_; }
    Prompter& prompter() const { return *prompter_; }
    void SetPrompter(Prompter& prompter) { prompter_ = &prompter; }

    // The connection to the active database file.
    SqliteDatabase& MAINDB() { return db_; }
    // The file the active database is read from: the file in the program folder, or the per-user
    // copy when that file cannot be written. Empty while not connected.
    QString ActiveDatabasePath() const;

    // Lists the database files of the program folder into Database_List (the standard file first,
    // then the others by name ignoring letter case; at most 100); returns the count.
    int ScanDatabaseFiles();
    // A fresh entry at that 1-based position (an existing one there is replaced): Index, File_Name,
    // empty texts, not valid.
    void AddDatabaseRecord(int position, const QString& fileName);
    int Database_Count() const { return Database_List.count(); }

    // Validates the listed files, chooses the active one from "PRG"/"ACTIVE_DB" of the settings,
    // connects to it and reads the series catalogue and the units.
    DatabaseOpenResult OpenDriveDatabase(Prompter& prompter, SettingsBackend& settings);
    void CloseDriveDatabase();

    // Runs one statement that returns no rows on the active database. Empty text: false, silently.
    // Not connected or failing: "Database unavailable!" and false.
    bool ExecuteSql(const QString& sql, const QVariantList& values, Prompter& prompter);

    // Where the long database steps report.
    Progress& DDBProgress() { return progress_ ? *progress_ : silentProgress_; }
    void SetDDBProgress(Progress* progress) { progress_ = progress; }
    // The progress bar of the current phase.
    void SetProgressMax(int count);
    void SetProgressPosition(int position);
    void StepProgress(); // Progress_Counter + 1, shown as the position
    // Starts a phase: the bar's maximum is the number of steps to come, and the first is taken.
    void StartLoadPhase(int count);

    // The parameter lookups in use: this database's unless another was set (tests set fakes);
    // nullptr goes back to this database's. Returns the one set before (nullptr: none).
    ParameterDatabase& Lookups() { return installedLookups_ ? *installedLookups_ : ownLookups_; }
    ParameterDatabase* SetParameterDatabase(ParameterDatabase* lookups);
    // The unit, selection-list and script services that building a drive record calls.
    DriveRecordServices& RecordServices() { return *recordServices_; }
    // The interpreter of the dependency scripts (its registers live as long as the database).
    ScriptEngine& Scripts() { return scripts_; }

    // The database files found (at most 100; after opening only the valid ones).
    RecordList<Database_Record> Database_List{100};
    QString Active_Database;       // File_Name of the active database
    QString Active_Database_Name;  // DBDisplayName of the active database
    bool Database_Current = false; // connected, and its series table is there
    SeriesCatalogue Catalogue;
    // The names and version chain of the series and version last prepared.
    DerivedTableSet DriveTables;
    // The derived-table prefix the lookups read (SeriesName + "_" + Version). Set only when a
    // preparation succeeds, so a failed one for another series leaves the current record's lookups
    // working. Empty until then.
    QString LookupTablePrefix;
    // Whether the factory-mode preference is on, for the user-parameter lists rebuilt inside value
    // changes and loads (the program points it at its preferences; off until then).
    std::function<bool()> FactoryModeAccess = [] { return false; };
    // Step counter and maximum of the current progress phase.
    int Progress_Counter = 0;
    int Progress_Total = 0;
    // Dependency processing: its step counters, the rows of the last change list, and the dialog and
    // status window the program installs.
    ScriptChangeState ScriptChanges;

private:
    bool ConnectActiveDatabase(const QString& revision);

    ProgramFolders folders_;
    Prompter* prompter_;
    SqliteDatabase db_;
    QString activePath_;
    SilentProgress silentProgress_;
    Progress* progress_ = nullptr;
    DriveDatabaseLookups ownLookups_{*this};
    ParameterDatabase* installedLookups_ = nullptr;
    ScriptEngine scripts_{ownLookups_};
    std::unique_ptr<DriveRecordServices> recordServices_;
};

// The per-user copy of a database file (made once per file name and revision, then reused so
// that tables derived into it are found again); empty when it cannot be made.
QString PerUserDatabaseCopy(const QString& path, const QString& revision);
