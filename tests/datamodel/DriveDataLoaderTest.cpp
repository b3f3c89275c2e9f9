/*
 * Tests the loading of one drive record from the fixture database and the steps around it. Each
 * fixture test opens the database through DriveDataTest and picks series, version, model, control
 * method and initialization mode for row 1. It then runs PrepareDriveData with LoadDriveData as
 * the loader. The loader is given RecordingServices, which passes units, lists and the user list
 * to the database's own services but only records each dependency-phase change. Some tests call
 * BuildParameterGroups directly on records built by hand, and the last test runs the program's own
 * scripts end to end.
 */
#include "datamodel/DriveDataLoader.h"

#include "DriveDataFixture.h"
#include "datamodel/DriveIdentityScripts.h"
#include "datamodel/DriveRecordServices.h"
#include "datamodel/LoadReport.h"
#include "datamodel/ParameterGroups.h"
#include "datamodel/PrepareDriveData.h"

#include <deque>
#include <gtest/gtest.h>
#include <set>

namespace {

// The value services with the dependency phases recorded instead of run, and selection lists that
// fail on request; units, lists and the user list are the program's own.
class RecordingServices : public DriveRecordServices
{
public:
    // One entry per ApplyParameterChange call, holding the parameter's Constant and the value,
    // progress step count and status text exactly as the loader passed them.
    struct Change
    {
        QString constant;
        int value;
        int steps;
        QString status;
    };

    // The program's own services the recording ones pass to (set once the database is open).
    DriveRecordServices* standard = nullptr;

    // Uses standard, which stays null until Load sets it, so these overrides may only run inside a
    // Load.
    bool ApplyParameterUnit(Drive_Prm_Array& d, int index, int which) override
    {
        return standard->ApplyParameterUnit(d, index, which);
    }
    bool LoadSelectionList(Drive_Prm_Array& d, int index, int which, Prompter& prompter) override
    {
        // A list whose SELECTID is in failingLists fails without reaching the real service, so the
        // loader sees a failed list. The unreadable-rows test puts 99 here.
        if (failingLists.count(d.Parameters[index].SELECTID.Committed))
            return false;
        return standard->LoadSelectionList(d, index, which, prompter);
    }
    void RebuildUserParameterList(Drive_Prm_Array& d) override
    {
        // Counted before delegating, so a test can check that one load rebuilds the user list
        // exactly once.
        ++rebuilds;
        standard->RebuildUserParameterList(d);
    }
    // Stands in for running a dependency script. It records the call, lets onChange alter the
    // record as a script would, then takes the next scripted result.
    bool ApplyParameterChange(Drive_Prm_Array& d, int index, int newValue, int progressSteps,
                              const QString& statusText) override
    {
        PRM_Rec& p = d.Parameters[index];
        changes.push_back({p.Constant, newValue, progressSteps, statusText});
        // Runs after the push, so inside onChange changes.size() already counts this call; a size
        // of 2 means the phase 2 change.
        if (onChange)
            onChange(d);
        // Read before the pop. With results {false, false, true}, the first two calls return
        // false, the third true, and any later call true once the queue is empty.
        const bool ok = results.empty() || results.front();
        if (!results.empty())
            results.pop_front();
        return ok;
    }

    std::set<int> failingLists;
    std::deque<bool> results; // empty: every change succeeds
    // Optional hook that gets the live record during each recorded change.
    std::function<void(Drive_Prm_Array&)> onChange;
    std::vector<Change> changes;
    int rebuilds = 0;
};

class DriveDataLoader : public DriveDataTest
{
protected:
    // Selects the series and entries for row 1, then prepares the record with the recording
    // services and the fixture's prompter. Returns what PrepareDriveData reports.
    bool Load(const QString& series, int version, int model = 1, int controlMethod = 1, int initMode = 1)
    {
        Select(1, series, version, model, controlMethod, initMode);
        // Set again on every load because OpenFixture builds a fresh database, whose services
        // replace the earlier ones.
        services.standard = &db().RecordServices();
        return PrepareDriveData(
            d(), false, db(),
            [this](Drive_Prm_Array& r) { return LoadDriveData(r, db(), services, prompter); }, prompter);
    }

    RecordingServices services;
};

// The Constants in record order, so a test can compare the loaded order in one expectation.
std::vector<QString> Constants(const Drive_Prm_Array& d)
{
    std::vector<QString> out;
    for (const PRM_Rec& p : d.Parameters)
        out.push_back(p.Constant);
    return out;
}

// Formats "Name|Parent_Name|Top_Level|Sub_Group|GroupID|Parent_GroupID". The first arg call fills
// %1 and %2, and each later call fills the lowest placeholder left. The root gives
// "name||1|0|1|0".
QString GroupText(const Parameter_Group_Item& g)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(g.Name, g.Parent_Name)
        .arg(g.Top_Level)
        .arg(g.Sub_Group)
        .arg(g.GroupID)
        .arg(g.Parent_GroupID);
}

} // namespace

TEST_F(DriveDataLoader, ParametersInConstantOrderWithTheirFieldsSlotsAndGroupDecision)
{
    ASSERT_TRUE(OpenFixture());
    // The display name is set first so the test can see that the record copies it into
    // Database_Name.
    db().Database_List[1].DBDisplayName = QStringLiteral("Standard Drives");
    ASSERT_TRUE(Load(QStringLiteral("AX"), 102));
    // An empty box list means the load raised no message at all.
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_EQ(d().Database_File, QStringLiteral("PLOX_STD.PLOXDATA"));
    EXPECT_EQ(d().Database_Name, QStringLiteral("Standard Drives"));

    // Letter case does not decide the order; the removed Z9-99 is gone.
    const std::vector<QString> expected{"A1-00", "A1-01", "A1-02", "A1-03", "b1-01",
                                        "b1-02", "C1-01", "C1-09", "C6-01", "C6-02",
                                        "E1-04", "E2-01", "H1-01", "L1-01", "o2-04"};
    EXPECT_EQ(Constants(d()), expected);

    const PRM_Rec& c101 = d().Parameters[IndexOf(QStringLiteral("C1-01"))];
    EXPECT_EQ(c101.ParameterID, 7);
    EXPECT_EQ(c101.ParamName, QStringLiteral("Acceleration Time"));
    EXPECT_EQ(c101.CategoryName, QStringLiteral("C Tuning"));
    // MAX starts with the same committed and working value, so nothing is pending after the load.
    EXPECT_EQ(c101.MAX.Committed, 36000);
    EXPECT_EQ(c101.MAX.Working, 36000);
    EXPECT_EQ(c101.UnitName.Committed, QStringLiteral("Second"));
    EXPECT_DOUBLE_EQ(c101.UnitCoef.Committed, 0.1);
    EXPECT_EQ(c101.UnitDigit.Committed, 1);
    EXPECT_EQ(c101.UserConst, 1);
    // Letter, digit and number are taken from the Constant "C1-01", which is why C1-09 further
    // down loses them when it leaves the groups.
    EXPECT_EQ(c101.Group_Letter, QLatin1Char('C'));
    EXPECT_EQ(c101.Group_Digit, QLatin1Char('1'));
    EXPECT_EQ(c101.Group_Number, 1);
    EXPECT_TRUE(c101.In_Groups);
    EXPECT_TRUE(c101.Editable);
    // Default, previous and current value all start from the same committed number.
    EXPECT_EQ(c101.DEF.Committed, 100);
    EXPECT_EQ(c101.PREVAL.Committed, 100);
    EXPECT_EQ(c101.VAL.Committed, 100);

    // Scripts lose blanks and line ends at both ends.
    const PRM_Rec& a102 = d().Parameters[IndexOf(QStringLiteral("A1-02"))];
    EXPECT_TRUE(a102.Has_Script);
    EXPECT_TRUE(a102.DependScript.startsWith(QStringLiteral("Control method\r\n")));
    EXPECT_TRUE(a102.DependScript.endsWith(QStringLiteral("ENDIF")));
    EXPECT_FALSE(d().Parameters[IndexOf(QStringLiteral("A1-00"))].Has_Script);
    // A selection list is loaded with the record; the entry version 101 added lies above MAX.
    EXPECT_EQ(d().Parameters[IndexOf(QStringLiteral("b1-01"))].Selection.Entry_Count.Committed, 3);

    // A group parameter that may not be edited offline is kept out of the groups.
    const PRM_Rec& c109 = d().Parameters[IndexOf(QStringLiteral("C1-09"))];
    // Not editable offline, so it keeps no group letter and no tree place (-1 for both indexes),
    // though it is still loaded and marked for refresh.
    EXPECT_FALSE(c109.In_Groups);
    EXPECT_FALSE(c109.Editable);
    EXPECT_TRUE(c109.Refresh);
    EXPECT_EQ(c109.Group_Letter, QLatin1Char('-'));
    EXPECT_EQ(c109.TreeGroupIndex, -1);
    EXPECT_EQ(c109.TreeSubGroupIndex, -1);

    // Special slots; of two parameters with fixed_id 40 the later one holds the slot.
    EXPECT_EQ(d().SpecialParameter(1), IndexOf(QStringLiteral("A1-02")));
    EXPECT_EQ(d().SpecialParameter(2), IndexOf(QStringLiteral("A1-01")));
    EXPECT_EQ(d().SpecialParameter(6), IndexOf(QStringLiteral("A1-03")));
    EXPECT_EQ(d().SpecialParameter(7), IndexOf(QStringLiteral("o2-04")));
    EXPECT_EQ(d().SpecialParameter(40), IndexOf(QStringLiteral("C1-09")));
    // A slot that no parameter claims reads -1.
    EXPECT_EQ(d().SpecialParameter(5), -1);
}

TEST_F(DriveDataLoader, GroupsAndSubGroupsWithTheirNames)
{
    ASSERT_TRUE(OpenFixture());
    ASSERT_TRUE(Load(QStringLiteral("AX"), 102));
    // The root group's name is built from the series name, and every category group names it as
    // parent.
    const QString root = QStringLiteral("Parameter Groups AX-Series");
    std::vector<QString> groups;
    for (const Parameter_Group_Item& g : d().Groups)
        groups.push_back(GroupText(g));
    const std::vector<QString> expected{
        root + "||1|0|1|0",
        "A Initialization|" + root + "|0|0|2|1",
        "b Application|" + root + "|0|0|3|1", // the category's Lang1 name
        "C Tuning|" + root + "|0|0|4|1",
        "E Motor|" + root + "|0|0|5|1",
        "H Terminals|" + root + "|0|0|6|1",
        "L Protection|" + root + "|0|0|7|1",
        "o Operator|" + root + "|0|0|8|1",
        "Modified Parameters|" + root + "|0|0|29999|1",
        "Initialization|A Initialization|0|1|10|2",
        "Operation Mode Selection|b Application|0|1|11|3", // "b" matches the upper-case letter B
        "Acceleration and Deceleration|C Tuning|0|1|12|4",
        "Carrier Frequency and Duty|C Tuning|0|1|13|4", // two rows for the code: the version's row
        "V/f Pattern|E Motor|0|1|14|5",
        "Motor Parameters|E Motor|0|1|15|5",
        "Digital Inputs|H Terminals|0|1|16|6",
        "Motor Protection|L Protection|0|1|17|7",
        "o2|o Operator|0|1|18|8", // no name row: the code
    };
    EXPECT_EQ(groups, expected);

    // TreeGroupIndex and TreeSubGroupIndex match the GroupID of the category and the sub-group in
    // the list above: 2 is "A Initialization" and 10 is "Initialization". C6-02 shares C6's
    // sub-group 13 with C6-01.
    const PRM_Rec& a101 = d().Parameters[IndexOf(QStringLiteral("A1-01"))];
    EXPECT_EQ(a101.TreeSubGroupIndex, 10);
    EXPECT_EQ(a101.TreeGroupIndex, 2);
    const PRM_Rec& c602 = d().Parameters[IndexOf(QStringLiteral("C6-02"))];
    EXPECT_EQ(c602.TreeSubGroupIndex, 13);
    EXPECT_EQ(c602.TreeGroupIndex, 4);

    // Phase 2 of group building announces itself once per load, not once per group.
    EXPECT_EQ(std::count(progress.statusTexts.begin(), progress.statusTexts.end(),
                         QStringLiteral("Building parameter groups, phase 2 of 2...")),
              1);
}

TEST_F(DriveDataLoader, MonitorsWithRangesTagsAndStatusSlotsAndFaults)
{
    ASSERT_TRUE(OpenFixture());
    ASSERT_TRUE(Load(QStringLiteral("AX"), 102));
    std::vector<QString> monitors;
    for (const MON_Rec& m : d().Monitors)
        monitors.push_back(m.Constant);
    // Sorted by Constant, so the S- status monitors come before the U monitors.
    EXPECT_EQ(monitors, (std::vector<QString>{"S-ALM", "S-FLT", "S-REV", "S-RST", "S-RUN", "S-ZSP", "U1-01",
                                              "U1-02", "U1-03", "U1-04", "U1-05", "U1-10", "U2-01"}));
    // Throws when a monitor is missing, so the expectation fails instead of reading a wrong
    // record.
    auto monitor = [this](const QString& constant) -> const MON_Rec& {
        for (const MON_Rec& m : d().Monitors)
            if (m.Constant == constant)
                return m;
        throw std::runtime_error("no monitor");
    };
    // A tag written in small letters still names its parameter.
    EXPECT_EQ(monitor(QStringLiteral("U1-01")).MaxTag_Parameter, IndexOf(QStringLiteral("E1-04")));
    EXPECT_EQ(monitor(QStringLiteral("U1-01")).MinTag_Parameter, 0);
    EXPECT_EQ(monitor(QStringLiteral("U1-01")).MonName, QStringLiteral("Frequency Command"));
    // Gets its MaxRange of 1000 from its range; U1-02 reaches the same value without a range or
    // tags.
    EXPECT_EQ(monitor(QStringLiteral("U1-04")).MaxRange, 1000);
    EXPECT_EQ(monitor(QStringLiteral("U1-02")).PrmUnitID, 10);
    EXPECT_EQ(monitor(QStringLiteral("U1-02")).MaxRange, 1000) << "no range and no tags, whatever PrmUnitID";
    EXPECT_EQ(monitor(QStringLiteral("U1-02")).Group_Letter, QLatin1Char('U'));
    EXPECT_EQ(monitor(QStringLiteral("U1-02")).Group_Digit, QLatin1Char('1'));
    EXPECT_EQ(monitor(QStringLiteral("U1-02")).Group_Number, 2);
    // Status constants have no letter and digit group, so they get '-'.
    EXPECT_EQ(monitor(QStringLiteral("S-RUN")).Group_Letter, QLatin1Char('-'));
    EXPECT_DOUBLE_EQ(monitor(QStringLiteral("U1-01")).UnitCoef.Committed, 0.01);
    // Status slots 1010 to 1015 follow this fixed order, not the sorted order of the monitors.
    const std::vector<QString> statusOrder{"S-RUN", "S-ZSP", "S-REV", "S-RST", "S-ALM", "S-FLT"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(d().Monitors[d().StatusMonitor(1010 + i)].Constant, statusOrder[static_cast<size_t>(i)]);

    std::vector<QString> faults;
    // Each fault is shown as "ID Code Name" in load order.
    for (const ALARM_Rec& a : d().Alarms)
        faults.push_back(QStringLiteral("%1 %2 %3").arg(a.AlarmID).arg(a.AlarmCode, a.AlarmName));
    EXPECT_EQ(faults, (std::vector<QString>{"1 oC1 Overcurrent", "2 ov Overvoltage",
                                            "3 GF Ground Fault Detected", "4 oH Heatsink Overheat"}));
}

TEST_F(DriveDataLoader, TheThreeDependencyPhasesAndTheValuesTheyLeave)
{
    ASSERT_TRUE(OpenFixture());
    // Phase 2 changes a default, as a script would: the drive and compare values follow it.
    services.onChange = [this](Drive_Prm_Array& rec) {
        if (services.changes.size() == 2)
            rec.Parameters[IndexOf(QStringLiteral("E2-01"))].DEF.Initialise(42);
    };
    // Model 2, control method 3 and initialization mode 2, so that each phase has an entry to
    // apply.
    ASSERT_TRUE(Load(QStringLiteral("AX"), 102, 2, 3, 2));
    // One change per phase: initialization mode, then control method, then model.
    ASSERT_EQ(services.changes.size(), 3u);
    const auto& c = services.changes;
    EXPECT_EQ(c[0].constant, QStringLiteral("A1-03"));
    EXPECT_EQ(c[0].value, 1); // VerMin of "Region B"
    EXPECT_EQ(c[0].steps, 290);
    EXPECT_EQ(c[0].status, QStringLiteral("Please wait processing dependencies...Phase 1 of 3"));
    EXPECT_EQ(c[1].constant, QStringLiteral("A1-02"));
    EXPECT_EQ(c[1].value, 3); // DataValue of the closed loop vector
    EXPECT_EQ(c[1].steps, 223);
    EXPECT_EQ(c[1].status, QStringLiteral("Please wait processing dependencies...Phase 2 of 3"));
    EXPECT_EQ(c[2].constant, QStringLiteral("o2-04"));
    EXPECT_EQ(c[2].value, 2); // kVAval of the second model
    EXPECT_EQ(c[2].steps, 364);
    EXPECT_EQ(c[2].status, QStringLiteral("Please wait processing dependencies...Phase 3 of 3"));

    // Phase 1 makes its value the default.
    EXPECT_EQ(d().Parameters[IndexOf(QStringLiteral("A1-03"))].DEF.Committed, 1);
    // After loading, every parameter's drive and compare values equal its committed default.
    for (const PRM_Rec& p : d().Parameters) {
        EXPECT_EQ(p.Drive_Value, p.DEF.Committed) << p.Constant.toStdString();
        EXPECT_EQ(p.Compare_Value, p.DEF.Committed) << p.Constant.toStdString();
    }
    EXPECT_EQ(d().Parameters[IndexOf(QStringLiteral("E2-01"))].Drive_Value, 42);
    EXPECT_EQ(services.rebuilds, 1);
    EXPECT_GE(d().User_Parameter_Count(), 1);
}

TEST_F(DriveDataLoader, PhasesFollowTheSeriesCountsAndSkipWhatTheDriveLacks)
{
    // BX: no initialization-mode parameter, no initialization modes, a model script count of 500.
    ASSERT_TRUE(OpenFixture());
    // BX with initialization mode 0 has neither the parameter nor the modes, so phase 1 is
    // skipped. Phase 2 comes first, and phase 3 takes its step count from BX.
    ASSERT_TRUE(Load(QStringLiteral("BX"), 5, 1, 1, 0));
    ASSERT_EQ(services.changes.size(), 2u);
    EXPECT_EQ(services.changes[0].constant, QStringLiteral("A1-02"));
    EXPECT_EQ(services.changes[0].steps, 223);
    EXPECT_EQ(services.changes[1].steps, 500);

    // A failing script does not stop the load, and phase 1 then leaves the default alone.
    services.changes.clear();
    // Phase 1 and phase 2 fail and phase 3 succeeds.
    services.results = {false, false, true};
    ASSERT_TRUE(Load(QStringLiteral("AX"), 102, 1, 1, 2));
    EXPECT_EQ(services.changes.size(), 3u);
    // A failed phase 1 leaves A1-03's default at the fixture's 0 instead of the mode's value.
    EXPECT_EQ(d().Parameters[IndexOf(QStringLiteral("A1-03"))].DEF.Committed, 0);

    // An identity index that names no list entry fails the load; no entry is read at index 0.
    services.changes.clear();
    // Control method 0 gives phase 2 no entry. Phase 1 has already run, so exactly one change is
    // recorded before the load fails.
    EXPECT_FALSE(Load(QStringLiteral("AX"), 102, 1, 0, 1));
    EXPECT_EQ(services.changes.size(), 1u) << "phase 1 ran, phase 2 had no entry to apply";
    // Model 9 names no model entry, which also fails the load.
    EXPECT_FALSE(Load(QStringLiteral("AX"), 102, 9, 1, 1));
}

TEST_F(DriveDataLoader, UnreadableRowsAreSkippedAndReportedOnce)
{
    // Two group parameters whose group number is not digits, and a parameter whose list fails.
    ASSERT_TRUE(OpenFixture(QStringLiteral(
        "INSERT INTO \"AX_Parameter\" (\"ParameterID\", \"Constant\", \"CategoryNameID\", \"ControlDisp\", "
        "\"OffLineEdit\", \"SelectID\") VALUES (90, 'A1-0x', 100, '333', 1, 0), (91, 'A1-x0', 100, '333', 1, "
        "0), "
        "(92, 'L1-02', 700, '333', 1, 99);")));
    // Row 92's SelectID of 99 makes its list load fail, so that row is counted as unreadable along
    // with the two bad group numbers.
    services.failingLists = {99};
    // Lets the single report box be confirmed without queuing an answer.
    prompter.allowUnqueuedOk = true;
    ASSERT_TRUE(Load(QStringLiteral("AX"), 102));
    // The three extra rows are dropped, so the count stays at the fixture's 15.
    EXPECT_EQ(d().Parameter_Count(), 15);
    EXPECT_EQ(IndexOf(QStringLiteral("A1-0x")), 0);
    EXPECT_EQ(IndexOf(QStringLiteral("L1-02")), 0);
    EXPECT_EQ(prompter.texts(), std::vector<QString>{QStringLiteral("Some drive data could not be loaded:\n"
                                                                    "3 unreadable parameter rows skipped.")});
    // Slots point at the records that stayed.
    for (int slot : d().Special_Parameter)
        EXPECT_TRUE(slot == -1 || (slot >= 1 && slot <= d().Parameter_Count()));
}

// Each insert pushes its table past the cap: 15 + 2000 parameters, 13 + 500 monitors, 4 + 500
// faults. The load keeps exactly the cap of each.
TEST_F(DriveDataLoader, RowsBeyondTheCapacitiesAreSkippedAndReportedOnce)
{
    // 2000 more parameters, 500 more monitors and 500 more faults than the fixture has.
    ASSERT_TRUE(OpenFixture(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                       "INSERT INTO \"AX_Parameter\" (\"ParameterID\", \"Constant\", \"ControlDisp\") "
                       "SELECT 1000 + i, printf('Y%04d', i), '000' FROM n;"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                       "INSERT INTO \"AX_Monitor\" (\"MonitorID\", \"Constant\", \"MaxTag\") SELECT 1000 + "
                       "i, printf('V%04d', i), "
                       "'E1-04' FROM n;"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                       "INSERT INTO \"AX_Alarm\" (\"AlarmID\", \"AlarmType\") SELECT 1000 + i, 0 FROM n;")));
    prompter.allowUnqueuedOk = true;
    ASSERT_TRUE(Load(QStringLiteral("AX"), 102));
    EXPECT_EQ(d().Parameter_Count(), 2000);
    EXPECT_EQ(d().Monitor_Count(), 500);
    EXPECT_EQ(d().Alarm_Count(), 500);
    // All three limits are reported in one message, one line each, in the order parameters,
    // monitors, faults.
    EXPECT_EQ(prompter.texts(),
              std::vector<QString>{QStringLiteral("Some drive data could not be loaded:\n"
                                                  "More than 2000 parameters; the rest were skipped.\n"
                                                  "More than 500 monitors; the rest were skipped.\n"
                                                  "More than 500 faults; the rest were skipped.")});
}

TEST_F(DriveDataLoader, AFailingMonitorFaultOrCategoryQueryFailsTheLoad)
{
    ASSERT_TRUE(OpenFixture());
    // The first load succeeds, which shows that each later failure comes from the dropped table.
    ASSERT_TRUE(Load(QStringLiteral("AX"), 102));
    // Drops build up: each round also lacks the tables dropped in earlier rounds.
    for (const char* table : {"AX_102_Alarm", "AX_102_Monitor", "StrCategory_Main"}) {
        ASSERT_TRUE(db().MAINDB().execute(QStringLiteral("DROP TABLE ") + SqliteDatabase::quoted(table)).ok);
        // Cleared so that texts() holds only this round's message.
        prompter.boxes.clear();
        prompter.allowUnqueuedOk = true;
        EXPECT_FALSE(LoadDriveData(d(), db(), services, prompter)) << table;
        EXPECT_EQ(prompter.texts(), std::vector<QString>{QStringLiteral("Database unavailable!")});
    }
}

namespace {

// Appends an in-group parameter whose letter and digit are the first two characters of the
// Constant, so the Constant needs at least two characters.
PRM_Rec& GroupParameter(Drive_Prm_Array& d, const char* constant, int category, const char* categoryName)
{
    PRM_Rec& p = *d.Parameters.add();
    p.Constant = QString::fromLatin1(constant);
    p.CategoryNameID = category;
    p.CategoryName = QString::fromLatin1(categoryName);
    p.Group_Letter = p.Constant.at(0);
    p.Group_Digit = p.Constant.at(1);
    p.In_Groups = true;
    return p;
}

} // namespace

TEST(ParameterGroups, CodesMetAgainJoinTheirSubGroupAndEmptyCategoryNamesNeverMatch)
{
    RecordingProgress progress;
    ScriptedPrompter prompter;
    // A database with no folders, used only as the progress sink for group building.
    DriveDatabase database(ProgramFolders{}, prompter);
    database.SetDDBProgress(&progress);
    Drive_Prm_Array d;
    GroupParameter(d, "A1-00", 1, "Application");
    GroupParameter(d, "a1-01", 1, "Application");
    GroupParameter(d, "A1-02", 1, "Application");
    GroupParameter(d, "b1-01", 2, "");
    GroupParameter(d, "A2-00", 1, "Application");
    LoadReport report;
    std::vector<QString> looked;
    // The name lookup records each code it is asked for and names it "Name " plus the code.
    ASSERT_TRUE(BuildParameterGroups(
        d, QStringLiteral("T"),
        [&looked](const QString& code, QString& name) {
            looked.push_back(code);
            name = QStringLiteral("Name ") + code;
            return true;
        },
        report, database));
    // Groups: root, Application, "" (empty name), Modified, A1, a1, A2.
    EXPECT_EQ(d.Group_Count(), 7);
    // Each code is looked up once, the first time it is met. "a1" and "A1" count as different
    // codes.
    EXPECT_EQ(looked, (std::vector<QString>{"A1", "a1", "A2"}));
    // Groups are root 1, Application 2, the empty-named category 3, Modified 4, A1 5, a1 6 and A2
    // 7. A1-02 follows a1-01 but still returns to sub-group 5.
    EXPECT_EQ(d.Parameters[3].TreeSubGroupIndex, 5) << "A1 met again joins its own sub-group";
    EXPECT_EQ(d.Parameters[2].TreeSubGroupIndex, 6);
    // b1 finds no category group (its category has no name): it stays with the group before it.
    EXPECT_EQ(d.Parameters[4].TreeSubGroupIndex, 5);
    // A2-00 gets sub-group 7 under the Application group, 2.
    EXPECT_EQ(d.Parameters[5].TreeSubGroupIndex, 7);
    EXPECT_EQ(d.Parameters[5].TreeGroupIndex, 2);
    EXPECT_TRUE(report.IsEmpty());
}

TEST(ParameterGroups, WithoutRoomForItsSubGroupAParameterIsShownInItsCategory)
{
    RecordingProgress progress;
    ScriptedPrompter prompter;
    DriveDatabase database(ProgramFolders{}, prompter);
    database.SetDDBProgress(&progress);
    Drive_Prm_Array d;
    // One category and 310 codes: the root, the category, "Modified Parameters" and 297 sub-groups
    // fill the list.
    for (int i = 0; i < 310; ++i)
        GroupParameter(d, "A1-00", 1, "Application").Group_Digit = QChar(0x100 + i);
    LoadReport report;
    ASSERT_TRUE(BuildParameterGroups(
        d, QStringLiteral("T"), [](const QString&, QString&) { return true; }, report, database));
    // Group building stops at 300 groups: the root, the category, Modified and 297 sub-groups.
    EXPECT_EQ(d.Group_Count(), 300);
    // Parameter 297 takes the last free place, group 300.
    EXPECT_EQ(d.Parameters[297].TreeSubGroupIndex, 300);
    // From parameter 298 on, there is no sub-group, so the parameter sits in its category group 2,
    // whose parent is the root, 1.
    EXPECT_EQ(d.Parameters[298].TreeSubGroupIndex, 2);
    EXPECT_EQ(d.Parameters[298].TreeGroupIndex, 1);
    EXPECT_EQ(report.Text(), QStringLiteral("Some drive data could not be loaded:\n"
                                            "More than 100 sub-group codes; the rest were skipped.\n"
                                            "More than 300 parameter groups; the rest were skipped."));
}

TEST_F(DriveDataLoader, WithTheProgramsScriptsThePhasesBringTheRecordInLine)
{
    ASSERT_TRUE(OpenFixture());
    Select(1, QStringLiteral("AX"), 102, 2, 1, 2); // model kVAval 2, V/f, "Region B"
    // The overload without a loader argument runs the program's own loader and scripts.
    ASSERT_TRUE(PrepareDriveData(d(), true, db(), prompter));
    // Progress is hidden again once preparation ends.
    EXPECT_FALSE(progress.visible);
    // Phase 1: "Region B" sets b1-01; phase 2: V/f hides C6-01; phase 3: model 2's ranges of E2-01.
    const PRM_Rec& b101 = d().Parameters[IndexOf(QStringLiteral("b1-01"))];
    EXPECT_EQ(b101.DEF.Committed, 1);
    EXPECT_EQ(b101.Drive_Value, 1);
    EXPECT_EQ(d().Parameters[IndexOf(QStringLiteral("A1-03"))].DEF.Committed, 1);
    EXPECT_EQ(d().Parameters[IndexOf(QStringLiteral("C6-01"))].DISP.Committed, 0);
    const PRM_Rec& e201 = d().Parameters[IndexOf(QStringLiteral("E2-01"))];
    EXPECT_EQ(e201.DEF.Committed, 35);
    EXPECT_EQ(e201.MAX.Committed, 50);
    EXPECT_EQ(e201.MIN.Committed, 10) << "a NULL minimum leaves it as it was";
    EXPECT_EQ(e201.Drive_Value, 35);
    EXPECT_EQ(e201.Compare_Value, 35);
    // No parameter keeps a working value that differs from its committed one.
    for (PRM_Rec& p : d().Parameters)
        EXPECT_FALSE(p.AnyDiffers()) << p.Constant.toStdString() << " keeps a pending working value";
    EXPECT_TRUE(std::find(progress.statusTexts.begin(), progress.statusTexts.end(),
                          QStringLiteral("Please wait initializing program for use with the AX-Series...")) !=
                progress.statusTexts.end());

    // A change of model afterwards runs the same script for the new entry.
    ASSERT_TRUE(ChangeDriveModel(d(), 1, db().Catalogue, db().RecordServices()));
    EXPECT_EQ(d().Model_Index, 1);
    EXPECT_EQ(d().Parameters[IndexOf(QStringLiteral("E2-01"))].DEF.Committed, 19);
    EXPECT_EQ(d().Parameters[IndexOf(QStringLiteral("E2-01"))].MAX.Committed, 30);
}
