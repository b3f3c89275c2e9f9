/*
 * Checks reading and writing of project files. FormatProjectFile and WriteProjectFile produce the
 * text, and ReadProjectFile reads it in two passes, 0 then 1. LoadProjectFile opens a file into
 * the loaded project, or refuses it with one message box and leaves that project as it was.
 * Snapshot and ProjectState turn a record and a whole project into lists of text, so before and
 * after compare with one equality. Further tests cover DecodeTextFile's line-by-line decoding, the
 * length of names quoted in messages, and failed saves.
 */
#include "datamodel/ProjectFile.h"

#include "DriveDataFixture.h"
#include "datamodel/DatabaseBuilder.h"
#include "datamodel/DerivedTableSet.h"
#include "datamodel/DriveDatabaseLookups.h"
#include "datamodel/ParameterUnit.h"
#include "datamodel/PrepareDriveData.h"
#include "datamodel/SelectionListLoader.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"
#include "support/WriteProtection.h"

#include <QDir>
#include <QFile>

namespace {

const QString WrongDatabase = QStringLiteral(
    "This file requires the Standard Drives database.\r\rGo to the program setup located under the file "
    "menu and select the correct database.");

// Returns empty bytes when the file cannot be opened, so a missing file compares as empty.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every committed attribute of a record, as text, for comparing a record before and after a trip
// through a file.
QStringList Snapshot(const Drive_Prm_Array& d)
{
    QStringList out;
    for (const PRM_Rec& p : d.Parameters) {
        QString line = p.Constant;
        // Only the committed half of each attribute is recorded.
        for (const auto* v : {&p.VAL, &p.DEF, &p.DISP, &p.DISPTYPE, &p.MAX, &p.MIN, &p.PREVAL, &p.SELECTID,
                              &p.UNITID, &p.UnitDigit})
            line += QLatin1Char(' ') + QString::number(v->Committed);
        line += QLatin1Char(' ') + p.UnitName.Committed + QLatin1Char(' ') + p.Unit.Committed +
                QLatin1Char(' ') + QString::number(p.UnitCoef.Committed);
        line += QStringLiteral(" list");
        // Selection entries are counted from 1 up to Entry_Count.
        for (int k = 1; k <= p.Selection.Entry_Count.Committed; ++k)
            line += QLatin1Char(' ') + QString::number(p.Selection.Entry_Value(k).Committed) +
                    QLatin1Char('=') + p.Selection.Entry_Name(k).Committed;
        out << line;
    }
    return out;
}

// Everything of the loaded project that a refused file must leave as it was.
QStringList ProjectState(const Project& project, DriveDatabase& database)
{
    const Drive_network& Drive_Net = project.Drive_Net;
    const Drive_Prm_Array& r = project.record(1);
    QStringList out = Snapshot(r);
    QString changed = QStringLiteral("changed");
    for (const PRM_Rec& p : r.Parameters)
        changed += p.VAL.Changed ? QLatin1Char('1') : QLatin1Char('0');
    QStringList users;
    for (int i = 1; i <= r.User_Parameter_Count(); ++i)
        users << QString::number(r.User_Parameter_Index[i]);
    // Besides the snapshot, the state holds the Changed flags, user-parameter indices, network
    // texts and drive count, identity indices, and the modified and active flags. It also holds
    // the database prefixes and the bytes of the temporary information file, since a refused file
    // must leave all of them as they were.
    out << Drive_Net.Project_Name << Drive_Net.User_Name << Drive_Net.Project_Info
        << QStringLiteral("drives %1").arg(Drive_Net.Drive_Count)
        << QStringLiteral("identity %1 %2 %3 %4 %5")
               .arg(r.Series_Index)
               .arg(r.Version_Index)
               .arg(r.Model_Index)
               .arg(r.Control_Method_Index)
               .arg(r.Init_Mode_Index)
        << QStringLiteral("modified %1 %2, active %3")
               .arg(r.Drive_Modified)
               .arg(Drive_Net.Project_Modified)
               .arg(project.Project_Active)
        << changed << users.join(QLatin1Char(' ')) << database.LookupTablePrefix
        << database.DriveTables.Prefix()
        << QString::fromUtf8(ReadBytes(database.Folders().TempFolder + QStringLiteral("/PQZTMP_INFO.RTF")));
    return out;
}

class ProjectFile : public DriveDataTest
{
protected:
    // Returns a reference into the record, so edits through it change the drive data directly.
    PRM_Rec& P(const QString& constant) { return d().Parameters[IndexOf(constant)]; }

    // The fixture's AX drive at version 102 with names and two lines of information.
    bool LoadAx()
    {
        if (!OpenFixture())
            return false;
        Select(1, QStringLiteral("AX"), 102);
        if (!PrepareDriveData(d(), false, db(), prompter))
            return false;
        // Names and a two-line RTF information text give the file non-empty sections to write.
        Drive_Net.Project_Name = QStringLiteral("Pump station 3");
        Drive_Net.User_Name = QStringLiteral("J. Meyer");
        Drive_Net.Project_Info = QStringLiteral("{\\rtf1\\ansi Commissioned\\par\r\n in May}");
        return true;
    }

    // Empties the project as the main window does before it opens a file.
    void ResetProject()
    {
        ClearProjectData(project.Drive_Net);
        ResetDriveRecord(d());
        ClearDriveSelection(d());
        SetDefaultCommSettings(d());
    }

    bool Open(const QString& path)
    {
        // Pass 1 runs only if pass 0 succeeded.
        return ReadProjectFile(project, db(), path, 0, prompter, progress) &&
               ReadProjectFile(project, db(), path, 1, prompter, progress);
    }

    TempFolder files;
};

} // namespace

TEST_F(ProjectFile, WriterBytesMatchTheGoldenFile)
{
    ASSERT_TRUE(LoadAx());
    const QByteArray written = FormatProjectFile(Drive_Net, db().Catalogue, QStringLiteral("<date>"));
    const QByteArray golden = ReadSourceFile(QStringLiteral("tests/fixtures/golden.PLOXProj")).toUtf8();
    EXPECT_EQ(written, golden);
    // Besides byte equality, the parameter header is followed by a blank line and then A1-00's
    // line, all ended by CR LF.
    EXPECT_TRUE(written.contains("\r\n[PARAMETERS]\r\n\r\nA1-00=0;DEF:0;DFL:1;"));
}

TEST_F(ProjectFile, OpeningAnnouncesTheRebuiltRecordThenItsValuesOnceEach)
{
    ASSERT_TRUE(LoadAx());
    const QString path = files.file(QStringLiteral("signals.PLOXProj"));
    ASSERT_TRUE(WriteProjectFile(Drive_Net, db().Catalogue, path, prompter));
    // With a project active, opening is expected to signal closed, then rebuilt 1, then values 1,
    // each once.
    project.Project_Active = true;
    std::vector<QString> heard;
    QObject::connect(&project, &Project::projectClosed, [&] { heard.push_back(QStringLiteral("closed")); });
    QObject::connect(&project, &Project::driveRecordRebuilt,
                     [&](int drive) { heard.push_back(QStringLiteral("rebuilt %1").arg(drive)); });
    QObject::connect(&project, &Project::parameterValuesChanged,
                     [&](int drive) { heard.push_back(QStringLiteral("values %1").arg(drive)); });
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(heard, (std::vector<QString>{QStringLiteral("closed"), QStringLiteral("rebuilt 1"),
                                           QStringLiteral("values 1")}));
}

TEST_F(ProjectFile, SavedProjectReopensWithEveryCommittedAttribute)
{
    ASSERT_TRUE(LoadAx());
    // Values as a user and the drive leave them, some outside the ranges the file does not check.
    P(QStringLiteral("C1-01")).VAL.Initialise(7000);
    P(QStringLiteral("C1-01")).MAX.Initialise(6500);
    P(QStringLiteral("C1-01")).UNITID.Initialise(1);
    // Argument 1 applies the unit to both halves, so the file carries unit 1's name.
    ApplyParameterUnit(db().Catalogue.Unit_List, d(), IndexOf(QStringLiteral("C1-01")), 1);
    P(QStringLiteral("E2-01")).MIN.Initialise(-3);
    P(QStringLiteral("E2-01")).PREVAL.Initialise(12);
    P(QStringLiteral("C6-01")).DISP.Initialise(2);
    P(QStringLiteral("H1-01")).DISPTYPE.Initialise(5);
    P(QStringLiteral("b1-01")).SELECTID.Initialise(1);
    // Selection list 1 is loaded for b1-01 so its entries become part of the snapshot.
    LoadSelectionList(d(), IndexOf(QStringLiteral("b1-01")), 1, db().Lookups(), prompter);
    Drive_Net.Project_Name = QStringLiteral("[PARAMETERS]"); // looks like a header, is a name
    Drive_Net.User_Name = QStringLiteral("[PROJECT INFO]");
    Drive_Net.Project_Info = QStringLiteral("{\\rtf1 first\r\n[DEVICE START]\r\nlast}");
    const QStringList before = Snapshot(d());
    ASSERT_FALSE(before.isEmpty());
    const QString path = files.file(QStringLiteral("pump.PLOXProj"));
    ASSERT_TRUE(WriteProjectFile(Drive_Net, db().Catalogue, path, prompter));

    // Emptying first means every value compared afterwards came from the file.
    ResetProject();
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(Snapshot(d()), before);
    QString unitName;
    ASSERT_TRUE(FindUnitData(db().Catalogue.Unit_List, 1, &unitName, nullptr, nullptr, nullptr));
    // UnitName is compared with the catalogue's own name for unit 1 rather than with a literal.
    EXPECT_EQ(P(QStringLiteral("C1-01")).UnitName.Committed, unitName);
    EXPECT_FALSE(d().Drive_Modified);
    EXPECT_EQ(Drive_Net.Project_Name, QStringLiteral("[PARAMETERS]"));
    EXPECT_EQ(Drive_Net.User_Name, QStringLiteral("[PROJECT INFO]"));
    EXPECT_EQ(Drive_Net.Project_Info, QStringLiteral("{\\rtf1 first\r\n[DEVICE START]\r\nlast}"));
    EXPECT_EQ(Drive_Net.Drive_Count, 1);
    EXPECT_TRUE(prompter.boxes.empty());
    // The information dialog reads the text from the working file, one line per line.
    EXPECT_EQ(ReadBytes(db().Folders().TempFolder + QStringLiteral("/PQZTMP_INFO.RTF")),
              QByteArray("{\\rtf1 first\r\n[DEVICE START]\r\nlast}\r\n"));

    // Saving again gives the same file (but for the date line).
    const QString again = files.file(QStringLiteral("again.PLOXProj"));
    ASSERT_TRUE(WriteProjectFile(Drive_Net, db().Catalogue, again, prompter));
    // Removes from the DATE label up to the next CR, so the two files are compared without their
    // date lines.
    auto withoutDate = [](QByteArray b) {
        const qsizetype at = b.indexOf("DATE     : ");
        return b.remove(at, b.indexOf('\r', at) - at);
    };
    EXPECT_EQ(withoutDate(ReadBytes(again)), withoutDate(ReadBytes(path)));
}

TEST_F(ProjectFile, ASeriesWithoutInitializationModesSavesAndReopens)
{
    ASSERT_TRUE(OpenFixture());
    Select(1, QStringLiteral("BX"), 5, 1, 1, 0);
    ASSERT_TRUE(PrepareDriveData(d(), false, db(), prompter));
    const QString path = files.file(QStringLiteral("bx.PLOXProj"));
    ASSERT_TRUE(WriteProjectFile(Drive_Net, db().Catalogue, path, prompter));
    // Series BX has no initialisation modes. The file writes -1 under that header, and reading it
    // back yields Init_Mode_Index 0.
    EXPECT_TRUE(ReadBytes(path).contains("[INITIALIZATION MODE]\r\n\r\n-1\r\n"));
    const QStringList before = Snapshot(d());
    ResetProject();
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(Snapshot(d()), before);
    EXPECT_EQ(d().Init_Mode_Index, 0);
}

TEST_F(ProjectFile, DamagedFilesAreRefusedWithTheirMessage)
{
    ASSERT_TRUE(LoadAx());
    const QString good =
        QString::fromUtf8(FormatProjectFile(Drive_Net, db().Catalogue, QStringLiteral("1.1.2026")));
    // The good file is split at CR LF so that line numbers can be found. Each is the list index
    // plus 1, counting from 1. firstParameter adds 3: the header, a blank line, then the first
    // parameter.
    const QStringList lines = good.split(QStringLiteral("\r\n"));
    const int deviceStart = static_cast<int>(lines.indexOf(QStringLiteral("[DEVICE START]"))) + 1;
    const int deviceEnd = static_cast<int>(lines.indexOf(QStringLiteral("[DEVICE END]"))) + 1;
    const int firstParameter = static_cast<int>(lines.indexOf(QStringLiteral("[PARAMETERS]"))) + 3;

    struct Case
    {
        const char* what;
        std::function<QString(QString)> mutate;
        int failingPass; // 0 or 1; -1 when the file opens
        QString message;
    };
    // Builds a mutation that replaces every occurrence of one text with another.
    auto replace = [](const char* from, const char* to) {
        return [=](QString t) { return t.replace(QString::fromUtf8(from), QString::fromUtf8(to)); };
    };
    // A DEVICE START inserted after DEVICE END sits on line deviceEnd + 1, and removing the DEVICE
    // START line moves DEVICE END up to deviceEnd - 1. The database name must match letter for
    // letter. Only the unknown parameter passes pass 0 and fails in pass 1. A $-prefixed version
    // and LF-only line ends both open.
    const Case cases[] = {
        {"database named in other letter case", replace("PLOX_STD.PLOXDATA", "plox_std.ploxdata"), 0,
         WrongDatabase},
        {"no database name", replace("[DBNAME]\r\n\r\nPLOX_STD.PLOXDATA\r\n", ""), 0, WrongDatabase},
        {"second device after the first", replace("[DEVICE END]\r\n", "[DEVICE END]\r\n[DEVICE START]\r\n"),
         0,
         QStringLiteral("Number of drives in project exceeded : %1 error, file transfer aborted!")
             .arg(deviceEnd + 1)},
        {"second device inside the first", replace("[DBINFO]", "[DEVICE START]\r\n[DBINFO]"), 0,
         QStringLiteral("Device Record line : %1 error, file transfer aborted!").arg(deviceStart + 2)},
        {"device end without start", replace("[DEVICE START]\r\n", ""), 0,
         QStringLiteral("Device Record line : %1 error, file transfer aborted!").arg(deviceEnd - 1)},
        {"unknown model", replace("[DRIVE MODEL]\r\n\r\n1\r\n", "[DRIVE MODEL]\r\n\r\n99\r\n"), 0,
         QStringLiteral("Drive information missing record:1, file transfer aborted!")},
        {"version before the series",
         [](QString t) {
             t.replace(QStringLiteral("[SOFTWARE VERSION]\r\n\r\n102\r\n"), QString());
             return t.replace(QStringLiteral("[DRIVE SERIES]"),
                              QStringLiteral("[SOFTWARE VERSION]\r\n\r\n102\r\n[DRIVE SERIES]"));
         },
         0, QStringLiteral("Drive information missing record:1, file transfer aborted!")},
        {"parameter line with blanks", replace("A1-00=0;", "A1-00 = 0;"), 0,
         QStringLiteral("Parameter Line : %1 error, file transfer aborted!").arg(firstParameter)},
        {"parameter the drive lacks", replace("A1-00=0;", "Q9-99=0;"), 1,
         QStringLiteral("Parameter : Q9-99 line #: %1 not found, file transfer aborted!")
             .arg(firstParameter)},
        {"file ends inside the device",
         [](QString t) { return t.left(t.indexOf(QStringLiteral("\r\n[DEVICE END]"))); }, 0,
         QStringLiteral("Device Record line : %1 error, file transfer aborted!").arg(deviceEnd - 2)},
        {"no device", [](QString t) { return t.left(t.indexOf(QStringLiteral("[DEVICE START]"))); }, 0,
         QStringLiteral("Drive information missing record:1, file transfer aborted!")},
        {"version in hexadecimal", replace("\r\n102\r\n", "\r\n$66\r\n"), -1, {}},
        {"line ends without CR", replace("\r\n", "\n"), -1, {}},
    };
    // A loaded project that differs from every file here: other names and values, edits not yet
    // saved, another software version, information of its own.
    auto loadProject = [&] {
        if (!LoadAx())
            return false;
        // Version 101 differs from the file's 102. Unsaved edits and an information file of its
        // own are added, and the lambda returns false if that file cannot be written.
        Select(1, QStringLiteral("AX"), 101);
        if (!PrepareDriveData(d(), false, db(), prompter))
            return false;
        Drive_Net.Drive_Count = 1;
        Drive_Net.Project_Name = QStringLiteral("Loaded project");
        Drive_Net.Project_Modified = true;
        P(QStringLiteral("C1-01")).VAL.Initialise(4321);
        P(QStringLiteral("C1-01")).VAL.Changed = true;
        d().Drive_Modified = true;
        project.Project_Active = true;
        QFile info(db().Folders().TempFolder + QStringLiteral("/PQZTMP_INFO.RTF"));
        return info.open(QIODevice::WriteOnly) && info.write("loaded information\r\n") > 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes its damaged text under the same name, replacing the previous case's
        // file.
        const QString path = files.write(QStringLiteral("case.PLOXProj"), c.mutate(good).toUtf8());
        // The passes one by one: which refuses the file, with which message.
        ASSERT_TRUE(loadProject());
        prompter.boxes.clear();
        prompter.allowUnqueuedOk = true;
        const bool pass0 = ReadProjectFile(project, db(), path, 0, prompter, progress);
        // Pass 1 is tried only after pass 0 succeeds, as Open does.
        const bool pass1 = pass0 && ReadProjectFile(project, db(), path, 1, prompter, progress);
        if (c.failingPass < 0) {
            EXPECT_TRUE(pass0 && pass1);
            EXPECT_TRUE(prompter.boxes.empty());
            continue;
        }
        // pass0 must be true exactly when the failure belongs to pass 1. Whichever pass fails,
        // exactly one box is shown.
        EXPECT_EQ(pass0, c.failingPass == 1);
        EXPECT_FALSE(pass1);
        ASSERT_EQ(prompter.boxes.size(), 1u);
        EXPECT_EQ(prompter.boxes[0].text, c.message);

        // Opening it: the same message, and the loaded project exactly as it was.
        ASSERT_TRUE(loadProject());
        const QStringList before = ProjectState(project, db());
        prompter.boxes.clear();
        EXPECT_FALSE(LoadProjectFile(project, db(), path, prompter, progress));
        ASSERT_EQ(prompter.boxes.size(), 1u);
        EXPECT_EQ(prompter.boxes[0].text, c.message);
        EXPECT_EQ(ProjectState(project, db()), before)
            << "a refused file leaves the loaded project as it was";
    }
}

// Each line is UTF-8 when it is valid UTF-8 and Windows-1252 otherwise, so one stray byte garbles
// no more than its own line.
TEST(ProjectFileText, DecodesEachLineOnItsOwn)
{
    // A byte order mark is dropped before the first line. A UTF-8 sequence split by a line end
    // leaves both halves invalid, so each is read as Windows-1252. The five bytes with no
    // Windows-1252 character become the control characters with the same numbers.
    struct Case
    {
        const char* what;
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"UTF-8", "K\xc3\xbchler\r\n\xe2\x82\xac 5\r\n", QStringLiteral("Kühler\r\n€ 5\r\n")},
        {"Windows-1252", "K\xfchler\r\n\x80 5\r\n", QStringLiteral("Kühler\r\n€ 5\r\n")},
        {"one stray byte among UTF-8 lines", "K\xc3\xbchler\r\nJ\xfcrgen \x80\r\nS\xc3\xa4ge",
         QStringLiteral("Kühler\r\nJürgen €\r\nSäge")},
        {"a byte order mark, then a Windows-1252 line", "\xef\xbb\xbfK\xc3\xbchler\n\x96\n",
         QStringLiteral("Kühler\n–\n")},
        {"a UTF-8 sequence cut by the line end", "a\xc3\r\n\xbc\r\n", QStringLiteral("aÃ\r\n¼\r\n")},
        {"the five bytes Windows-1252 leaves undefined", "\x81\x8d\x8f\x90\x9d",
         QStringLiteral("\u0081\u008d\u008f\u0090\u009d")},
        {"nothing", "", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeTextFile(c.bytes), c.text);
    }
}

TEST_F(ProjectFile, ReadsWindows1252AndMixedText)
{
    ASSERT_TRUE(LoadAx());
    // The names hold non-ASCII letters so that each encoding of them can be checked.
    Drive_Net.Project_Name = QStringLiteral("Kühlwasserpumpe");
    Drive_Net.User_Name = QStringLiteral("Jürgen Weiß");
    const QByteArray utf8 = FormatProjectFile(Drive_Net, db().Catalogue, QStringLiteral("x"));
    struct Case
    {
        const char* what;
        QByteArray bytes;
        QString projectName;
    };
    const Case cases[] = {
        // An old file written wholly in Windows-1252.
        {"Windows-1252",
         QByteArray(utf8)
             .replace("K\xc3\xbchlwasserpumpe", "K\xfchlwasserpumpe \x80")
             .replace("J\xc3\xbcrgen Wei\xc3\x9f", "J\xfcrgen Wei\xdf"),
         QStringLiteral("Kühlwasserpumpe €")},
        // A UTF-8 file with one byte that is not UTF-8, in its date line.
        {"UTF-8 with one invalid byte", QByteArray(utf8).replace("DATE     : x", "DATE     : 1.1.2026 \x96"),
         QStringLiteral("Kühlwasserpumpe")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = files.write(QStringLiteral("text.PLOXProj"), c.bytes);
        ResetProject();
        ASSERT_TRUE(Open(path));
        // User_Name is the same in both cases: read as Windows-1252 in the first and as UTF-8 in
        // the second.
        EXPECT_EQ(Drive_Net.Project_Name, c.projectName);
        EXPECT_EQ(Drive_Net.User_Name, QStringLiteral("Jürgen Weiß"));
    }
}

// Text from the file quoted in a message is cut to a readable length.
TEST_F(ProjectFile, QuotedNamesAreCutTo200Characters)
{
    ASSERT_TRUE(LoadAx());
    const QString good = QString::fromUtf8(FormatProjectFile(Drive_Net, db().Catalogue, QStringLiteral("x")));
    // Counts from 1: the header, a blank line, then the first parameter, hence + 3.
    const int firstParameter =
        static_cast<int>(good.split(QStringLiteral("\r\n")).indexOf(QStringLiteral("[PARAMETERS]"))) + 3;
    const QString emoji = QStringLiteral("\U0001F600"); // two UTF-16 units
    struct Case
    {
        QString name;
        QString quoted;
    };
    // Names of up to 200 characters are quoted whole. Longer ones are cut to 197 and given three
    // dots, 200 in all. With the emoji at positions 196 and 197, cutting at 197 would split it, so
    // the cut falls at 196.
    const Case cases[] = {
        {QString(199, QLatin1Char('N')), QString(199, QLatin1Char('N'))},
        {QString(200, QLatin1Char('N')), QString(200, QLatin1Char('N'))},
        {QString(201, QLatin1Char('N')), QString(197, QLatin1Char('N')) + QStringLiteral("...")},
        {QString(1 << 20, QLatin1Char('N')), QString(197, QLatin1Char('N')) + QStringLiteral("...")},
        // The cut never splits a character in two.
        {QString(196, QLatin1Char('N')) + emoji + QStringLiteral("NNN"),
         QString(196, QLatin1Char('N')) + QStringLiteral("...")},
    };
    prompter.allowUnqueuedOk = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        // The first parameter's constant becomes the long name, so the file names a parameter the
        // drive lacks and the message quotes it.
        const QString path = files.write(QStringLiteral("long.PLOXProj"),
                                         QString(good)
                                             .replace(QStringLiteral("\r\nA1-00=0;"),
                                                      QStringLiteral("\r\n") + c.name + QStringLiteral("=0;"))
                                             .toUtf8());
        prompter.boxes.clear();
        EXPECT_FALSE(LoadProjectFile(project, db(), path, prompter, progress));
        ASSERT_EQ(prompter.boxes.size(), 1u);
        EXPECT_EQ(prompter.boxes[0].text,
                  QStringLiteral("Parameter : %1 line #: %2 not found, file transfer aborted!")
                      .arg(c.quoted)
                      .arg(firstParameter));
    }
    // The database's name from a file for another database.
    const QString path =
        files.write(QStringLiteral("other.PLOXProj"),
                    QString(good)
                        .replace(QStringLiteral("PLOX_STD.PLOXDATA"), QStringLiteral("OTHER.PLOXDATA"))
                        .replace(QStringLiteral("[DBINFO]\r\n\r\nStandard Drives"),
                                 QStringLiteral("[DBINFO]\r\n\r\n") + QString(300, QLatin1Char('D')))
                        .toUtf8());
    // The file names another database and carries a 300-character DBINFO text, which the message
    // quotes cut to 197 characters and three dots.
    prompter.boxes.clear();
    EXPECT_FALSE(LoadProjectFile(project, db(), path, prompter, progress));
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(prompter.boxes[0].text.startsWith(QStringLiteral("This file requires the ") +
                                                  QString(197, QLatin1Char('D')) +
                                                  QStringLiteral("... database.")));
}

TEST_F(ProjectFile, AFailedSaveLeavesThePreviousFile)
{
    ASSERT_TRUE(LoadAx());
    // The folder holds only the previous project file, so any file a save left behind would show
    // in the final listing.
    const QString folder = files.file(QStringLiteral("locked"));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/pump.PLOXProj");
    const QByteArray previous = "previous project\r\n";
    files.write(QStringLiteral("locked/pump.PLOXProj"), previous);

    {
        // Makes the folder unwritable for this block; where that cannot be done, the test is
        // skipped.
        WriteProtection protection(folder);
        if (!protection.active())
            GTEST_SKIP() << "cannot make a folder unwritable here";
        // The queued Ok answers the error box that the failed save shows.
        prompter.answer(Prompter::Ok);
        EXPECT_FALSE(WriteProjectFile(Drive_Net, db().Catalogue, path, prompter));
        ASSERT_EQ(prompter.boxes.size(), 1u);
        // The permissions, or for root the immutable flag, say no.
        EXPECT_TRUE(prompter.boxes[0].text == QStringLiteral("FILE ERROR!\nPermission denied") ||
                    prompter.boxes[0].text == QStringLiteral("FILE ERROR!\nOperation not permitted"))
            << prompter.boxes[0].text.toStdString();
    }
    // Outside the block the folder is writable again, and the old bytes must be unchanged.
    EXPECT_EQ(ReadBytes(path), previous);

    // A write that fails midway: the file size limit cuts the new file short.
    bool written = true;
    // Caps written files at 256 bytes while the lambda runs, so the save fails partway through its
    // output.
    WithFileSizeLimit(256, [&] {
        prompter.answer(Prompter::Ok);
        written = WriteProjectFile(Drive_Net, db().Catalogue, path, prompter);
    });
    EXPECT_FALSE(written);
    // This failure also comes out as a FILE ERROR box with the system's text, like the permission
    // failure above.
    EXPECT_EQ(prompter.boxes.back().text, QStringLiteral("FILE ERROR!\nFile too large"));
    EXPECT_EQ(ReadBytes(path), previous);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("pump.PLOXProj")})
        << "no temporary file is left behind";
}
