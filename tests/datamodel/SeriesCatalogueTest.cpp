/*
 * Checks the series catalogue loaded when the drive database opens. It covers the series rows,
 * each series' versions, models, control methods and initialization modes, and the units list, all
 * kept in global lists numbered from 1. Catalogue builds a program folder whose standard database
 * is the fixture SQL plus extra statements, scans the database files and opens the database, after
 * which the loaded globals are checked. Other tests fill Series_List by hand to check
 * SortSeriesByDispOrder and the finders, clearing it at the end because the list is global. Caps,
 * missing tables and columns, and the messages shown through the prompter are checked as well.
 */
#include "datamodel/SeriesCatalogue.h"

#include "datamodel/DatabaseRecord.h"
#include "datamodel/DriveDatabase.h"
#include "platform/SettingsBackend.h"
#include "support/FixtureDatabases.h"
#include "support/RecordingProgress.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace {

// Sets allowUnqueuedOk so the catalogue tests need not queue an answer for each message box; the
// boxes are still recorded and checked.
struct OkPrompter : ScriptedPrompter
{
    OkPrompter() { allowUnqueuedOk = true; }
};

// Opens a program folder whose standard database is the main fixture followed by extra SQL.
class Catalogue
{
public:
    // ScanDatabaseFiles runs after the database file is added and before OpenDriveDatabase, the
    // same order LoadingPumpsEvents uses. The settings store lives only for the open call.
    explicit Catalogue(const QString& extraSql = {}) : folder_(FixtureProgramFolder::Files::None)
    {
        built_ = folder_.addDatabase(QStringLiteral("PLOX_STD.PLOXDATA"), {QStringLiteral("standard.sql")},
                                     extraSql);
        ScanDatabaseFiles();
        MemorySettingsBackend settingsStore;
        result_ = OpenDriveDatabase(prompter, settingsStore);
    }
    // True only when the fixture database was built, the open reported Opened and Database_Current
    // is set.
    bool opened() const { return built_ && result_ == DatabaseOpenResult::Opened && Database_Current; }

    OkPrompter prompter;

private:
    FixtureProgramFolder folder_;
    bool built_ = false;
    // Starts as EndApplication so that a failed build never reads as opened.
    DatabaseOpenResult result_ = DatabaseOpenResult::EndApplication;
};

// Names of all series in list order, for comparing what loading or sorting produced.
QStringList SeriesNames()
{
    QStringList names;
    for (const Drive_Series_Rec& s : Series_List)
        names << s.SeriesName;
    return names;
}

// The INSERT of one more series row with the given name, id and display order.
QString SeriesRow(const QString& name, int id, int dispOrder)
{
    // The arguments fill name into %1 (SeriesName), id into %2 (InverterID) and dispOrder into %3.
    // Every other listed column is 0 or empty text, and Drive_Image_Link is not in the column
    // list.
    return QStringLiteral(
               "INSERT INTO \"Inverters\" (\"InverterID\", \"SeriesName\", \"InverterType\", "
               "\"InvMemoAdr\", \"InvMemoSize\", \"InvMemoKey\", \"InvMemoKeyCountry\", \"InvRamAdr\", "
               "\"InvRamSize\", \"InvRamKey\", \"WizardKey\", \"Wizard\", \"WaitTimeInit\", "
               "\"WaitTimeEtc\", \"EnterNonVolatile\", \"EnterVolatile\", \"FlashAdr\", \"UseUSB\", "
               "\"Func67H_Support\", \"serial_no\", \"serial_no_size\", \"reg_spec_ver\", "
               "\"softwareversion_address\", \"softwareversion_size\", \"Invmodel_address\", "
               "\"Invmodel_size\", \"ctrlmethod_address\", \"ctrlmethod_size\", \"Initmode_address\", "
               "\"Initmode_size\", \"Autodependency_address\", \"Autodependency_data\", "
               "\"Autodependency_ID\", \"DispOrder\", \"NOC_InitModeScript_Status\", "
               "\"NOC_ControlModeScript_Status\", \"NOC_ModelKVAScript_Status\", \"Quick_Start_Guide\", "
               "\"Technical_Manual\") VALUES ('%2', '%1', 0, 0, 0, 0, 0, 0, 0, '', 0, 0, 0, 0, 0, 0, "
               "0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', %3, 0, 0, 0, '', '');\n")
        .arg(name)
        .arg(id)
        .arg(dispOrder);
}

} // namespace

TEST(SeriesCatalogue, LoadsTheFixtureCatalogue)
{
    Catalogue c;
    ASSERT_TRUE(c.opened());
    EXPECT_TRUE(c.prompter.boxes.empty());
    // CX lacks its Terminal table and the nameless row is skipped; BX (DispOrder 1) before AX (2).
    ASSERT_EQ(SeriesNames(), (QStringList{"BX", "AX"}));
    // Series_List counts from 1, so [2] is AX once the sort has put BX first. Index still records
    // that AX was read first.
    const Drive_Series_Rec& ax = Series_List[2];
    EXPECT_EQ(ax.Index, 1);
    EXPECT_EQ(ax.InverterID, 10);
    EXPECT_EQ(ax.InvMemoKey, 4660);
    EXPECT_EQ(ax.Wizard, 1234);
    EXPECT_EQ(ax.InvRamKey, QStringLiteral("AXRAM"));
    EXPECT_EQ(ax.reg_spec_ver, 2);
    EXPECT_EQ(ax.softwareversion_address, 257);
    EXPECT_EQ(ax.Initmode_address, 260);
    EXPECT_EQ(ax.Autodependency_address, 261);
    EXPECT_EQ(ax.Autodependency_ID, QStringLiteral("AXDEP"));
    EXPECT_EQ(ax.Quick_Start_Guide, QStringLiteral("AX_QuickStart.pdf"));
    EXPECT_EQ(ax.Technical_Manual, QStringLiteral("AX_Manual.pdf"));
    EXPECT_EQ(ax.Drive_Image_Link, QStringLiteral("AX.png"));
    EXPECT_EQ(ax.Display_Name, QStringLiteral("AX-Series"));

    // Versions in table order, rows of another series left out.
    ASSERT_EQ(ax.Version_Count(), 6);
    const int versions[] = {100, 101, 102, 200, 300, 301};
    const int bases[] = {0, 100, 101, 999, 301, 300};
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(ax.Versions[i].Index, i);
        EXPECT_EQ(ax.Versions[i].Version, versions[i - 1]);
        EXPECT_EQ(ax.Versions[i].BaseVer, bases[i - 1]);
        // Version_Text is the decimal text of Version.
        EXPECT_EQ(ax.Versions[i].Version_Text, QString::number(versions[i - 1]));
    }
    // The first version's Model holds the series' display name.
    EXPECT_EQ(ax.Versions[1].Model, QStringLiteral("AX-Series"));

    ASSERT_EQ(ax.Model_Count(), 3);
    EXPECT_EQ(ax.Models[1].Model_Text, QStringLiteral("0.4kW, 200V, F1"));
    EXPECT_EQ(ax.Models[2].Model_Text, QStringLiteral("0.75kW, 200V, F1"));
    EXPECT_EQ(ax.Models[3].Model_Text, QStringLiteral("1.5kW, 400V, F2"));
    EXPECT_EQ(ax.Models[3].kVAval, 3);
    EXPECT_EQ(ax.Models[3].Capacity, QStringLiteral("1.5"));
    EXPECT_EQ(ax.Models[3].Voltage, 400);
    EXPECT_EQ(ax.Models[3].FormName, QStringLiteral("F2"));

    ASSERT_EQ(ax.Control_Method_Count(), 3);
    EXPECT_EQ(ax.Control_Methods[1].InitName, QStringLiteral("V/f"));
    EXPECT_EQ(ax.Control_Methods[1].DefaultVisible, 1);
    EXPECT_EQ(ax.Control_Methods[1].DefaultValue, 1);
    EXPECT_EQ(ax.Control_Methods[2].DataValue, 2);
    EXPECT_EQ(ax.Control_Methods[3].InitName, QStringLiteral("Closed Loop Vector"));
    EXPECT_EQ(ax.Control_Methods[3].FlashID, 3);
    ASSERT_EQ(ax.Init_Mode_Count(), 2);
    EXPECT_EQ(ax.Init_Modes[2].VerMin, 1);
    EXPECT_EQ(ax.Init_Modes[2].InitName, QStringLiteral("Region B"));

    const Drive_Series_Rec& bx = Series_List[1];
    EXPECT_EQ(bx.Index, 2);
    EXPECT_EQ(bx.Display_Name, QStringLiteral("BX Compact"));
    EXPECT_EQ(bx.ctrlmethod_address, 0);
    EXPECT_EQ(bx.NOC_ModelKVAScript_Status, 500);
    EXPECT_EQ(bx.Drive_Image_Link, QString());
    EXPECT_EQ(bx.Model_Count(), 1);
    EXPECT_EQ(bx.Control_Method_Count(), 1);
    EXPECT_EQ(bx.Control_Methods[1].DefaultVisible, 0);
    EXPECT_EQ(bx.Init_Mode_Count(), 0);

    // Units by UnitID, whatever their order in the table.
    ASSERT_EQ(Unit_Count(), 7);
    // Unit_List[i] holds UnitID i - 1, so the list starts at UnitID 0. Unit_List[1] has no unit
    // text and a coefficient of 1.0.
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(Unit_List[i].UnitID, i - 1);
    EXPECT_EQ(Unit_List[2].Unit, QStringLiteral("Hz"));
    EXPECT_EQ(Unit_List[2].UnitName, QStringLiteral("Hertz"));
    EXPECT_DOUBLE_EQ(Unit_List[2].UnitCoef, 0.01);
    EXPECT_EQ(Unit_List[2].UnitDigit, 2);
    EXPECT_EQ(Unit_List[1].Unit, QString());
    EXPECT_DOUBLE_EQ(Unit_List[1].UnitCoef, 1.0);
}

TEST(SeriesCatalogue, DisplayNameFollowsTheVersionRows)
{
    // A later row of the series whose base is itself renames the series again, even to nothing.
    Catalogue c(QStringLiteral("INSERT INTO \"AX_Version\" VALUES (10, 400, 400, '');"
                               "INSERT INTO \"BX_Version\" VALUES (20, 6, 0, '');"));
    ASSERT_TRUE(c.opened());
    // AX's added row is version 400 with base 400 and an empty name, so it resets the display name
    // to empty. BX's row 6 has base 0, not itself, and leaves "BX Compact".
    EXPECT_EQ(Series_List[FindSeriesByName(QStringLiteral("AX"))].Display_Name, QString());
    EXPECT_EQ(Series_List[FindSeriesByName(QStringLiteral("BX"))].Display_Name, QStringLiteral("BX Compact"));
}

TEST(SeriesCatalogue, SortByDispOrder)
{
    struct Case
    {
        std::vector<int> orders;
        std::vector<int> expected;
    };
    // Each case gives DispOrder values in list order and the order expected after the sort. Zeros
    // keep their positions and the nonzero values are sorted into the remaining positions, so {3,
    // 0, 1, 2} becomes {1, 0, 2, 3}.
    const Case cases[] = {
        {{3, 0, 1, 2}, {1, 0, 2, 3}},
        {{0, 3, 1}, {0, 1, 3}},
        {{5, 5, 1}, {1, 5, 5}},
        {{2, 1}, {1, 2}},
        {{0, 0}, {0, 0}},
        {{4}, {4}},
        {{0, 2, 0, 1}, {0, 1, 0, 2}},
    };
    for (const Case& c : cases) {
        Series_List.clear();
        for (size_t i = 0; i < c.orders.size(); ++i) {
            Drive_Series_Rec* s = Series_List.add();
            s->DispOrder = c.orders[i];
            s->Index = static_cast<int>(i) + 1;
        }
        SortSeriesByDispOrder(Series_Count());
        std::vector<int> got;
        for (const Drive_Series_Rec& s : Series_List)
            got.push_back(s.DispOrder);
        EXPECT_EQ(got, c.expected);
    }
    // Only the first count series take part.
    Series_List.clear();
    for (int order : {3, 2, 1}) {
        Series_List.add()->DispOrder = order;
    }
    // With a count of 2 only the first two exchange places; the third keeps DispOrder 1 at the
    // end.
    SortSeriesByDispOrder(2);
    EXPECT_EQ(Series_List[1].DispOrder, 2);
    EXPECT_EQ(Series_List[3].DispOrder, 1);
    Series_List.clear();
}

TEST(SeriesCatalogue, EqualDispOrdersKeepOrderOnlyAsFarAsTheExchangesAllow)
{
    Series_List.clear();
    for (auto [name, order] : {std::pair{"P", 5}, {"Q", 5}, {"R", 1}}) {
        Drive_Series_Rec* s = Series_List.add();
        s->SeriesName = QString::fromLatin1(name);
        s->DispOrder = order;
    }
    SortSeriesByDispOrder(3);
    // The result R, Q, P puts Q before P although both have 5, so equal values do not keep their
    // input order.
    EXPECT_EQ(SeriesNames(), (QStringList{"R", "Q", "P"}));
    Series_List.clear();
}

TEST(SeriesCatalogue, Finders)
{
    Catalogue c(
        QStringLiteral("INSERT INTO \"InvControlInit\" VALUES (10, 9, 2, 'Second Open Loop', 0, 0);"));
    ASSERT_TRUE(c.opened());
    // Name lookup ignores case and returns the position after sorting, so AX is 2. CX, which was
    // never loaded, and an empty name both give 0.
    const int ax = FindSeriesByName(QStringLiteral("ax"));
    ASSERT_EQ(ax, 2);
    EXPECT_EQ(FindSeriesByName(QStringLiteral("BX")), 1);
    EXPECT_EQ(FindSeriesByName(QStringLiteral("CX")), 0);
    EXPECT_EQ(FindSeriesByName(QString()), 0);

    EXPECT_EQ(FindVersion(ax, 102), 3);
    EXPECT_EQ(FindVersion(ax, 500), 0); // another series' version
    EXPECT_EQ(FindModel(ax, 3), 3);
    EXPECT_EQ(FindModel(ax, 4), 0);
    EXPECT_EQ(FindControlMethod(ax, 2), 2); // the first of two with that value
    EXPECT_EQ(FindControlMethod(ax, 9), 0);
    EXPECT_EQ(FindInitMode(ax, 1), 2);
    EXPECT_EQ(FindInitMode(1, 0), 0); // BX has no initialization modes
    // Positions 0, -1, 3 and 101 lie outside the two loaded series, and every finder gives 0 for
    // them.
    for (int outside : {0, -1, 3, 101}) {
        EXPECT_EQ(FindVersion(outside, 100), 0);
        EXPECT_EQ(FindModel(outside, 1), 0);
        EXPECT_EQ(FindControlMethod(outside, 0), 0);
        EXPECT_EQ(FindInitMode(outside, 0), 0);
    }
}

TEST(SeriesCatalogue, FindSeriesByNameTakesTheFirstOfTwo)
{
    Series_List.clear();
    for (auto [name, id] : {std::pair{"AX", 1}, {"ax", 2}}) {
        Drive_Series_Rec* s = Series_List.add();
        s->SeriesName = QString::fromLatin1(name);
        s->InverterID = id;
    }
    // Both names match "Ax" when case is ignored, and the first in list order wins.
    EXPECT_EQ(FindSeriesByName(QStringLiteral("Ax")), 1);
    Series_List.clear();
}

TEST(SeriesCatalogue, CapacityCaps)
{
    QString sql;
    // Four more control methods of AX (seven in all), 10 more versions of BX, 501 units.
    for (int i = 0; i < 4; ++i)
        sql += QStringLiteral("INSERT INTO \"InvControlInit\" VALUES (10, %1, %1, 'Method %1', 0, 0);")
                   .arg(10 + i);
    for (int i = 0; i < 11; ++i)
        sql += QStringLiteral("INSERT INTO \"InvLocalInit\" VALUES (20, %1, 'Mode %1', 0, 0);").arg(i);
    for (int i = 0; i < 120; ++i)
        sql += QStringLiteral("INSERT INTO \"BX_Version\" VALUES (20, %1, 5, '');"
                              "INSERT INTO \"BX_InvForm\" VALUES (20, %1, 'B', '1', 200);")
                   .arg(100 + i);
    sql += QStringLiteral("DELETE FROM \"UNITS\";"
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 501) "
                          "INSERT INTO \"UNITS\" SELECT 502 - i, i, 'u' || i, 'u', 1.0, 0 FROM n;");
    Catalogue c(sql);
    ASSERT_TRUE(c.opened());
    EXPECT_TRUE(c.prompter.boxes.empty());
    const Drive_Series_Rec& ax = Series_List[FindSeriesByName(QStringLiteral("AX"))];
    // AX would hold seven control methods but keeps six, the sixth having DataValue 12. Rows past
    // the cap are dropped in table order, and no message is shown.
    EXPECT_EQ(ax.Control_Method_Count(), 6);
    EXPECT_EQ(ax.Control_Methods[6].DataValue, 12);
    const Drive_Series_Rec& bx = Series_List[FindSeriesByName(QStringLiteral("BX"))];
    // BX is capped at 10 initialization modes, 100 versions and 100 models.
    EXPECT_EQ(bx.Init_Mode_Count(), 10);
    EXPECT_EQ(bx.Version_Count(), 100);
    EXPECT_EQ(bx.Model_Count(), 100);
    // 500 units are kept, numbered 1 to 500 by UnitID whatever order the 501 rows were written in.
    EXPECT_EQ(Unit_Count(), 500);
    EXPECT_EQ(Unit_List[1].UnitID, 1);
    EXPECT_EQ(Unit_List[500].UnitID, 500);
}

TEST(SeriesCatalogue, AHundredSeriesAtMostAndOneMessage)
{
    QString sql;
    for (int i = 0; i < 103; ++i) {
        // Names run S000 to S102, zero-padded so they stay three digits.
        const QString name = QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0'));
        sql += QStringLiteral("-- @series %1\n").arg(name) + SeriesRow(name, 1000 + i, 0);
    }
    Catalogue c(sql);
    ASSERT_TRUE(c.opened());
    EXPECT_EQ(Series_Count(), 100);
    // One information box covers the whole overflow, not one per refused row.
    EXPECT_EQ(c.prompter.texts(), std::vector<QString>{QStringLiteral("Maximum number of series reached!")});
    EXPECT_EQ(c.prompter.boxes[0].kind, Prompter::Kind::Information);
    // AX and BX come first in the table; the last listed is S097.
    EXPECT_EQ(FindSeriesByName(QStringLiteral("S097")), 100);
    EXPECT_EQ(FindSeriesByName(QStringLiteral("S098")), 0);
}

TEST(SeriesCatalogue, DriveImageLinkIsOptionalEveryOtherColumnIsNot)
{
    {
        Catalogue c(QStringLiteral("ALTER TABLE \"Inverters\" DROP COLUMN \"Drive_Image_Link\";"));
        ASSERT_TRUE(c.opened());
        ASSERT_EQ(SeriesNames(), (QStringList{"BX", "AX"}));
        // Without the Drive_Image_Link column the series still load, and the link reads as empty
        // text.
        EXPECT_EQ(Series_List[2].Drive_Image_Link, QString());
        EXPECT_EQ(Series_List[2].Technical_Manual, QStringLiteral("AX_Manual.pdf"));
    }
    {
        // Reading stops at the first series row; nothing is listed, and the lists say so.
        Catalogue c(QStringLiteral("ALTER TABLE \"Inverters\" DROP COLUMN \"reg_spec_ver\";"));
        ASSERT_TRUE(c.opened());
        EXPECT_EQ(Series_Count(), 0);
        EXPECT_EQ(c.prompter.texts(), std::vector<QString>{QStringLiteral("No Drive Series Found!")});
        // Units load on their own even when no series is listed.
        EXPECT_EQ(Unit_Count(), 7);
    }
}

TEST(SeriesCatalogue, LoadedSeriesAreSortedWithDispOrderZeroNeverTakenAsSmaller)
{
    const QString sql =
        QStringLiteral("-- @series DX\n") + SeriesRow(QStringLiteral("DX"), 50, 0) +
        QStringLiteral("UPDATE \"Inverters\" SET \"DispOrder\" = 9 WHERE \"SeriesName\" = 'AX';");
    // DX has DispOrder 0 and stays last although 0 is below 1 and 9; its Index of 3 records that
    // it was read third.
    Catalogue c(sql);
    ASSERT_TRUE(c.opened());
    // Read as AX (9), BX (1), DX (0).
    EXPECT_EQ(SeriesNames(), (QStringList{"BX", "AX", "DX"}));
    EXPECT_EQ(Series_List[3].Index, 3);
}

TEST(SeriesCatalogue, MissingSeriesTablesAndUnreadableLists)
{
    {
        // Without the shared control-method table no series' tables open: every list stays empty.
        Catalogue c(QStringLiteral("DROP TABLE \"InvControlInit\";"));
        ASSERT_TRUE(c.opened());
        // The series rows themselves still load, and no message is shown.
        EXPECT_EQ(Series_Count(), 2);
        for (const Drive_Series_Rec& s : Series_List) {
            EXPECT_EQ(s.Version_Count(), 0);
            EXPECT_EQ(s.Model_Count(), 0);
        }
        EXPECT_TRUE(c.prompter.boxes.empty());
    }
    {
        // A read error in one series' lists is reported once; the other series still load.
        Catalogue c(QStringLiteral("ALTER TABLE \"AX_InvForm\" DROP COLUMN \"FormName\";"));
        ASSERT_TRUE(c.opened());
        EXPECT_EQ(c.prompter.texts(), std::vector<QString>{QStringLiteral("Error : AX Series Tables")});
        const Drive_Series_Rec& ax = Series_List[FindSeriesByName(QStringLiteral("AX"))];
        EXPECT_EQ(ax.Model_Count(), 0);
        EXPECT_EQ(ax.Version_Count(), 0);
        // AX keeps its own name as display name, since none of its version rows were read.
        EXPECT_EQ(ax.Display_Name, QStringLiteral("AX"));
        EXPECT_EQ(Series_List[FindSeriesByName(QStringLiteral("BX"))].Model_Count(), 1);
        EXPECT_EQ(Unit_Count(), 7);
    }
}

TEST(SeriesCatalogue, InvertersMissingGivesNoSeriesAndNoMessage)
{
    Catalogue c(QStringLiteral("DROP TABLE \"Inverters\";"));
    // Database_Current is not set, yet MAINDB stays open, and neither series nor units are loaded.
    EXPECT_FALSE(Database_Current);
    EXPECT_TRUE(MAINDB().isOpen());
    EXPECT_EQ(Series_Count(), 0);
    EXPECT_EQ(Unit_Count(), 0);
    EXPECT_TRUE(c.prompter.boxes.empty());
}

TEST(SeriesCatalogue, LoadersOnAClosedDatabase)
{
    FixtureProgramFolder folder(FixtureProgramFolder::Files::None);
    OkPrompter prompter;
    RecordingProgress progress;
    // A leftover series and unit are added first, so the checks show that each loader clears its
    // list even with no open database. LoadSeriesLists adds no message of its own here.
    Series_List.add();
    LoadSeries(prompter, progress);
    EXPECT_EQ(Series_Count(), 0);
    LoadSeriesLists(prompter, progress);
    Unit_List.add();
    LoadUnits(prompter, progress);
    EXPECT_EQ(Unit_Count(), 0);
    EXPECT_EQ(prompter.texts(), (std::vector<QString>{QStringLiteral("No Drive Series Found!"),
                                                      QStringLiteral("Error : Units Table")}));
}

TEST(SeriesCatalogue, UnitsErrorKeepsNothingAndSaysSo)
{
    Catalogue c(QStringLiteral("DROP TABLE \"UNITS\";"));
    ASSERT_TRUE(c.opened());
    EXPECT_EQ(Series_Count(), 2);
    EXPECT_EQ(Unit_Count(), 0);
    EXPECT_EQ(c.prompter.texts(), std::vector<QString>{QStringLiteral("Error : Units Table")});
}

TEST(SeriesCatalogue, LoadingPumpsEvents)
{
    FixtureProgramFolder folder(FixtureProgramFolder::Files::StandardOnly);
    RecordingProgress progress;
    // The progress sink is set before the open and removed after it, so only this open's pumps are
    // counted.
    SetDDBProgress(&progress);
    OkPrompter prompter;
    ScanDatabaseFiles();
    MemorySettingsBackend settingsStore;
    ASSERT_EQ(OpenDriveDatabase(prompter, settingsStore), DatabaseOpenResult::Opened);
    SetDDBProgress(nullptr);
    // One pump per series row read, per list row and per unit at least.
    EXPECT_GE(progress.pumps, 2 + 7 + 7);
}
