/*
 * Tests the drive-database lookups against a fixture database built in a temporary folder, with
 * extra derived tables for the "AX_10" prefix and a table under a prefix containing a double
 * quote. SetUp builds and opens the file read-only and sets the lookup prefix. TearDown closes it
 * and clears the prefix. The tests reach the lookups in three ways: directly through the count and
 * read calls, through LoadSelectionList, and through the REF and REFINIT commands of a
 * ScriptEngine built on database.Lookups().
 */
#include "datamodel/DriveDatabaseLookups.h"

#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveRecord.h"
#include "datamodel/ScriptEngine.h"
#include "datamodel/SelectionListLoader.h"
#include "support/FixtureDatabases.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// The standard fixture with the two derived tables that the lookups read, for version 10 of AX, made
// as the table derivation makes them: copies of the base tables with the names filled in.
const char* DerivedTables = R"sql(
CREATE TABLE "AX_10_ChangeParamVal" AS SELECT * FROM "AX_ChangeParamVal";
CREATE TABLE "AX_10_ParamSelect" AS SELECT * FROM "AX_ParamSelect";
UPDATE "AX_10_ParamSelect" SET "SelectName" =
  (SELECT "DefLang" FROM "StrParamSelect" s WHERE s."SelectNameID" = "AX_10_ParamSelect"."SelectNameID");
CREATE TABLE "Q""X_1_ChangeParamVal" AS SELECT * FROM "AX_ChangeParamVal" WHERE "SetVal" = 3;
)sql";

class DriveDatabaseLookupsTest : public ::testing::Test
{
protected:
    // A fatal ASSERT here ends SetUp early, and gtest then skips the test body, so no test runs
    // against a half-built or unopened file; the builder's error text is printed with the failure.
    void SetUp() override
    {
        const QString path = folder.file(QStringLiteral("lookups.ploxdata"));
        const SqlOutcome built =
            BuildFixtureDatabase(path, {QStringLiteral("standard.sql")}, QString::fromUtf8(DerivedTables));
        ASSERT_TRUE(built.ok) << built.error.toStdString();
        ASSERT_TRUE(db().MAINDB().open(path, SqliteDatabase::Mode::ReadOnly).ok);
        // With this prefix the lookups read "AX_10_ChangeParamVal" and "AX_10_ParamSelect", the
        // tables DerivedTables creates.
        db().LookupTablePrefix = QStringLiteral("AX_10");
    }
    void TearDown() override
    {
        db().MAINDB().close();
        db().LookupTablePrefix = QString();
    }

    // Appends a parameter whose VAL and DEF both start at val. It returns the new record so a test
    // can set further fields such as SELECTID or DISPTYPE.
    PRM_Rec& Add(const char* constant, int id, int val, int min, int max)
    {
        PRM_Rec* p = d.Parameters.add();
        p->Constant = QString::fromUtf8(constant);
        p->ParameterID = id;
        p->VAL.Initialise(val);
        p->MIN.Initialise(min);
        p->MAX.Initialise(max);
        p->DEF.Initialise(val);
        return *p;
    }

    DriveDatabase& db() { return database; }

    TempFolder folder;
    ScriptedPrompter prompter;
    // Members are initialised in declaration order. folder and prompter must therefore come before
    // database, and database before lookups, because each is built from the ones above it.
    DriveDatabase database{ProgramFolders{folder.path(), {}}, prompter};
    DriveDatabaseLookups lookups{database};
    Drive_Prm_Array d;
};

TEST_F(DriveDatabaseLookupsTest, CountsAndReadsUpToTheCapacityInTableOrder)
{
    // Starting at -1 shows whether the call wrote the count at all.
    int16_t count = -1;
    ASSERT_TRUE(lookups.CountChangeParamValRows(1, 2, 0, count));
    EXPECT_EQ(count, 3);
    ASSERT_TRUE(lookups.CountChangeParamValRows(1, 9, 0, count));
    EXPECT_EQ(count, 0);

    // Flags of absent (NULL) columns keep what the caller put there.
    ChangeParamValRow rows[3];
    for (ChangeParamValRow& r : rows)
        r = {-1, -1, 7, -1, 7, -1, 7};
    // A capacity of 2 against three matching rows: only rows[0] and rows[1] are written, in table
    // order.
    ASSERT_TRUE(lookups.ReadChangeParamValRows(1, 2, 0, 2, rows));
    EXPECT_EQ(rows[0].ParameterID, 11);
    EXPECT_EQ(rows[0].DefVal, 35);
    EXPECT_EQ(rows[0].DefVal_Present, 1);
    EXPECT_EQ(rows[0].MaxVal, 50);
    EXPECT_EQ(rows[0].MaxVal_Present, 1);
    EXPECT_EQ(rows[0].MinVal, 0);
    // This row's MinVal is NULL. The value reads 0, but the flag keeps the caller's 7 rather than
    // being set to 1.
    EXPECT_EQ(rows[0].MinVal_Present, 7);
    EXPECT_EQ(rows[1].ParameterID, 7);
    EXPECT_EQ(rows[1].MinVal, 0);
    EXPECT_EQ(rows[1].MinVal_Present, 1); // a stored 0 is a value
    EXPECT_EQ(rows[1].MaxVal, 6000);
    EXPECT_EQ(rows[2].ParameterID, -1); // beyond the capacity
}

TEST_F(DriveDatabaseLookupsTest, FailuresAreReportedNotHidden)
{
    int16_t count = 0;
    ChangeParamValRow row;
    std::vector<ParamSelectRow> selection;
    // No "AX_99_" tables exist. Every call returns false, and LastError names the table that could
    // not be read.
    db().LookupTablePrefix = QStringLiteral("AX_99");
    EXPECT_FALSE(lookups.CountChangeParamValRows(1, 2, 0, count));
    EXPECT_TRUE(lookups.LastError().contains(QStringLiteral("AX_99_ChangeParamVal")))
        << lookups.LastError().toStdString();
    EXPECT_FALSE(lookups.ReadChangeParamValRows(1, 2, 0, 1, &row));
    EXPECT_FALSE(lookups.ReadParamSelectRows(1, selection));

    // A prefix is an identifier: quoted, never pasted into the statement.
    db().LookupTablePrefix = QStringLiteral("Q\"X_1");
    ASSERT_TRUE(lookups.CountChangeParamValRows(1, 3, 0, count));
    EXPECT_EQ(count, 1);

    // With the connection closed, the same count that just succeeded must fail.
    db().MAINDB().close();
    EXPECT_FALSE(lookups.CountChangeParamValRows(1, 3, 0, count));
}

TEST_F(DriveDatabaseLookupsTest, SelectionListsFromTheDatabase)
{
    // Parameter 1 uses selection 7 and parameter 2 uses selection 6. The expectations below give
    // four entries with values 0, 10, 15 and 26 for the first, and an any-value list of two
    // entries for the second.
    PRM_Rec& hex = Add("o2-04", 102, 0, 0, 255);
    hex.SELECTID.Initialise(7);
    hex.DISPTYPE.Initialise(1005);
    PRM_Rec& any = Add("b1-01", 5, 0, 0, 9);
    any.SELECTID.Initialise(6);
    ASSERT_TRUE(LoadSelectionList(d, 1, 1, database.Lookups(), prompter));
    ASSERT_EQ(hex.Selection.Entry_Count.Committed, 4);
    const int values[] = {0, 10, 15, 26};
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(hex.Selection.Entry_Value(i).Committed, values[i - 1]);
    EXPECT_EQ(hex.Selection.Entry_ControlDisp(1).Committed, QStringLiteral("333"));
    EXPECT_FALSE(hex.Selection.Entry_Name(1).Committed.isEmpty());

    ASSERT_TRUE(LoadSelectionList(d, 2, 1, database.Lookups(), prompter));
    EXPECT_TRUE(any.Selection.Any_Value_Allowed);
    EXPECT_EQ(any.Selection.Entry_Count.Committed, 2);
}

TEST_F(DriveDatabaseLookupsTest, ScriptRefReadsTheTable)
{
    Add("A1-00", 500, 0, 0, 10);
    Add("C1-01", 7, 5, 1, 9);
    Add("E2-01", 11, 5, 1, 9); // row 10 of the table names a parameter that is not loaded
    // Parameters are 1-based here, so the script belongs to A1-00, C1-01 is index 2 and E2-01 is
    // index 3.
    PRM_Rec& script = d.Parameters[1];
    script.Has_Script = true;
    ScriptEngine engine(database.Lookups()); // on the drive database
    for (const char* command : {"REF", "REFINIT"}) {
        SCOPED_TRACE(command);
        // Runs before each command, so the REFINIT pass is checked the same way as the REF pass
        // that ran before it.
        for (int i = 1; i <= d.Parameter_Count(); ++i)
            d.Parameters[i].CommitOrRollBackAll(false, false);
        // Lines are CRLF-separated. The script sets A1-00 to 2, then applies the table rows to the
        // parameters named by their ParameterID.
        script.DependScript =
            QStringLiteral("T\r\nSET A1-00.VAL = 2\r\n%1 (1 0 A1-00)").arg(QString::fromUtf8(command));
        ASSERT_EQ(engine.ExecuteScript(d.Parameters, d.Parameter_Count(), {}, 1), ScriptOk);
        const bool setsValue = QByteArray(command) == "REF";
        const PRM_Rec& c = d.Parameters[2];
        // REF also sets VAL to DefVal (100 for ID 7, 35 for ID 11), while REFINIT leaves VAL at 5.
        // Both set DEF, MIN and MAX from the row.
        EXPECT_EQ(c.VAL.Working, setsValue ? 100 : 5);
        EXPECT_EQ(c.DEF.Working, 100);
        EXPECT_EQ(c.MIN.Working, 0);
        EXPECT_EQ(c.MAX.Working, 6000);
        const PRM_Rec& e = d.Parameters[3];
        EXPECT_EQ(e.VAL.Working, setsValue ? 35 : 5);
        EXPECT_EQ(e.MIN.Working, 1); // MinVal is NULL
        EXPECT_EQ(e.MAX.Working, 50);
    }
}

} // namespace
