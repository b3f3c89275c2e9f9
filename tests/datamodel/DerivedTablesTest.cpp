/*
 * Tests how the tables of one drive version are derived from the version's chain of base versions.
 * The chain must run oldest first, stop where a base is missing, yield nothing on a cycle or past
 * its capacity, and return empty for an unknown version. PrepareDriveData is driven through the
 * fixture. It must create the 19 derived tables, apply changes, additions and removals in chain
 * order, and report progress. Existing tables must be reused in any letter case, a partial set
 * rebuilt whole, and a failure must leave no derived table and give one message. The statements
 * built for each kind quote names and bind values.
 */
#include "DriveDataFixture.h"
#include "datamodel/DerivedKinds.h"
#include "datamodel/DerivedStatements.h"
#include "datamodel/DerivedTableSet.h"
#include "datamodel/PrepareDriveData.h"
#include "datamodel/TableDerivation.h"

#include <gtest/gtest.h>

namespace {

// Builds the chain for series AX with inverter id 10, the id the fixture's change rows use. The
// chain is copied out of the set as a vector. ok, when given, receives whether the build
// succeeded. An empty vector comes back both for an unknown version and for a failed build.
std::vector<int> Chain(int version, const std::vector<VersionLink>& versions, bool* ok = nullptr)
{
    DerivedTableSet set;
    set.SetTableNames(QStringLiteral("AX"), 10, version);
    const bool built = set.BuildVersionChain(version, versions);
    if (ok)
        *ok = built;
    return {set.Version_Chain().begin(), set.Version_Chain().end()};
}

class DerivedTables : public DriveDataTest
{
protected:
    // Prepares drive 1 with a load that only counts; true when the preparation succeeded.
    bool Prepare(const QString& series, int version)
    {
        // Drive 1 is pointed at the series and version, and the load callback only counts and
        // succeeds, so the test sees whether and how often preparation reaches the load.
        Select(1, series, version);
        return PrepareDriveData(
            d(), true, db(),
            [this](Drive_Prm_Array&) {
                ++loads;
                return true;
            },
            prompter);
    }

    // Counts how many of the derived kinds exist as prefix_kind among the main database's tables.
    // A full set gives the number of kinds, which is 19.
    int DerivedTableCount(const QString& prefix)
    {
        int n = 0;
        const QStringList tables = db().MAINDB().userTables();
        for (const DerivedKind& k : DerivedKinds())
            n += SqliteDatabase::containsTable(tables, prefix + QLatin1Char('_') + k.kind) ? 1 : 0;
        return n;
    }

    // Counts load calls across every Prepare within one test.
    int loads = 0;
};

} // namespace

TEST(VersionChain, RunsFromTheOldestBaseAndStopsAtCyclesAndAtTheCapacity)
{
    // Each link is a version and its base. 100 rests on 0, 102 on 101 on 100, and 200 on the
    // absent 999. 300 and 301 rest on each other, and 400 rests on itself.
    const std::vector<VersionLink> versions{{100, 0},   {101, 100}, {102, 101}, {200, 999},
                                            {300, 301}, {301, 300}, {400, 400}};
    struct Case
    {
        int version;
        std::vector<int> chain;
        bool ok;
    } cases[] = {
        {100, {100}, true}, {102, {100, 101, 102}, true},
        {200, {200}, true},                   // missing base ends it
        {400, {400}, true}, {777, {}, true},  // unknown: nothing
        {300, {}, false},   {301, {}, false}, // a cycle
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(Chain(c.version, versions, &ok), c.chain) << c.version;
        EXPECT_EQ(ok, c.ok) << c.version;
    }

    // Versions 1 to 101, each resting on the one before.
    std::vector<VersionLink> longChain{{1, 0}};
    for (int v = 2; v <= 101; ++v)
        longChain.push_back({v, v - 1});
    bool ok = true;
    // A 100-version chain still fits. 101 versions exceed the capacity and give an empty chain and
    // failure.
    EXPECT_EQ(Chain(100, longChain, &ok).size(), 100u);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Chain(101, longChain, &ok).empty());
    EXPECT_FALSE(ok);
}

TEST_F(DerivedTables, ProgressCountsEveryTableOfEveryVersionOfTheChain)
{
    ASSERT_TRUE(OpenFixture());
    struct Case
    {
        int version;
        int maximum;
    } cases[] = {{100, 26}, {102, 64}, {200, 26}};
    for (const Case& c : cases) {
        // Progress is reset so each case's maximum and texts are its own.
        progress = RecordingProgress{};
        ASSERT_TRUE(Prepare(QStringLiteral("AX"), c.version)) << c.version;
        EXPECT_EQ(progress.maximum, c.maximum);
        EXPECT_EQ(progress.position, c.maximum) << "the bar ends full";
        EXPECT_EQ(progress.statusTexts.front(), QStringLiteral("Please wait creating drive data..."));
        EXPECT_FALSE(progress.visible);
        // Every case ends with the full set of 19 derived tables for that version.
        EXPECT_EQ(DerivedTableCount(QStringLiteral("AX_%1").arg(c.version)), 19);
    }
    // One load per successful preparation, and no message box along the way.
    EXPECT_EQ(loads, 3);
    EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(DerivedTables, ACyclicChainOrABadIndexBuildsNothing)
{
    ASSERT_TRUE(OpenFixture());
    prompter.allowUnqueuedOk = true;
    // Version 300 lies on a cycle, so preparation fails with one message and creates none of its
    // tables.
    EXPECT_FALSE(Prepare(QStringLiteral("AX"), 300));
    EXPECT_EQ(prompter.texts(), std::vector<QString>{QStringLiteral("The software version chain of AX-Series "
                                                                    "version 300 is invalid!")});
    EXPECT_EQ(DerivedTableCount(QStringLiteral("AX_300")), 0);

    // A series or version index outside its list reads no list entry and builds nothing.
    const auto load = [this](Drive_Prm_Array&) { return ++loads > 0; };
    // Index 0 and index 99 both fall outside the version list.
    for (int badVersion : {0, 99}) {
        Select(1, QStringLiteral("AX"), 100);
        d().Version_Index = badVersion;
        EXPECT_FALSE(PrepareDriveData(d(), false, db(), load, prompter));
    }
    for (int badSeries : {0, 99}) {
        Select(1, QStringLiteral("AX"), 100);
        d().Series_Index = badSeries;
        EXPECT_FALSE(PrepareDriveData(d(), false, db(), load, prompter));
    }
    // No failed preparation reached the load or created version 100's tables.
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(DerivedTableCount(QStringLiteral("AX_100")), 0);
}

TEST_F(DerivedTables, ChangesAddsAndRemovalsFollowTheChainOldestFirst)
{
    // Version 102 changes C1-01 again after 101: the newer change wins.
    ASSERT_TRUE(OpenFixture(QStringLiteral("INSERT INTO \"FirmParam\" (\"ChangeType\", \"InverterID\", "
                                           "\"Version\", \"ParameterID\", \"Constant\", "
                                           "\"MaxVal\", \"CategoryNameID\", \"ParamNameID\", \"UnitID\", "
                                           "\"HelpID\") VALUES (1, 10, 102, 7, 'C1-01', 12000, 300, 7, 5, "
                                           "3);")));
    ASSERT_TRUE(Prepare(QStringLiteral("AX"), 102));
    EXPECT_TRUE(prompter.boxes.empty());

    // Parameters: changed (twice), added, removed; rows of series 99 and of version 103 have no effect.
    EXPECT_EQ(
        Rows(QStringLiteral(
            "SELECT \"Constant\", \"MaxVal\", \"ParamName\", \"CategoryName\", \"UnitName\", "
            "\"UnitCoef\", \"HelpPath\" FROM \"AX_102_Parameter\" WHERE \"Constant\" IN "
            "('A1-00', 'b1-01', 'C1-01', 'C6-01', 'C6-02', 'Z9-99', 'X9-99') ORDER BY 1 COLLATE NOCASE")),
        (std::vector<QString>{
            QStringLiteral("A1-00|1|Language Selection|A Initialization|none|1|help/a1-00.htm"),
            QStringLiteral("b1-01|2|Frequency Reference Selection|b Application|none|1|NULL"),
            QStringLiteral("C1-01|12000|Acceleration Time|C Tuning|Second|0.1|help/c1-01.htm"),
            QStringLiteral("C6-01|15|Carrier Frequency Selection|C Tuning|none|1|NULL"),
            QStringLiteral("C6-02|15|Carrier Frequency Upper Limit|C Tuning|none|1|NULL"),
        }));
    // The changed row also carries its second-language name.
    EXPECT_EQ(Rows(QStringLiteral("SELECT \"PName\" FROM \"AX_102_Parameter\" WHERE \"Constant\" = 'C1-01'")),
              std::vector<QString>{QStringLiteral("Hochlaufzeit")});

    // Faults: removed by both keys, changed, added with its name.
    EXPECT_EQ(
        Rows(QStringLiteral("SELECT \"AlarmID\", \"AlarmType\", \"AlarmCode\", \"AlarmName\", \"AName\" FROM "
                            "\"AX_102_Alarm\" ORDER BY 1, 2")),
        (std::vector<QString>{QStringLiteral("1|0|oC1|Overcurrent|Ueberstrom"),
                              QStringLiteral("2|0|ov|Overvoltage|Ueberspannung"),
                              QStringLiteral("3|0|GF|Ground Fault Detected|Erdschluss erkannt"),
                              QStringLiteral("4|0|oH|Heatsink Overheat|Kuehlkoerper-Uebertemperatur")}));

    // Ranges by model: the added row is there, the one removed by its four keys is not.
    EXPECT_EQ(
        Rows(QStringLiteral("SELECT \"SetVal\", \"ParameterID\", \"MaxVal\" FROM \"AX_102_ChangeParamVal\" "
                            "WHERE \"ParameterID\" = 11 ORDER BY 1")),
        (std::vector<QString>{QStringLiteral("1|11|30"), QStringLiteral("2|11|50"),
                              QStringLiteral("4|11|120")}));
    // Models: added in 101, removed in 102; another series' row is carried as copied.
    EXPECT_EQ(Rows(QStringLiteral("SELECT \"InverterID\", \"kVAval\" FROM \"AX_102_InvForm\" ORDER BY 1, 2")),
              (std::vector<QString>{QStringLiteral("10|1"), QStringLiteral("10|2"), QStringLiteral("10|4"),
                                    QStringLiteral("99|9")}));
    // An added terminal carries no monitor number; a name removed from the name table is not filled.
    EXPECT_EQ(Rows(QStringLiteral("SELECT \"TerminalID\", \"TerminalName\", \"MonitorNumber\" FROM "
                                  "\"AX_102_Terminal\" ORDER BY 1")),
              (std::vector<QString>{QStringLiteral("1|S1|12"), QStringLiteral("2||12"),
                                    QStringLiteral("3|S3|NULL")}));
    // Every column of the edit-check table, ordered by the first two.
    EXPECT_EQ(
        Rows(QStringLiteral("SELECT * FROM \"AX_102_ParamEditCheck\" ORDER BY 1, 2")),
        (std::vector<QString>{QStringLiteral("1|0|7"), QStringLiteral("1|1|10"), QStringLiteral("2|0|11")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT \"FuncID\", \"FuncName\" FROM \"AX_102_Func\" ORDER BY 1")),
              (std::vector<QString>{QStringLiteral("1|Auto-Tuning"), QStringLiteral("2|Parameter Copy"),
                                    QStringLiteral("3|Trace")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT \"ItemID\" FROM \"AX_102_VisualMonItem\"")),
              std::vector<QString>{QStringLiteral("1")});
    // Monitors: a changed name id whose name falls back to Lang1, an added monitor, bit names.
    EXPECT_EQ(
        Rows(QStringLiteral("SELECT \"Constant\", \"MonName\", \"MName\", \"OnBitName\", \"OffBitName\", "
                            "\"UnitName\" FROM \"AX_102_Monitor\" WHERE \"MonitorID\" IN (1, 5, 10, 13) "
                            "ORDER BY \"MonitorID\"")),
        (std::vector<QString>{
            QStringLiteral("U1-01|Frequency Command|Frequency Command|NULL|NULL|Hertz"),
            QStringLiteral("S-RUN|During Run|In Betrieb|Run|Stopped|none"),
            QStringLiteral("S-FLT|Fault|Stoerung|Fault|No Fault|none"),
            QStringLiteral("U1-05|Output Voltage Reference|Spannungssollwert|NULL|NULL|Volt")}));

    // Version 101 alone sees only its own chain.
    ASSERT_TRUE(Prepare(QStringLiteral("AX"), 101));
    EXPECT_EQ(
        Rows(QStringLiteral("SELECT \"MaxVal\" FROM \"AX_101_Parameter\" WHERE \"Constant\" = 'C1-01'")),
        std::vector<QString>{QStringLiteral("36000")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM \"AX_101_Parameter\" WHERE \"Constant\" = 'Z9-99'")),
              std::vector<QString>{QStringLiteral("1")});
}

TEST_F(DerivedTables, RepeatedNameIdentifiersNeverRepeatRows)
{
    // A version adds a second name for an identifier, and a shared table repeats a help identifier.
    ASSERT_TRUE(
        OpenFixture(QStringLiteral("INSERT INTO \"FirmStrParam\" VALUES (2, 10, 101, 7, 'Second Name', NULL);"
                                   "INSERT INTO \"StrHelp\" VALUES (3, 'help/other.htm', NULL);")));
    ASSERT_TRUE(Prepare(QStringLiteral("AX"), 102));
    const std::vector<QString> rows = Rows(QStringLiteral(
        "SELECT \"ParamName\", \"HelpPath\" FROM \"AX_102_Parameter\" WHERE \"Constant\" = 'C1-01'"));
    // Exactly one row for C1-01: repeated ids must not multiply the row. Which name and which path
    // are chosen is not fixed, so any of the four pairs passes.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0] == QStringLiteral("Acceleration Time|help/c1-01.htm") ||
                rows[0] == QStringLiteral("Second Name|help/other.htm") ||
                rows[0] == QStringLiteral("Acceleration Time|help/other.htm") ||
                rows[0] == QStringLiteral("Second Name|help/c1-01.htm"))
        << rows[0].toStdString();
    // The table's total row count stays 15, so no other parameter was duplicated either.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM \"AX_102_Parameter\"")), std::vector<QString>{"15"});
}

TEST_F(DerivedTables, ExistingTablesAreUsedInAnyLetterCaseAndAPartialSetIsRebuiltWhole)
{
    ASSERT_TRUE(OpenFixture());
    ASSERT_TRUE(Prepare(QStringLiteral("AX"), 102));
    // A marker shows whether a table was rebuilt; one table renamed to small letters still counts.
    ASSERT_TRUE(
        db().MAINDB().execute(QStringLiteral("INSERT INTO \"AX_102_Func\" (\"FuncID\") VALUES (99)")).ok);
    // The Alarm table is renamed to small letters through a temporary name.
    ASSERT_TRUE(db().MAINDB().execute(QStringLiteral("ALTER TABLE \"AX_102_Alarm\" RENAME TO \"tmp\"")).ok);
    ASSERT_TRUE(db().MAINDB().execute(QStringLiteral("ALTER TABLE \"tmp\" RENAME TO \"ax_102_alarm\"")).ok);

    progress = RecordingProgress{};
    // The second preparation keeps the marker and records no progress maximum, so nothing was
    // derived. The load still runs, bringing the count to 2.
    ASSERT_TRUE(Prepare(QStringLiteral("AX"), 102));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM \"AX_102_Func\" WHERE \"FuncID\" = 99")),
              std::vector<QString>{QStringLiteral("1")});
    EXPECT_TRUE(progress.maxima.empty()) << "nothing was derived";
    EXPECT_EQ(loads, 2);

    // With one table dropped, the set is partial, so the next preparation rebuilds every table.
    // The marker is gone, all 19 tables exist, and the progress maximum is the full 64.
    ASSERT_TRUE(db().MAINDB().execute(QStringLiteral("DROP TABLE \"AX_102_MultiStepInfo\"")).ok);
    ASSERT_TRUE(Prepare(QStringLiteral("AX"), 102));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM \"AX_102_Func\" WHERE \"FuncID\" = 99")),
              std::vector<QString>{QStringLiteral("0")});
    EXPECT_EQ(DerivedTableCount(QStringLiteral("AX_102")), 19);
    EXPECT_EQ(progress.maximum, 64);

    // The series BX's tables are not touched by any of this.
    EXPECT_EQ(DerivedTableCount(QStringLiteral("BX_5")), 0);
}

TEST_F(DerivedTables, AFailingStatementLeavesNoDerivedTableAndIsReportedOnce)
{
    // The monitor change statement of every version fails: its change table lacks a column.
    ASSERT_TRUE(OpenFixture(QStringLiteral("ALTER TABLE \"FirmMon\" DROP COLUMN \"Order2\";")));
    prompter.allowUnqueuedOk = true;
    EXPECT_FALSE(Prepare(QStringLiteral("AX"), 102));
    // Three versions fail, yet only one message is shown, and neither the load nor the progress
    // window is left behind.
    EXPECT_EQ(prompter.texts(), std::vector<QString>{QStringLiteral("Database unavailable!")});
    EXPECT_EQ(DerivedTableCount(QStringLiteral("AX_102")), 0);
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(progress.visible);

    // A stale partial set from an earlier run is gone too, and the next attempt starts afresh.
    ASSERT_TRUE(db().MAINDB().execute(QStringLiteral("CREATE TABLE \"AX_102_Parameter\" (x)")).ok);
    EXPECT_FALSE(Prepare(QStringLiteral("AX"), 102));
    EXPECT_EQ(DerivedTableCount(QStringLiteral("AX_102")), 0);
}

TEST_F(DerivedTables, StatementsQuoteNamesAndBindValues)
{
    // The kind table's entry for Alarm; the statements below are built from it.
    const DerivedKind& alarm =
        *std::find_if(DerivedKinds().begin(), DerivedKinds().end(),
                      [](const DerivedKind& k) { return k.kind == QLatin1String("Alarm"); });
    // Deletes by the kind's key columns, bound as ?1 and ?2, from the quoted target table.
    EXPECT_EQ(DerivedStatements::RemoveRow(alarm, QStringLiteral("AX_102_Alarm")),
              QStringLiteral("DELETE FROM \"AX_102_Alarm\" WHERE \"AlarmID\" = ?1 AND \"AlarmType\" = ?2"));
    // The removal rows are the change rows with ChangeType 3. Series and version are bound as ?1
    // and ?2 rather than written into the text.
    EXPECT_EQ(
        DerivedStatements::RemovalRows(alarm),
        QStringLiteral("SELECT \"AlarmID\", \"AlarmType\" FROM \"FirmAlarm\" WHERE \"ChangeType\" = 3 AND "
                       "\"InverterID\" = ?1 AND \"Version\" = ?2"));
    // The drop order lists every kind, as many as there are derived kinds.
    EXPECT_EQ(DerivedKinds().size(), 19u);
    EXPECT_EQ(DerivedDropOrder().size(), 19u);
}
