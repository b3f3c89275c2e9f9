/*
 * Starts the drive simulator on a small SQLite database written from the schema below, or on the
 * fixture database of the program's schema, and reads and writes its registers over the link. The
 * tests check which series, version, model, control method and initialization mode it serves, and
 * which registers answer with an exception. They also check how monitors move and which
 * command-line choices make the simulator exit with an error. Each test's database file lives in
 * the fixture's temporary folder.
 */
#include "LinkFixture.h"
#include "support/FixtureDatabases.h"
#include "support/TempFolder.h"

#include <sqlite3.h>

namespace {

using Answer = CommErrorReporter;

// Just the tables and columns the simulated drive reads, as the drive database names them.
const char* DatabaseSql = R"sql(
CREATE TABLE "Inverters" ("InverterID" INTEGER, "SeriesName" TEXT, "InvMemoAdr" INTEGER, "InvMemoKey" INTEGER,
  "softwareversion_address" INTEGER, "Invmodel_address" INTEGER, "ctrlmethod_address" INTEGER,
  "Initmode_address" INTEGER, "Autodependency_address" INTEGER, "Autodependency_data" INTEGER, "DispOrder" INTEGER);
INSERT INTO "Inverters" VALUES (10, 'AX', 0x0010, 0x4158, 0x0011, 0x0012, 0x0013, 0x0014, 0x0030, 1, 2);
INSERT INTO "Inverters" VALUES (20, 'BX', 0x0010, 0x4258, 0x0011, 0x0012, 0, 0, 0, 0, 1);
CREATE TABLE "AX_Version" ("InverterID" INTEGER, "Version" INTEGER, "BaseVer" INTEGER, "Model" TEXT);
INSERT INTO "AX_Version" VALUES (10, 100, 0, 'AX-Series'), (10, 101, 100, 'AX-Series');
CREATE TABLE "BX_Version" ("InverterID" INTEGER, "Version" INTEGER, "BaseVer" INTEGER, "Model" TEXT);
INSERT INTO "BX_Version" VALUES (20, 5, 5, 'BX Compact');
CREATE TABLE "AX_InvForm" ("InverterID" INTEGER, "kVAval" INTEGER, "FormName" TEXT);
INSERT INTO "AX_InvForm" VALUES (10, 1, '0.4'), (10, 2, '0.75');
CREATE TABLE "BX_InvForm" ("InverterID" INTEGER, "kVAval" INTEGER, "FormName" TEXT);
INSERT INTO "BX_InvForm" VALUES (20, 7, '1.5');
CREATE TABLE "InvControlInit" ("InverterID" INTEGER, "DataValue" INTEGER, "InitName" TEXT);
INSERT INTO "InvControlInit" VALUES (10, 0, 'V/f'), (10, 2, 'Open Loop Vector');
CREATE TABLE "InvLocalInit" ("InverterID" INTEGER, "VerMin" INTEGER, "InitName" TEXT);
INSERT INTO "InvLocalInit" VALUES (10, 0, 'Standard'), (10, 1, 'Region B');
CREATE TABLE "AX_Parameter" ("Constant" TEXT, "Address" INTEGER, "DefVal" INTEGER);
INSERT INTO "AX_Parameter" VALUES ('C1-01', 0x0200, 100), ('E1-04', 0x0300, 6000), ('Z9-99', 0, 5);
CREATE TABLE "AX_101_Parameter" ("Constant" TEXT, "Address" INTEGER, "DefVal" INTEGER);
INSERT INTO "AX_101_Parameter" VALUES ('C1-01', 0x0200, 150), ('C6-02', 0x0201, 3);
CREATE TABLE "BX_Parameter" ("Constant" TEXT, "Address" INTEGER, "DefVal" INTEGER);
CREATE TABLE "AX_Monitor" ("Constant" TEXT, "Address" INTEGER, "fixed_id" INTEGER, "BitPosition" INTEGER,
  "GroupID" INTEGER, "DispType" INTEGER);
INSERT INTO "AX_Monitor" VALUES ('U1-01', 0x0040, 0, 0, 1, 1), ('U1-10', 0x0049, 1015, 0, 3, 6),
  ('U1-10', 0x0049, 1012, 2, 3, 6), ('U2-01', 0x0080, 0, 0, 2, 9);
CREATE TABLE "BX_Monitor" ("Constant" TEXT, "Address" INTEGER, "fixed_id" INTEGER, "BitPosition" INTEGER,
  "GroupID" INTEGER, "DispType" INTEGER);
)sql";

class DriveSimDatabase : public LinkFixture
{
protected:
    // Writes the schema and rows into a fresh database file before each test; sqlite3_exec runs
    // every statement in the string in turn.
    void SetUp() override
    {
        ASSERT_TRUE(folder.ok());
        database = folder.file(QStringLiteral("drives.PLOXDATA"));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database.toUtf8().constData(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, DatabaseSql, nullptr, nullptr, &error);
        // A failing statement is reported with SQLite's own message, which is then released
        // whether or not one was set.
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // Starts the simulator on the current database with the given options, then points the link
    // settings at it and opens the port.
    void startDrive(const QStringList& options)
    {
        ASSERT_TRUE(sim.start(QStringList{QStringLiteral("--database"), database} + options));
        PointAtDriveSim(settings, sim, 2);
        ASSERT_TRUE(OpenPortAtOnce(master, settings));
    }

    // Reads one register and returns 0 if the read fails, naming the register in the failure.
    uint16_t value(uint16_t reg)
    {
        uint16_t v = 0;
        EXPECT_EQ(read(reg, v), LinkResult::Ok) << reg;
        return v;
    }

    TempFolder folder;
    QString database;
};

TEST_F(DriveSimDatabase, ServesTheChosenDriveOfTheDatabase)
{
    // Model 2 and initialization mode 1 are chosen from the AX rows; the version and control
    // method default to the first listed, 100 and 0.
    startDrive({QStringLiteral("--series"), QStringLiteral("AX"), QStringLiteral("--model"),
                QStringLiteral("2"), QStringLiteral("--init"), QStringLiteral("1"),
                QStringLiteral("--running"), QStringLiteral("--fault-code"), QStringLiteral("3")});
    EXPECT_EQ(value(0x0010), 0x4158); // identification key
    EXPECT_EQ(value(0x0011), 100);    // first software version
    EXPECT_EQ(value(0x0012), 2);      // model
    EXPECT_EQ(value(0x0013), 0);      // first control method
    EXPECT_EQ(value(0x0014), 1);      // initialization mode
    // Version 100 has BaseVer 0, so defaults come from AX_Parameter alone: 100 at 0x0200 and 6000
    // at 0x0300.
    EXPECT_EQ(value(0x0200), 100);    // parameter default of the base table
    EXPECT_EQ(value(0x0300), 6000);
    // Both U1-10 rows share 0x0049; running sets bit 0 and the ready bit sets bit 2, giving 1 + 4
    // = 5.
    EXPECT_EQ(value(0x0049), 0x0005); // run bit 0 and ready bit 2
    EXPECT_EQ(value(0x0080), 3);      // fault code
    // A monitor without a range in the database moves through the middle of 0 to 1000.
    const uint16_t monitor = value(0x0040);
    EXPECT_GE(monitor, 200);
    EXPECT_LE(monitor, 800);

    // Parameters, the auto-dependency register and the command registers take writes.
    for (uint16_t reg : {0x0200, 0x0030, 0x0900, 0x0910})
        EXPECT_EQ(write(reg, 0x55), LinkResult::Ok) << reg;
    EXPECT_EQ(value(0x0200), 0x55);

    // Registers the drive does not have, and read-only ones, answer with an exception.
    errors.answer(Answer::Abort).answer(Answer::Abort);
    // One Abort is queued for each of the two failing requests' error dialogs.
    uint16_t v = 0;
    // 0x0201 exists only in AX_101_Parameter, so version 100 has no register there.
    EXPECT_EQ(read(0x0201, v, 1), LinkResult::Failed);
    // The identification key at 0x0010 can be read but not written.
    EXPECT_EQ(write(0x0010, 1, 1), LinkResult::Failed);
    ASSERT_EQ(errors.shown.size(), 2u);
    for (const auto& shown : errors.shown)
        EXPECT_EQ(shown.message,
                  QStringLiteral("Exception code 02 (Illegal Data Address) received from the AX-Series!"));
}

TEST_F(DriveSimDatabase, AVersionWithDerivedTablesServesThem)
{
    startDrive({QStringLiteral("--series"), QStringLiteral("AX"), QStringLiteral("--version"),
                QStringLiteral("101")});
    // Version 101 lists BaseVer 100: its own table overrides C1-01 with 150 and adds C6-02 at
    // 0x0201 with default 3.
    EXPECT_EQ(value(0x0011), 101);
    EXPECT_EQ(value(0x0200), 150);
    EXPECT_EQ(value(0x0201), 3);
    // Without --running only the ready bit is set: 0x0004.
    EXPECT_EQ(value(0x0049), 0x0004); // ready, not running
}

// For tests that need a new value at every read, whatever the clock.
TEST_F(DriveSimDatabase, ClimbingMonitorsStepUpAtEveryRead)
{
    startDrive({QStringLiteral("--series"), QStringLiteral("AX"), QStringLiteral("--climbing-monitors")});
    const uint16_t first = value(0x0040);
    // Two reads in a row differ by exactly 7 under this option.
    EXPECT_EQ(value(0x0040), first + 7);
    EXPECT_EQ(value(0x0080), 0); // the fault code stays
}

// A drive the program could not identify is refused with what the series offers.
TEST_F(DriveSimDatabase, RefusesAChoiceTheSeriesDoesNotList)
{
    // Each rejected value is outside what the AX rows list: versions 100 and 101, kVA codes 1 and
    // 2, control values 0 and 2, VerMin 0 and 1.
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{QStringLiteral("--version"), QStringLiteral("102")},
         QStringLiteral("has no software version 102 (it has 100 101)")},
        {{QStringLiteral("--model"), QStringLiteral("3")}, QStringLiteral("has no model 3 (it has 1 2)")},
        {{QStringLiteral("--control"), QStringLiteral("1")},
         QStringLiteral("has no control method 1 (it has 0 2)")},
        {{QStringLiteral("--init"), QStringLiteral("2")},
         QStringLiteral("has no initialization mode 2 (it has 0 1)")},
    };
    for (const auto& [options, message] : cases) {
        QProcess p;
        p.start(DriveSim::program(), QStringList{QStringLiteral("--database"), database,
                                                 QStringLiteral("--series"), QStringLiteral("AX")} +
                                         options);
        // A simulator that refuses its options must exit within five seconds, with a non-zero
        // code, nothing on standard output, and the reason on standard error.
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_NE(p.exitCode(), 0) << message.toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains(message))
            << message.toStdString();
    }
}

// With no --series, BX wins because its DispOrder of 1 is lower than AX's 2.
TEST_F(DriveSimDatabase, TheFirstSeriesByDisplayOrderByDefault)
{
    startDrive({});
    EXPECT_EQ(value(0x0010), 0x4258);
    EXPECT_EQ(value(0x0011), 5);
    // BX lists a single kVAval, 7, which becomes the default model.
    EXPECT_EQ(value(0x0012), 7);
    errors.answer(Answer::Abort);
    uint16_t v = 0;
    // BX's ctrlmethod_address is 0, so nothing is served at AX's 0x0013.
    EXPECT_EQ(read(0x0013, v, 1), LinkResult::Failed); // BX has no control-method register
}

// The fixture database on the program's schema: the simulator reads what the program reads.
TEST_F(DriveSimDatabase, ServesADatabaseOfTheProgramsSchema)
{
    // Replaces the database SetUp built with one generated from standard.sql in the same folder.
    database = folder.file(QStringLiteral("PLOX_STD.PLOXDATA"));
    ASSERT_TRUE(BuildFixtureDatabase(database, {QStringLiteral("standard.sql")}).ok);
    startDrive({QStringLiteral("--series"), QStringLiteral("AX"), QStringLiteral("--running")});
    EXPECT_EQ(value(256), 4660); // identification key
    EXPECT_EQ(value(257), 100);  // first software version
    EXPECT_EQ(value(258), 1);    // first model
    // Status word: RUN (bit 0), the ready bit (2) and the run-status bit (5).
    EXPECT_EQ(value(44), 0x0025);
    EXPECT_EQ(write(0x0900, 0), LinkResult::Ok);
}

TEST(DriveSimOptions, RefusesAnUnknownSeriesOrFault)
{
    // A database path that does not exist, and a fault rule whose kind the simulator does not
    // know, must both make it exit with an error before it serves anything.
    for (const QStringList& args :
         {QStringList{QStringLiteral("--database"), QStringLiteral("/nonexistent/drives.PLOXDATA")},
          QStringList{QStringLiteral("--map"), QStringLiteral("/dev/null"), QStringLiteral("--fault"),
                      QStringLiteral("kind=sparks")}}) {
        QProcess p;
        p.start(DriveSim::program(), args);
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_NE(p.exitCode(), 0) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    }
}

} // namespace
