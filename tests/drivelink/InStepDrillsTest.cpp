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
#include <QElapsedTimer>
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

// The registers a drill reads round and round: twelve neighbours, three or two neighbours among
// registers apart, or none side by side (the master then waits late replies out by time).
enum class Layout
{
    BlockOfTwelve,
    BlockOfThree,
    BlockOfTwo,
    NoBlock
};

std::vector<int> registersOf(Layout layout)
{
    const int together = layout == Layout::BlockOfTwelve  ? Registers
                         : layout == Layout::BlockOfThree ? 3
                         : layout == Layout::BlockOfTwo   ? 2
                                                          : 1;
    std::vector<int> regs;
    for (int i = 0; i < Registers; ++i)
        regs.push_back(i < together ? FirstRegister + i : FirstRegister + 16 * i);
    return regs;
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

class InStepFixture : public ::testing::Test
{
protected:
    // The drive at 19200 baud unless the options name a rate; the master's port at `baud`.
    void connect(Drive drive, const QStringList& faults, const QStringList& line = {QStringLiteral("--pace")},
                 int baudIndex = 3, Layout layout = Layout::BlockOfTwelve)
    {
        sim.stop();
        master.CloseDrivePort();
        errors.shown.clear();
        errors.answers.clear();
        registers = registersOf(layout);
        QString map;
        for (const int reg : registers)
            map += QStringLiteral("0x%1 %2 ro\n").arg(reg, 4, 16, QLatin1Char('0')).arg(valueOf(reg));
        QStringList options = line;
        if (!options.contains(QStringLiteral("--baud")))
            options << QStringLiteral("--baud") << QStringLiteral("19200");
        if (drive == Drive::Dropping)
            options << QStringLiteral("--drop-while-busy");
        for (const QString& fault : faults)
            options << QStringLiteral("--fault") << fault;
        ASSERT_TRUE(sim.startWithMap(map, options));
        PointAtDriveSim(settings, sim, baudIndex);
        ASSERT_TRUE(OpenPortAtOnce(master, settings));
    }

    // One read as the monitor loop (retries 0) or a transfer (retries 2 or 3, the error dialog
    // answered with Abort) does. False when it failed; a value from another register is counted.
    bool read(int reg, int retries)
    {
        errors.answer(Answer::Abort);
        uint16_t value = 0;
        const bool ok = master.ReadDriveRegister(settings, static_cast<uint16_t>(reg), value,
                                                 QStringLiteral("AX"), retries) == LinkResult::Ok;
        if (ok && value != valueOf(reg))
            wrong.push_back(reg);
        errors.answers.clear();
        return ok;
    }

    // Every register once, in order: the drive's requests 1 to 12.
    void warmUp()
    {
        for (const int reg : registers)
            ASSERT_TRUE(read(reg, 0)) << "register " << reg;
    }

    // Reads the registers round and round until four reads in a row have taken their own values
    // after the last failure (at least `reads`, at most 60 more). The number of failed reads.
    int readUntilSettled(int retries, int reads = 0)
    {
        int failed = 0;
        int goodInARow = 0;
        for (int i = 0; i < reads + 60 && (i < reads || goodInARow < 4); ++i) {
            const bool ok = read(registers[static_cast<size_t>(i) % registers.size()], retries);
            goodInARow = ok ? goodInARow + 1 : 0;
            failed += ok ? 0 : 1;
        }
        EXPECT_GE(goodInARow, 4) << "the master does not find its place again";
        return failed;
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
    std::vector<int> wrong; // registers read with another register's value
    std::vector<int> registers;
};

// The simulated drive itself: a request that arrives while it is still busy with a reply, late or
// long, is answered after it, in order, or, with --drop-while-busy, ignored.
TEST_F(InStepFixture, TheSimulatedDriveQueuesOrDropsWhatComesWhileItIsBusy)
{
    const auto replyOf = [](int reg) { return ReadReplyFrame(31, static_cast<uint16_t>(valueOf(reg))); };
    struct Busy
    {
        const char* what;
        QString fault;
        int firstReplyLength;
    };
    const Busy busy[] = {
        {"a reply 300 ms late", QStringLiteral("kind=late,ms=300,on=1"), 7},
        // 207 characters take 108 ms at 19200 baud; the second request comes in the middle of them.
        {"a reply of 207 bytes", QStringLiteral("kind=flood,n=200,on=1"), 207},
    };
    for (const Busy& b : busy)
        for (const Drive drive : {Drive::Queueing, Drive::Dropping}) {
            SCOPED_TRACE(testing::Message() << b.what << ", " << nameOf(drive));
            connect(drive, {b.fault});
            master.CloseDrivePort();
            QtSerialLink raw;
            ASSERT_TRUE(raw.open(sim.path(), 19200, SerialLink::Parity::None));
            ASSERT_TRUE(raw.write(ModbusFrame::Read(31, FirstRegister)));
            QThread::msleep(50);
            ASSERT_TRUE(raw.write(ModbusFrame::Read(31, FirstRegister + 1)));
            QByteArray heard;
            const qint64 endNs = raw.nowNs() + 700'000'000;
            while (raw.nowNs() < endNs) {
                raw.waitForBytes(endNs);
                heard += raw.readAll();
            }
            EXPECT_TRUE(heard.startsWith(replyOf(FirstRegister)));
            if (drive == Drive::Queueing) {
                EXPECT_EQ(heard.size(), b.firstReplyLength + 7);
                EXPECT_TRUE(heard.endsWith(replyOf(FirstRegister + 1)));
            } else {
                EXPECT_EQ(heard.size(), b.firstReplyLength);
            }
            EXPECT_EQ(dropped(), drive == Drive::Queueing ? 0 : 1);
            EXPECT_EQ(sim.requests().size(), drive == Drive::Queueing ? 2u : 1u);
        }
}

// One drill: the faults, given for the drive's requests from 14 on (the second read after the
// warm-up), and the attempts each read has.
struct Drill
{
    std::string name;
    QStringList faults;
    Drive drive;
    int retries; // 0: one attempt; 2 and 3: two and three
};

void PrintTo(const Drill& d, std::ostream* out)
{
    *out << d.name;
}

std::string DrillName(const ::testing::TestParamInfo<Drill>& info)
{
    return info.param.name;
}

QString late(int ms, int on)
{
    return QStringLiteral("kind=late,ms=%1,on=%2").arg(ms).arg(on);
}

class Drills : public InStepFixture, public ::testing::WithParamInterface<Drill>
{};

// However late the replies come, and whatever came before them, the master never takes a reply for
// another request, and finds its place again.
TEST_P(Drills, NoValueIsTakenFromAnotherRequest)
{
    const Drill& d = GetParam();
    connect(d.drive, d.faults);
    warmUp();
    readUntilSettled(d.retries);
    EXPECT_EQ(wrong, std::vector<int>{});
}

const char* attemptsName(int retries)
{
    return retries == 0 ? "OneAttempt" : retries == 2 ? "TwoAttempts" : "ThreeAttempts";
}

// Two late replies in a row: request 14 and the one after it (the identifying read, or the next
// attempt) both late.
std::vector<Drill> LatePairs()
{
    std::vector<Drill> drills;
    const int lateness[] = {300, 600, 760, 1000, 1500};
    for (const int a : lateness)
        for (const int b : lateness)
            for (const Drive d : {Drive::Queueing, Drive::Dropping})
                for (const int retries : {0, 2, 3})
                    drills.push_back({std::to_string(a) + "ms" + std::to_string(b) + "ms" + nameOf(d) +
                                          attemptsName(retries),
                                      {late(a, 14), late(b, 15)},
                                      d,
                                      retries});
    return drills;
}

INSTANTIATE_TEST_SUITE_P(TwoLateInARow, Drills, ::testing::ValuesIn(LatePairs()), DrillName);

// A read whose reply comes 0 to 2,000 ms late, in steps of 20 ms; the rows take one, two and three
// attempts in turn.
std::vector<Drill> LateSteps()
{
    std::vector<Drill> drills;
    for (int ms = 0; ms <= 2000; ms += 20)
        for (const Drive d : {Drive::Queueing, Drive::Dropping}) {
            const int retries = std::array<int, 3>{0, 2, 3}[static_cast<size_t>(ms / 20 % 3)];
            drills.push_back(
                {std::to_string(ms) + "ms" + nameOf(d) + attemptsName(retries), {late(ms, 14)}, d, retries});
        }
    return drills;
}

INSTANTIATE_TEST_SUITE_P(LateReply, Drills, ::testing::ValuesIn(LateSteps()), DrillName);

// Noise of 1 to 300 bytes behind reply 14, then reply 15 late.
std::vector<Drill> NoiseThenLate()
{
    std::vector<Drill> drills;
    for (const int n : {1, 3, 50, 300})
        for (const int ms : {600, 1500})
            for (const Drive d : {Drive::Queueing, Drive::Dropping})
                for (const int retries : {0, 2, 3})
                    drills.push_back({std::to_string(n) + "Bytes" + std::to_string(ms) + "ms" + nameOf(d) +
                                          attemptsName(retries),
                                      {QStringLiteral("kind=flood,n=%1,on=14").arg(n), late(ms, 15)},
                                      d,
                                      retries});
    return drills;
}

INSTANTIATE_TEST_SUITE_P(NoiseThenLate, Drills, ::testing::ValuesIn(NoiseThenLate()), DrillName);

// The faults a drive or its line can show, in one table: copies of replies (right after the port
// opens and after it is opened again), replies late by up to five seconds, replies sent twice, block
// reads that turn slow or stop being answered, silence, damaged replies; for blocks of twelve, three
// and two registers and none, from a drive that queues what comes while it is busy and one that
// ignores it, with one attempt and with three, on a paced line and on one without wire time.
// Each drill reads the registers round and round, 48 times at least and until four reads in a row
// took their own values; no read may take a value from another request where a block is known (and
// no more than the row allows where none is), and the faults may cost no more failed reads than the
// row allows.
enum class Wire
{
    Paced,      // bytes at their time at 19200 baud, the drive's silence before it answers
    NoWireTime, // bytes at once and the answer at once, as through a gateway
};

struct Recovery
{
    std::string name;
    Layout layout;
    Drive drive;
    int retries;
    Wire wire;
    QStringList faults;
    int maxFailed;       // failed reads the faults may cost
    int maxWrong = 0;    // values from another request allowed (only where no block is known)
    int reopenAfter = 0; // reads after which the port is closed and opened again; 0: never
    // Failed attempts that heard nothing may each cost at most one reply window and this much more.
    int attemptSlackMs = -1;
};

void PrintTo(const Recovery& r, std::ostream* out)
{
    *out << r.name;
}

class Recoveries : public InStepFixture, public ::testing::WithParamInterface<Recovery>
{};

TEST_P(Recoveries, NoValueFromAnotherRequestAndNoDeadEnd)
{
    const Recovery& r = GetParam();
    const QStringList line = r.wire == Wire::Paced
                                 ? QStringList{QStringLiteral("--pace")}
                                 : QStringList{QStringLiteral("--turnaround"), QStringLiteral("0")};
    connect(r.drive, r.faults, line, 3, r.layout);
    QElapsedTimer timer;
    int failed = 0;
    qint64 failedMs = 0;
    int goodInARow = 0;
    for (int i = 0; i < 48 + 200 && (i < 48 || goodInARow < 4); ++i) {
        if (r.reopenAfter > 0 && i == r.reopenAfter) {
            master.CloseDrivePort();
            ASSERT_TRUE(OpenPortAtOnce(master, settings));
        }
        timer.start();
        const bool ok = read(registers[static_cast<size_t>(i) % registers.size()], r.retries);
        if (!ok && master.LastRequestUnheard()) {
            ++failed;
            failedMs += timer.elapsed();
        } else if (!ok) {
            ++failed;
        }
        goodInARow = ok ? goodInARow + 1 : 0;
    }
    EXPECT_GE(goodInARow, 4) << "no way back to reads that take their own values";
    EXPECT_LE(static_cast<int>(wrong.size()), r.maxWrong)
        << "registers read with another's value: " << ::testing::PrintToString(wrong);
    EXPECT_LE(failed, r.maxFailed);
    // A dialog is shown at most once per failed read (three attempts: the third failure).
    EXPECT_LE(static_cast<int>(errors.shown.size()), failed);
    if (r.attemptSlackMs >= 0 && failed > 0) {
        const int attempts = r.retries == 0 ? 1 : r.retries;
        EXPECT_LE(failedMs, failed * attempts * (master.replyWindow.count() + r.attemptSlackMs));
    }
}

const char* layoutName(Layout l)
{
    return l == Layout::BlockOfTwelve  ? "BlockOfTwelve"
           : l == Layout::BlockOfThree ? "BlockOfThree"
           : l == Layout::BlockOfTwo   ? "BlockOfTwo"
                                       : "NoBlock";
}

std::vector<Recovery> RecoveryDrills()
{
    std::vector<Recovery> drills;
    const std::vector<Layout> blocks{Layout::BlockOfTwelve, Layout::BlockOfThree, Layout::BlockOfTwo};
    // Each row for every drive and both counts of attempts; `wires` and `layouts` as given.
    const auto add = [&](const std::string& what, const std::vector<Layout>& layouts,
                         const std::vector<Wire>& wires, const QStringList& faults, int maxFailed,
                         int maxWrong = 0, int reopenAfter = 0, int attemptSlackMs = -1) {
        for (const Layout layout : layouts)
            for (const Wire wire : wires)
                for (const Drive d : {Drive::Queueing, Drive::Dropping})
                    for (const int retries : {0, 3})
                        drills.push_back({what + layoutName(layout) +
                                              (wire == Wire::Paced ? "" : "NoWireTime") + nameOf(d) +
                                              (retries == 0 ? "OneAttempt" : "ThreeAttempts"),
                                          layout, d, retries, wire, faults, maxFailed, maxWrong, reopenAfter,
                                          attemptSlackMs});
    };
    const std::vector<Wire> both{Wire::Paced, Wire::NoWireTime};
    const std::vector<Wire> paced{Wire::Paced};
    const QString lateSingle = QStringLiteral("kind=late,regs=1,ms=400,on=10");

    // 1. Copies of the reply before, as a request arrives: at the fifth request, in a row after the
    // port was opened again, and with the request's own reply 20 ms behind the copy.
    add("CopyAtTheFifth", blocks, both, {QStringLiteral("kind=copy,on=5")}, 0);
    add("CopiesAfterAReopen", blocks, both, {QStringLiteral("kind=copy,on=12-15")}, 0, 0, 10);
    add("CopiesWithAGap", blocks, both,
        {QStringLiteral("kind=copy,ms=20,on=20"), QStringLiteral("kind=copy,ms=20,on=30")}, 0);
    // 2. Late replies: up to five seconds in one run, and one three seconds late with the next
    // 300 ms late. A drive busy with a late reply answers nothing else meanwhile: each attempt until
    // then costs its window, as a silent drive's does.
    add("LateUpToFiveSeconds", blocks, both, {QStringLiteral("kind=late,ms=0-5000,pct=3")}, 100);
    add("LateThreeSecondsThen300ms", blocks, paced,
        {QStringLiteral("kind=late,ms=3100,on=20"), QStringLiteral("kind=late,ms=300,on=21")}, 16);
    // 3. Replies to reads of several registers sent twice (by a repeater), 5 ms and 300 ms after,
    // and a read of one register answered 400 ms late.
    add("RepeatedAfter5ms", blocks, both, {QStringLiteral("kind=twice,regs=2-,ms=5"), lateSingle}, 2);
    add("RepeatedAfter300ms", blocks, both, {QStringLiteral("kind=twice,regs=2-,ms=300"), lateSingle}, 4);
    // 4. and 5. Block reads that turn slow, or stop being answered, after a few answered.
    // A slow block read that the drive is still busy with leaves the next one unanswered: strikes
    // of two kinds, so block reads are given up at the third.
    add("SlowBlockReads", blocks, paced, {QStringLiteral("kind=late,regs=2-,on=4-,ms=300-900"), lateSingle},
        8);
    add("BlockReadsStopBeingAnswered", blocks, paced,
        {QStringLiteral("kind=noreply,regs=2-,on=6-"), lateSingle}, 6);
    // 6. A silent drive: one window per attempt.
    add("SilentForTwentyRequests", blocks, paced, {QStringLiteral("kind=noreply,on=11-30")}, 21, 0, 0, 150);
    // 7. A drive that never answers block reads, and answers a read of one register late.
    add("IgnoredBlockReads", blocks, paced,
        {QStringLiteral("kind=noreply,regs=2-"), QStringLiteral("kind=late,regs=1,on=3,ms=660")}, 4);
    add("RefusedBlockReads", blocks, paced, {QStringLiteral("kind=exception,regs=2-,code=1"), lateSingle}, 4);
    add("HeldBlockReads", blocks, paced, {QStringLiteral("kind=hold,regs=2-"), lateSingle}, 4);
    add("ShortBlockReads", blocks, paced, {QStringLiteral("kind=short,regs=2-"), lateSingle}, 4);
    add("LongBlockReads", blocks, paced, {QStringLiteral("kind=long,regs=2-"), lateSingle}, 4);
    // 8. Damaged replies count as replies: each attempt costs its window at most.
    add("DamagedReplies", blocks, paced, {QStringLiteral("kind=badcrc,on=11-20")}, 10, 0, 0, 150);
    // 9. and 10. A lost reply, and a reply 2.3 s late with the next 300 ms late.
    add("LostReply", blocks, both, {QStringLiteral("kind=noreply,on=10")}, 2);
    add("Late2300msThen300ms", blocks, paced,
        {QStringLiteral("kind=late,ms=2300,on=20"), QStringLiteral("kind=late,ms=300,on=21")}, 13);

    // Where no block is known, late replies are waited out by time (the README states the limit):
    // below the time the master waits, and beyond it.
    const std::vector<Layout> none{Layout::NoBlock};
    add("LateBelowTheWait", none, paced,
        {QStringLiteral("kind=late,ms=2000,on=20"), QStringLiteral("kind=late,ms=300,on=21")}, 4);
    add("CopyAtTheFifth", none, both, {QStringLiteral("kind=copy,on=5")}, 2, 1);
    add("CopiesWithAGap", none, paced,
        {QStringLiteral("kind=copy,ms=20,on=20"), QStringLiteral("kind=copy,ms=20,on=30")}, 4, 2);
    return drills;
}

INSTANTIATE_TEST_SUITE_P(Faults, Recoveries, ::testing::ValuesIn(RecoveryDrills()),
                         [](const ::testing::TestParamInfo<Recovery>& info) { return info.param.name; });

// Where no count can tell the replies apart (no two registers side by side), late replies are
// waited out by time: until the reply owed has come or 2,256 ms have passed since its request (the
// request's 4.2 ms on the wire, 2 s beyond the 250 ms window, and the 1.8 ms silence at 19200
// baud), then a window of silence stands behind the next reply. A reply that begins after that time
// and inside the next request's window can be taken for that request, once: from a drive that ignores
// requests while it is busy, and from one that queues them when the next reply is late as well.
// Drilled in steps of 10 ms across the limit, with the late reply the first read of its register
// (a late reply whose bytes the master heard lately for its register is known as that register's
// and never taken for another whose values differ): a value from another request came for replies
// 2,260 to 2,500 ms late; below and above the band none does.
struct ByTimeCase
{
    int lateMs;
    Drive drive;
};

void PrintTo(const ByTimeCase& c, std::ostream* out)
{
    *out << c.lateMs << " ms, " << nameOf(c.drive);
}

class ByTimeLimit : public InStepFixture, public ::testing::WithParamInterface<ByTimeCase>
{};

TEST_P(ByTimeLimit, AReplyLaterThanTheWaitIsTakenOnceAtMost)
{
    const ByTimeCase& c = GetParam();
    QStringList faults{QStringLiteral("kind=late,ms=%1,on=5").arg(c.lateMs)};
    if (c.drive == Drive::Queueing)
        faults << QStringLiteral("kind=late,ms=300,on=6");
    connect(c.drive, faults, {QStringLiteral("--pace")}, 3, Layout::NoBlock);
    readUntilSettled(0, 24);
    // The band in which the late reply may be taken: its wait, and the next request's window.
    const bool inBand = c.lateMs > 2240 && c.lateMs < 2530;
    EXPECT_LE(wrong.size(), inBand ? 1u : 0u) << ::testing::PrintToString(wrong);
}

std::vector<ByTimeCase> ByTimeCases()
{
    std::vector<ByTimeCase> cases;
    for (int ms = 2100; ms <= 2700; ms += 10)
        for (const Drive d : {Drive::Queueing, Drive::Dropping})
            cases.push_back({ms, d});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(TenMillisecondSteps, ByTimeLimit, ::testing::ValuesIn(ByTimeCases()),
                         [](const ::testing::TestParamInfo<ByTimeCase>& info) {
                             return std::to_string(info.param.lateMs) + "ms" + nameOf(info.param.drive);
                         });

// Lines on which every read is taken: drives that answer sooner than 3.5 characters, ports whose
// wire is faster than the baud rate the master set, and a byte of noise behind or ahead of every
// reply.
struct GoodLine
{
    const char* name;
    QStringList options;
    int baudIndex;
};

void PrintTo(const GoodLine& g, std::ostream* out)
{
    *out << g.name;
}

QStringList paced(int baud, const char* turnaround)
{
    return {QStringLiteral("--pace"), QStringLiteral("--baud"), QString::number(baud),
            QStringLiteral("--turnaround"), QString::fromLatin1(turnaround)};
}

const GoodLine GoodLines[] = {
    {"Turnaround0At2400", paced(2400, "0"), 0},
    {"Turnaround1At2400", paced(2400, "1"), 0},
    {"Turnaround3p5At2400", paced(2400, "3.5"), 0},
    {"Turnaround0At9600", paced(9600, "0"), 2},
    {"Turnaround1At9600", paced(9600, "1"), 2},
    {"Turnaround3p5At9600", paced(9600, "3.5"), 2},
    {"Turnaround0At19200", paced(19200, "0"), 3},
    {"Turnaround1At19200", paced(19200, "1"), 3},
    {"Turnaround3p5At19200", paced(19200, "3.5"), 3},
    // The port is set to 2400 baud; the wire runs at 19200, or carries bytes at once.
    {"WireAt19200PortAt2400", paced(19200, "3.5"), 0},
    {"NoWireTimePortAt2400", {QStringLiteral("--baud"), QStringLiteral("2400")}, 0},
    {"AStrayByteAfterEveryReply",
     paced(19200, "3.5") << QStringLiteral("--fault") << QStringLiteral("kind=flood,n=1,on=all"), 3},
    // The stray byte comes 20 ms after the reply, when the master has sent its next request: it
    // arrives ahead of the next reply.
    {"AStrayByteAheadOfEveryReply",
     paced(19200, "3.5") << QStringLiteral("--fault") << QStringLiteral("kind=flood,n=1,on=all")
                         << QStringLiteral("--fault") << QStringLiteral("kind=split,at=7,ms=20,on=all"),
     3},
};

class EveryReadIsTaken : public InStepFixture, public ::testing::WithParamInterface<GoodLine>
{};

INSTANTIATE_TEST_SUITE_P(Lines, EveryReadIsTaken, ::testing::ValuesIn(GoodLines),
                         [](const ::testing::TestParamInfo<GoodLine>& info) { return info.param.name; });

TEST_P(EveryReadIsTaken, WithItsOwnValue)
{
    const GoodLine& g = GetParam();
    connect(Drive::Queueing, {}, g.options, g.baudIndex);
    for (int i = 0; i < 2 * Registers; ++i)
        EXPECT_TRUE(read(FirstRegister + i % Registers, 0)) << "read " << i;
    EXPECT_EQ(wrong, std::vector<int>{});
    EXPECT_TRUE(errors.shown.empty());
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
    }
};

// The drive, and whether the noise behind the tenth reply has a gap of 20 ms in it. A loaded machine
// makes such gaps: the master, having heard the line fall silent, sends its next request while the
// drive still sends noise, and a dropping drive ignores it.
struct ReadAllCase
{
    Drive drive;
    bool gapInTheNoise;
};

class ReadAllDrill : public ReadAllInStep, public ::testing::WithParamInterface<ReadAllCase>
{};

INSTANTIATE_TEST_SUITE_P(
    Drives, ReadAllDrill,
    ::testing::Values(ReadAllCase{Drive::Queueing, false}, ReadAllCase{Drive::Dropping, false},
                      ReadAllCase{Drive::Queueing, true}, ReadAllCase{Drive::Dropping, true}),
    [](const ::testing::TestParamInfo<ReadAllCase>& info) {
        return nameOf(info.param.drive) + std::string(info.param.gapInTheNoise ? "GapInTheNoise" : "");
    });

// The sequence first seen, on the read path of read-all: noise behind the reply of the tenth request
// (the fifth parameter), and the eleventh (the sixth parameter's first attempt) answered 400 ms
// late, within the second attempt's window. The noise costs nothing; the late reply costs one silent
// attempt, whose late answer then carries the sixth parameter's value (the second attempt asks the
// same), and read-all stores every parameter's own value. With a gap in the noise, a dropping drive
// ignores the sixth parameter's first attempt, which the master sent when the line fell silent: that
// costs the attempt alone.
TEST_P(ReadAllDrill, StoresOnlyEachParametersOwnValue)
{
    QStringList faults{QStringLiteral("kind=flood,n=10,on=10")};
    if (GetParam().gapInTheNoise)
        faults << QStringLiteral("kind=split,at=12,ms=20,on=10");
    else
        faults << QStringLiteral("kind=delay,ms=400,on=11");
    connectPaced(GetParam().drive, faults);
    errors.answer(Answer::Abort);
    prompter.allowUnqueuedOk = true;
    EXPECT_TRUE(transfers.ReadAllParameters(1, 0));
    EXPECT_TRUE(errors.shown.empty());
    for (int n = 1; n <= Count; ++n) {
        EXPECT_EQ(record().Parameters[n].Drive_Value, 100 + n) << "P" << n;
        EXPECT_EQ(record().Parameters[n].VAL.Committed, 100 + n) << "P" << n;
    }
    // Besides the five identification reads and forty parameters, the drive got a second attempt
    // and reads that cleared the way for the registers apart from the others: no more than one
    // besides each of those.
    const size_t asked = 5 + Count;
    const bool ignored = GetParam().drive == Drive::Dropping && GetParam().gapInTheNoise;
    EXPECT_EQ(requests().size(), asked + (ignored || !GetParam().gapInTheNoise ? 1 : 0));
    EXPECT_LE(sim.requests().size(), 2 * asked);
}

} // namespace
