// Fault drills: every fault rule of the simulated drive, at the register, transfer and project
// level. Whatever the drive does wrong, the operation ends within its time-outs with the message of
// that fault, stores no value it did not read, sends no write once the drive may be running, and a
// read that stops leaves the project as it was.
#include "TransferFixture.h"
#include "datamodel/ProjectFile.h"

#include <QElapsedTimer>
#include <ostream>

namespace {

using Answer = CommErrorReporter;
using S = std::vector<std::string>;

const char* const Timeout = "Timeout: No message received from the AX-Series!";
const char* const TooFew = "Not enough data received from the AX-Series!";
const char* const Succeeds = nullptr; // the request succeeds: the fault is not for it, or the master
                                      // sees through it (the drive's reply behind a write's echo)
const char* const PortLost = "";      // the port's error notice; its text is the system's

struct Drill
{
    const char* rule;         // the fault, for whichever request a drill aims it at
    const char* readMessage;  // the error dialog's message when a read meets it
    const char* writeMessage; // the same for a write
    int extraMs = 0;          // time the fault itself adds to an attempt
};

// One drill per fault kind of the simulator.
const Drill Drills[] = {
    {"kind=noreply", Timeout, Timeout},
    // Later than the reply window, on both attempts: the second asks the same, and the first one's
    // late reply answers it.
    {"kind=late,ms=450,on=1-2", Succeeds, Succeeds, 450},
    {"kind=split,at=3,ms=450", TooFew, TooFew, 450},
    {"kind=truncate,at=4", TooFew, TooFew},
    {"kind=badcrc", "Received CRC does not match!", "Received CRC does not match!"},
    {"kind=station", "Station number returned does not match!", "Station number returned does not match!"},
    {"kind=function", "Function number returned does not match!", "Function number returned does not match!"},
    {"kind=count", "Number of Bytes Received does not match!", Succeeds},
    {"kind=register", Succeeds, "Parameter register number received does not match!"},
    {"kind=value", Succeeds, "Parameter value received does not match!"},
    {"kind=exception,code=4", "Exception code 04 (Slave Device Failure) received from the AX-Series!",
     "Exception code 04 (Slave Device Failure) received from the AX-Series!"},
    {"kind=echo", "The request came back as sent (line echo): enable Echo Back Suppression!", Succeeds},
    // Noise ahead of the reply (the simulator's fixed sequence, in which no byte of our station is
    // followed by a function code) is passed over, and the reply behind it taken.
    {"kind=garbage,n=40", Succeeds, Succeeds},
    // More noise behind the reply than the reply buffer holds.
    {"kind=flood,n=20000", "Too much data received from the AX-Series!",
     "Too much data received from the AX-Series!"},
    {"kind=hangup", PortLost, PortLost},
};

// Test names and failure messages show a drill by its rule.
void PrintTo(const Drill& drill, std::ostream* out)
{
    *out << drill.rule;
}

constexpr int Retries = 2; // what the transfers and the tests here pass: two attempts, then the dialog

class DrillFixture : public TransferFixture
{
protected:
    // The drive's registers (parameters P1..P5 at 1..5, running when asked) with the drill's rule
    // aimed at one function and register.
    void startDrill(const Drill& drill, int function, int reg, bool running = false)
    {
        sim.stop();
        errors.shown.clear();
        errors.answers.clear();
        prompter.boxes.clear();
        prompter.answers.clear();
        connect(axDrive(0x1234, 100, 4, 0, 0, {1, 2, 3, 4, 5}, running ? 1 : 0),
                {QStringLiteral("--fault"), QStringLiteral("%1,fc=%2,reg=0x%3")
                                                .arg(QLatin1String(drill.rule))
                                                .arg(function)
                                                .arg(reg, 4, 16, QLatin1Char('0'))});
    }

    void openPort()
    {
        master.Setup_Settings = record().CommSettings;
        ASSERT_TRUE(master.OpenDrivePort());
    }

    // The longest an operation of `dialogs` error dialogs may take: each dialog follows Retries
    // attempts of one reply window plus the fault's own delay, and the wait the master keeps after
    // each where no identifying read can be made (for a reply it still owes, or the quiet after
    // one). Generous on top for a loaded machine; a hang takes far longer.
    std::chrono::milliseconds bound(const Drill& drill, int dialogs = 1) const
    {
        const auto wait = std::max<std::chrono::microseconds>(master.OutstandingQuiet(CommSettings{}),
                                                              master.LateReplyReach(CommSettings{}));
        const auto attempt = master.replyWindow + std::chrono::ceil<std::chrono::milliseconds>(wait) +
                             std::chrono::milliseconds(drill.extraMs);
        return dialogs * Retries * attempt + std::chrono::milliseconds(1500);
    }

    // Checks the dialogs a drill showed against its message.
    void expectShown(const char* message)
    {
        if (message == Succeeds) {
            EXPECT_TRUE(errors.shown.empty());
            return;
        }
        ASSERT_EQ(errors.shown.size(), 1u);
        if (message == PortLost) {
            EXPECT_EQ(errors.shown[0].mode, Answer::NoticeMode);
            EXPECT_EQ(errors.shown[0].causeKind, Answer::PortUnavailable);
        } else {
            EXPECT_EQ(errors.shown[0].message, QString::fromLatin1(message));
            EXPECT_EQ(errors.shown[0].mode, Answer::ErrorMode);
        }
    }

    std::vector<std::string> writesSent() const
    {
        S out;
        for (const std::string& r : requests())
            if (r.rfind("w ", 0) == 0)
                out.push_back(r);
        return out;
    }

    QByteArray projectBytes() const
    {
        return FormatProjectFile(project.Drive_Net, database.Catalogue, QStringLiteral("DATE"));
    }

    static void EndsWithin(const QElapsedTimer& timer, std::chrono::milliseconds limit)
    {
        EXPECT_LE(timer.elapsed(), limit.count()) << "took " << timer.elapsed() << " ms";
    }

    // Runs an operation under a drill: it ends within the bound of one error dialog, shows the
    // message expected, and leaves no transfer window open.
    template <typename Operation> bool drilled(const Drill& drill, const char* message, Operation operation)
    {
        QElapsedTimer timer;
        timer.start();
        const bool ok = operation();
        EndsWithin(timer, bound(drill));
        expectShown(message);
        EXPECT_FALSE(status.visible);
        return ok;
    }
};

// Each drill is its own test, so that the drills run side by side.
class FaultDrills : public DrillFixture, public ::testing::WithParamInterface<Drill>
{};

// The test's name: the fault's kind.
std::string DrillName(const ::testing::TestParamInfo<Drill>& info)
{
    const std::string rule = info.param.rule;
    const auto from = rule.find('=') + 1;
    return rule.substr(from, rule.find(',', from) - from);
}

INSTANTIATE_TEST_SUITE_P(EveryFaultRule, FaultDrills, ::testing::ValuesIn(Drills), DrillName);

// A read that meets the fault stores nothing; a write that meets it is reported; either way the
// next request gets its own answer, unless the line is gone.
TEST_P(FaultDrills, RegisterLevel)
{
    const Drill& drill = GetParam();
    for (const bool write : {false, true}) {
        SCOPED_TRACE(std::string(drill.rule) + (write ? " on a write" : " on a read"));
        startDrill(drill, write ? 6 : 3, 0x0203);
        openPort();
        errors.answer(Answer::Abort);
        // A read starts from the project's own value (30), which a failure leaves in place.
        PRM_Rec& p = record().Parameters[3];
        p.Drive_Value = 777;
        const char* message = write ? drill.writeMessage : drill.readMessage;

        const bool ok = drilled(drill, message, [&] {
            return write ? registers.WriteParameterToDrive(1, 3, Retries)
                         : registers.ReadParameterFromDrive(1, 3, Retries);
        });
        EXPECT_EQ(ok, message == Succeeds);
        EXPECT_EQ(p.Drive_Value, write ? 777 : ok ? 3 : 30);

        if (message == PortLost) {
            EXPECT_FALSE(master.Port_Open);
            EXPECT_FALSE(registers.ReadParameterFromDrive(1, 2, 0));
            EXPECT_EQ(errors.shown.size(), 1u);
        } else {
            // A late or split reply still on its way is never taken for the next answer (a register
            // apart: a read of the drilled register's neighbour may cover it and meet the fault).
            EXPECT_TRUE(registers.ReadParameterFromDrive(1, 1, Retries));
            EXPECT_EQ(record().Parameters[1].Drive_Value, 1);
        }
        master.CloseDrivePort();
    }
}

// Whatever goes wrong with the run-status read, the drive is never taken for stopped, and no write
// reaches a drive that is running or may be.
TEST_P(FaultDrills, NoWriteAfterTheDriveReportedRunning)
{
    const Drill& drill = GetParam();
    startDrill(drill, 3, 0x0300, true);
    openPort();
    errors.answer(Answer::Abort);
    QElapsedTimer timer;
    timer.start();
    const int running = registers.DriveIsRunning(1); // three attempts before its dialog
    EndsWithin(timer, bound(drill, 2));
    EXPECT_EQ(running, drill.readMessage == Succeeds ? 1 : -1);
    master.CloseDrivePort();

    for (const bool all : {true, false}) {
        SCOPED_TRACE(all ? "write all" : "write one");
        startDrill(drill, 3, 0x0300, true);
        errors.answers.assign(3, Answer::Abort);
        prompter.allowUnqueuedOk = true;
        prompter.answers.assign(2, Prompter::Yes);
        timer.restart();
        EXPECT_FALSE(all ? transfers.WriteAllParameters(1, 0) : transfers.WriteSingleParameter(1, 3, 0, 77));
        EndsWithin(timer, bound(drill, 2));
        EXPECT_EQ(writesSent(), S{});
        EXPECT_FALSE(status.visible);
        master.CloseDrivePort();
    }
}

// Read-all that meets a fault on the third parameter stops there: nothing of what it read reaches
// the project, and the project's file would be written byte for byte as before.
TEST_P(FaultDrills, TransferAndProjectLevelOfAStoppedRead)
{
    const Drill& drill = GetParam();
    startDrill(drill, 3, 0x0203);
    errors.answer(Answer::Abort);
    prompter.allowUnqueuedOk = true;
    record().Drive_Modified = false;
    const QByteArray before = projectBytes();

    const bool ok = drilled(drill, drill.readMessage, [&] { return transfers.ReadAllParameters(1, 0); });
    if (drill.readMessage == Succeeds) {
        EXPECT_TRUE(ok);
        EXPECT_EQ(values(), (std::vector<int>{1, 2, 3, 4, 5}));
        return;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(values(), (std::vector<int>{10, 20, 30, 40, 50}));
    EXPECT_EQ(projectBytes(), before);
    EXPECT_FALSE(record().Drive_Modified);
    // The read went no further than the parameter that failed.
    const S r = requests();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back(), "r 0203");
    EXPECT_EQ(std::count(r.begin(), r.end(), std::string("r 0204")), 0);
}

// "Ignore" in the error dialog: read-all goes on, and the parameter that was not read keeps the
// project's own value; the auto-dependency register, whose saved value a write sends back, is
// never saved from a read that did not happen, so the write does not start.
TEST_P(FaultDrills, IgnoredReadsStoreNothingUnread)
{
    const Drill& drill = GetParam();
    if (drill.readMessage == Succeeds || drill.readMessage == PortLost)
        GTEST_SKIP() << "no error dialog to answer with Ignore";
    startDrill(drill, 3, 0x0203);
    errors.answer(Answer::Ignore);
    prompter.allowUnqueuedOk = true;
    EXPECT_TRUE(drilled(drill, drill.readMessage, [&] { return transfers.ReadAllParameters(1, 0); }));
    EXPECT_EQ(values(), (std::vector<int>{1, 2, 30, 4, 5}));

    startDrill(drill, 3, 0x0105);
    database.Catalogue.Series_List[1].Autodependency_address = 0x0105;
    database.Catalogue.Series_List[1].Autodependency_data = 1;
    database.Catalogue.Series_List[1].Autodependency_ID = QStringLiteral("P2");
    errors.answer(Answer::Ignore);
    prompter.answer(Prompter::Yes);
    prompter.allowUnqueuedOk = true;
    EXPECT_FALSE(drilled(drill, drill.readMessage, [&] { return transfers.WriteAllParameters(1, 0); }));
    EXPECT_EQ(writesSent(), S{});
}

// Write-all that meets a fault on the third parameter stops there: no later parameter and no
// end-of-write command go out, and the user is told how far it got.
TEST_P(FaultDrills, TransferLevelOfAStoppedWrite)
{
    const Drill& drill = GetParam();
    startDrill(drill, 6, 0x0203);
    errors.answer(Answer::Abort);
    prompter.answer(Prompter::Yes);
    prompter.allowUnqueuedOk = true;
    const QByteArray before = projectBytes();

    const bool ok = drilled(drill, drill.writeMessage, [&] { return transfers.WriteAllParameters(1, 0); });
    EXPECT_EQ(projectBytes(), before);
    const S writes = writesSent();
    if (drill.writeMessage == Succeeds) {
        EXPECT_TRUE(ok);
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.back(), "w 0900=0000");
        return;
    }
    EXPECT_FALSE(ok);
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back(), "w 0203=001E");
    EXPECT_EQ(std::count(writes.begin(), writes.end(), std::string("w 0204=0028")), 0);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), std::string("w 0900=0000")), 0);
    EXPECT_TRUE(prompter.texts().back().startsWith(
        QStringLiteral("The write was stopped: 2 of 5 parameters were written to the drive.\r\rNot written:\r"
                       "P3 Setting 3\rP4 Setting 4\rP5 Setting 5\r\r")));
}

// A drive that answers late: once, or every request; read with one attempt (the scan, the
// monitors) or two (the transfers); on a line paced at wire speed or not. A read that succeeds
// always carries its own register's value, never the late answer to the request before it.
struct LateCase
{
    int lateMs;
    bool persistent; // every read is late; else only the first request for P2
    int retries;     // 0: one attempt; 2: two attempts, then the dialog
    bool paced;
};

void PrintTo(const LateCase& c, std::ostream* out)
{
    *out << c.lateMs << " ms late, " << (c.persistent ? "every read" : "once") << ", retries " << c.retries
         << (c.paced ? ", paced" : "");
}

std::vector<LateCase> LateCases()
{
    std::vector<LateCase> cases;
    // 150 ms is inside the 250 ms reply window; the others beyond it and inside the three windows
    // after which the master sends again.
    for (const int late : {150, 300, 400, 600, 700})
        for (const bool persistent : {false, true})
            for (const int retries : {0, 2})
                for (const bool paced : {false, true})
                    cases.push_back({late, persistent, retries, paced});
    return cases;
}

class LateReplies : public DrillFixture, public ::testing::WithParamInterface<LateCase>
{};

INSTANTIATE_TEST_SUITE_P(LatenessAttemptsAndPacing, LateReplies, ::testing::ValuesIn(LateCases()),
                         [](const ::testing::TestParamInfo<LateCase>& info) {
                             const LateCase& c = info.param;
                             return std::to_string(c.lateMs) + (c.persistent ? "msEveryRead" : "msOnce") +
                                    "Retries" + std::to_string(c.retries) + (c.paced ? "Paced" : "");
                         });

TEST_P(LateReplies, NoReadTakesAnotherRegistersValue)
{
    const LateCase& c = GetParam();
    QStringList options{QStringLiteral("--fault"),
                        c.persistent ? QStringLiteral("kind=late,ms=%1,fc=3").arg(c.lateMs)
                                     : QStringLiteral("kind=late,ms=%1,reg=0x0202,on=1").arg(c.lateMs)};
    if (c.paced)
        options << QStringLiteral("--pace");
    connect(axDrive(0x1234, 100, 4, 0, 0, {1, 2, 3, 4, 5}), options);
    openPort();
    const bool inWindow = c.lateMs < master.replyWindow.count();
    const int reads = 3;
    for (int i = 0; i < reads; ++i)
        errors.answer(Answer::Abort);

    for (int n = 1; n <= reads; ++n) {
        SCOPED_TRACE(testing::Message() << "P" << n);
        PRM_Rec& p = record().Parameters[n];
        const bool ok = registers.ReadParameterFromDrive(1, n, c.retries);
        // The drive holds n, the project 10 x n: a read stores the drive's own value or nothing.
        EXPECT_EQ(p.Drive_Value, ok ? n : 10 * n);
        if (inWindow) {
            EXPECT_TRUE(ok);
        }
    }
    // Where a read failed, it was told as a time-out (with the hint when the late reply came).
    for (const auto& shown : errors.shown)
        EXPECT_TRUE(shown.message.startsWith(QString::fromLatin1(Timeout))) << qPrintable(shown.message);
    if (inWindow) {
        EXPECT_TRUE(errors.shown.empty());
    }
}

// The user's "&Abort" midway is the same as a failure for the project: nothing read is applied.
TEST_F(DrillFixture, AnAbortedReadLeavesTheProjectAsItWas)
{
    connect(axDrive(0x1234, 100, 4, 0, 0, {1, 2, 3, 4, 5}),
            {QStringLiteral("--fault"), QStringLiteral("kind=delay,ms=50")});
    record().Drive_Modified = false;
    const QByteArray before = projectBytes();
    status.abortAt = 3;
    EXPECT_FALSE(transfers.ReadAllParameters(1, 0));
    EXPECT_EQ(projectBytes(), before);
    EXPECT_FALSE(record().Drive_Modified);
    // The abort is seen after the read that was under way when it was pressed.
    EXPECT_EQ(requests().back(), "r 0204");
}

// Identity changes that act on the record as the database's would: the model's script sets P1.
class ScriptedModelChange : public DriveIdentityChanges
{
public:
    explicit ScriptedModelChange(Project& project) : project_(project) {}
    bool PrepareDriveData(int) override { return true; }
    bool ChangeInitMode(int, int) override { return true; }
    bool ChangeControlMethod(int, int) override { return true; }
    bool ChangeDriveModel(int row, int index) override
    {
        Drive_Prm_Array& d = project_.record(row);
        d.Model_Index = index;
        d.Parameters[1].VAL.Initialise(999);
        d.Drive_Modified = true;
        return true;
    }

private:
    Project& project_;
};

// A drive of another model makes read-all change the project's model first; when the read then
// stops, by a fault or by the user, that change is taken back with everything its script did.
TEST_F(DrillFixture, AStoppedReadTakesBackTheModelChangeBeforeIt)
{
    ScriptedModelChange modelChange(project);
    ParameterTransfers withModels{project, database, master, registers, status, prompter, modelChange};
    for (const bool userAbort : {false, true}) {
        SCOPED_TRACE(userAbort ? "aborted by the user" : "stopped by a fault");
        sim.stop();
        connect(axDrive(0x1234, 100, 7, 0, 0, {1, 2, 3, 4, 5}),
                userAbort
                    ? QStringList{}
                    : QStringList{QStringLiteral("--fault"), QStringLiteral("kind=noreply,reg=0x0203")});
        if (!userAbort)
            errors.answer(Answer::Abort);
        status.abortAt = userAbort ? 2 : -1;
        record().Drive_Modified = false;
        const QByteArray before = projectBytes();

        EXPECT_FALSE(withModels.ReadAllParameters(1, 0));
        EXPECT_EQ(record().Model_Index, 1);
        EXPECT_EQ(projectBytes(), before);
        EXPECT_EQ(values(), (std::vector<int>{10, 20, 30, 40, 50}));
        EXPECT_FALSE(record().Drive_Modified);
        // What was read stays beside the values, as for any stopped read.
        EXPECT_EQ(record().Parameters[1].Drive_Value, 1);
    }
    // A read that runs to its end keeps the change.
    sim.stop();
    connect(axDrive(0x1234, 100, 7, 0, 0, {1, 2, 3, 4, 5}));
    status.abortAt = -1;
    EXPECT_TRUE(withModels.ReadAllParameters(1, 0));
    EXPECT_EQ(record().Model_Index, 2);
    EXPECT_EQ(values(), (std::vector<int>{1, 2, 3, 4, 5}));
}

} // namespace
