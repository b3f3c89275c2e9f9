// The standard drive database as the program reads it at start-up: built from data/schema.sql and
// data/standard/*.sql, opened, its catalogue and units read. (Its content rules, the derivation of
// every version and the runs of its dependency scripts are checked by data/standard/gen.)
#include "datamodel/DatabaseBuilder.h"
#include "datamodel/DatabaseRecord.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/SeriesCatalogue.h"
#include "platform/SettingsBackend.h"
#include "support/FixtureDatabases.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Builds the standard drive database from the schema and every standard script in an otherwise
// empty program folder, then opens it. Each test therefore starts with the global lists filled as
// at start-up.
class StandardDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prompter.allowUnqueuedOk = true;
        // Scripts are collected sorted by file name, so they reach the builder in a fixed order.
        const QDir dir(QStringLiteral(CORVANEL_SOURCE_DIR "/data/standard"));
        QStringList content;
        for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
            content << ReadSourceFile(QStringLiteral("data/standard/") + name);
        // Stops at once if no script was found under the source directory.
        ASSERT_FALSE(content.isEmpty());
        const SqlOutcome built =
            BuildDriveDatabase(folder.file(QStringLiteral("PLOX_STD.PLOXDATA")),
                               ReadSourceFile(QStringLiteral("data/schema.sql")), content);
        ASSERT_TRUE(built.ok) << built.error.toStdString();
        // The folder starts with no files, so the scan must find exactly the one database just
        // built.
        ASSERT_EQ(ScanDatabaseFiles(), 1);
        // Settings go to an in-memory store, so opening reads and writes no settings outside this
        // test.
        MemorySettingsBackend settingsStore;
        ASSERT_EQ(OpenDriveDatabase(prompter, settingsStore), DatabaseOpenResult::Opened);
    }

    FixtureProgramFolder folder{FixtureProgramFolder::Files::None};
    ScriptedPrompter prompter;
};

// One entry of expectations per series; each vector lists values in the order the series lists
// them.
struct ExpectedSeries
{
    const char* name;
    const char* displayName;
    std::vector<int> versions;
    int models;
    const char* firstModelText;
    std::vector<int> controlMethods;
    int defaultControlMethod;
    int initModes;
};

TEST_F(StandardDatabase, OpensWithBothSeriesAndTheirLists)
{
    EXPECT_TRUE(Database_Current);
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_EQ(Database_List[1].DBDisplayName, QStringLiteral("Standard Drives"));

    const std::vector<ExpectedSeries> expected = {
        {"TVC", "TVC Compact Series", {1010, 1020, 1030}, 11, "0.4kW, 200V, Frame A", {0, 2, 5}, 0, 2},
        {"TVH", "TVH Power Series", {2100, 2110, 2120}, 13, "11kW, 400V, Frame 4", {0, 2, 3, 7}, 2, 3}};
    ASSERT_EQ(Series_Count(), int(expected.size()));
    // The catalogue lists are indexed from 1, so series i is compared with expected[i - 1];
    // versions, models and methods below follow the same rule.
    for (int i = 1; i <= Series_Count(); ++i) {
        const Drive_Series_Rec& s = Series_List[i];
        const ExpectedSeries& e = expected[size_t(i - 1)];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(s.SeriesName, QLatin1String(e.name));
        EXPECT_EQ(s.Display_Name, QLatin1String(e.displayName));
        ASSERT_EQ(s.Version_Count(), int(e.versions.size()));
        for (int v = 1; v <= s.Version_Count(); ++v) {
            EXPECT_EQ(s.Versions[v].Version, e.versions[size_t(v - 1)]);
            // Each version is based on the one before it.
            EXPECT_EQ(s.Versions[v].BaseVer, v == 1 ? 0 : e.versions[size_t(v - 2)]);
        }
        ASSERT_EQ(s.Model_Count(), e.models);
        EXPECT_EQ(s.Models[1].Model_Text, QLatin1String(e.firstModelText));
        ASSERT_EQ(s.Control_Method_Count(), int(e.controlMethods.size()));
        // Counts the methods whose non-negative DefaultValue equals their own DataValue. Each
        // series must have exactly one, which for TVH is the method with value 2.
        int defaults = 0;
        for (int m = 1; m <= s.Control_Method_Count(); ++m) {
            const Inverter_Control_Method_Rec& method = s.Control_Methods[m];
            EXPECT_EQ(method.DataValue, e.controlMethods[size_t(m - 1)]);
            EXPECT_EQ(method.DefaultVisible, 1);
            if (method.DefaultValue >= 0 && method.DefaultValue == method.DataValue) {
                ++defaults;
                EXPECT_EQ(method.DataValue, e.defaultControlMethod);
            }
        }
        EXPECT_EQ(defaults, 1);
        ASSERT_EQ(s.Init_Mode_Count(), e.initModes);
        EXPECT_EQ(s.Init_Modes[1].DefaultValue, s.Init_Modes[1].VerMin);
        EXPECT_EQ(s.Wizard, 9);
        EXPECT_EQ(s.Autodependency_ID, QStringLiteral("o2-19"));
        EXPECT_NE(s.Invmodel_address, 0);
        EXPECT_NE(s.ctrlmethod_address, 0);
        EXPECT_NE(s.Initmode_address, 0);
        EXPECT_TRUE(s.Technical_Manual.startsWith(QLatin1String("https://")));
        EXPECT_TRUE(s.Quick_Start_Guide.endsWith(QLatin1String(".pdf")));
    }
    EXPECT_NE(Series_List[1].InvMemoAdr, Series_List[2].InvMemoAdr);
    EXPECT_NE(Series_List[1].InvMemoKey, Series_List[2].InvMemoKey);
    // Series lookup ignores case, and the find functions return 1-based list positions: TVH's
    // value 7 is the fourth of 0, 2, 3, 7, so FindControlMethod gives 4.
    EXPECT_EQ(FindModel(FindSeriesByName(QStringLiteral("tvc")), 0x47), 11);
    EXPECT_EQ(FindControlMethod(FindSeriesByName(QStringLiteral("TVH")), 7), 4);
    EXPECT_EQ(FindInitMode(FindSeriesByName(QStringLiteral("TVH")), 2), 3);
}

TEST_F(StandardDatabase, UnitsAreReadInOrder)
{
    // UnitID counts from 0, so the unit at list position i has ID i - 1, and Unit_List[17] is ID
    // 16.
    ASSERT_EQ(Unit_Count(), 39);
    for (int i = 1; i <= Unit_Count(); ++i)
        EXPECT_EQ(Unit_List[i].UnitID, i - 1);
    EXPECT_EQ(Unit_List[2].UnitName, QStringLiteral("Hz"));
    EXPECT_DOUBLE_EQ(Unit_List[2].UnitCoef, 0.01);
    EXPECT_EQ(Unit_List[2].UnitDigit, 2);
    EXPECT_EQ(Unit_List[17].UnitName, QStringLiteral("\u03a9"));
}

} // namespace
