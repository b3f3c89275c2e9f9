/*
 * Tests ChangeInitMode, ChangeControlMethod, ChangeDriveModel and UpdateMonitorRange on record 1
 * of a project, against a catalogue with one series. For a new index, each change takes that
 * entry's value from the series. It writes the value into the VAL of the parameter tied to the
 * setting, then passes it to DriveRecordServices::ApplyParameterChange with a step count and
 * status text. ScriptedServices records those calls and returns a result the test picks. The tests
 * check that a same, bad or unmapped index runs nothing, and that a failed apply puts the index
 * and values back.
 */
#include "datamodel/DriveIdentityScripts.h"

#include "datamodel/DriveRecordServices.h"
#include "datamodel/MonitorRange.h"
#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// Records each change applied; the script's result is set by the test.
class ScriptedServices : public DriveRecordServices
{
public:
    bool ApplyParameterUnit(Drive_Prm_Array&, int, int) override { return true; }
    bool LoadSelectionList(Drive_Prm_Array&, int, int, Prompter&) override { return true; }
    void RebuildUserParameterList(Drive_Prm_Array&) override { ++rebuilds; }
    // Each call records the value passed, the steps, the text and the parameter's committed VAL at
    // that moment, which shows whether VAL was set before applying.
    bool ApplyParameterChange(Drive_Prm_Array& d, int index, int newValue, int progressSteps,
                              const QString& statusText) override
    {
        PRM_Rec& p = d.Parameters[index];
        seen.push_back({newValue, progressSteps, statusText, p.VAL.Committed});
        p.PREVAL.Initialise(7777); // what applying leaves behind, to be undone on failure
        return result;
    }

    struct Call
    {
        int value;
        int steps;
        QString status;
        int valueWhenApplied;
    };
    std::vector<Call> seen;
    bool result = true;
    int rebuilds = 0;
};

class DriveIdentityScripts : public ::testing::Test
{
protected:
    // The series has two init modes (VerMin 0, 1), three control methods (DataValue 0, 2, 3) and
    // three models (kVAval 1, 2, 4). All three indices start at 1.
    void SetUp() override
    {
        Drive_Series_Rec& s = *catalogue.Series_List.add();
        s.SeriesName = QStringLiteral("AX");
        for (int v : {0, 1})
            s.Init_Modes.add()->VerMin = v;
        for (int v : {0, 2, 3})
            s.Control_Methods.add()->DataValue = v;
        for (int v : {1, 2, 4})
            s.Models.add()->kVAval = v;
        d().Series_Index = 1;
        d().Init_Mode_Index = 1;
        d().Control_Method_Index = 1;
        d().Model_Index = 1;
        // Every parameter starts with VAL 0 and PREVAL 5, the values a failed change must restore.
        for (int fixedId : {6, 1, 7}) {
            PRM_Rec& p = *d().Parameters.add();
            p.fixed_id = fixedId;
            p.VAL.Initialise(0);
            p.PREVAL.Initialise(5);
        }
        // Ties the init mode, control method and model to parameters 1, 2 and 3, as the cases
        // below expect.
        d().SetSpecialParameter(6, 1);
        d().SetSpecialParameter(1, 2);
        d().SetSpecialParameter(7, 3);
    }
    Drive_Prm_Array& d() { return project.record(1); }
    Drive_Series_Rec& s() { return catalogue.Series_List[1]; }

    Project project;
    SeriesCatalogue catalogue;
    ScriptedServices services;
};

} // namespace

TEST_F(DriveIdentityScripts, AChangeAppliesTheEntryValueWithItsStepsAndText)
{
    struct Case
    {
        // Each case names the change function, the target index, the member pointer of the index
        // field it must set, the parameter expected to receive the value, and the expected steps
        // and text.
        bool (*change)(Drive_Prm_Array&, int, const SeriesCatalogue&, DriveRecordServices&);
        int index;
        int Drive_Prm_Array::*field;
        int parameter;
        int value;
        int steps;
        const char* status;
    } cases[] = {
        {ChangeInitMode, 2, &Drive_Prm_Array::Init_Mode_Index, 1, 1, 290,
         "Please wait initialization mode dependencies..."},
        {ChangeControlMethod, 3, &Drive_Prm_Array::Control_Method_Index, 2, 3, 223,
         "Please wait processing control mode dependencies..."},
        {ChangeDriveModel, 3, &Drive_Prm_Array::Model_Index, 3, 4, 364,
         "Please wait processing KVA selection dependencies..."},
    };
    // Example: ChangeControlMethod to index 3 takes DataValue 3, writes it to parameter 2 and
    // applies it with 223 steps.
    for (const Case& c : cases) {
        services.seen.clear();
        EXPECT_TRUE(c.change(d(), c.index, catalogue, services));
        EXPECT_EQ(d().*c.field, c.index);
        ASSERT_EQ(services.seen.size(), 1u);
        EXPECT_EQ(services.seen[0].value, c.value);
        EXPECT_EQ(services.seen[0].valueWhenApplied, c.value) << "VAL is initialised first";
        EXPECT_EQ(services.seen[0].steps, c.steps);
        EXPECT_EQ(services.seen[0].status, QString::fromLatin1(c.status));
        EXPECT_EQ(d().Parameters[c.parameter].VAL.Committed, c.value);
    }
    EXPECT_EQ(services.rebuilds, 1) << "only the control method rebuilds the user list";

    // The series' own counts replace the fixed ones.
    s().NOC_ModelKVAScript_Status = 500;
    services.seen.clear();
    EXPECT_TRUE(ChangeDriveModel(d(), 2, catalogue, services));
    EXPECT_EQ(services.seen.at(0).steps, 500);
}

TEST_F(DriveIdentityScripts, SameIndexBadIndexOrMissingParameterRunNothing)
{
    // Index 1 is already selected, so the call succeeds without applying or rebuilding.
    EXPECT_TRUE(ChangeControlMethod(d(), 1, catalogue, services));
    EXPECT_TRUE(services.seen.empty());
    EXPECT_EQ(services.rebuilds, 0);

    // 0 and -1 lie below the lists, and 4 lies beyond both the two init modes and the three
    // control methods.
    for (int bad : {0, 4, -1}) {
        EXPECT_FALSE(ChangeControlMethod(d(), bad, catalogue, services)) << bad;
        EXPECT_FALSE(ChangeInitMode(d(), bad, catalogue, services)) << bad;
    }
    EXPECT_EQ(d().Control_Method_Index, 1);

    // With the model's special parameter unset, the change fails and Model_Index stays 1.
    d().SetSpecialParameter(7, -1); // no model parameter
    EXPECT_FALSE(ChangeDriveModel(d(), 2, catalogue, services));
    EXPECT_EQ(d().Model_Index, 1);
    EXPECT_TRUE(services.seen.empty());
}

TEST_F(DriveIdentityScripts, AFailedScriptRestoresIndexAndValues)
{
    // The stub returns false after setting PREVAL to 7777. Committed and working VAL must go back
    // to 0, and PREVAL back to 5.
    services.result = false;
    EXPECT_FALSE(ChangeControlMethod(d(), 2, catalogue, services));
    EXPECT_EQ(d().Control_Method_Index, 1);
    EXPECT_EQ(d().Parameters[2].VAL.Committed, 0);
    EXPECT_EQ(d().Parameters[2].VAL.Working, 0);
    EXPECT_EQ(d().Parameters[2].PREVAL.Committed, 5);
    EXPECT_EQ(services.rebuilds, 1) << "the user list is rebuilt whatever the outcome";
}

namespace {

// Adds a parameter with the given range, value and coefficient, and with the unit fields a monitor
// copies when it takes this parameter's unit.
PRM_Rec& AddParameter(Drive_Prm_Array& d, int id, int min, int max, int val, double coef)
{
    PRM_Rec& p = *d.Parameters.add();
    p.ParameterID = id;
    p.MIN.Initialise(min);
    p.MAX.Initialise(max);
    p.VAL.Initialise(val);
    p.UnitCoef.Initialise(coef);
    p.UNITID.Initialise(2);
    p.UnitName.Initialise(QStringLiteral("Hertz"));
    p.UnitDigit.Initialise(2);
    return p;
}

} // namespace

TEST_F(DriveIdentityScripts, MonitorRangeByDisplayTypeAndTag)
{
    Drive_Prm_Array& rec = d();
    rec.Parameters.clear();
    AddParameter(rec, 10, 100, 40000, 6000, 0.01);            // 1
    AddParameter(rec, 11, -50, 1000, 600, 0.1);               // 2
    AddParameter(rec, 12, INT_MIN, INT_MAX, INT_MAX, 1000.0); // 3

    struct Case
    {
        int prmUnitId;
        int minTag;
        int maxTag;
        int dispType;
        double coef;
        int minRange;
        int maxRange;
        bool unitTaken;
    } cases[] = {
        {10, 0, 0, 10, 0.5, 100, 6000, true}, // the parameter's value is the maximum
        {10, 0, 0, 2, 0.5, 100, 40000, true}, // its maximum
        {99, 0, 0, 2, 0.5, -1, -2, false},    // no such parameter: nothing changes
        {0, 0, 2, 0, 0.01, -1, 6000, false},  // 600 x 0.1 / 0.01
        {0, 0, 2, 0, 0, -1, 1000, false},     // own coefficient 0
        {0, 2, 0, 0, 0.01, -500, -2, false},  // -50 x 0.1 / 0.01
        {0, 2, 0, 0, 0, 0, -2, false},
        {10, 2, 0, 10, 0.01, -500, -2, false},        // tags win over PrmUnitID; the unit stays
        {0, 3, 3, 0, 0.001, INT_MIN, INT_MAX, false}, // clamped to the integer range
    };
    for (const Case& c : cases) {
        rec.Monitors.clear();
        MON_Rec& m = *rec.Monitors.add();
        m.PrmUnitID = c.prmUnitId;
        m.MinTag_Parameter = c.minTag;
        m.MaxTag_Parameter = c.maxTag;
        m.DispType = c.dispType;
        m.UnitCoef.Initialise(c.coef);
        m.MinRange = -1;
        m.MaxRange = -2;
        // The monitor index is 1-based, matching the single monitor just added.
        UpdateMonitorRange(rec, 1);
        EXPECT_EQ(m.MinRange, c.minRange) << c.prmUnitId << ' ' << c.minTag << ' ' << c.maxTag;
        EXPECT_EQ(m.MaxRange, c.maxRange) << c.prmUnitId << ' ' << c.minTag << ' ' << c.maxTag;
        EXPECT_EQ(m.UnitName == QLatin1String("Hertz"), c.unitTaken);
        if (c.unitTaken) {
            EXPECT_EQ(m.UnitID.Committed, 2);
            EXPECT_DOUBLE_EQ(m.UnitCoef.Committed, 0.01);
            EXPECT_EQ(m.UnitDigit.Committed, 2);
        }
    }
    // Index 2 is past the only monitor; the test requires just that the call returns.
    UpdateMonitorRange(d(), 2); // no such monitor
}
