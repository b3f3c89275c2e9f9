/*
 * Runs read-all and compare against a drive that the fixture's connect simulates, and checks what
 * each call leaves behind: the requests sent, the project's values and compare column, the change
 * calls, the announcements to the hooks, the status and progress texts, and the boxes shown.
 * Answers for boxes and error dialogs are queued on the prompter and the error reporter before
 * each call. A few tests also reach the common start that write-all shares, and the busy guard
 * that refuses a second transfer.
 */
#include "TransferFixture.h"
#include "platform/BusyGuard.h"

namespace {

using S = std::vector<std::string>;

class ReadTransfers : public TransferFixture
{};

TEST_F(ReadTransfers, ReadAllFromTheProjectsDriveTakesEveryValue)
{
    // Five parameters at 0x0201 to 0x0205 give 11, 20, 30, 40 and 999, and values() shows each of
    // them taken, 999 included.
    connect(axDrive(0x1234, 100, 4, 0, 0, {11, 20, 30, 40, 999}));
    record().Parameters[5].Compare_Value = 7;

    EXPECT_TRUE(transfers.ReadAllParameters(1, 0));

    // The identifying reads come first, then one read per parameter in register order.
    EXPECT_EQ(requests(), join(identifiedAx(), {"r 0201", "r 0202", "r 0203", "r 0204", "r 0205"}));
    EXPECT_EQ(values(), (std::vector<int>{11, 20, 30, 40, 999}));
    EXPECT_TRUE(record().Parameters[1].Refresh);
    EXPECT_TRUE(record().Drive_Modified);
    EXPECT_EQ(changes.calls, (S{"init 1 1", "control 1 1", "model 1 1"}));
    // The identity stayed as it was: only the values are announced, once for the whole read.
    EXPECT_EQ(hooks.calls, (S{"enable 0", "values 1", "enable 1"}));
    EXPECT_EQ(status.texts,
              (std::vector<QString>{QStringLiteral("Reading parameters from the AX-Series, 4kW")}));
    EXPECT_EQ(status.totals, (std::vector<int>{5}));
    // There are six bar steps for five parameters: 0 before the first read, then one after each
    // read.
    EXPECT_EQ(status.bars, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The status and progress displays are hidden again, and the busy guard is released, once the
    // read returns.
    EXPECT_FALSE(status.visible);
    ASSERT_EQ(scanResults.shown.size(), 1u);
    EXPECT_EQ(scanResults.shown[0], (std::vector<QString>{QStringLiteral("AX-Series"), QStringLiteral("V100"),
                                                          QStringLiteral("4kW"), QStringLiteral("V/f")}));
    EXPECT_EQ(progress.statusTexts, (std::vector<QString>{QStringLiteral("Please wait scanning drive...")}));
    EXPECT_EQ(progress.maximum, 2);
    EXPECT_FALSE(progress.visible);
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_FALSE(BusyGuard::isBusy());
}

TEST_F(ReadTransfers, AnotherModelIsAppliedBeforeReadingAndAFailedChangeReadsNothing)
{
    // Here the change calls end in 2 where the first test's end in 1, and one identity
    // announcement comes ahead of the read's own enable pair.
    connect(axDrive(0x1234, 100, 7, 2, 1));
    changes.project = &project;
    EXPECT_TRUE(transfers.ReadAllParameters(1, 0));
    EXPECT_EQ(changes.calls, (S{"init 1 2", "control 1 2", "model 1 2"}));
    // One announcement for the three identity changes, then one for the values read.
    EXPECT_EQ(hooks.calls, (S{"identity 1", "enable 0", "values 1", "enable 1"}));

    // Puts the three indexes back to 1, so the next read meets the same difference and calls the
    // changes again.
    record().Init_Mode_Index = record().Control_Method_Index = record().Model_Index = 1;
    changes.calls.clear();
    hooks.calls.clear();
    // A failing control change stops the sequence: the model change is never called, only the
    // identifying requests go out, and the hooks see just the closing enable 1.
    changes.controlOk = false;
    const size_t before = sim.requests().size();
    EXPECT_FALSE(transfers.ReadAllParameters(1, 0));
    EXPECT_EQ(changes.calls, (S{"init 1 2", "control 1 2"}));
    EXPECT_EQ(sim.requests().size() - before, identifiedAx().size());
    EXPECT_EQ(hooks.calls, (S{"enable 1"}));
}

TEST_F(ReadTransfers, NotFoundIdentitiesAreNeverAppliedAsIndexes)
{
    // Control method 9 and initialization mode 7 are in no list: both stay as the project has them.
    connect(axDrive(0x1234, 100, 7, 9, 7));
    // Queues Ok for any box this read raises.
    prompter.answer(Prompter::Ok);
    EXPECT_TRUE(transfers.ReadAllParameters(1, 0));
    EXPECT_EQ(changes.calls, (S{"model 1 2"}));
}

TEST_F(ReadTransfers, AnotherSeriesAsksBeforeRebasingTheProject)
{
    // Describes the drive register by register, each ro or rw; its identity makes the read ask the
    // question below before it changes the project's series.
    connect(QStringLiteral("0x0100 0x2222 ro\n0x0101 101 ro\n0x0102 7 ro\n0x0201 5 rw\n0x0202 6 rw\n"
                           "0x0203 7 rw\n0x0204 8 rw\n0x0205 9 rw\n"));
    const QString question = QStringLiteral(
        "The drive connected does not match the drive selection in the active project, would you like "
        "to update the active project and read the BX Compact parameters?");

    // Cancel refuses the rebase: the series index stays 1, no change or hook is called, and the
    // values stay as the fixture set them.
    prompter.answer(Prompter::Cancel);
    EXPECT_FALSE(transfers.ReadAllParameters(1, 0));
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, question);
    EXPECT_EQ(prompter.boxes[0].buttons, Prompter::Yes | Prompter::Cancel);
    EXPECT_EQ(record().Series_Index, 1);
    EXPECT_TRUE(changes.calls.empty());
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_EQ(values(), (std::vector<int>{10, 20, 30, 40, 50}));

    // Yes prepares the project, sets all five identity indexes, and then reads 5 to 9 from 0x0201
    // to 0x0205.
    prompter.answer(Prompter::Yes);
    EXPECT_TRUE(transfers.ReadAllParameters(1, 0));
    EXPECT_EQ(changes.calls, (S{"prepare 1"}));
    EXPECT_EQ((std::vector<int>{record().Series_Index, record().Version_Index, record().Model_Index,
                                record().Control_Method_Index, record().Init_Mode_Index}),
              (std::vector<int>{2, 2, 2, 1, 0}));
    // The rebuild is announced inside its own enable pair, ahead of the read's pair.
    EXPECT_EQ(hooks.calls, (S{"enable 0", "rebuilt 1", "enable 1", "enable 0", "values 1", "enable 1"}));
    EXPECT_EQ(values(), (std::vector<int>{5, 6, 7, 8, 9}));
    EXPECT_EQ(status.texts.back(), QStringLiteral("Reading parameters from the BX Compact, 7kW"));
}

TEST_F(ReadTransfers, AFailedRebuildEndsTheRead)
{
    // Only identity registers are present; with the prepare step failing after Yes, the hooks see
    // one empty enable pair and no status text appears, so no parameter read began.
    connect(QStringLiteral("0x0100 0x2222 ro\n0x0101 101 ro\n0x0102 7 ro\n"));
    changes.prepareOk = false;
    prompter.answer(Prompter::Yes);
    EXPECT_FALSE(transfers.ReadAllParameters(1, 0));
    EXPECT_EQ(hooks.calls, (S{"enable 0", "enable 1"}));
    EXPECT_TRUE(status.texts.empty());
}

TEST_F(ReadTransfers, AStoppedReadAppliesNothing)
{
    // The user presses "&Abort" while the third parameter is read; later the error dialog's Abort.
    connect(axDrive(0x1234, 100, 4, 0, 0, {1, 2, 3, 4, 5}),
            {QStringLiteral("--fault"), QStringLiteral("kind=noreply,reg=0x0203,on=2-")});
    status.abortAt = 2;
    EXPECT_FALSE(transfers.ReadAllParameters(1, 0));
    EXPECT_EQ(requests(), join(identifiedAx(), {"r 0201", "r 0202", "r 0203"}));
    // Nothing reaches the project, not even the two values read before the stop, though parameter
    // 3's Drive_Value holds the 3 from 0x0203.
    EXPECT_EQ(values(), (std::vector<int>{10, 20, 30, 40, 50}));
    EXPECT_EQ(record().Parameters[3].Drive_Value, 3);
    EXPECT_FALSE(status.visible);
    // No hook is called at all, not even an enable pair.
    EXPECT_TRUE(hooks.calls.empty());

    // Second run, with no stop requested: the timeout reaches the error dialog, and the queued
    // Abort ends the read with the project again unchanged.
    status.abortAt = -1;
    errors.answer(CommErrorReporter::Abort);
    EXPECT_FALSE(transfers.ReadAllParameters(1, 0));
    EXPECT_EQ(values(), (std::vector<int>{10, 20, 30, 40, 50}));
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_EQ(errors.shown[0].message, QStringLiteral("Timeout: No message received from the AX-Series!"));
    EXPECT_FALSE(status.visible);
    EXPECT_TRUE(hooks.calls.empty());
}

TEST_F(ReadTransfers, ValuesTheProjectRefusesAreReportedAndLeftAsTheyWere)
{
    connect(axDrive(0x1234, 100, 4, 0, 0, {11, 2000, 30, 40, 50}));
    record().Parameters[3].MIN.Initialise(31);
    prompter.answer(Prompter::Ok);
    EXPECT_TRUE(transfers.ReadAllParameters(1, 0));
    // Of the drive's values, only P2's 2000 is refused; it is named in one Information box with
    // its reason, and P2 keeps the project's 20.
    EXPECT_EQ(values(), (std::vector<int>{11, 20, 30, 40, 50}));
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].kind, Prompter::Kind::Information);
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("These drive values were not taken into the project:\r"
                                                     "P2 Setting 2: 2000 (above the maximum)"));
}

TEST_F(ReadTransfers, NothingEligibleIsNotRead)
{
    connect(axDrive());
    record().Control_Method_Index = 2;
    // With control method index 2 and a ControlDisp of "10" on all five parameters, none is
    // eligible, and the read fails with an Error box.
    for (int n = 1; n <= 5; ++n)
        record().Parameters[n].ControlDisp = QStringLiteral("10");
    prompter.answer(Prompter::Ok); // the identified control method differs: not a reason to refuse a read
    EXPECT_FALSE(transfers.ReadAllParameters(1, 0));
    EXPECT_EQ(prompter.texts().back(), QStringLiteral("No parameters to read."));
    EXPECT_EQ(prompter.boxes.back().kind, Prompter::Kind::Error);
}

TEST_F(ReadTransfers, CommonStartRefusesBadDrivesOfflineDrivesAndUnknownDrives)
{
    // Two Oks answer the two refusals made before any drive is connected: network 2 is invalid,
    // and compare finds no communication.
    prompter.answer(Prompter::Ok).answer(Prompter::Ok);
    EXPECT_FALSE(transfers.ReadAllParameters(2, 0));
    EXPECT_FALSE(transfers.CompareParameters(1, 0));
    EXPECT_EQ(prompter.texts(),
              (std::vector<QString>{
                  QStringLiteral("ERROR : Invalid reference drive network!"),
                  QStringLiteral("Communication has not been established with the drive, click on "
                                 "communication setup to go online.")}));
    // This drive's only register is 0x0100, so its series cannot be found; write-all reports that,
    // then reports that nothing was written.
    connect(QStringLiteral("0x0100 0x0001 ro\n"));
    prompter.answer(Prompter::Ok).answer(Prompter::Ok);
    EXPECT_FALSE(transfers.WriteAllParameters(1, 0));
    ASSERT_GE(prompter.texts().size(), 2u);
    EXPECT_EQ(prompter.texts()[prompter.texts().size() - 2],
              QStringLiteral("Unable to determine drive series. Please check communication "
                             "settings, connection and try again."));
    EXPECT_TRUE(prompter.texts().back().startsWith(QStringLiteral("No parameter was written to the drive.")));
    // 0x0100 is read twice, and no scan result is shown.
    EXPECT_EQ(requests(), (S{"r 0100", "r 0100"}));
    EXPECT_TRUE(scanResults.shown.empty());
}

TEST_F(ReadTransfers, ASecondTransferIsRefusedWhileOneRuns)
{
    connect(axDrive());
    // A guard held by the test makes the read refuse at once, before any request goes out.
    const BusyGuard other;
    EXPECT_FALSE(transfers.ReadAllParameters(1, 0));
    EXPECT_TRUE(requests().empty());
}

TEST_F(ReadTransfers, TheTransferReopensThePortWithTheRecordsLineSettings)
{
    connect(axDrive());
    master.Setup_Settings = record().CommSettings;
    // A port name that cannot open leaves the master closed; the transfer opens the port again
    // with the record's own settings and ends on the simulator's path.
    master.Setup_Settings.Port_Name = QStringLiteral("/dev/null/none");
    EXPECT_FALSE(master.OpenDrivePort());
    EXPECT_TRUE(transfers.ReadAllParameters(1, 0));
    EXPECT_EQ(master.Setup_Settings.Port_Name, sim.path());
}

TEST_F(ReadTransfers, CompareMarksChangedDriveValuesAndReportsOnlyRealDifferences)
{
    // P5's drive word 0xFFFB is -5 when read as a signed 16-bit value, which matches its working
    // value of -5 within a minimum of -10, so it counts as no difference.
    connect(axDrive(0x1234, 100, 4, 0, 1, {10, 20, 30, 40, 0xFFFB}));
    record().Parameters[5].MIN.Initialise(-10);
    record().Parameters[5].VAL.Initialise(-5);
    // P2's compare column already holds 20, the drive's value, so its Refresh stays false, while
    // P1 gets Refresh.
    record().Parameters[2].Compare_Value = 20;
    prompter.answer(Prompter::Ok);
    EXPECT_TRUE(transfers.CompareParameters(1, 0)); // initialization modes differ: compared all the same
    EXPECT_EQ(prompter.texts(), (std::vector<QString>{QStringLiteral(
                                    "There are no differences between the working values and drive "
                                    "parameters for the selected mode and access level.")}));
    EXPECT_EQ(status.texts,
              (std::vector<QString>{QStringLiteral("Comparing parameters against the AX-Series, 4kW")}));
    EXPECT_FALSE(record().Parameters[2].Refresh);
    EXPECT_TRUE(record().Parameters[1].Refresh);
    // The column keeps the raw word, not -5.
    EXPECT_EQ(record().Parameters[5].Compare_Value, 0xFFFB);
    EXPECT_EQ(hooks.calls, (S{"enable 0", "values 1", "enable 1"}));

    // A working value of 31 for P3 against the drive's 30 is a real difference: one box is shown,
    // and the working value is left as set.
    record().Parameters[3].VAL.Initialise(31);
    record().Parameters[1].Refresh = false;
    EXPECT_TRUE(transfers.CompareParameters(1, 0));
    EXPECT_EQ(prompter.boxes.size(), 1u);
    EXPECT_FALSE(record().Parameters[1].Refresh); // its drive value did not change since the last compare
    EXPECT_EQ(record().Parameters[3].VAL.Committed, 31);
}

// A read the user goes on without gives no value of the drive's: read all leaves the project's value
// as it is, compare leaves the drive's column as last read and never claims that nothing differs,
// and both name the parameter with the advice for why it was not read.
TEST_F(ReadTransfers, AnIgnoredReadIsNamedAndTakesNoValue)
{
    // One case per fault and per transfer, each with the exact box text it must show.
    struct Row
    {
        const char* what;
        const char* fault;
        bool compare;
        QString told;
    };
    const QString readLead =
        QStringLiteral("4 of 5 parameters were read from the drive.\r\rNot read:\rP2 Setting 2\r\r");
    const QString compareLead =
        QStringLiteral("4 of 5 parameters were compared with the drive.\r\rNot read:\rP2 Setting 2\r\r");
    const std::vector<Row> rows = {
        {"read all, no reply", "kind=noreply,reg=0x0202", false,
         readLead + QStringLiteral(
                        "The project keeps its own value for it: read again once the drive can be reached.")},
        {"read all, refused", "kind=exception,reg=0x0202,code=2", false,
         readLead + QStringLiteral(
                        "The project keeps its own value for it: check that the drive has this parameter, "
                        "and read again.")},
        {"compare, no reply", "kind=noreply,reg=0x0202", true,
         compareLead +
             QStringLiteral(
                 "Its drive setting stays as last read: compare again once the drive can be reached.")},
        {"compare, refused", "kind=exception,reg=0x0202,code=2", true,
         compareLead +
             QStringLiteral("Its drive setting stays as last read: check that the drive has this parameter, "
                            "and compare again.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The drive holds the project's values but for P2 (77), which its reads never give.
        connect(axDrive(0x1234, 100, 4, 0, 0, {10, 77, 30, 40, 50}),
                {QStringLiteral("--fault"), QString::fromLatin1(row.fault)});
        // Each compare column starts at 5, which no drive register holds, so the column shows
        // which entries were rewritten.
        for (int n = 1; n <= 5; ++n)
            record().Parameters[n].Compare_Value = 5;
        prompter.boxes.clear();
        // Ignore at the error dialog lets the transfer go on past P2, and Ok closes the summary
        // box.
        errors.answer(CommErrorReporter::Ignore);
        prompter.answer(Prompter::Ok);
        EXPECT_TRUE(row.compare ? transfers.CompareParameters(1, 0) : transfers.ReadAllParameters(1, 0));
        EXPECT_EQ(prompter.texts(), std::vector<QString>{row.told});
        EXPECT_EQ(values(), (std::vector<int>{10, 20, 30, 40, 50}));
        std::vector<int> column;
        for (int n = 1; n <= 5; ++n)
            column.push_back(record().Parameters[n].Compare_Value);
        // Compare rewrites the column from the drive for every parameter but P2; read-all leaves
        // the column untouched.
        EXPECT_EQ(column, row.compare ? (std::vector<int>{10, 5, 30, 40, 50}) : std::vector<int>(5, 5));
        // Closing the port and stopping the simulator lets the next row's connect start with its
        // own fault.
        master.CloseDrivePort();
        sim.stop();
    }
}

TEST_F(ReadTransfers, CompareRefusesAnotherControlMethod)
{
    // The fourth identity value, 2, is a control method other than the record's, so compare is
    // refused after identification alone.
    connect(axDrive(0x1234, 100, 4, 2));
    prompter.answer(Prompter::Ok);
    EXPECT_FALSE(transfers.CompareParameters(1, 0));
    EXPECT_EQ(prompter.texts(), (std::vector<QString>{QStringLiteral(
                                    "Drive parameters comparison function can only performed when "
                                    "drive series, flash version and control mode matches the current "
                                    "project settings.")}));
    EXPECT_TRUE(scanResults.shown.empty());
    EXPECT_EQ(requests(), identifiedAx());
}

} // namespace
