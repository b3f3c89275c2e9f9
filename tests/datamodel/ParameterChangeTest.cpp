/*
 * Tests ApplyParameterChange. It writes a new value to one parameter, runs that parameter's
 * script, and asks the user to confirm the visible changes the script made to other parameters. It
 * then either commits everything and marks the change or restores the whole record. The fixture
 * gives A1-01 a value of 10 and a previous value of 3, with B1-01 and B1-02 as script targets, and
 * watches the dialog, status window, prompter and database objects held by ValueFixture. The tests
 * cover commit and roll-back, the rows the dialog receives, selection lists reloaded from the
 * database, progress steps on the status window, and the busy guard around the dialog.
 */
#include "datamodel/ParameterChange.h"

#include "ValueFixture.h"
#include "datamodel/ParameterValue.h"
#include "support/ScriptedPrompter.h"

// A1-01 is the parameter changed; its script works on B1-01 and B1-02.
class ParameterChangeTest : public ValueFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first because it provides the record these parameters are added to.
        ValueFixture::SetUp();
        edited = &addParameter(QStringLiteral("A1-01"));
        related = &addParameter(QStringLiteral("B1-01"));
        second = &addParameter(QStringLiteral("B1-02"));
        edited->VAL.Initialise(10);
        edited->PREVAL.Initialise(3);
        related->VAL.Initialise(100);
        second->VAL.Initialise(200);
        index = indexOf(*edited);
    }
    void script(const QStringList& lines) { setScript(*edited, lines); }
    bool apply(int value, int flags)
    {
        // Every call passes the same status text, so tests that need another text call
        // ApplyParameterChange directly.
        return ApplyParameterChange(session, record(), index, value, flags, QStringLiteral("status"));
    }
    static constexpr int AllFlags = ApplyAskUser | ApplyShowProgress | ApplyMarkChange;

    PRM_Rec* edited = nullptr;
    PRM_Rec* related = nullptr;
    PRM_Rec* second = nullptr;
    int index = 0;
};

TEST_F(ParameterChangeTest, AcceptedChangeCommitsEverythingTheScriptChanged)
{
    // The IF sees the new value 20, so both SETs inside it run.
    script({QStringLiteral("IF VAL A1-01.VAL == 20 THEN"), QStringLiteral("SET B1-01.VAL = 150"),
            QStringLiteral("SET B1-01.MAX = 900"), QStringLiteral("ENDIF"),
            QStringLiteral("SET B1-02.DISP = 0")});
    EXPECT_TRUE(apply(20, AllFlags));
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(edited->VAL.Committed, 20);
    // PREVAL takes the old committed value 10, and both values are marked changed.
    EXPECT_EQ(edited->PREVAL.Committed, 10);
    EXPECT_TRUE(edited->VAL.Changed);
    EXPECT_TRUE(edited->PREVAL.Changed);
    EXPECT_EQ(related->VAL.Committed, 150);
    EXPECT_EQ(related->MAX.Committed, 900);
    EXPECT_TRUE(related->VAL.Changed);
    EXPECT_EQ(second->DISP.Committed, 0);
    // After the commit no parameter keeps a script flag or a working value that differs from its
    // committed one.
    for (PRM_Rec& p : record().Parameters) {
        EXPECT_FALSE(p.Script_Changed);
        EXPECT_FALSE(p.AnyDiffers());
    }
}

TEST_F(ParameterChangeTest, ChangesOfHiddenParametersOrRangesAreNotAsked)
{
    related->In_Groups = false;
    script({QStringLiteral("SET B1-01.VAL = 150"), QStringLiteral("SET B1-02.MIN = -5")});
    // A change to a parameter outside the groups and a range-only change make no dialog row. With
    // no rows the dialog is skipped, yet both changes are committed.
    EXPECT_TRUE(apply(20, AllFlags));
    EXPECT_TRUE(dialog.shown.empty());
    EXPECT_TRUE(session.ScriptChanges.Rows.empty());
    EXPECT_EQ(related->VAL.Committed, 150);
    EXPECT_EQ(second->MIN.Committed, -5);
}

TEST_F(ParameterChangeTest, CancelLeavesTheRecordAsItWas)
{
    script({QStringLiteral("SET B1-01.VAL = 150"), QStringLiteral("SET B1-02.VAL = 250"),
            QStringLiteral("ACCESS (B1-01 0000)")});
    dialog.accept = false;
    EXPECT_FALSE(apply(20, AllFlags));
    ASSERT_EQ(dialog.shown.size(), 1u);
    // The two value changes make rows, while the ACCESS line makes none.
    EXPECT_EQ(dialog.shown[0].size(), 2u);
    // Refusing restores every working value, the change flags, PREVAL and the access text
    // rewritten by ACCESS.
    EXPECT_EQ(edited->VAL.Committed, 10);
    EXPECT_EQ(edited->VAL.Working, 10);
    EXPECT_EQ(edited->PREVAL.Committed, 3);
    EXPECT_FALSE(edited->VAL.Changed);
    EXPECT_EQ(related->VAL.Working, 100);
    EXPECT_EQ(second->VAL.Working, 200);
    EXPECT_FALSE(related->VAL.Changed);
    EXPECT_EQ(related->ControlDisp, QStringLiteral("1111"));
    EXPECT_FALSE(related->Script_Changed);

    // Accepted, the access text written by the script stands.
    dialog.accept = true;
    EXPECT_TRUE(apply(20, AllFlags));
    EXPECT_EQ(related->ControlDisp, QStringLiteral("0000"));
}

TEST_F(ParameterChangeTest, ScriptErrorRollsBackChangesMadeEarlierInTheRun)
{
    // B1-02's own script fails when SETDEP runs it as a dependent script.
    setScript(*second, {QStringLiteral("SET Q9-99.VAL = 1")});
    // MIN, MAX and ACCESS have already changed B1-01 when SETDEP fails on B1-02's script.
    script({QStringLiteral("SET B1-01.MIN = 50"), QStringLiteral("SET B1-01.MAX = 60"),
            QStringLiteral("ACCESS (B1-01 0)"), QStringLiteral("SETDEP B1-02.VAL = 5")});
    // The failure skips the dialog, undoes every earlier change of the run, and still hides the
    // window.
    EXPECT_FALSE(apply(20, AllFlags));
    EXPECT_TRUE(dialog.shown.empty());
    EXPECT_EQ(related->MIN.Working, 0);
    EXPECT_EQ(related->MAX.Working, 1000);
    EXPECT_EQ(related->ControlDisp, QStringLiteral("1111"));
    EXPECT_EQ(second->VAL.Working, 200);
    EXPECT_EQ(edited->VAL.Committed, 10);
    EXPECT_EQ(edited->PREVAL.Committed, 3);
    for (PRM_Rec& p : record().Parameters)
        EXPECT_FALSE(p.Script_Changed || p.AnyDiffers()) << p.Constant.toStdString();
    EXPECT_FALSE(window.visible);
}

TEST_F(ParameterChangeTest, ChangeMarksFollowTheCommittedValue)
{
    // Without ApplyAskUser no dialog is asked, but the mark flag still marks the value as changed.
    EXPECT_TRUE(apply(20, ApplyShowProgress | ApplyMarkChange));
    EXPECT_TRUE(edited->VAL.Changed);

    // The script puts the value back: the value did not change, so the drive is not modified.
    PRM_Rec& fresh = addParameter(QStringLiteral("C1-01"));
    fresh.VAL.Initialise(5);
    setScript(fresh, {QStringLiteral("SET C1-01.VAL = 5")});
    // Cleared first so that the check below sees only this call's effect.
    ClearDriveModified(project.Drive_Net);
    // The script puts VAL back to 5, so the committed value is unchanged. PREVAL is still marked,
    // but the drive is not flagged as modified.
    EXPECT_EQ(SetParameterValue(session, record(), indexOf(fresh), 6, false), SetOk);
    EXPECT_EQ(fresh.VAL.Committed, 5);
    EXPECT_TRUE(fresh.PREVAL.Changed);
    EXPECT_FALSE(record().Drive_Modified);

    // Without the mark flag (loader phases) nothing is marked.
    PRM_Rec& loaded = addParameter(QStringLiteral("C1-02"));
    EXPECT_TRUE(ApplyParameterChange(session, record(), indexOf(loaded), 9, ApplyShowProgress, {}));
    EXPECT_EQ(loaded.VAL.Committed, 9);
    // The value is committed without being marked.
    EXPECT_FALSE(loaded.VAL.Changed);
}

TEST_F(ParameterChangeTest, NotLoadedIndex)
{
    // Indices 0 and 4 are not loaded, so the call fails before the window is ever shown.
    EXPECT_FALSE(ApplyParameterChange(session, record(), 0, 1, AllFlags, {}));
    EXPECT_FALSE(ApplyParameterChange(session, record(), 4, 1, AllFlags, {}));
    EXPECT_EQ(window.shows, 0);
}

TEST_F(ParameterChangeTest, ChangeListRowsShowBothSettings)
{
    // The arguments give a unit's id, short name, full name, coefficient and digits, so unit 4
    // scales by 1 with no decimals.
    addUnit(3, QStringLiteral("Hz"), QStringLiteral("Hertz"), 0.1, 1);
    addUnit(4, QStringLiteral("rpm"), QStringLiteral("rev/min"), 1, 0);
    related->UNITID.Initialise(3);
    related->UnitName.Initialise(QStringLiteral("Hz"));
    related->UnitCoef.Initialise(0.1);
    related->UnitDigit.Initialise(1);
    related->MAX.Initialise(5000);
    setEntries(*second, {{QStringLiteral("Off"), 200}, {QStringLiteral("On"), 201}});
    script({QStringLiteral("SET B1-01.UNITID = 4"), QStringLiteral("SET B1-01.VAL = 1500"),
            QStringLiteral("SET B1-02.VAL = 201")});
    EXPECT_TRUE(apply(20, AllFlags));
    ASSERT_EQ(dialog.shown.size(), 1u);
    const std::vector<ChangeListRow>& rows = dialog.shown[0];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].No, QStringLiteral("B1-01"));
    EXPECT_EQ(rows[0].Parameter, QStringLiteral("Name of B1-01"));
    // The old setting is shown in the old unit, 100 at a coefficient of 0.1 giving "10.0 Hz", and
    // the new one in the unit the script set.
    EXPECT_EQ(rows[0].ProgramSetting, QStringLiteral("10.0 Hz"));
    EXPECT_EQ(rows[0].NewSetting, QStringLiteral("1500 rpm"));
    EXPECT_EQ(rows[0].ParameterIndex, indexOf(*related));
    // A selection row shows raw values and puts the entry names in the info columns.
    EXPECT_EQ(rows[1].ProgramSetting, QStringLiteral("200"));
    EXPECT_EQ(rows[1].InfoProgram, QStringLiteral("Off"));
    EXPECT_EQ(rows[1].InfoNew, QStringLiteral("On"));
    // The unit came with the accepted change.
    EXPECT_EQ(related->UnitName.Committed, QStringLiteral("rpm"));
    // The full unit name and the coefficient come from the unit record as well.
    EXPECT_EQ(related->Unit.Committed, QStringLiteral("rev/min"));
    EXPECT_DOUBLE_EQ(related->UnitCoef.Committed, 1.0);
}

// The script moves B1-01 to another selection list, which is reloaded from the database.
class ParameterChangeSelectionTest : public ParameterChangeTest
{
protected:
    void SetUp() override
    {
        ParameterChangeTest::SetUp();
        // B1-01 starts on list 1 with two entries, and the script switches it to list 2.
        related->SELECTID.Initialise(1);
        setEntries(*related, {{QStringLiteral("A"), 100}, {QStringLiteral("B"), 101}});
        // The fourth row does not become an entry, because three are counted after acceptance, and
        // it turns on Any_Value_Allowed.
        database.selectRows[2] = {{QStringLiteral("101"), 0, QStringLiteral("N1"), QStringLiteral("1")},
                                  {QStringLiteral("102"), 0, QStringLiteral("N2"), QStringLiteral("1")},
                                  {QStringLiteral("103"), 0, QStringLiteral("N3"), QStringLiteral("1")},
                                  {QStringLiteral("0"), 200, QStringLiteral("Any"), QStringLiteral("1")}};
        script({QStringLiteral("SET B1-01.SELECTID = 2"), QStringLiteral("SET B1-01.VAL = 103")});
    }
};

TEST_F(ParameterChangeSelectionTest, RefusedChangeRestoresTheWholeSelectionList)
{
    dialog.accept = false;
    EXPECT_FALSE(apply(20, AllFlags));
    ASSERT_EQ(dialog.shown.size(), 1u);
    // The new info is looked up in the reloaded list, where 103 is "N3", and the old info in the
    // original one, where 100 is "A".
    EXPECT_EQ(dialog.shown[0][0].InfoNew, QStringLiteral("N3"));
    EXPECT_EQ(dialog.shown[0][0].InfoProgram, QStringLiteral("A"));
    const SelectionPrm& s = related->Selection;
    EXPECT_FALSE(s.Any_Value_Allowed);
    EXPECT_EQ(s.Entry_Count.Working, 2);
    EXPECT_EQ(s.Entry_Name(1).Working, QStringLiteral("A"));
    EXPECT_EQ(s.Entry_Value(2).Working, 101);
    // Entry count, names, values and the any-value flag all return to list 1, and no part of the
    // selection differs from its committed state.
    EXPECT_FALSE(s.AnyDiffers());
    EXPECT_EQ(related->SELECTID.Working, 1);
}

TEST_F(ParameterChangeSelectionTest, AcceptedChangeTakesTheNewList)
{
    EXPECT_TRUE(apply(20, AllFlags));
    const SelectionPrm& s = related->Selection;
    EXPECT_TRUE(s.Any_Value_Allowed);
    EXPECT_EQ(s.Entry_Count.Committed, 3);
    EXPECT_EQ(s.Entry_Name(3).Committed, QStringLiteral("N3"));
    EXPECT_EQ(related->VAL.Committed, 103);
}

TEST_F(ParameterChangeSelectionTest, DatabaseErrorRollsBackAndReportsOnce)
{
    database.fail = true;
    // The failed load rolls back B1-01 and A1-01 and skips the dialog.
    EXPECT_FALSE(apply(20, AllFlags));
    // The failure is reported once.
    EXPECT_EQ(prompter.texts(), std::vector<QString>{QStringLiteral("Database unavailable!")});
    EXPECT_TRUE(dialog.shown.empty());
    EXPECT_EQ(related->VAL.Working, 100);
    EXPECT_EQ(related->SELECTID.Working, 1);
    EXPECT_EQ(edited->VAL.Committed, 10);
    EXPECT_FALSE(related->Script_Changed);
}

TEST_F(ParameterChangeTest, ProgressStepsOnTheStatusWindow)
{
    // B1-02's one-line script is a title only: each CALL of it starts one more script text.
    setScript(*second, {});
    struct Case
    {
        int steps; // the loader phases' counts, or one from the database
        int scriptTexts;
        int lastPosition;
    };
    // The window's maximum is the step count, and the last position is the smaller of steps and
    // script texts, so 364 steps with 400 texts stop at 364.
    const Case cases[] = {{290, 5, 5}, {223, 223, 223}, {364, 400, 364}, {57, 80, 57}, {0, 3, 0}};
    for (const Case& c : cases) {
        // A fresh window per case keeps counts such as shows and pumps from adding up.
        window = FakeStatusWindow();
        session.ScriptChanges.Progress_Steps = c.steps;
        QStringList lines;
        // The loop starts at 1 because A1-01's own script is one of the counted texts.
        for (int i = 1; i < c.scriptTexts; ++i)
            lines << QStringLiteral("CALL B1-02");
        script(lines);
        EXPECT_TRUE(ApplyParameterChange(session, record(), index, edited->VAL.Committed + 1,
                                         ApplyShowProgress,
                                         QStringLiteral("Please wait creating drive data...")));
        EXPECT_EQ(window.maximum, c.steps);
        EXPECT_EQ(session.ScriptChanges.Progress_Step, c.lastPosition);
        ASSERT_GE(window.positions.size(), 1u);
        EXPECT_EQ(window.positions.back(), 0); // reset when the window is hidden
        if (c.lastPosition > 0) {
            ASSERT_GE(window.positions.size(), 2u);
            EXPECT_EQ(window.positions[window.positions.size() - 2], c.lastPosition);
        }
        EXPECT_EQ(window.statusTexts.front(), QStringLiteral("Please wait creating drive data..."));
        EXPECT_EQ(window.shows, 1);
        EXPECT_FALSE(window.visible);
        // The popup is parented first to the edit dialog if it is visible and then to the main
        // window.
        EXPECT_EQ(window.parents,
                  (std::vector<StatusWindow::PopupParent>{StatusWindow::PopupParent::EditDialogIfVisible,
                                                          StatusWindow::PopupParent::MainWindow}));
        EXPECT_EQ(window.pumps, 1);
        // Events are pumped once, while the busy guard is still held.
        EXPECT_TRUE(window.busyAtPump);
    }
}

TEST_F(ParameterChangeTest, EditStatusTextAndAWindowAlreadyShown)
{
    window.visible = true;
    session.ScriptChanges.Progress_Steps = 10;
    script({});
    // The edit form of SetParameterValue names the parameter in the status text. The window is
    // already visible, so it is not shown again and is only re-parented to the main window.
    EXPECT_EQ(SetParameterValue(session, record(), index, 11, true), SetOk);
    EXPECT_EQ(window.statusTexts,
              std::vector<QString>{QStringLiteral("Please wait processing A1-01 dependencies...")});
    EXPECT_EQ(window.shows, 0);
    EXPECT_EQ(window.parents, std::vector<StatusWindow::PopupParent>{StatusWindow::PopupParent::MainWindow});
    EXPECT_FALSE(window.visible); // hidden after every call; the loader shows it again

    // Without the progress flag the window is not shown, only hidden.
    window = FakeStatusWindow();
    // Without ApplyShowProgress no status text is written and the window is not shown, but events
    // are still pumped once.
    EXPECT_TRUE(apply(12, ApplyMarkChange));
    EXPECT_EQ(window.shows, 0);
    EXPECT_TRUE(window.statusTexts.empty());
    EXPECT_EQ(window.pumps, 1);
}

TEST_F(ParameterChangeTest, ProgressStepFillsAnEmptyStatusLabel)
{
    window.visible = true;
    window.status.clear();
    session.ScriptChanges.Progress_Steps = 3;
    session.ScriptChanges.Progress_Step = 0;
    // An empty label on a visible window gets the default text, and the position moves from 0 to
    // 1.
    ScriptProgressStep(session.ScriptChanges);
    EXPECT_EQ(window.status, QStringLiteral("Please wait processing dependencies..."));
    EXPECT_EQ(window.position, 1);
    window.status = QStringLiteral("kept");
    // A label that already has text is kept.
    ScriptProgressStep(session.ScriptChanges);
    EXPECT_EQ(window.status, QStringLiteral("kept"));
    window.visible = false;
    // On a hidden window the step count still advances to 3, but the position stays at 2.
    ScriptProgressStep(session.ScriptChanges);
    EXPECT_EQ(session.ScriptChanges.Progress_Step, 3);
    EXPECT_EQ(window.position, 2);
}

TEST_F(ParameterChangeTest, DialogRunsWhileTheBusyGuardIsHeld)
{
    struct BusyProbe : ChangeConfirmer
    {
        bool busy = false;
        bool ConfirmChanges(const std::vector<ChangeListRow>&) override
        {
            // The probe reads the guard while the dialog is being shown.
            busy = BusyGuard::isBusy();
            return true;
        }
    } probe;
    session.ScriptChanges.Dialog = &probe;
    script({QStringLiteral("SET B1-01.VAL = 1")});
    EXPECT_TRUE(apply(20, AllFlags));
    EXPECT_TRUE(probe.busy);
    // The guard is released once ApplyParameterChange returns.
    EXPECT_FALSE(BusyGuard::isBusy());
}
