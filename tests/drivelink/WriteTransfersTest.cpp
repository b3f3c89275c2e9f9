/*
 * Tests ParameterTransfers' three ways of writing project values to the simulated drive: write
 * all, write list and write one. Each test connects an AX drive from axDrive, sometimes with
 * faults injected through the simulator's options, queues answers for the prompter and the error
 * reporter, runs a transfer, and checks the register requests, the messages shown, the status bar,
 * the drive's column and the project's modified flag. Expected request lists are assembled with
 * join from identifiedAx, the run-state read "r 0300", bracketStart, parameterWrites and the end
 * command "w 0900=0000". The expected messages for a write that did not finish come from
 * notWritten, stopped and refused, which end with the advice for why the write ended.
 */
#include "TransferFixture.h"

namespace {

using S = std::vector<std::string>;

class WriteTransfers : public TransferFixture
{
protected:
    // The auto-dependency bracket of series 1, around the given parameter's place.
    void useAutoDependency(const QString& id)
    {
        // With an address, data and ID set on series 1, the write is bracketed: 0x0105 is read, 1
        // is written to it, and 0 is written to 0x0910 before the parameters. The parameter whose
        // Constant matches the ID is held back to the end. If no parameter is written under that
        // ID, the register is written back with the value it held, "w 0105=0055".
        database.Catalogue.Series_List[1].Autodependency_address = 0x0105;
        database.Catalogue.Series_List[1].Autodependency_data = 1;
        database.Catalogue.Series_List[1].Autodependency_ID = id;
    }
    // Assumes the fixture's values, 10 x n, at 0x0200 + n; {3} gives "w 0203=001E".
    static S parameterWrites(std::initializer_list<int> numbers)
    {
        S out;
        for (int n : numbers) {
            char text[32];
            std::snprintf(text, sizeof text, "w %04X=%04X", 0x0200 + n, 10 * n);
            out.emplace_back(text);
        }
        return out;
    }
    // The bracket's first three requests, which come after the run-state read and before any
    // parameter write.
    static const S& bracketStart()
    {
        static const S s{"r 0105", "w 0105=0001", "w 0910=0000"};
        return s;
    }
    // The question write all asks before writing, naming the series; write list and write one ask
    // nothing here.
    const QString overwrite = QStringLiteral("Overwrite AX parameters?");
    // What the user is told to do before writing again, after the reason the write ended.
    static inline const QString unreachable =
        QStringLiteral("and write again once the drive can be reached.");
    // Each advice string goes with one cause in TheAdviceAfterAWriteFollowsWhyItEnded: a running
    // drive, another drive, an offline drive, a missing or hung-up port, a refused value, a
    // refused bracket step, and a stop by the user.
    static inline const QString stopDrive = QStringLiteral("stop the drive, and write again.");
    static inline const QString otherDrive = QStringLiteral("connect the project's drive, and write again.");
    static inline const QString goOnline =
        QStringLiteral("go online in the communication setup, and write again.");
    static inline const QString reconnect = QStringLiteral("reconnect the port, and write again.");
    static inline const QString checkValue =
        QStringLiteral("check the value the drive refused, and write again.");
    static inline const QString acceptWrites = QStringLiteral(
        "check that the drive accepts parameter writes (it refused the step that prepares them), and write "
        "again.");
    static inline const QString finish = QStringLiteral("and write again to finish the write.");
    // What the user is told after a write that did not reach its end.
    static QString notWritten(const QString& lead, std::initializer_list<int> numbers, const QString& advice)
    {
        // Lines are separated by "\r" and groups by "\r\r"; each parameter is written as its
        // Constant and name, such as "P3 Setting 3". The plural "Their values stay" fits only
        // groups of two or more, since a single parameter is told "Its value stays".
        QString text = lead + QStringLiteral("\r\rNot written:");
        for (int n : numbers)
            text += QStringLiteral("\rP%1 Setting %1").arg(n);
        return text +
               QStringLiteral(
                   "\r\rTheir values stay in the project, which is marked as modified: save it, ") +
               advice;
    }
    // The total is fixed at five, so this fits only write all or a list of all five parameters.
    static QString stopped(int written, std::initializer_list<int> numbers, const QString& advice)
    {
        return notWritten(
            QStringLiteral("The write was stopped: %1 of 5 parameters were written to the drive.")
                .arg(written),
            numbers, advice);
    }
    // The message for a write refused before any parameter, which names all five.
    static QString refused(const QString& advice)
    {
        return notWritten(QStringLiteral("No parameter was written to the drive."), {1, 2, 3, 4, 5}, advice);
    }
    // The drive's column holds only what the drive confirmed, so a value of 0 here means that
    // parameter was not written.
    std::vector<int> driveColumn()
    {
        std::vector<int> out;
        for (int n = 1; n <= 5; ++n)
            out.push_back(record().Parameters[n].Compare_Value);
        return out;
    }
};

// The drive starts with zeros, so the drive's column shows exactly which parameters were written.
TEST_F(WriteTransfers, WriteAllWritesTheShownParametersAndEnds)
{
    connect(axDrive(0x1234, 100, 4, 0, 0, {0, 0, 0, 0, 0}));
    // P2 is hidden by Dispflg and P4 by DISP, so write all sends only P1, P3 and P5.
    record().Parameters[2].Dispflg = 0;
    record().Parameters[4].DISP.Initialise(0);
    prompter.answer(Prompter::Yes);
    EXPECT_TRUE(transfers.WriteAllParameters(1, 0));
    // Identification, run-state read, the three writes in parameter order, then the end command
    // with data 0.
    EXPECT_EQ(requests(),
              join(join(identifiedAx(), {"r 0300"}), join(parameterWrites({1, 3, 5}), {"w 0900=0000"})));
    EXPECT_EQ(prompter.texts(), (std::vector<QString>{overwrite}));
    EXPECT_EQ(prompter.boxes[0].buttons, Prompter::Yes | Prompter::Cancel);
    EXPECT_EQ(status.texts,
              (std::vector<QString>{QStringLiteral("Writing parameters to the AX-Series, 4kW")}));
    // The total is the three parameters to write; the bar starts at 0 and moves one step per
    // confirmed write.
    EXPECT_EQ(status.totals, (std::vector<int>{3}));
    EXPECT_EQ(status.bars, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(status.visible);
    // A write changes the drive, not the project's values: only the drive's column, which now holds
    // what the drive confirmed, is announced for redrawing.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"values 1"}));
    EXPECT_EQ(driveColumn(), (std::vector<int>{10, 0, 30, 0, 50}));
    EXPECT_FALSE(project.Drive_Net.Project_Modified);
}

// Cancel stops after the run-state read and before any write.
TEST_F(WriteTransfers, CancelOfTheOverwriteQuestionWritesNothing)
{
    connect(axDrive());
    prompter.answer(Prompter::Cancel);
    EXPECT_FALSE(transfers.WriteAllParameters(1, 0));
    EXPECT_EQ(requests(), join(identifiedAx(), {"r 0300"}));
}

// The drive reports control method 2 (Vector) while the project holds V/f, whose value is 0. Abort
// ends the write right after identification, even before the run state is read. The second call
// answers Yes and writes all five parameters, so the bar ends at 5.
TEST_F(WriteTransfers, AnotherControlMethodAsksOnceWithYesAndAbort)
{
    connect(axDrive(0x1234, 100, 4, 2));
    prompter.answer(Prompter::Abort);
    EXPECT_FALSE(transfers.WriteAllParameters(1, 0));
    EXPECT_EQ(requests(), identifiedAx());

    prompter.answer(Prompter::Yes);
    EXPECT_TRUE(transfers.WriteAllParameters(1, 0));
    const QString question =
        QStringLiteral("The control method in the active project does not match the control "
                       "method of the drive connected.\r\rWould you like to overwrite the drive "
                       "settings with the project settings?");
    EXPECT_EQ(prompter.texts(), (std::vector<QString>{question, question}));
    EXPECT_EQ(prompter.boxes[1].buttons, Prompter::Yes | Prompter::Abort);
    EXPECT_EQ(status.bars.back(), 5);
}

// A status of 1 makes the drive run, and every parameter is stop-only (Changeflg 0), so write all
// refuses with a warning and then the not-written message, which takes two Ok answers. Nothing
// reached the drive, so the project is marked modified.
TEST_F(WriteTransfers, ARunningDriveOrAFailedRunStatusReadRefuses)
{
    connect(axDrive(0x1234, 100, 4, 0, 0, {10, 20, 30, 40, 50}, 1));
    prompter.answer(Prompter::Ok).answer(Prompter::Ok);
    EXPECT_FALSE(transfers.WriteAllParameters(1, 0));
    EXPECT_EQ(prompter.texts(),
              (std::vector<QString>{QStringLiteral("Drive is currently running. The drive has to be stopped "
                                                   "before all parameters can be written."),
                                    refused(stopDrive)}));
    EXPECT_TRUE(project.Drive_Net.Project_Modified);
    EXPECT_EQ(prompter.boxes[0].kind, Prompter::Kind::Warning);
    EXPECT_EQ(requests(), join(identifiedAx(), {"r 0300"}));

    sim.stop();
    // When the run state cannot be read and the user aborts, the reason given is an unreachable
    // drive, and the status window is never started. Three texts in all: two from the first half
    // and one from this one.
    connect(axDrive(), {QStringLiteral("--fault"), QStringLiteral("kind=noreply,reg=0x0300")});
    errors.answer(CommErrorReporter::Abort);
    prompter.answer(Prompter::Ok);
    EXPECT_FALSE(transfers.WriteAllParameters(1, 0));
    EXPECT_EQ(prompter.texts().size(), 3u);
    EXPECT_EQ(prompter.texts().back(), refused(unreachable));
    EXPECT_TRUE(status.texts.empty());
}

TEST_F(WriteTransfers, ADifferentModelIsRefused)
{
    // Same series, version and control method, but a model of 7 kVA against the project's 4kW, so
    // the write is refused and the user is told to connect the project's drive.
    connect(axDrive(0x1234, 100, 7));
    prompter.answer(Prompter::Ok).answer(Prompter::Ok);
    EXPECT_FALSE(transfers.WriteAllParameters(1, 0));
    EXPECT_EQ(
        prompter.texts(),
        (std::vector<QString>{QStringLiteral("Drive attached does not match drive selected in the program, "
                                             "unable to write parameter settings."),
                              refused(otherDrive)}));
}

// P2 is held back and written after P5. With the bracket, the total for five parameters is 7, and
// the bar runs from 0 to 7.
TEST_F(WriteTransfers, TheAutoDependencyParameterGoesLastAndAMissingOneRestoresTheRegister)
{
    connect(axDrive());
    useAutoDependency(QStringLiteral("P2"));
    prompter.answer(Prompter::Yes);
    EXPECT_TRUE(transfers.WriteAllParameters(1, 0));
    EXPECT_EQ(requests(), join(join(join(identifiedAx(), {"r 0300"}), bracketStart()),
                               join(parameterWrites({1, 3, 4, 5, 2}), {"w 0900=0000"})));
    EXPECT_EQ(status.totals, (std::vector<int>{7}));
    EXPECT_EQ(status.bars, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    sim.stop();
    connect(axDrive());
    // X9 matches no parameter, so the parameters go in order and the register is restored after
    // them. The restore moves the bar to 8, one past the total of 7, and TransferBarPosition shows
    // that as 100.
    useAutoDependency(QStringLiteral("X9"));
    prompter.answer(Prompter::Yes);
    EXPECT_TRUE(transfers.WriteAllParameters(1, 0));
    EXPECT_EQ(requests(), join(join(join(identifiedAx(), {"r 0300"}), bracketStart()),
                               join(parameterWrites({1, 2, 3, 4, 5}), {"w 0105=0055", "w 0900=0000"})));
    EXPECT_EQ(status.totals.back(), 7);
    EXPECT_EQ(status.bars.back(), 8); // shown as 100 %
    EXPECT_EQ(TransferBarPosition(8, 7), 100);
}

TEST_F(WriteTransfers, AHeldBackParameterThatMayNotBeWrittenRestoresTheRegister)
{
    connect(axDrive());
    useAutoDependency(QStringLiteral("P2"));
    // P2 is held back by the bracket but has DISP 0, so it is not written, and the register is
    // restored as if no parameter had matched.
    record().Parameters[2].DISP.Initialise(0);
    prompter.answer(Prompter::Yes);
    EXPECT_TRUE(transfers.WriteAllParameters(1, 0));
    EXPECT_EQ(requests(), join(join(join(identifiedAx(), {"r 0300"}), bracketStart()),
                               join(parameterWrites({1, 3, 4, 5}), {"w 0105=0055", "w 0900=0000"})));
}

TEST_F(WriteTransfers, AFailureMidwayRestoresTheRegisterSendsNoEndAndSaysHowFarItGot)
{
    // fc=6 is the Modbus write of a single register, so only the write of P3 at 0x0203 goes
    // unanswered. With P5 held back, the bracket is open when the write fails.
    connect(axDrive(), {QStringLiteral("--fault"), QStringLiteral("kind=noreply,fc=6,reg=0x0203")});
    useAutoDependency(QStringLiteral("P5"));
    prompter.answer(Prompter::Yes).answer(Prompter::Ok);
    errors.answer(CommErrorReporter::Abort);
    EXPECT_FALSE(transfers.WriteAllParameters(1, 0));
    // Two attempts of the write that fails, then the held-back register is restored.
    EXPECT_EQ(requests(), join(join(join(identifiedAx(), {"r 0300"}), bracketStart()),
                               join(parameterWrites({1, 2, 3}), {"w 0203=001E", "w 0105=0055"})));
    // P1 and P2 were confirmed, so the message reads 2 of 5 and names P3, P4 and P5 with the
    // advice for an unreachable drive.
    EXPECT_EQ(prompter.texts().back(), stopped(2, {3, 4, 5}, unreachable));
    EXPECT_FALSE(status.visible);
    EXPECT_EQ(driveColumn(), (std::vector<int>{10, 20, 0, 0, 0})) << "only what the drive confirmed";
    EXPECT_TRUE(project.Drive_Net.Project_Modified);
}

TEST_F(WriteTransfers, AbortAndAFailedUnlockStopBeforeTheNextParameter)
{
    connect(axDrive());
    // With abortAt 1, the abort is raised as the bar reaches 1, yet P2 is still requested before
    // the transfer stops.
    status.abortAt = 1;
    prompter.answer(Prompter::Yes).answer(Prompter::Ok);
    EXPECT_FALSE(transfers.WriteAllParameters(1, 0));
    EXPECT_EQ(requests(), join(join(identifiedAx(), {"r 0300"}), parameterWrites({1, 2})));
    // The drive confirmed the second parameter before the abort was seen: it counts as written.
    EXPECT_EQ(prompter.texts().back(), stopped(2, {3, 4, 5}, finish));

    sim.stop();
    // Code 4 refuses the unlock write to 0x0910: no parameter is sent, and the register is still
    // restored before the message.
    connect(axDrive(), {QStringLiteral("--fault"), QStringLiteral("kind=exception,reg=0x0910,code=4")});
    status.abortAt = -1;
    useAutoDependency(QStringLiteral("P5"));
    prompter.answer(Prompter::Yes).answer(Prompter::Ok);
    errors.answer(CommErrorReporter::Abort);
    EXPECT_FALSE(transfers.WriteAllParameters(1, 0));
    EXPECT_EQ(requests(),
              join(join(join(identifiedAx(), {"r 0300"}), bracketStart()), {"w 0910=0000", "w 0105=0055"}));
    // The drive answered and refused the unlock, not a value of the project.
    EXPECT_EQ(prompter.texts().back(), refused(acceptWrites));
}

// An end command the drive refused is not confirmed, whether the user aborts or goes on without it.
TEST_F(WriteTransfers, AFailedEndCommandFailsTheWrite)
{
    // Either answer to the refused end command leaves the write failed with the same message. The
    // end command is sent twice before the failure is reported.
    for (const CommErrorReporter::Answer answer : {CommErrorReporter::Abort, CommErrorReporter::Ignore}) {
        SCOPED_TRACE(answer);
        connect(axDrive(), {QStringLiteral("--fault"), QStringLiteral("kind=exception,reg=0x0900,code=4")});
        errors.answer(answer);
        // Clearing boxes keeps each round's comparison to its own texts; the port is closed and
        // the simulator stopped so the next round connects afresh.
        prompter.boxes.clear();
        prompter.answer(Prompter::Ok);
        // 77 is 0x4D, so writing P3 sends "w 0203=004D".
        EXPECT_FALSE(transfers.WriteSingleParameter(1, 3, 0, 77));
        EXPECT_EQ(requests(), join(identifiedAx(), {"r 0300", "w 0203=004D", "w 0900=0000", "w 0900=0000"}));
        EXPECT_EQ(prompter.texts(),
                  (std::vector<QString>{QStringLiteral(
                      "The drive did not confirm the end of the parameter write. The parameters "
                      "written may not be stored in the drive.")}));
        master.CloseDrivePort();
        sim.stop();
    }
}

TEST_F(WriteTransfers, WriteOneWhileRunningDependsOnTheChangeFlag)
{
    // The drive runs, and P3 is stop-only (Changeflg 0), so write one refuses after the run-state
    // read.
    connect(axDrive(0x1234, 100, 4, 0, 0, {10, 20, 30, 40, 50}, 1));
    prompter.answer(Prompter::Ok);
    EXPECT_FALSE(transfers.WriteSingleParameter(1, 3, 0, 77));
    EXPECT_EQ(prompter.texts(), (std::vector<QString>{QStringLiteral(
                                    "Drive is currently running. The drive has to be stopped before selected "
                                    "parameters can be written.")}));
    EXPECT_EQ(requests(), join(identifiedAx(), {"r 0300"}));

    // With Changeflg 1, write one identifies again but does not read the run state. requests()
    // still holds the first attempt, since connect was not called again.
    record().Parameters[3].Changeflg = 1;
    EXPECT_TRUE(transfers.WriteSingleParameter(1, 3, 0, 77));
    EXPECT_EQ(requests(),
              join(join(identifiedAx(), {"r 0300"}), join(identifiedAx(), {"w 0203=004D", "w 0900=0000"})));
    // The single-parameter text names the series by SeriesName ("AX"), not by its display name,
    // and the bar shows one step.
    EXPECT_EQ(status.texts, (std::vector<QString>{QStringLiteral("Writing parameter to the AX")}));
    EXPECT_EQ(status.bars, (std::vector<int>{1}));
}

TEST_F(WriteTransfers, WriteListWritesEachParameterOnceWithTheHeldBackOneLast)
{
    connect(axDrive());
    useAutoDependency(QStringLiteral("P2"));
    // The entries up to index 4 are 2, 4, 3, 4 and 1, while 5 lies past it. The duplicate 4 is
    // written once, and P2, held back by the bracket, goes last: 4, 3, 1, 2. No question is asked,
    // and the bracket adds two to the four writes for a total of 6.
    EXPECT_TRUE(transfers.WriteParameterList(1, 0, {2, 4, 3, 4, 1, 5}, 4));
    EXPECT_EQ(requests(), join(join(join(identifiedAx(), {"r 0300"}), bracketStart()),
                               join(parameterWrites({4, 3, 1, 2}), {"w 0900=0000"})));
    EXPECT_EQ(status.totals, (std::vector<int>{6}));

    prompter.answer(Prompter::Ok);
    // A last index of -1 leaves nothing to write, and the user is told so.
    EXPECT_FALSE(transfers.WriteParameterList(1, 0, {2}, -1));
    EXPECT_EQ(prompter.texts().back(), QStringLiteral("No parameters to write."));
}

TEST_F(WriteTransfers, WriteListChecksTheRunStateOnlyForStopOnlyParameters)
{
    // Every parameter may change while running, so a list on a running drive goes on without
    // reading 0x0300.
    connect(axDrive(0x1234, 100, 4, 0, 0, {10, 20, 30, 40, 50}, 1));
    for (int n = 1; n <= 5; ++n)
        record().Parameters[n].Changeflg = 1;
    EXPECT_TRUE(transfers.WriteParameterList(1, 0, {1, 2}, 1));
    EXPECT_EQ(requests(), join(identifiedAx(), join(parameterWrites({1, 2}), {"w 0900=0000"})));
}

} // namespace

// A list whose second parameter the drive refuses: the first is written and shown in the drive's
// column; the user learns which ones were not written, and their values stay in the project.
TEST_F(WriteTransfers, AListTheDriveRefusesHalfwayNamesWhatWasNotWritten)
{
    // Code 4 refuses the write of P4, which is sent twice before Abort stops the list; P3, after
    // it in the list, is never tried.
    connect(axDrive(), {QStringLiteral("--fault"), QStringLiteral("kind=exception,fc=6,reg=0x0204,code=4")});
    errors.answer(CommErrorReporter::Abort);
    prompter.answer(Prompter::Ok);
    EXPECT_FALSE(transfers.WriteParameterList(1, 0, {2, 4, 3}, 2));
    EXPECT_EQ(requests(),
              join(join(identifiedAx(), {"r 0300"}), parameterWrites({2, 4, 4}))); // sent again once
    EXPECT_EQ(
        prompter.texts().back(),
        notWritten(QStringLiteral("The write was stopped: 1 of 3 parameters were written to the drive."),
                   {4, 3}, checkValue));
    EXPECT_EQ(driveColumn(), (std::vector<int>{0, 20, 0, 0, 0}));
    EXPECT_EQ(values(), (std::vector<int>{10, 20, 30, 40, 50})) << "the project keeps its values";
    EXPECT_TRUE(project.Drive_Net.Project_Modified);
}

// The drive refuses P3 and the user chooses Ignore: every transfer goes on to its end, the other
// parameters are written and shown in the drive's column, and P3 is named as not written with the
// advice for a refused value. Write all and write list keep its value in the project, marked
// modified; write one writes a value of its own, so the project is left as it was.
TEST_F(WriteTransfers, AnIgnoredRefusalGoesOnAndNamesTheParameterNotWritten)
{
    // One row per transfer: writes holds the requests expected after identification and the
    // run-state read, and told holds the last message shown.
    struct Row
    {
        const char* transfer;
        std::function<bool()> run;
        S writes; // after the identification and the run state
        QString told;
        std::vector<int> driveColumn;
        bool modified;
    };
    // A single parameter that was not written is told about in the singular.
    const QString keptP3 = QStringLiteral("\r\rNot written:\rP3 Setting 3\r\rIts value stays in the project, "
                                          "which is marked as modified: save it, ") +
                           checkValue;
    // Each transfer answers Ignore to the refused P3 and returns false. P3 is sent twice each
    // time, and the others are still written. Write one tells the user only to check the value and
    // leaves the project unmodified.
    const std::vector<Row> rows = {
        {"write all",
         [&] {
             prompter.answer(Prompter::Yes);
             return transfers.WriteAllParameters(1, 0);
         },
         join(parameterWrites({1, 2, 3, 3, 4, 5}), {"w 0900=0000"}),
         QStringLiteral("4 of 5 parameters were written to the drive.") + keptP3,
         {10, 20, 0, 40, 50},
         true},
        {"write list",
         [&] {
             return transfers.WriteParameterList(1, 0, {4, 3, 1}, 2);
         },
         join(parameterWrites({4, 3, 3, 1}), {"w 0900=0000"}),
         QStringLiteral("2 of 3 parameters were written to the drive.") + keptP3,
         {10, 0, 0, 40, 0},
         true},
        {"write one",
         [&] { return transfers.WriteSingleParameter(1, 3, 0, 30); },
         join(parameterWrites({3, 3}), {"w 0900=0000"}),
         QStringLiteral("No parameter was written to the drive.\r\rNot written:\rP3 Setting 3\r\rCheck the "
                        "value the drive refused, and write again."),
         {0, 0, 0, 0, 0},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.transfer);
        // Every row starts from a drive with zeros, an empty drive column, an unmodified project
        // and no boxes, so its results stand apart from the previous row's.
        connect(axDrive(0x1234, 100, 4, 0, 0, {0, 0, 0, 0, 0}),
                {QStringLiteral("--fault"), QStringLiteral("kind=exception,fc=6,reg=0x0203,code=3")});
        for (int n = 1; n <= 5; ++n)
            record().Parameters[n].Compare_Value = 0;
        project.setProjectModified(false);
        prompter.boxes.clear();
        errors.answer(CommErrorReporter::Ignore);
        prompter.allowUnqueuedOk = true;
        EXPECT_FALSE(row.run()) << "not everything was written";
        EXPECT_EQ(requests(), join(join(identifiedAx(), {"r 0300"}), row.writes));
        ASSERT_FALSE(prompter.texts().empty());
        EXPECT_EQ(prompter.texts().back(), row.told);
        EXPECT_EQ(prompter.boxes.back().kind, Prompter::Kind::Information);
        EXPECT_EQ(driveColumn(), row.driveColumn);
        EXPECT_EQ(values(), (std::vector<int>{10, 20, 30, 40, 50}));
        EXPECT_EQ(project.Drive_Net.Project_Modified, row.modified);
        EXPECT_FALSE(status.visible);
        master.CloseDrivePort();
        sim.stop();
    }
}

// A write that went on without one parameter and then stopped at another names each group with the
// advice for its own cause.
TEST_F(WriteTransfers, ParametersLeftForDifferentCausesAreNamedInTheirOwnGroups)
{
    // The first fault refuses P2 and is ignored; the second leaves P4 unanswered and aborts the
    // write, so P3 is written but P5 is never tried.
    connect(axDrive(), {QStringLiteral("--fault"), QStringLiteral("kind=exception,fc=6,reg=0x0202,code=3"),
                        QStringLiteral("--fault"), QStringLiteral("kind=noreply,fc=6,reg=0x0204")});
    errors.answer(CommErrorReporter::Ignore).answer(CommErrorReporter::Abort);
    prompter.answer(Prompter::Ok);
    EXPECT_FALSE(transfers.WriteParameterList(1, 0, {1, 2, 3, 4, 5}, 4));
    // P1 and P3 are written. P2, refused, is grouped with the advice to check the value, and P4
    // and P5, stopped, with the advice for an unreachable drive.
    EXPECT_EQ(
        prompter.texts().back(),
        QStringLiteral("The write was stopped: 2 of 5 parameters were written to the drive.\r\rNot written:"
                       "\rP2 Setting 2\r\rIts value stays in the project, which is marked as modified: save "
                       "it, ") +
            checkValue +
            QStringLiteral("\r\rNot written:\rP4 Setting 4\rP5 Setting 5\r\rTheir values stay in the "
                           "project, which is marked as modified: save it, ") +
            unreachable);
    EXPECT_EQ(driveColumn(), (std::vector<int>{10, 0, 30, 0, 0}));
}

// What the user is told to do before writing again follows why the write ended.
TEST_F(WriteTransfers, TheAdviceAfterAWriteFollowsWhyItEnded)
{
    // advice refers to one of the static advice strings, which outlive the rows.
    struct Row
    {
        const char* why;
        QString map;
        QStringList faults;
        std::function<void()> prepare;
        const QString& advice;
    };
    const QString noReplyToP3 = QStringLiteral("kind=noreply,fc=6,reg=0x0203");
    const auto bracketThenAbort = [&] {
        useAutoDependency(QStringLiteral("P5"));
        errors.answer(CommErrorReporter::Abort);
    };
    // Each row pairs the cause of an unfinished write of all five parameters with the advice that
    // ends its message.
    const std::vector<Row> rows = {
        {"the drive runs", axDrive(0x1234, 100, 4, 0, 0, {10, 20, 30, 40, 50}, 1), {}, [] {}, stopDrive},
        {"its run state is not read",
         axDrive(),
         {QStringLiteral("kind=noreply,reg=0x0300")},
         [&] { errors.answer(CommErrorReporter::Abort); },
         unreachable},
        {"another drive", axDrive(0x1234, 100, 7), {}, [] {}, otherDrive},
        {"the drive is offline",
         axDrive(),
         {},
         [&] { record().CommSettings.Drive_Online = false; },
         goOnline},
        {"its port is missing",
         axDrive(),
         {},
         [&] { record().CommSettings.Port_Name = QStringLiteral("/nonexistent/port"); },
         reconnect},
        {"its port hangs up while its run state is read",
         axDrive(),
         {QStringLiteral("kind=hangup,reg=0x0300")},
         [] {},
         reconnect},
        {"its port hangs up midway",
         axDrive(),
         {QStringLiteral("kind=hangup,fc=6,reg=0x0203")},
         [] {},
         reconnect},
        {"the drive refuses a value",
         axDrive(),
         {QStringLiteral("kind=exception,fc=6,reg=0x0203,code=3")},
         [&] { errors.answer(CommErrorReporter::Abort); },
         checkValue},
        {"the drive refuses the auto-dependency register's write",
         axDrive(),
         {QStringLiteral("kind=exception,fc=6,reg=0x0105,code=3")},
         bracketThenAbort,
         acceptWrites},
        {"the drive refuses the auto-dependency register's read",
         axDrive(),
         {QStringLiteral("kind=exception,fc=3,reg=0x0105,code=2")},
         bracketThenAbort,
         acceptWrites},
        {"the drive falls silent",
         axDrive(),
         {noReplyToP3},
         [&] { errors.answer(CommErrorReporter::Abort); },
         unreachable},
        {"the user stops", axDrive(), {}, [&] { status.abortAt = 2; }, finish},
    };
    prompter.allowUnqueuedOk = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        QStringList options;
        for (const QString& fault : row.faults)
            options << QStringLiteral("--fault") << fault;
        connect(row.map, options);
        // The abort and the bracket are reset before each row, and prepare runs after connect, so
        // a row's offline flag or port name replaces what connect set.
        status.abortAt = -1;
        database.Catalogue.Series_List[1].Autodependency_ID.clear(); // no bracket unless the row sets one
        row.prepare();
        prompter.boxes.clear();
        EXPECT_FALSE(transfers.WriteParameterList(1, 0, {1, 2, 3, 4, 5}, 4));
        ASSERT_FALSE(prompter.texts().empty());
        EXPECT_TRUE(
            prompter.texts().back().endsWith(QStringLiteral("marked as modified: save it, ") + row.advice))
            << prompter.texts().back().toStdString();
        // Every queued error answer was used, so each fault that needed an answer reached the
        // error reporter.
        EXPECT_TRUE(errors.answers.empty());
        master.CloseDrivePort();
        sim.stop();
    }
}

// At most twenty names, then how many more.
TEST(WriteTransferText, NotWrittenListsTwentyNamesThenHowManyMore)
{
    // Twenty-two parameters named "S", so each name line reads "Pn S" and can be matched and
    // counted.
    Drive_Prm_Array d;
    for (int n = 1; n <= 22; ++n) {
        PRM_Rec* p = d.Parameters.add();
        p->Constant = QStringLiteral("P%1").arg(n);
        p->ParamName = QStringLiteral("S");
    }
    const auto names = [&](int count) {
        std::vector<int> list;
        for (int n = 1; n <= count; ++n)
            list.push_back(n);
        return TransferText::NotWritten(d, list, 0, count, NotWrittenCause::Unreachable)
            .split(QLatin1Char('\r'));
    };
    // 19 and 20 names show them all with no "more" line; 21 and 22 show twenty names and then "and
    // 1 more" or "and 2 more".
    for (int count : {19, 20, 21, 22}) {
        const QStringList lines = names(count);
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^P\\d+ S$"))).size(), std::min(count, 20))
            << count;
        EXPECT_EQ(lines.contains(QStringLiteral("and %1 more").arg(count - 20)), count > 20) << count;
    }
}
