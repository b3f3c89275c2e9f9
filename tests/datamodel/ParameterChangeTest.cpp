#include "ValueFixture.h"

#include "datamodel/ParameterChange.h"
#include "datamodel/ParameterValue.h"
#include "support/ScriptedPrompter.h"

namespace {

// What a script does to another parameter: set a working value and mark the parameter.
void scriptSet(PRM_Rec& p, TScriptableInteger PRM_Data::*attr, int value)
{
    (p.*attr).Set(0, value);
    p.Script_Changed = true;
}

} // namespace

class ParameterChangeTest : public ValueFixture
{
protected:
    void SetUp() override
    {
        ValueFixture::SetUp();
        edited = &addParameter(QStringLiteral("A1-01"));
        related = &addParameter(QStringLiteral("B1-01"));
        second = &addParameter(QStringLiteral("B1-02"));
        edited->Has_Script = true;
        edited->VAL.Initialise(10);
        edited->PREVAL.Initialise(3);
        related->VAL.Initialise(100);
        second->VAL.Initialise(200);
        index = indexOf(*edited);
    }
    void onScript(std::function<int(Drive_Prm_Array&)> script) { engine.scripts[index] = std::move(script); }
    bool apply(int value, int flags) { return ApplyParameterChange(record(), index, value, flags, QStringLiteral("status")); }

    PRM_Rec* edited = nullptr;
    PRM_Rec* related = nullptr;
    PRM_Rec* second = nullptr;
    int index = 0;
};

TEST_F(ParameterChangeTest, AcceptedChangeCommitsEverythingTheScriptChanged)
{
    onScript([&](Drive_Prm_Array&) {
        scriptSet(*related, &PRM_Data::VAL, 150);
        scriptSet(*related, &PRM_Data::MAX, 900);
        scriptSet(*second, &PRM_Data::DISP, 0);
        return 0;
    });
    EXPECT_TRUE(apply(20, ApplyAskUser | ApplyShowProgress | ApplyMarkChange));
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(edited->VAL.Committed, 20);
    EXPECT_EQ(edited->PREVAL.Committed, 10);
    EXPECT_TRUE(edited->VAL.Changed);
    EXPECT_TRUE(edited->PREVAL.Changed);
    EXPECT_EQ(related->VAL.Committed, 150);
    EXPECT_EQ(related->MAX.Committed, 900);
    EXPECT_TRUE(related->VAL.Changed);
    EXPECT_EQ(second->DISP.Committed, 0);
    for (const PRM_Rec& p : record().Parameters) {
        EXPECT_FALSE(p.Script_Changed);
        EXPECT_FALSE(const_cast<PRM_Rec&>(p).AnyDiffers());
    }
}

TEST_F(ParameterChangeTest, ChangesOfHiddenParametersOrRangesAreNotAsked)
{
    related->In_Groups = false;
    onScript([&](Drive_Prm_Array&) {
        scriptSet(*related, &PRM_Data::VAL, 150);
        scriptSet(*second, &PRM_Data::MIN, -5);
        return 0;
    });
    EXPECT_TRUE(apply(20, ApplyAskUser | ApplyShowProgress | ApplyMarkChange));
    EXPECT_TRUE(dialog.shown.empty());
    EXPECT_TRUE(ScriptChanges.Rows.empty());
    EXPECT_EQ(related->VAL.Committed, 150);
    EXPECT_EQ(second->MIN.Committed, -5);
}

TEST_F(ParameterChangeTest, CancelLeavesTheRecordAsItWas)
{
    related->ControlDisp = QStringLiteral("1111");
    second->Selection.Any_Value_Allowed = false;
    onScript([&](Drive_Prm_Array&) {
        scriptSet(*related, &PRM_Data::VAL, 150);
        scriptSet(*second, &PRM_Data::VAL, 250);
        related->ControlDisp = QStringLiteral("0000"); // ACCESS writes at once
        return 0;
    });
    dialog.accept = false;
    EXPECT_FALSE(apply(20, ApplyAskUser | ApplyShowProgress | ApplyMarkChange));
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(dialog.shown[0].size(), 2u);
    EXPECT_EQ(edited->VAL.Committed, 10);
    EXPECT_EQ(edited->VAL.Working, 10);
    EXPECT_EQ(edited->PREVAL.Committed, 3);
    EXPECT_FALSE(edited->VAL.Changed);
    EXPECT_EQ(related->VAL.Working, 100);
    EXPECT_EQ(second->VAL.Working, 200);
    EXPECT_FALSE(related->VAL.Changed);
    EXPECT_EQ(related->ControlDisp, QStringLiteral("1111"));
    EXPECT_FALSE(related->Script_Changed);
}

TEST_F(ParameterChangeTest, ScriptErrorRollsBackChangesMadeEarlierInTheRun)
{
    onScript([&](Drive_Prm_Array&) {
        scriptSet(*related, &PRM_Data::MIN, 50);
        scriptSet(*related, &PRM_Data::MAX, 60);
        related->ControlDisp = QStringLiteral("0");
        return 0x25000017; // a dependent script failed after these changes
    });
    EXPECT_FALSE(apply(20, ApplyAskUser | ApplyShowProgress | ApplyMarkChange));
    EXPECT_TRUE(dialog.shown.empty());
    EXPECT_EQ(related->MIN.Working, 0);
    EXPECT_EQ(related->MAX.Working, 1000);
    EXPECT_EQ(related->ControlDisp, QStringLiteral("1111"));
    EXPECT_EQ(edited->VAL.Committed, 10);
    EXPECT_EQ(edited->PREVAL.Committed, 3);
    EXPECT_FALSE(window.visible);
}

TEST_F(ParameterChangeTest, ChangeMarksFollowTheCommittedValue)
{
    EXPECT_TRUE(apply(20, ApplyShowProgress | ApplyMarkChange));
    EXPECT_TRUE(edited->VAL.Changed);

    // The script puts the value back: the value did not change, so the drive is not modified.
    PRM_Rec& fresh = addParameter(QStringLiteral("C1-01"));
    fresh.Has_Script = true;
    fresh.VAL.Initialise(5);
    engine.scripts[indexOf(fresh)] = [&](Drive_Prm_Array&) {
        scriptSet(fresh, &PRM_Data::VAL, 5);
        return 0;
    };
    ClearDriveModified();
    EXPECT_EQ(SetParameterValue(record(), indexOf(fresh), 6, false), SetOk);
    EXPECT_EQ(fresh.VAL.Committed, 5);
    EXPECT_TRUE(fresh.PREVAL.Changed);
    EXPECT_FALSE(record().Drive_Modified);

    // Without the mark flag (loader phases) nothing is marked.
    PRM_Rec& loaded = addParameter(QStringLiteral("C1-02"));
    EXPECT_TRUE(ApplyParameterChange(record(), indexOf(loaded), 9, ApplyShowProgress, {}));
    EXPECT_EQ(loaded.VAL.Committed, 9);
    EXPECT_FALSE(loaded.VAL.Changed);
}

TEST_F(ParameterChangeTest, NotLoadedIndex)
{
    EXPECT_FALSE(ApplyParameterChange(record(), 0, 1, 7, {}));
    EXPECT_FALSE(ApplyParameterChange(record(), 4, 1, 7, {}));
    EXPECT_EQ(window.shows, 0);
}

TEST_F(ParameterChangeTest, ChangeListRowsShowBothSettings)
{
    addUnit(3, QStringLiteral("Hz"), QStringLiteral("Hertz"), 0.1, 1);
    addUnit(4, QStringLiteral("rpm"), QStringLiteral("rev/min"), 1, 0);
    related->UNITID.Initialise(3);
    related->UnitName.Initialise(QStringLiteral("Hz"));
    related->UnitCoef.Initialise(0.1);
    related->UnitDigit.Initialise(1);
    setEntries(*second, {{QStringLiteral("Off"), 200}, {QStringLiteral("On"), 201}});
    onScript([&](Drive_Prm_Array&) {
        scriptSet(*related, &PRM_Data::UNITID, 4);
        scriptSet(*related, &PRM_Data::VAL, 1500);
        scriptSet(*second, &PRM_Data::VAL, 201);
        return 0;
    });
    EXPECT_TRUE(apply(20, ApplyAskUser | ApplyShowProgress | ApplyMarkChange));
    ASSERT_EQ(dialog.shown.size(), 1u);
    const std::vector<ChangeListRow>& rows = dialog.shown[0];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].No, QStringLiteral("B1-01"));
    EXPECT_EQ(rows[0].Parameter, QStringLiteral("Name of B1-01"));
    EXPECT_EQ(rows[0].ProgramSetting, QStringLiteral("10.0 Hz"));
    EXPECT_EQ(rows[0].NewSetting, QStringLiteral("1500 rpm"));
    EXPECT_EQ(rows[0].ParameterIndex, indexOf(*related));
    EXPECT_EQ(rows[1].ProgramSetting, QStringLiteral("200"));
    EXPECT_EQ(rows[1].InfoProgram, QStringLiteral("Off"));
    EXPECT_EQ(rows[1].InfoNew, QStringLiteral("On"));
    // The unit came with the accepted change.
    EXPECT_EQ(related->UnitName.Committed, QStringLiteral("rpm"));
    EXPECT_EQ(related->Unit.Committed, QStringLiteral("rev/min"));
    EXPECT_DOUBLE_EQ(related->UnitCoef.Committed, 1.0);
}

// A loader that fills the working list from a fixed table, as the database reload does: the old
// entries are cleared and the new ones written into the working halves.
class ParameterChangeSelectionTest : public ParameterChangeTest
{
protected:
    void SetUp() override
    {
        ParameterChangeTest::SetUp();
        related->SELECTID.Initialise(1);
        setEntries(*related, {{QStringLiteral("A"), 100}, {QStringLiteral("B"), 101}});
        engine.loadSelection = [this](Drive_Prm_Array& r, int i, int which) {
            if (failLoad)
                return SelectionReload::DatabaseError;
            SelectionPrm& s = r.Parameters[i].Selection;
            for (int e = 1; e <= s.Entry_Count.Get(which); ++e) {
                s.Entry_Name(e).Set(which, QString());
                s.Entry_Value(e).Set(which, 0);
            }
            s.Any_Value_Allowed = true;
            for (int e = 1; e <= 3; ++e) {
                s.Entry_Name(e).Set(which, QStringLiteral("N%1").arg(e));
                s.Entry_Value(e).Set(which, 100 + e);
                s.Entry_ControlDisp(e).Set(which, QStringLiteral("1"));
            }
            s.Entry_Count.Set(which, 3);
            return SelectionReload::Loaded;
        };
        onScript([&](Drive_Prm_Array&) {
            scriptSet(*related, &PRM_Data::SELECTID, 2);
            scriptSet(*related, &PRM_Data::VAL, 103);
            return 0;
        });
    }
    bool failLoad = false;
};

TEST_F(ParameterChangeSelectionTest, RefusedChangeRestoresTheWholeSelectionList)
{
    dialog.accept = false;
    EXPECT_FALSE(apply(20, ApplyAskUser | ApplyShowProgress | ApplyMarkChange));
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(dialog.shown[0][0].InfoNew, QStringLiteral("N3"));
    const SelectionPrm& s = related->Selection;
    EXPECT_FALSE(s.Any_Value_Allowed);
    EXPECT_EQ(s.Entry_Count.Working, 2);
    EXPECT_EQ(s.Entry_Name(1).Working, QStringLiteral("A"));
    EXPECT_EQ(s.Entry_Value(2).Working, 101);
    EXPECT_EQ(s.Entry_Name(3).Working, s.Entry_Name(3).Committed);
    EXPECT_FALSE(s.AnyDiffers());
    EXPECT_EQ(related->SELECTID.Working, 1);
}

TEST_F(ParameterChangeSelectionTest, AcceptedChangeTakesTheNewList)
{
    EXPECT_TRUE(apply(20, ApplyAskUser | ApplyShowProgress | ApplyMarkChange));
    const SelectionPrm& s = related->Selection;
    EXPECT_TRUE(s.Any_Value_Allowed);
    EXPECT_EQ(s.Entry_Count.Committed, 3);
    EXPECT_EQ(s.Entry_Name(3).Committed, QStringLiteral("N3"));
    EXPECT_EQ(related->VAL.Committed, 103);
}

TEST_F(ParameterChangeSelectionTest, DatabaseErrorRollsBackAndReportsOnce)
{
    ScriptedPrompter prompter;
    prompter.allowUnqueuedOk = true;
    AppPrompterGuard guard(prompter);
    failLoad = true;
    EXPECT_FALSE(apply(20, ApplyAskUser | ApplyShowProgress | ApplyMarkChange));
    EXPECT_EQ(prompter.texts(), std::vector<QString>{QStringLiteral("Database unavailable!")});
    EXPECT_TRUE(dialog.shown.empty());
    EXPECT_EQ(related->VAL.Working, 100);
    EXPECT_EQ(related->SELECTID.Working, 1);
    EXPECT_EQ(edited->VAL.Committed, 10);
    EXPECT_FALSE(related->Script_Changed);
}

TEST_F(ParameterChangeTest, ProgressStepsOnTheStatusWindow)
{
    struct Case
    {
        int steps; // the loader phases' counts, or one from the database
        int scriptTexts;
        int lastPosition;
    };
    const Case cases[] = {{290, 5, 5}, {223, 223, 223}, {364, 400, 364}, {57, 80, 57}, {0, 3, 0}};
    for (const Case& c : cases) {
        window = FakeStatusWindow();
        ScriptChanges.Progress_Steps = c.steps;
        engine.progressCalls = c.scriptTexts;
        onScript([](Drive_Prm_Array&) { return 0; });
        EXPECT_TRUE(ApplyParameterChange(record(), index, edited->VAL.Committed + 1, ApplyShowProgress,
                                         QStringLiteral("Please wait creating drive data...")));
        EXPECT_EQ(window.maximum, c.steps);
        EXPECT_EQ(ScriptChanges.Progress_Step, c.lastPosition);
        ASSERT_GE(window.positions.size(), 1u);
        EXPECT_EQ(window.positions.back(), 0); // reset when the window is hidden
        if (c.lastPosition > 0) {
            EXPECT_EQ(window.positions[window.positions.size() - 2], c.lastPosition);
        }
        EXPECT_EQ(window.statusTexts.front(), QStringLiteral("Please wait creating drive data..."));
        EXPECT_EQ(window.shows, 1);
        EXPECT_FALSE(window.visible);
        EXPECT_EQ(window.parents, (std::vector<StatusWindow::PopupParent>{
                                      StatusWindow::PopupParent::EditDialogIfVisible,
                                      StatusWindow::PopupParent::MainWindow}));
        EXPECT_EQ(window.pumps, 1);
        EXPECT_TRUE(window.busyAtPump);
    }
}

TEST_F(ParameterChangeTest, EditStatusTextAndAWindowAlreadyShown)
{
    window.visible = true;
    ScriptChanges.Progress_Steps = 10;
    onScript([](Drive_Prm_Array&) { return 0; });
    EXPECT_EQ(SetParameterValue(record(), index, 11, true), SetOk);
    EXPECT_EQ(window.statusTexts, std::vector<QString>{QStringLiteral("Please wait processing A1-01 dependencies...")});
    EXPECT_EQ(window.shows, 0);
    EXPECT_EQ(window.parents, std::vector<StatusWindow::PopupParent>{StatusWindow::PopupParent::MainWindow});
    EXPECT_FALSE(window.visible); // hidden after every call; the loader shows it again

    // Without the progress flag the window is left alone until it is hidden.
    window = FakeStatusWindow();
    EXPECT_TRUE(apply(12, ApplyMarkChange));
    EXPECT_EQ(window.shows, 0);
    EXPECT_TRUE(window.statusTexts.empty());
}

TEST_F(ParameterChangeTest, ProgressStepFillsAnEmptyStatusLabel)
{
    window.visible = true;
    window.status.clear();
    ScriptChanges.Progress_Steps = 3;
    ScriptChanges.Progress_Step = 0;
    ScriptProgressStep(QStringLiteral("ignored"));
    EXPECT_EQ(window.status, QStringLiteral("Please wait processing dependencies..."));
    EXPECT_EQ(window.position, 1);
    window.status = QStringLiteral("kept");
    ScriptProgressStep({});
    EXPECT_EQ(window.status, QStringLiteral("kept"));
    window.visible = false;
    ScriptProgressStep({});
    EXPECT_EQ(ScriptChanges.Progress_Step, 3);
    EXPECT_EQ(window.position, 2);
}

TEST_F(ParameterChangeTest, DialogRunsWhileTheBusyGuardIsHeld)
{
    struct BusyProbe : ChangeConfirmer
    {
        bool busy = false;
        bool ConfirmChanges(const std::vector<ChangeListRow>&) override
        {
            busy = BusyGuard::isBusy();
            return true;
        }
    } probe;
    ScriptChanges.Dialog = &probe;
    onScript([&](Drive_Prm_Array&) {
        scriptSet(*related, &PRM_Data::VAL, 1);
        return 0;
    });
    EXPECT_TRUE(apply(20, ApplyAskUser | ApplyShowProgress | ApplyMarkChange));
    EXPECT_TRUE(probe.busy);
    EXPECT_FALSE(BusyGuard::isBusy());
}
