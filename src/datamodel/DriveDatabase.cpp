/*
 * Finds the drive database files of the program folder, validates each by its first REV row and
 * connects to the chosen one, falling back to a per-user copy when the file or its folder cannot
 * be written. OpenDriveDatabase closes any connection, drops invalid files, picks the active file
 * from the settings, connects, and reads the catalogue when the series and REV tables are there.
 * ExecuteSql runs statements only while Database_Current is set; the progress helpers share
 * Progress_Counter and Progress_Total with the load phases.
 */
#include "datamodel/DriveDatabase.h"

#include "datamodel/DatabaseSchema.h"
#include "datamodel/DriveRecordServices.h"
#include "datamodel/FileNames.h"
#include "datamodel/SettingsSection.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace {

const QString UnableToOpen = QStringLiteral("Unable to open database, please reinstall this application!");
const QString DataUnavailable = QStringLiteral("Data unavailable, please reinstall this application!");
const QString DatabaseUnavailable = QStringLiteral("Database unavailable!");

// Reads the first REV row of a file into its entry; false when the file is no drive database.
bool ValidateDatabaseFile(const QString& folder, Database_Record& entry)
{
    SqliteDatabase db; // closed again whatever happens
    if (!db.open(QDir(folder).filePath(entry.File_Name), SqliteDatabase::Mode::ReadOnly))
        return false;
    using R = Schema::Rev;
    // Only the first row by rowid counts; a file whose REV table is missing, unreadable or empty
    // is refused.
    SqliteRows rev = db.query(
        QStringLiteral("SELECT * FROM %1 ORDER BY rowid LIMIT 1").arg(SqliteDatabase::quoted(R::Table)));
    if (!rev.ok() || !rev.next())
        return false;
    // A file whose REV lacks one of the columns copied below fails.
    for (const char* column : R::Columns)
        if (!rev.hasColumn(QLatin1String(column)))
            return false;
    entry.Revision_Number = rev.text(QLatin1String(R::Revision_Number));
    entry.Description = rev.text(QLatin1String(R::Description));
    entry.UpdateFileMain = rev.text(QLatin1String(R::UpdateFileMain));
    entry.UpdateFileDB = rev.text(QLatin1String(R::UpdateFileDB));
    entry.DBDisplayName = rev.text(QLatin1String(R::DBDisplayName));
    entry.UpdateInfoFile = rev.text(QLatin1String(R::UpdateInfoFile));
    entry.Valid = true;
    return true;
}

} // namespace

QString PerUserDatabaseCopy(const QString& source, const QString& revision)
{
    // Copies go under the per-user application data folder, in "databases", which is created when
    // absent.
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/databases");
    if (!QDir().mkpath(folder))
        return QString();
    const QFileInfo info(source);
    // Source "/prog/PLOX_STD.PLOXDATA" with revision "12" gives MakeValidFileName("PLOX_STD_12")
    // plus ".PLOXDATA", so each revision gets its own copy.
    const QString name = MakeValidFileName(info.completeBaseName() + QLatin1Char('_') + revision) +
                         QLatin1Char('.') + info.suffix();
    const QString copy = QDir(folder).filePath(name);
    // An existing copy is reused as it stands and is never refreshed from the source.
    if (!QFileInfo::exists(copy)) {
        // The file is copied under a temporary name and renamed only when complete, so an
        // interrupted copy is never taken as the copy; a leftover partial file is removed first
        // because QFile::copy does not overwrite.
        const QString partial = copy + QStringLiteral(".part");
        QFile::remove(partial);
        if (!QFile::copy(source, partial))
            return QString();
        // A copy keeps the read-only permissions of its source.
        QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
        if (!QFile::rename(partial, copy)) {
            QFile::remove(partial);
            return QString();
        }
    }
    return copy;
}

// recordServices_ is the last member initialized, so it receives this object with every other
// member already built.
DriveDatabase::DriveDatabase(ProgramFolders folders, Prompter& prompter)
    : folders_(std::move(folders)), prompter_(&prompter),
      recordServices_(std::make_unique<StandardDriveRecordServices>(*this))
{}

DriveDatabase::~DriveDatabase() = default;

// Connects MAINDB to the active file, or to its per-user copy when the file cannot be written.
bool DriveDatabase::ConnectActiveDatabase(const QString& revision)
{
    const QString path = QDir(folders_.ExeFolder).filePath(Active_Database);
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    QString target = path;
    // SQLite writes a journal beside the file, so the folder must be writable too.
    if (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable()) {
        target = PerUserDatabaseCopy(path, revision);
        if (target.isEmpty())
            return false;
    }
    if (!db_.open(target, SqliteDatabase::Mode::ReadWrite))
        return false;
    activePath_ = target;
    return true;
}

QString DriveDatabase::ActiveDatabasePath() const
{
    return db_.isOpen() ? activePath_ : QString();
}

ParameterDatabase* DriveDatabase::SetParameterDatabase(ParameterDatabase* lookups)
{
    ParameterDatabase* before = installedLookups_;
    installedLookups_ = lookups;
    // The script interpreter is pointed at whatever Lookups now returns, this database's own when
    // nullptr was passed; the returned pointer lets a test restore the previous lookups.
    scripts_.SetDatabase(Lookups());
    return before;
}

void DriveDatabase::AddDatabaseRecord(int position, const QString& fileName)
{
    Database_Record* entry = nullptr;
    // Only appending at count + 1 or replacing an existing position writes anything; any other
    // position is ignored, and so is a nullptr from add.
    if (position == Database_List.count() + 1)
        entry = Database_List.add();
    else if (Database_List.inRange(position))
        entry = &(Database_List[position] = Database_Record{});
    if (!entry)
        return;
    entry->Index = position;
    entry->File_Name = fileName;
}

int DriveDatabase::ScanDatabaseFiles()
{
    Database_List.clear();
    const QString standard = QString::fromLatin1(StandardDatabaseFile);
    // The listing order is arbitrary; by name ignoring letter case the list is the same everywhere.
    // Name filters ignore letter case, so "x.ploxdata" is found as well as "X.PLOXDATA".
    const QStringList files =
        QDir(folders_.ExeFolder)
            .entryList(QStringList{QStringLiteral("*.") + QLatin1String(DatabaseExtension)},
                       QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    const auto isStandard = [&](const QString& name) {
        return name.compare(standard, Qt::CaseInsensitive) == 0;
    };
    const auto standardFound = std::find_if(files.cbegin(), files.cend(), isStandard);
    // Files "a.ploxdata", "b.ploxdata" and "PLOX_STD.PLOXDATA" become PLOX_STD, a, b: the standard
    // file at position 1, the rest in listing order.
    if (standardFound != files.cend())
        AddDatabaseRecord(1, *standardFound);
    for (const QString& name : files) {
        // The loop stops at the list's capacity, so files past the first 100 entries are left out.
        if (Database_List.isFull())
            break;
        if (!isStandard(name))
            AddDatabaseRecord(Database_List.count() + 1, name);
    }
    return Database_Count();
}

DatabaseOpenResult DriveDatabase::OpenDriveDatabase(Prompter& prompter, SettingsBackend& settings)
{
    // Any earlier connection and its Database_Current are dropped before anything is checked.
    CloseDriveDatabase();
    if (Database_Count() <= 0) {
        prompter.warning(UnableToOpen);
        return DatabaseOpenResult::EndApplication;
    }

    // Walking from the end lets removeAt shift only entries already checked.
    for (int i = Database_Count(); i >= 1; --i)
        if (!ValidateDatabaseFile(folders_.ExeFolder, Database_List[i]))
            Database_List.removeAt(i);
    if (Database_Count() == 0) {
        prompter.warning(DataUnavailable);
        return DatabaseOpenResult::EndApplication;
    }

    SettingsSection reg(settings);
    reg.Path = QStringLiteral("SOFTWARE\\TERVANE\\PLOX\\SETUP");
    const QString prg = QStringLiteral("PRG");
    const QString activeDb = QStringLiteral("ACTIVE_DB");
    // The stored name defaults to the first entry and is compared in upper case, so letter case in
    // the settings does not matter.
    const QString wanted = reg.ReadString(prg, activeDb, Database_List[1].File_Name).toUpper();
    const Database_Record* active = &Database_List[1];
    for (const Database_Record& entry : Database_List) {
        if (entry.File_Name.toUpper() == wanted) {
            active = &entry;
            // The setting is rewritten with the file's own spelling only when it matched; an
            // unmatched setting falls back to the first entry and stays as stored.
            reg.WriteString(prg, activeDb, entry.File_Name);
            break;
        }
    }
    Active_Database = active->File_Name;
    Active_Database_Name = active->DBDisplayName;

    if (!ConnectActiveDatabase(active->Revision_Number)) {
        prompter.warning(UnableToOpen);
        return DatabaseOpenResult::EndApplication;
    }
    // Without the series table the database is out of date; the main window says so.
    if (!db_.hasTable(QLatin1String(Schema::Inverters::Table)))
        return DatabaseOpenResult::Opened;
    // The series table alone makes the database current; without REV the catalogue and units are
    // not read.
    Database_Current = true;
    if (!db_.hasTable(QLatin1String(Schema::Rev::Table)))
        return DatabaseOpenResult::Opened;

    Progress& progress = DDBProgress();
    LoadSeries(db_, Catalogue, prompter, progress);
    LoadSeriesLists(db_, Catalogue, prompter, progress);
    LoadUnits(db_, Catalogue, prompter, progress);
    return DatabaseOpenResult::Opened;
}

void DriveDatabase::CloseDriveDatabase()
{
    Database_Current = false;
    db_.close();
    activePath_.clear();
}

bool DriveDatabase::ExecuteSql(const QString& sql, const QVariantList& values, Prompter& prompter)
{
    // The connection check comes before the empty-text check, so empty text on a closed database
    // still shows the message.
    if (!Database_Current) {
        prompter.information(DatabaseUnavailable);
        return false;
    }
    if (sql.trimmed().isEmpty())
        return false;
    if (!db_.execute(sql, values)) {
        prompter.information(DatabaseUnavailable);
        return false;
    }
    return true;
}

void DriveDatabase::SetProgressMax(int count)
{
    Progress& progress = DDBProgress();
    progress.setPosition(0);
    progress.setMaximum(count);
}

void DriveDatabase::SetProgressPosition(int position)
{
    DDBProgress().setPosition(position);
}

void DriveDatabase::StepProgress()
{
    ++Progress_Counter;
    SetProgressPosition(Progress_Counter);
}

void DriveDatabase::StartLoadPhase(int count)
{
    Progress_Total = count;
    Progress_Counter = 0;
    SetProgressMax(Progress_Total);
    // After StartLoadPhase(n) the maximum is n and the counter and position are 1.
    StepProgress();
}
