/*
 * Tests the global drive-database functions. ScanDatabaseFiles fills Database_List from the
 * program folder, and OpenDriveDatabase validates each listed file, picks the active one from the
 * stored ACTIVE_DB setting and opens MAINDB. The tests also cover ExecuteSql, progress reporting
 * and PerUserDatabaseCopy. State lives in globals such as Database_List, Active_Database,
 * Database_Current and MAINDB, so each test scans its own fixture folder before opening. The
 * message boxes shown are checked through recording prompters.
 */
#include "datamodel/DriveDatabase.h"

#include "datamodel/DatabaseRecord.h"
#include "datamodel/SeriesCatalogue.h"
#include "datamodel/SettingsSection.h"
#include "datamodel/Variables.h"
#include "platform/SettingsBackend.h"
#include "support/FixtureDatabases.h"
#include "support/RecordingProgress.h"
#include "support/ScriptedPrompter.h"
#include "support/WriteProtection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Expected box texts, compared word for word with what the prompters record.
const QString UnableToOpen = QStringLiteral("Unable to open database, please reinstall this application!");
const QString DataUnavailable = QStringLiteral("Data unavailable, please reinstall this application!");
const QString DatabaseUnavailable = QStringLiteral("Database unavailable!");
// Settings path of the section whose "PRG" key holds ACTIVE_DB.
const QString Setup = QStringLiteral("SOFTWARE\\TERVANE\\PLOX\\SETUP");

// Settings of their own for a test; onRead runs whenever a value is read.
class TestSettings : public MemorySettingsBackend
{
public:
    // Runs the hook before every read, which lets a test act in the middle of OpenDriveDatabase.
    std::optional<QString> value(const QString& key, const QString& name) override
    {
        if (onRead)
            onRead();
        return MemorySettingsBackend::value(key, name);
    }
    // Reads through the base class, so checking the stored value afterwards does not fire onRead.
    std::optional<QString> activeDb()
    {
        SettingsSection reg(*this);
        reg.Path = Setup;
        return MemorySettingsBackend::value(reg.keyFor(QStringLiteral("PRG")), QStringLiteral("ACTIVE_DB"));
    }
    void setActiveDb(const QString& text)
    {
        SettingsSection reg(*this);
        reg.Path = Setup;
        reg.WriteString(QStringLiteral("PRG"), QStringLiteral("ACTIVE_DB"), text);
    }

    std::function<void()> onRead;
};

// Records the boxes; the boxes of this Part offer OK only.
struct OkPrompter : ScriptedPrompter
{
    OkPrompter() { allowUnqueuedOk = true; }
};

// File names in list order, used to compare a whole scan result with one expected list.
QStringList ListedFiles()
{
    QStringList names;
    for (const Database_Record& r : Database_List)
        names << r.File_Name;
    return names;
}

} // namespace

// Extensions match in any letter case, while other extensions, ".bak" suffixes and a directory
// named like a database are left out. The standard file comes first, once, and the rest sort
// without regard to case ("B" before "c"). Every listed file gets its 1-based Index and stays
// invalid and unnamed until validation.
TEST(DriveDatabase, ScanPutsTheStandardFileFirstOnceAndSortsTheRest)
{
    struct Case
    {
        QStringList files;
        QStringList expected;
    };
    const Case cases[] = {
        {{"b.PLOXDATA", "PLOX_STD.PLOXDATA", "a.ploxdata"},
         {"PLOX_STD.PLOXDATA", "a.ploxdata", "b.PLOXDATA"}},
        {{"Z.PLOXDATA", "plox_std.ploxdata"}, {"plox_std.ploxdata", "Z.PLOXDATA"}},
        {{"c.PLOXDATA", "B.ploxdata", "notes.txt", "x.PLOXDATA.bak", "y.ploxdat", "PLOX_STD.txt"},
         {"B.ploxdata", "c.PLOXDATA"}},
        {{"Plox_Std.PloxData"}, {"Plox_Std.PloxData"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        FixtureProgramFolder folder(FixtureProgramFolder::Files::None);
        for (const QString& f : c.files)
            folder.addFile(f, "x");
        QDir(folder.path()).mkdir(QStringLiteral("folder.PLOXDATA"));
        EXPECT_EQ(ScanDatabaseFiles(), c.expected.size()) << c.files.join(' ').toStdString();
        EXPECT_EQ(ListedFiles(), c.expected);
        for (int i = 1; i <= Database_Count(); ++i) {
            EXPECT_EQ(Database_List[i].Index, i);
            EXPECT_FALSE(Database_List[i].Valid);
            EXPECT_TRUE(Database_List[i].DBDisplayName.isEmpty());
        }
    }
}

// 106 matching files are found. The standard file takes slot 1, and the sorted rest fill slots 2
// to 100 (f000 to f098), so f099 to f104 are not listed.
TEST(DriveDatabase, ScanListsAtMostAHundredFiles)
{
    FixtureProgramFolder folder(FixtureProgramFolder::Files::None);
    for (int i = 0; i < 105; ++i)
        folder.addFile(QStringLiteral("f%1.PLOXDATA").arg(i, 3, 10, QLatin1Char('0')), "x");
    folder.addFile(QStringLiteral("PLOX_STD.PLOXDATA"), "x");
    EXPECT_EQ(ScanDatabaseFiles(), 100);
    EXPECT_EQ(Database_List[1].File_Name, QStringLiteral("PLOX_STD.PLOXDATA"));
    EXPECT_EQ(Database_List[100].File_Name, QStringLiteral("f098.PLOXDATA"));
    // A new scan starts from an empty list.
    EXPECT_EQ(ScanDatabaseFiles(), 100);
}

TEST(DriveDatabase, ValidationDropsFilesWithoutRevisionAndGarbage)
{
    FixtureProgramFolder folder;
    ASSERT_TRUE(folder.ok());
    TestSettings settings;
    OkPrompter prompter;
    // Sorted order: the standard first, then BROKEN, GARBAGE and second, ignoring case.
    ASSERT_EQ(ScanDatabaseFiles(), 4);
    EXPECT_EQ(ListedFiles(),
              (QStringList{"PLOX_STD.PLOXDATA", "BROKEN.PLOXDATA", "GARBAGE.PLOXDATA", "second.ploxdata"}));

    // Two of the four files fail validation and are dropped silently, leaving two; a box appears
    // only when no valid file remains.
    EXPECT_EQ(OpenDriveDatabase(prompter, settings), DatabaseOpenResult::Opened);
    EXPECT_TRUE(prompter.boxes.empty());
    ASSERT_EQ(Database_Count(), 2);
    const Database_Record& standard = Database_List[1];
    EXPECT_EQ(standard.File_Name, QStringLiteral("PLOX_STD.PLOXDATA"));
    EXPECT_TRUE(standard.Valid);
    EXPECT_EQ(standard.Revision_Number, QStringLiteral("1.00"));
    EXPECT_EQ(standard.DBDisplayName, QStringLiteral("Standard Drives"));
    EXPECT_EQ(standard.Description, QStringLiteral("Fixture database for the tests"));
    EXPECT_EQ(standard.UpdateFileMain, QStringLiteral("STD.INF"));
    EXPECT_EQ(standard.UpdateFileDB, QStringLiteral("PLOX_STD.PLOXDATA"));
    EXPECT_EQ(standard.UpdateInfoFile, QStringLiteral("STD_INFO.TXT"));
    const Database_Record& second = Database_List[2];
    EXPECT_EQ(second.File_Name, QStringLiteral("second.ploxdata"));
    EXPECT_TRUE(second.Valid);
    EXPECT_EQ(second.Revision_Number, QStringLiteral("2.00"));
    EXPECT_EQ(second.DBDisplayName, QStringLiteral("Second Drives"));
    EXPECT_EQ(second.UpdateFileMain, QStringLiteral("SECOND.INF"));

    // The standard fixture is current; the ActiveDatabaseChoice cases show the second file is not.
    EXPECT_TRUE(Database_Current);
    EXPECT_EQ(Active_Database, QStringLiteral("PLOX_STD.PLOXDATA"));
    EXPECT_EQ(Active_Database_Name, QStringLiteral("Standard Drives"));
    EXPECT_EQ(ActiveDatabasePath(), folder.file(QStringLiteral("PLOX_STD.PLOXDATA")));
}

// One file has a REV table with only Revision_Number and DBDisplayName, and the other has the
// fixture's REV with no rows. Both are rejected, and with nothing valid left the open ends the
// application after one warning.
TEST(DriveDatabase, ValidationNeedsTheRevisionColumnsAndARow)
{
    FixtureProgramFolder folder(FixtureProgramFolder::Files::None);
    TestSettings settings;
    OkPrompter prompter;
    ASSERT_TRUE(
        folder.addDatabase(QStringLiteral("a.PLOXDATA"), {},
                           QStringLiteral("CREATE TABLE REV (Revision_Number TEXT, DBDisplayName TEXT);"
                                          "INSERT INTO REV VALUES ('1', 'x');"),
                           false));
    ASSERT_TRUE(folder.addDatabase(QStringLiteral("b.PLOXDATA"), {}, QStringLiteral("DELETE FROM REV;")));
    ScanDatabaseFiles();
    EXPECT_EQ(OpenDriveDatabase(prompter, settings), DatabaseOpenResult::EndApplication);
    EXPECT_EQ(prompter.texts(), std::vector<QString>{DataUnavailable});
    EXPECT_EQ(prompter.boxes[0].kind, Prompter::Kind::Warning);
    EXPECT_EQ(Database_Count(), 0);
}

// One settings object serves all three blocks; each block has its own folder and prompter.
TEST(DriveDatabase, FatalPathsEndTheApplication)
{
    TestSettings settings;
    {
        FixtureProgramFolder folder(FixtureProgramFolder::Files::None);
        OkPrompter prompter;
        ScanDatabaseFiles();
        // An empty folder gives UnableToOpen as a warning offering OK only.
        EXPECT_EQ(OpenDriveDatabase(prompter, settings), DatabaseOpenResult::EndApplication);
        ASSERT_EQ(prompter.texts(), std::vector<QString>{UnableToOpen});
        EXPECT_EQ(prompter.boxes[0].kind, Prompter::Kind::Warning);
        EXPECT_EQ(prompter.boxes[0].buttons, Prompter::Buttons(Prompter::Ok));
    }
    {
        FixtureProgramFolder folder(FixtureProgramFolder::Files::None);
        folder.addDatabase(QStringLiteral("BROKEN.PLOXDATA"), {QStringLiteral("broken.sql")}, {}, false);
        folder.addFile(QStringLiteral("GARBAGE.PLOXDATA"), QByteArray(3000, '\x7f'));
        OkPrompter prompter;
        ASSERT_EQ(ScanDatabaseFiles(), 2);
        // Listed files that all fail validation give DataUnavailable instead, and no database
        // becomes current.
        EXPECT_EQ(OpenDriveDatabase(prompter, settings), DatabaseOpenResult::EndApplication);
        EXPECT_EQ(prompter.texts(), std::vector<QString>{DataUnavailable});
        EXPECT_FALSE(Database_Current);
    }
    {
        // The active file goes away between its validation and the connection.
        FixtureProgramFolder folder(FixtureProgramFolder::Files::StandardOnly);
        OkPrompter prompter;
        ScanDatabaseFiles();
        // The settings read happens after validation and before connecting. Removing the file
        // there makes the connection fail, and MAINDB must not be left open.
        settings.onRead = [&] { QFile::remove(folder.file(QStringLiteral("PLOX_STD.PLOXDATA"))); };
        EXPECT_EQ(OpenDriveDatabase(prompter, settings), DatabaseOpenResult::EndApplication);
        settings.onRead = nullptr;
        EXPECT_EQ(prompter.texts(), std::vector<QString>{UnableToOpen});
        EXPECT_FALSE(Database_Current);
        EXPECT_FALSE(MAINDB().isOpen());
    }
}

TEST(DriveDatabase, ActiveDatabaseChoice)
{
    struct Case
    {
        std::optional<QString> stored;
        QString active;
        QString activeName;
        std::optional<QString> storedAfter;
        bool current;
    };
    const QString standard = QStringLiteral("PLOX_STD.PLOXDATA");
    // An absent or empty setting falls back to the standard file; the fallback is written only
    // when the setting was absent. A name that differs only in letter case is matched and stored
    // back in the file's own case. An unknown or invalid name falls back to the standard file but
    // stays stored. Choosing second.ploxdata opens it but leaves Database_Current false.
    const Case cases[] = {
        {std::nullopt, standard, "Standard Drives", standard, true},
        {QString(""), standard, "Standard Drives", QString(""), true},
        {QString("plox_std.ploxdata"), standard, "Standard Drives", standard, true},
        {QString("SECOND.PLOXDATA"), "second.ploxdata", "Second Drives", QString("second.ploxdata"), false},
        {QString("unknown.PLOXDATA"), standard, "Standard Drives", QString("unknown.PLOXDATA"), true},
        {QString("BROKEN.PLOXDATA"), standard, "Standard Drives", QString("BROKEN.PLOXDATA"), true},
    };
    for (const Case& c : cases) {
        const std::string label = c.stored ? c.stored->toStdString() : "(missing)";
        FixtureProgramFolder folder;
        ASSERT_TRUE(folder.ok());
        TestSettings settings;
        if (c.stored)
            settings.setActiveDb(*c.stored);
        OkPrompter prompter;
        ScanDatabaseFiles();
        EXPECT_EQ(OpenDriveDatabase(prompter, settings), DatabaseOpenResult::Opened) << label;
        EXPECT_EQ(Active_Database, c.active) << label;
        EXPECT_EQ(Active_Database_Name, c.activeName) << label;
        EXPECT_EQ(settings.activeDb(), c.storedAfter) << label;
        EXPECT_EQ(Database_Current, c.current) << label;
        EXPECT_TRUE(MAINDB().isOpen()) << label;
        // The out-of-date database (no series table) reads nothing and says nothing.
        EXPECT_TRUE(prompter.boxes.empty()) << label;
        // Only a database that is not current is checked for empty series and unit counts.
        if (!c.current) {
            EXPECT_EQ(Series_Count(), 0) << label;
            EXPECT_EQ(Unit_Count(), 0) << label;
        }
    }
}

TEST(DriveDatabase, ExecuteSql)
{
    FixtureProgramFolder folder(FixtureProgramFolder::Files::StandardOnly);
    TestSettings settings;
    {
        OkPrompter prompter;
        // Before any database is open, each call, even one with no text, fails with the
        // information box.
        EXPECT_FALSE(ExecuteSql(QStringLiteral("DELETE FROM UNITS"), {}, prompter));
        EXPECT_FALSE(ExecuteSql(QString(), {}, prompter));
        EXPECT_EQ(prompter.texts(), (std::vector<QString>{DatabaseUnavailable, DatabaseUnavailable}));
        EXPECT_EQ(prompter.boxes[0].kind, Prompter::Kind::Information);
    }
    OkPrompter opening;
    ScanDatabaseFiles();
    ASSERT_EQ(OpenDriveDatabase(opening, settings), DatabaseOpenResult::Opened);
    ASSERT_TRUE(Database_Current);

    OkPrompter prompter;
    // Once open, empty or whitespace-only text fails without any box.
    EXPECT_FALSE(ExecuteSql(QString(), {}, prompter));
    EXPECT_FALSE(ExecuteSql(QStringLiteral("  \r\n"), {}, prompter));
    EXPECT_TRUE(prompter.boxes.empty());

    // Values are bound to the placeholders, so a quote and comment marker in the text end up
    // stored exactly as given.
    EXPECT_TRUE(ExecuteSql(QStringLiteral("UPDATE \"UNITS\" SET \"Unit\" = ? WHERE \"UnitID\" = ?"),
                           {QStringLiteral("Hz'; --"), 1}, prompter));
    EXPECT_TRUE(prompter.boxes.empty());
    SqliteRows rows = MAINDB().query(QStringLiteral("SELECT \"Unit\" FROM \"UNITS\" WHERE \"UnitID\" = 1"));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.text(QStringLiteral("Unit")), QStringLiteral("Hz'; --"));

    // These two statements fail, and each shows DatabaseUnavailable.
    EXPECT_FALSE(ExecuteSql(QStringLiteral("DROP TABLE \"AX_1_Parameter\""), {}, prompter));
    EXPECT_FALSE(ExecuteSql(QStringLiteral("SELECT * INTO t FROM UNITS"), {}, prompter));
    EXPECT_EQ(prompter.texts(), (std::vector<QString>{DatabaseUnavailable, DatabaseUnavailable}));

    CloseDriveDatabase();
    EXPECT_FALSE(Database_Current);
    EXPECT_FALSE(MAINDB().isOpen());
    // After closing, the call fails with a third box and the connection is gone.
    EXPECT_FALSE(ExecuteSql(QStringLiteral("DELETE FROM UNITS"), {}, prompter));
    EXPECT_EQ(prompter.texts().size(), 3u);
    CloseDriveDatabase(); // closing twice is harmless
}

TEST(DriveDatabase, ProgressOperations)
{
    RecordingProgress progress;
    // The progress object is a local whose address is kept globally; it is unset at the end so
    // later code does not reach it after this test.
    SetDDBProgress(&progress);
    progress.position = 7;
    // Setting the maximum also resets the position from 7 to 0.
    SetProgressMax(19);
    EXPECT_EQ(progress.maximum, 19);
    EXPECT_EQ(progress.position, 0);
    Progress_Counter = 0;
    // Each step advances both the display position and Progress_Counter: ten steps from 0 give 10
    // in both.
    for (int i = 0; i < 10; ++i)
        StepProgress();
    EXPECT_EQ(progress.position, 10);
    EXPECT_EQ(Progress_Counter, 10);
    SetProgressPosition(3);
    EXPECT_EQ(progress.position, 3);
    SetDDBProgress(nullptr);
}

TEST(DriveDatabase, PerUserCopyIsWritableAndReusedPerRevision)
{
    FixtureProgramFolder folder(FixtureProgramFolder::Files::StandardOnly);
    const QString source = folder.file(QStringLiteral("PLOX_STD.PLOXDATA"));
    // The source file is made read-only to show that the copy is writable regardless.
    QFile::setPermissions(source, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

    const QString copy = PerUserDatabaseCopy(source, QStringLiteral("1.00"));
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_NE(QFileInfo(copy).absolutePath(), QFileInfo(source).absolutePath());
    EXPECT_TRUE(QFileInfo(copy).permissions().testFlag(QFile::WriteOwner));
    {
        SqliteDatabase db;
        ASSERT_TRUE(db.open(copy, SqliteDatabase::Mode::ReadWrite).ok);
        ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE \"AX_100_Parameter\" (a INTEGER)")).ok);
    }
    // The next run finds the tables it derived into the copy.
    EXPECT_EQ(PerUserDatabaseCopy(source, QStringLiteral("1.00")), copy);
    {
        SqliteDatabase db;
        ASSERT_TRUE(db.open(copy, SqliteDatabase::Mode::ReadOnly).ok);
        EXPECT_TRUE(db.hasTable(QStringLiteral("AX_100_Parameter")));
    }
    // A new revision of the file gets a fresh copy.
    const QString next = PerUserDatabaseCopy(source, QStringLiteral("1.01"));
    EXPECT_NE(next, copy);
    SqliteDatabase db;
    ASSERT_TRUE(db.open(next, SqliteDatabase::Mode::ReadOnly).ok);
    EXPECT_FALSE(db.hasTable(QStringLiteral("AX_100_Parameter")));
    db.close();
    // The copies live outside the fixture folder, so the test removes them itself.
    QFile::remove(copy);
    QFile::remove(next);
}

TEST(DriveDatabase, ReadOnlyProgramFolderWorksOnTheCopy)
{
    FixtureProgramFolder folder(FixtureProgramFolder::Files::StandardOnly);
    TestSettings settings;
    WriteProtection protection(folder.path());
    // Some users, such as one who can write anywhere, cannot be denied writes; the test is skipped
    // then rather than failed.
    if (!protection.active())
        GTEST_SKIP() << "the folder cannot be write-protected for this user";
    OkPrompter prompter;
    ScanDatabaseFiles();
    EXPECT_EQ(OpenDriveDatabase(prompter, settings), DatabaseOpenResult::Opened);
    const QString active = ActiveDatabasePath();
    EXPECT_FALSE(active.isEmpty());
    // The active file's directory is not the program folder, so the open went to a per-user copy.
    EXPECT_NE(QFileInfo(active).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
    EXPECT_TRUE(Database_Current);
    EXPECT_EQ(Series_Count(), 2);
    // Deriving a table succeeds on the copy without any box, even though the program folder is
    // write-protected.
    EXPECT_TRUE(ExecuteSql(
        QStringLiteral("CREATE TABLE \"AX_100_Parameter\" AS SELECT * FROM \"AX_Parameter\""), {}, prompter));
    EXPECT_TRUE(prompter.boxes.empty());
    CloseDriveDatabase();
    QFile::remove(active);
}
