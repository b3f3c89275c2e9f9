// The master against a drive that answers late, over a line paced at 19200 baud as a real one is.
// A read reply names no register, so a late reply taken for the next request would pass a value of
// one register off as another's, and a drive that queues requests would keep every later read one
// behind. The simulated drive queues the requests that reach it while it is busy and answers them
// in order, or, with --drop-while-busy, ignores them.
#include "ScriptedCommErrors.h"
#include "TransferFixture.h"
#include "drivelink/ModbusFrame.h"
#include "drivelink/ModbusMaster.h"
#include "drivelink/QtSerialLink.h"
#include "support/DriveSim.h"
#include "support/DriveSimLink.h"
#include "support/ReplyFrames.h"

#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using Answer = CommErrorReporter;

constexpr int Registers = 12;
constexpr int FirstRegister = 0x0401;

// Every register holds a value of its own, so a value taken from another request shows.
int valueOf(int reg)
{
    return 0x1000 + (reg - FirstRegister) * 0x0111;
}

enum class Drive
{
    Queueing,
    Dropping
};

const char* nameOf(Drive d)
{
    return d == Drive::Queueing ? "Queueing" : "Dropping";
}

void PrintTo(Drive d, std::ostream* out)
{
    *out << nameOf(d) << " drive";
}

class InStepFixture : public ::testing::Test
{
protected:
    void connect(Drive drive, const QStringList& faults)
    {
        sim.stop();
        master.CloseDrivePort();
        errors.shown.clear();
        errors.answers.clear();
        QString map;
        for (int reg = FirstRegister; reg < FirstRegister + Registers; ++reg)
            map += QStringLiteral("0x%1 %2 ro\n").arg(reg, 4, 16, QLatin1Char('0')).arg(valueOf(reg));
        QStringList options{QStringLiteral("--pace"), QStringLiteral("--baud"), QStringLiteral("19200")};
        if (drive == Drive::Dropping)
            options << QStringLiteral("--drop-while-busy");
        for (const QString& fault : faults)
            options << QStringLiteral("--fault") << fault;
        ASSERT_TRUE(sim.startWithMap(map, options));
        link.pacedPseudoTerminal = true;
        PointAtDriveSim(settings, sim, 3);
        ASSERT_TRUE(OpenPortAtOnce(master, settings));
    }

    // Reads every register once, in order, as the monitor loop (retries 0) or a transfer (retries 2,
    // every error dialog answered with Abort) does.
    struct Sweep
    {
        std::vector<bool> good; // per register: read, with its own value
        std::vector<int> wrong; // the registers read with another register's value
    };
    Sweep sweep(int retries)
    {
        Sweep s;
        for (int reg = FirstRegister; reg < FirstRegister + Registers; ++reg) {
            errors.answer(Answer::Abort);
            uint16_t value = 0;
            const bool ok = master.ReadDriveRegister(settings, static_cast<uint16_t>(reg), value,
                                                     QStringLiteral("AX"), retries) == LinkResult::Ok;
            if (ok && value != valueOf(reg))
                s.wrong.push_back(reg);
            s.good.push_back(ok && value == valueOf(reg));
        }
        return s;
    }

    // Out of step for no longer than the faults last: the reads that failed or took a wrong value
    // follow one another, at most `most` of them, and every other read has its own value.
    static void recovered(const Sweep& s, int most)
    {
        const auto first = std::find(s.good.begin(), s.good.end(), false);
        const auto bad = std::count(s.good.begin(), s.good.end(), false);
        EXPECT_LE(bad, most);
        EXPECT_TRUE(std::all_of(first, first + bad, [](bool good) { return !good; }))
            << "the failed reads do not follow one another";
    }

    int dropped() const
    {
        int n = 0;
        for (const DriveSim::Event& e : sim.log())
            n += e.kind == QLatin1String("DROP");
        return n;
    }

    DriveSim sim;
    QtSerialLink link;
    ScriptedCommErrors errors;
    ModbusMaster master{link, errors};
    CommSettings settings;
};

// The simulated drive itself: a request that arrives while it is still busy with a late reply is
// answered after it, in order, or, with --drop-while-busy, ignored.
TEST_F(InStepFixture, TheSimulatedDriveQueuesOrDropsWhatComesWhileItIsBusy)
{
    for (const Drive drive : {Drive::Queueing, Drive::Dropping}) {
        SCOPED_TRACE(nameOf(drive));
        connect(drive, {QStringLiteral("kind=late,ms=300,on=1")});
        master.CloseDrivePort();
        QtSerialLink raw;
        ASSERT_TRUE(raw.open(sim.path(), 19200, SerialLink::Parity::None));
        ASSERT_TRUE(raw.write(ModbusFrame::Read(31, FirstRegister)));
        QThread::msleep(50);
        ASSERT_TRUE(raw.write(ModbusFrame::Read(31, FirstRegister + 1)));
        QByteArray heard;
        QDeadlineTimer deadline(700);
        while (!deadline.hasExpired()) {
            raw.waitForBytes(deadline);
            heard += raw.readAll();
        }
        const auto replyOf = [](int reg) { return ReadReplyFrame(31, static_cast<uint16_t>(valueOf(reg))); };
        EXPECT_EQ(heard, drive == Drive::Queueing ? replyOf(FirstRegister) + replyOf(FirstRegister + 1)
                                                  : replyOf(FirstRegister));
        EXPECT_EQ(dropped(), drive == Drive::Queueing ? 0 : 1);
        EXPECT_EQ(sim.requests().size(), drive == Drive::Queueing ? 2u : 1u);
    }
}

// How request 5 goes wrong, and which reply comes late: %1 is the lateness in milliseconds after
// the late reply's request.
struct FirstFault
{
    const char* name;
    QStringList rules;
};

const FirstFault InsideFaults[] = {
    // The sequence first seen: a reply with noise behind it, then a drive that answers the next
    // request late.
    {"NoiseAfterAReply", {QStringLiteral("kind=flood,n=10,on=5"), QStringLiteral("kind=late,ms=%1,on=6")}},
    // Noise at once, the reply itself late: the request fails at once and its own reply comes later.
    {"NoiseAtOnce", {QStringLiteral("kind=garbage,n=8,on=5"), QStringLiteral("kind=late,ms=%1,on=5")}},
    {"BadCrc", {QStringLiteral("kind=badcrc,on=5"), QStringLiteral("kind=late,ms=%1,on=6")}},
    // Three bytes at once, the rest late (the first part and its silence take about 8 ms).
    {"ShortFrame", {QStringLiteral("kind=split,at=3,ms=%2,on=5")}},
    {"TimedOut", {QStringLiteral("kind=late,ms=%1,on=5")}},
};

struct LateCase
{
    const FirstFault* fault;
    int lateMs;
    Drive drive;
};

void PrintTo(const LateCase& c, std::ostream* out)
{
    *out << c.fault->name << ", " << c.lateMs << " ms late, " << nameOf(c.drive) << " drive";
}

std::string CaseName(const ::testing::TestParamInfo<LateCase>& info)
{
    const LateCase& c = info.param;
    return std::string(c.fault->name) + std::to_string(c.lateMs) + "ms" + nameOf(c.drive);
}

QStringList rulesFor(const LateCase& c)
{
    QStringList rules;
    for (const QString& rule : c.fault->rules)
        rules << (rule.contains(QLatin1String("%2")) ? rule.arg(c.lateMs - 8) : rule.arg(c.lateMs));
    return rules;
}

class LateInsideTheHorizon : public InStepFixture, public ::testing::WithParamInterface<LateCase>
{};

std::vector<LateCase> InsideCases()
{
    std::vector<LateCase> cases;
    for (const FirstFault& f : InsideFaults)
        for (const int late : {300, 500, 600, 700, 740})
            for (const Drive d : {Drive::Queueing, Drive::Dropping})
                cases.push_back({&f, late, d});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, LateInsideTheHorizon, ::testing::ValuesIn(InsideCases()), CaseName);

// A reply up to three reply windows after its request is heard while the station is waited out,
// and thrown away: no read takes another register's value, with one attempt or two.
TEST_P(LateInsideTheHorizon, NoValueIsTakenFromAnotherRequest)
{
    const LateCase& c = GetParam();
    for (const int retries : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "retries " << retries);
        connect(c.drive, rulesFor(c));
        const Sweep s = sweep(retries);
        EXPECT_EQ(s.wrong, std::vector<int>{});
        recovered(s, 2);
        // Nothing was sent to the drive while it was busy with the late reply.
        EXPECT_EQ(dropped(), 0);
    }
}

// Later than the horizon, a queueing drive's own answer to the next request follows the late one
// within a reply window and gives it away; a drive that ignored the next request can have the late
// reply taken for it once, never for more than that one read.
const FirstFault BeyondFaults[] = {
    {"NoiseAfterAReply", {QStringLiteral("kind=flood,n=10,on=5"), QStringLiteral("kind=late,ms=%1,on=6")}},
    {"TimedOut", {QStringLiteral("kind=late,ms=%1,on=5")}},
};

std::vector<LateCase> BeyondCases()
{
    std::vector<LateCase> cases;
    for (const FirstFault& f : BeyondFaults)
        for (const int late : {760, 800, 1000, 1500})
            for (const Drive d : {Drive::Queueing, Drive::Dropping})
                cases.push_back({&f, late, d});
    return cases;
}

class LateBeyondTheHorizon : public InStepFixture, public ::testing::WithParamInterface<LateCase>
{};

INSTANTIATE_TEST_SUITE_P(Table, LateBeyondTheHorizon, ::testing::ValuesIn(BeyondCases()), CaseName);

TEST_P(LateBeyondTheHorizon, OutOfStepLastsOneRequestAtMost)
{
    const LateCase& c = GetParam();
    connect(c.drive, rulesFor(c));
    const Sweep s = sweep(0);
    EXPECT_LE(s.wrong.size(), c.drive == Drive::Queueing ? 0u : 1u);
    recovered(s, 3);
}

} // namespace

namespace {

// Read-all of forty parameters (P1..P40 at 0x0201.., values 100 + n) from the paced drive.
class ReadAllInStep : public TransferFixture
{
protected:
    static constexpr int Count = 40;

    void SetUp() override
    {
        TransferFixture::SetUp();
        for (int n = 6; n <= Count; ++n) {
            PRM_Rec* p = record().Parameters.add();
            *p = record().Parameters[1];
            p->Constant = QStringLiteral("P%1").arg(n);
            p->Address = 0x0200 + n;
            p->VAL.Initialise(10 * n);
        }
    }

    void connectPaced(Drive drive, const QStringList& faults)
    {
        std::vector<int> values;
        for (int n = 1; n <= Count; ++n)
            values.push_back(100 + n);
        QStringList options{QStringLiteral("--pace"), QStringLiteral("--baud"), QStringLiteral("19200")};
        if (drive == Drive::Dropping)
            options << QStringLiteral("--drop-while-busy");
        for (const QString& fault : faults)
            options << QStringLiteral("--fault") << fault;
        connect(axDrive(0x1234, 100, 4, 0, 0, values), options);
        record().CommSettings.Baudrate_Index = 3;
        link.pacedPseudoTerminal = true;
    }
};

class ReadAllDrill : public ReadAllInStep, public ::testing::WithParamInterface<Drive>
{};

INSTANTIATE_TEST_SUITE_P(Drives, ReadAllDrill, ::testing::Values(Drive::Queueing, Drive::Dropping),
                         [](const ::testing::TestParamInfo<Drive>& info) { return nameOf(info.param); });

// The sequence first seen, on the read path of read-all: noise behind the reply of the tenth request
// (the fifth parameter's first attempt), and the eleventh request (its second attempt) answered
// 600 ms late. The error dialog comes once, Retry reads the parameter, and read-all stores every
// parameter's own value.
TEST_P(ReadAllDrill, StoresOnlyEachParametersOwnValue)
{
    connectPaced(GetParam(),
                 {QStringLiteral("kind=flood,n=10,on=10"), QStringLiteral("kind=delay,ms=600,on=11")});
    errors.answer(Answer::Retry);
    prompter.allowUnqueuedOk = true;
    EXPECT_TRUE(transfers.ReadAllParameters(1, 0));
    EXPECT_EQ(errors.shown.size(), 1u);
    if (!errors.shown.empty()) {
        EXPECT_EQ(errors.shown[0].message,
                  QStringLiteral("Timeout: No message received from the AX-Series!"));
    }
    for (int n = 1; n <= Count; ++n) {
        EXPECT_EQ(record().Parameters[n].Drive_Value, 100 + n) << "P" << n;
        EXPECT_EQ(record().Parameters[n].VAL.Committed, 100 + n) << "P" << n;
    }
    // Five identification reads, forty parameters and the two attempts that failed.
    EXPECT_EQ(sim.requests().size(), 5u + Count + 2u);
}

} // namespace
