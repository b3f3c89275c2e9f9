// The rules by which the master keeps in step with a drive, on a scripted line at 2400 baud, where
// a character lasts 4.17 ms: a request's eight characters 33.3 ms, the silence after a frame
// 14.6 ms. The reply window is 100 ms here. Where no identifying read can be made, a station out of
// step is waited out until the reply it owes has come, or for 2 s after the window (with the request
// and the silence: 2147.9 ms), and then for a quiet of 200 ms.
#include "ScriptedCommErrors.h"
#include "ScriptedLine.h"
#include "drivelink/ModbusFrame.h"
#include "drivelink/ModbusMaster.h"
#include "support/ReplyFrames.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>

namespace {

using namespace std::chrono;
using Answer = CommErrorReporter;
using Burst = ScriptedLine::Burst;

constexpr int Station = 31;
constexpr milliseconds Window{100};

QByteArray reply(uint16_t value)
{
    return ReadReplyFrame(Station, value);
}

QByteArray exceptionReply()
{
    return ExceptionFrame(Station, ModbusFrame::ReadHolding, 2);
}

Burst at(int ms, const QByteArray& bytes)
{
    return {milliseconds(ms), bytes};
}

class MasterStepRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings.Medium = 0;
        settings.Port_Name = QStringLiteral("scripted");
        settings.Station_Address = Station;
        settings.Baudrate_Index = 0; // 2400
        open(master);
    }

    // Opens a master on the line with the test's window and settings.
    void open(ModbusMaster& m, milliseconds trafficLimit = milliseconds(5000))
    {
        m.replyWindow = Window;
        m.openSettleTime = milliseconds(0);
        m.trafficLimit = trafficLimit;
        m.Setup_Settings = settings;
        ASSERT_TRUE(m.OpenDrivePort());
    }

    // One read with one attempt and the error dialog's message of its failure (empty when it
    // succeeded).
    QString read(uint16_t& value, uint16_t reg = 0x0020)
    {
        errors.shown.clear();
        errors.answer(Answer::Abort);
        const LinkResult r = master.ReadDriveRegister(settings, reg, value, QStringLiteral("AX"), 1);
        errors.answers.clear();
        if (r == LinkResult::Ok)
            return {};
        return errors.shown.empty() ? QStringLiteral("(no dialog)") : errors.shown.front().message;
    }

    static double msBetween(qint64 a, qint64 b) { return static_cast<double>(b - a) / 1e6; }

    ScriptedLine line;
    ScriptedCommErrors errors;
    ModbusMaster master{line, errors};
    CommSettings settings;
};

const char* const Taken = "";
const char* const MoreData = "More data than one reply received from the AX!";
const char* const Refused = "Exception code 02 (Illegal Data Address) received from the AX!";

struct TimingCase
{
    const char* what;
    std::vector<Burst> bursts;
    const char* message;
    bool outOfStep;
};

// A station in step: a whole reply is taken however soon it begins (a fast drive, or a port whose
// wire is faster than its baud rate), and bytes behind it that hold no whole frame are noise; a
// second frame behind it means the station answered twice or late.
TEST_F(MasterStepRules, WhenAReplyIsTaken)
{
    const QByteArray noise300(300, '\x55');
    const TimingCase cases[] = {
        {"after the request and its silence", {at(60, reply(0x1234))}, Taken, false},
        {"at once", {at(0, reply(0x1234))}, Taken, false},
        {"while the request is still being sent", {at(20, reply(0x1234))}, Taken, false},
        {"an exception reply at once", {at(0, exceptionReply())}, Refused, false},
        {"an exception reply behind noise",
         {at(60, QByteArray(5, '\x55') + exceptionReply())},
         Refused,
         false},
        // The station's number heard alone decides nothing yet: it begins the reply.
        {"whose first byte comes alone",
         {at(60, reply(0x1234).left(1)), at(66, reply(0x1234).mid(1))},
         Taken,
         false},
        // A reply that begins in the window is awaited to its end, however late that is.
        {"beginning late in its window and ending after it",
         {at(95, reply(0x1234).left(2)), at(125, reply(0x1234).mid(2))},
         Taken,
         false},
        {"with one byte behind it", {at(60, reply(0x1234) + '\0')}, Taken, false},
        {"with four bytes behind it, one short of a frame",
         {at(60, reply(0x1234) + reply(0x5678).left(4))},
         Taken,
         false},
        {"with noise within the silence after it", {at(60, reply(0x1234)), at(68, "\xFF")}, Taken, false},
        {"with 300 bytes of noise behind it", {at(60, reply(0x1234) + noise300)}, Taken, false},
        {"with a reply whose check fails behind it",
         {at(60, reply(0x1234) + reply(0x5678).left(6) + '\0')},
         Taken,
         false},
        {"with a second reply behind it", {at(60, reply(0x1234)), at(61, reply(0x5678))}, MoreData, true},
        {"with a second reply and noise behind it",
         {at(60, reply(0x1234) + reply(0x5678) + "\xFF\xFF")},
         MoreData,
         true},
        {"with an exception reply behind it", {at(60, reply(0x1234) + exceptionReply())}, MoreData, true},
        // A stray byte from the reply before that came late, or a glitch as the bus turned round.
        {"after a stray byte", {at(2, "\x55"), at(60, reply(0x1234))}, Taken, false},
        {"after noise holding the station's number",
         {at(60, QByteArray("\x1F\x1F\x55\x1F\x10") + reply(0x1234))},
         Taken,
         false},
        {"after noise, in one burst with it", {at(60, QByteArray(40, '\xAA') + reply(0x1234))}, Taken, false},
        // Noise and reply together fit the reply buffer of 1,000 bytes, or the read fails.
        {"after 993 bytes of noise", {at(60, QByteArray(993, '\xAA') + reply(0x1234))}, Taken, false},
        {"after 994 bytes of noise",
         {at(60, QByteArray(994, '\xAA') + reply(0x1234))},
         "Too much data received from the AX!",
         true},
        {"after 994 bytes of noise in bursts",
         {at(60, QByteArray(500, '\xAA')), at(70, QByteArray(494, '\xAA')), at(80, reply(0x1234))},
         "Too much data received from the AX!",
         true},
        // A write's reply ahead answers an earlier write: it is passed over.
        {"after a write reply from the station",
         {at(60, ModbusFrame::Write(Station, 0x0020, 0x1234) + reply(0x1234))},
         Taken,
         false},
        {"noise alone", {at(60, QByteArray(9, '\x55'))}, "Station number returned does not match!", true},
        {"noise alone, shorter than a reply",
         {at(60, QByteArray(3, '\x55'))},
         "Not enough data received from the AX!",
         true},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.what);
        ModbusMaster fresh{line, errors}; // every station in step
        open(fresh);
        line.answers = {c.bursts};
        uint16_t value = 0;
        errors.shown.clear();
        errors.answer(Answer::Abort);
        const LinkResult r = fresh.ReadDriveRegister(settings, 0x0020, value, QStringLiteral("AX"), 1);
        errors.answers.clear();
        if (c.message == Taken) {
            EXPECT_EQ(r, LinkResult::Ok);
            EXPECT_EQ(value, 0x1234);
            // Taken once the line fell silent after it, not when its window closed.
            const double lastBurst = duration<double, std::milli>(c.bursts.back().after).count();
            EXPECT_LE(msBetween(line.writes.back(), line.nowNs()), lastBurst + 20);
        } else {
            EXPECT_EQ(r, LinkResult::Failed);
            ASSERT_EQ(errors.shown.size(), 1u);
            EXPECT_EQ(errors.shown[0].message, QString::fromLatin1(c.message));
        }
        EXPECT_EQ(fresh.OutOfStep(Station), c.outOfStep);
        line.pass(seconds(1));
        line.hush();
    }
}

// From a station whose place is found by time (no block of registers is known), the first reply
// after a failure must stand a whole reply window of silence: noise behind it fails it too.
TEST_F(MasterStepRules, NoiseBehindTheFirstReplyFromAStationPlacedByTimeFailsIt)
{
    line.answers = {{}, {at(50, reply(0x2222) + '\0')}, {at(50, reply(0x3333))}};
    uint16_t value = 0;
    EXPECT_EQ(read(value, 0x20), QStringLiteral("Timeout: No message received from the AX!"));
    EXPECT_EQ(read(value, 0x30), QString::fromLatin1(MoreData));
    EXPECT_EQ(read(value, 0x40), QString());
    EXPECT_EQ(value, 0x3333);
}

// A line whose bytes never stop gets no request into them: the master waits for the quiet a failed
// request needs while the noise stops within the traffic limit, and beyond it the port counts as
// failing. The noise is a byte every 4 ms, closer than the 14.6 ms silence that ends a frame.
TEST_F(MasterStepRules, ALineThatNeverFallsSilentIsAFailingPort)
{
    struct Case
    {
        int noiseMs;
        bool fails;
    };
    for (const Case c : {Case{600, false}, Case{999, false}, Case{1100, true}, Case{1600, true}}) {
        SCOPED_TRACE(c.noiseMs);
        ModbusMaster fresh{line, errors};
        open(fresh, milliseconds(1000));
        std::vector<Burst> noise;
        for (int ms = 20; ms <= 20 + c.noiseMs; ms += 4)
            noise.push_back(at(ms, "\xAA"));
        line.answers = {noise, {at(50, reply(0x0042))}};
        const size_t writesBefore = line.writes.size();
        uint16_t value = 0;
        errors.answer(Answer::Abort);
        EXPECT_EQ(fresh.ReadDriveRegister(settings, 0x0020, value, QStringLiteral("AX"), 1),
                  LinkResult::Failed);
        errors.answers.clear();
        errors.shown.clear();
        const LinkResult second = fresh.ReadDriveRegister(settings, 0x0021, value, QStringLiteral("AX"), 1);
        EXPECT_EQ(second, c.fails ? LinkResult::Failed : LinkResult::Ok);
        EXPECT_EQ(fresh.Port_Open, !c.fails);
        if (c.fails) {
            ASSERT_EQ(errors.shown.size(), 1u);
            EXPECT_EQ(errors.shown[0].mode, Answer::NoticeMode);
            EXPECT_EQ(errors.shown[0].causeKind, Answer::PortUnavailable);
            EXPECT_EQ(line.writes.size() - writesBefore, 1u);
        } else {
            EXPECT_EQ(value, 0x0042);
            EXPECT_TRUE(errors.shown.empty());
        }
        line.pass(seconds(2));
        line.hush();
    }
}

// What answers the first request, and when; whether its reply is taken; how long the caller waits
// before the second request.
struct OrderCase
{
    const char* what;
    std::vector<Burst> first;
    double paidMs = -1; // when a whole frame was heard that pays the reply owed; -1: none comes
    bool firstTaken = false;
    int pauseMs = 0;
};

void PrintTo(const OrderCase& c, std::ostream* out)
{
    *out << c.what;
}

const OrderCase Orders[] = {
    {"NoAnswer", {}},
    {"NoAnswerThenLate", {at(150, reply(0x1111))}, 150},
    {"NoAnswerThenLateByTwoSeconds", {at(2100, reply(0x1111))}, 2100},
    // A reply that came and failed its check was the answer all the same.
    {"BadCrcAtOnce", {at(50, reply(0x1111).left(6) + '\0')}, 50},
    // A reply naming another station, whole by its check, was the answer all the same.
    {"AnotherStationNamed", {at(50, ReadReplyFrame(Station + 1, 0x1111))}, 50},
    {"ShortFrame", {at(50, reply(0x1111).left(3))}},
    {"ShortFrameThenTheRestLate", {at(50, reply(0x1111).left(3)), at(330, reply(0x1111).mid(3))}},
    // A reply taken, then a frame that answers nothing: the station may have answered twice.
    // (It is heard when the next read begins, after the caller's pause.)
    {"AStrayFrameAfterATakenReply", {at(50, reply(0x1111)), at(250, reply(0x1111))}, 364.5, true, 300},
};

class OrderOfEvents : public MasterStepRules, public ::testing::WithParamInterface<OrderCase>
{};

INSTANTIATE_TEST_SUITE_P(Rules, OrderOfEvents, ::testing::ValuesIn(Orders),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.what; });

// With no block of registers known to identify a reply, after any of these the station gets nothing
// more until the reply it owes has come, or until 2 s after its window; and until the line has been
// quiet for two windows after the last byte heard. Then its next reply is taken only after a window
// of silence.
TEST_P(OrderOfEvents, TheStationIsWaitedOutThenProvesItselfInStep)
{
    const OrderCase& c = GetParam();
    line.answers = {c.first, {at(50, reply(0x2222))}};
    uint16_t value = 0;
    EXPECT_EQ(read(value, 0x20).isEmpty(), c.firstTaken);
    EXPECT_NE(master.OutOfStep(Station), c.firstTaken);
    line.pass(milliseconds(c.pauseMs));

    const QString second = read(value, 0x30);
    EXPECT_EQ(second, QString());
    EXPECT_EQ(value, 0x2222);
    EXPECT_FALSE(master.OutOfStep(Station));
    ASSERT_EQ(line.writes.size(), 2u);
    double lastByte = 0;
    for (const Burst& b : c.first)
        lastByte = std::max(lastByte, duration<double, std::milli>(b.after).count());
    const double reach = duration<double, std::milli>(master.LateReplyReach(settings)).count();
    EXPECT_NEAR(reach, 2147.9, 0.1);
    const double gap = msBetween(line.writes[0], line.writes[1]);
    EXPECT_GE(gap, lastByte + 2 * Window.count());
    if (c.paidMs < 0) {
        EXPECT_GE(gap, reach);
    } else {
        // The reply owed came: the wait ends with the quiet after it.
        EXPECT_GE(gap, c.paidMs + 2 * Window.count());
        EXPECT_LT(gap, c.paidMs + 2 * Window.count() + 20);
    }
    // The second reply stood a window of silence before it was taken.
    EXPECT_GE(msBetween(line.writes[1], line.nowNs()), 50 + Window.count());
}

// A drive that queued the next request behind its late answer sends both: the first, though it
// looks like an answer, is not taken, because the second follows within the window of silence the
// station must keep; the request after them gets its own reply.
TEST_F(MasterStepRules, AReplyThatAnotherFollowsIsNotTakenFromAStationOutOfStep)
{
    line.answers = {{}, {at(60, reply(0x1111)), at(90, reply(0x2222))}, {at(60, reply(0x3333))}};
    uint16_t value = 0;
    EXPECT_EQ(read(value, 0x20), QStringLiteral("Timeout: No message received from the AX!"));
    EXPECT_EQ(read(value, 0x30), QString::fromLatin1(MoreData));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(read(value, 0x40), QString());
    EXPECT_EQ(value, 0x3333);
}

// After a place found by time, the reply after the first must stand a window of silence too: a drive
// one request behind would send the next reply queued behind it. The one after that is taken once the
// line falls silent after it.
TEST_F(MasterStepRules, TheTwoRepliesAfterAPlaceFoundByTimeStandAWindow)
{
    line.answers = {{}, {at(50, reply(0x2222))}, {at(50, reply(0x3333)), at(100, reply(0x4444))}};
    uint16_t value = 0;
    EXPECT_EQ(read(value, 0x20), QStringLiteral("Timeout: No message received from the AX!"));
    EXPECT_EQ(read(value, 0x30), QString());
    EXPECT_EQ(value, 0x2222);
    EXPECT_EQ(read(value, 0x40), QString::fromLatin1(MoreData));
    line.pass(seconds(3));
    line.hush();
    line.answers = {
        {at(50, reply(0x5555))}, {at(50, reply(0x6666))}, {at(50, reply(0x7777)), at(100, reply(0x8888))}};
    EXPECT_EQ(read(value, 0x50), QString());
    EXPECT_EQ(value, 0x5555);
    EXPECT_EQ(read(value, 0x60), QString());
    EXPECT_EQ(value, 0x6666);
    EXPECT_EQ(read(value, 0x70), QString());
    EXPECT_EQ(value, 0x7777);
}

// A reply to a read of registers holding `values`.
QByteArray replyOf(std::initializer_list<uint16_t> values)
{
    QByteArray f;
    f.append(static_cast<char>(Station)).append(static_cast<char>(ModbusFrame::ReadHolding));
    f.append(static_cast<char>(2 * values.size()));
    for (const uint16_t v : values)
        f.append(static_cast<char>(v >> 8)).append(static_cast<char>(v & 0xFF));
    return WithCrc(f);
}

// Where registers 0x0020 to 0x0023 are known to answer, every read is known by the number of
// registers it asks for: the reads below each ask for a count that the request before did not, and
// that no request still unanswered asked for; a frame of another count answers an earlier request
// and is passed over, and the window starts again.
class CountRules : public MasterStepRules
{
protected:
    // Reads 0x0020 to 0x0023 in turn, registers of their own values (0x0100 + n).
    void learnBlock()
    {
        line.answers = {{at(50, reply(0x0100))},
                        {at(50, replyOf({0x0100, 0x0101}))},
                        {at(50, reply(0x0102))},
                        {at(50, replyOf({0x0102, 0x0103}))}};
        uint16_t value = 0;
        for (uint16_t reg = 0x20; reg <= 0x23; ++reg) {
            ASSERT_EQ(read(value, reg), QString());
            ASSERT_EQ(value, 0x0100 + reg - 0x20);
        }
        // One, two, one, two: the frames name the neighbours below.
        EXPECT_EQ(line.frames[1], ModbusFrame::Read(Station, 0x20, 2));
        EXPECT_EQ(line.frames[3], ModbusFrame::Read(Station, 0x22, 2));
        line.pass(seconds(1));
    }
    int countOf(size_t frame) const { return static_cast<uint8_t>(line.frames[frame].at(5)); }
};

// A reply of the count before, a late one, a repeat: none is taken for the request, and the request's
// own reply is taken as soon as the line falls silent behind it, however many came first.
TEST_F(CountRules, OnlyAReplyOfTheRequestsCountIsTaken)
{
    learnBlock();
    struct Case
    {
        const char* what;
        std::vector<Burst> bursts; // to the read of 0x0021, which asks for it alone (count 1)
        bool taken;
    };
    const QByteArray own = reply(0x0101);
    const Case cases[] = {
        {"its own", {at(50, own)}, true},
        {"a copy of the reply before first, in one burst", {at(40, replyOf({0x0102, 0x0103}) + own)}, true},
        {"a copy of the reply before, then its own in pieces",
         {at(5, replyOf({0x0102, 0x0103})), at(60, own.left(1)), at(70, own.mid(1, 3)), at(80, own.mid(4))},
         true},
        // The window starts again behind a frame passed over: its own reply 90 ms after that one.
        {"a reply of three registers, its own a window later",
         {at(90, replyOf({1, 2, 3})), at(180, own)},
         true},
        {"a reply of three registers only", {at(50, replyOf({1, 2, 3}))}, false},
        // A reply of the largest count looked at, and one with an odd byte count (noise).
        {"seventeen registers first",
         {at(50, replyOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}) + own)},
         true},
        {"an odd byte count first", {at(50, QByteArray("\x1F\x03\x03\x01\x02\x03", 6) + own)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = line.frames.size();
        line.answers = {c.bursts};
        uint16_t value = 0;
        EXPECT_EQ(read(value, 0x21).isEmpty(), c.taken);
        ASSERT_EQ(line.frames.size(), before + 1);
        EXPECT_EQ(countOf(before), 1);
        if (c.taken) {
            EXPECT_EQ(value, 0x0101);
            // Taken once the line fell silent behind it (14.6 ms), not when a window closed.
            const double lastBurst = duration<double, std::milli>(c.bursts.back().after).count();
            EXPECT_GE(msBetween(line.writes.back(), line.nowNs()), lastBurst);
            EXPECT_LE(msBetween(line.writes.back(), line.nowNs()), lastBurst + 50);
        }
        // The next read asks for a count the last reply did not carry.
        line.answers = {{at(50, replyOf({0x0100, 0x0101}))}};
        EXPECT_EQ(read(value, 0x20), QString());
        EXPECT_NE(countOf(before + 1), 1);
        line.pass(seconds(1));
        line.hush();
    }
}

// A read left unanswered keeps its count taken for other registers, however late its reply comes,
// until a reply to a request sent after it shows it answered or forgotten; the read sent again asks
// the same, and the late reply answers it. A damaged reply pays what it answers: the count is free
// again at once.
TEST_F(CountRules, ACountIsNotAskedForWhileAReplyCarryingItIsOwed)
{
    learnBlock();
    uint16_t value = 0;
    // 0x0021 alone goes unanswered.
    line.answers = {{}};
    EXPECT_EQ(read(value, 0x21), QStringLiteral("Timeout: No message received from the AX!"));
    EXPECT_EQ(countOf(line.frames.size() - 1), 1);
    // Three seconds on, 0x0022 may still not ask for one register: it asks for two, and the late
    // reply of one, coming in its window, is passed over.
    line.pass(seconds(3));
    line.answers = {{at(40, reply(0x0101)), at(90, replyOf({0x0101, 0x0102}))}};
    EXPECT_EQ(read(value, 0x22), QString());
    EXPECT_EQ(value, 0x0102);
    EXPECT_EQ(line.frames.back(), ModbusFrame::Read(Station, 0x21, 2));
    // The late reply came ahead: one register is free again.
    line.answers = {{at(50, reply(0x0103))}};
    EXPECT_EQ(read(value, 0x23), QString());
    EXPECT_EQ(line.frames.back(), ModbusFrame::Read(Station, 0x23, 1));

    // A damaged reply of the count asked for fails the read at once and pays it.
    line.pass(seconds(1));
    line.answers = {{at(50, replyOf({0x0100, 0x0101}).left(8) + '\0')}};
    const qint64 start = line.nowNs();
    EXPECT_EQ(read(value, 0x20), QStringLiteral("Received CRC does not match!"));
    EXPECT_LT(msBetween(start, line.nowNs()), 100); // not a window
    EXPECT_EQ(countOf(line.frames.size() - 1), 2);
    line.answers = {{at(50, reply(0x0101))}};
    line.pass(seconds(1));
    EXPECT_EQ(read(value, 0x21), QString());
    EXPECT_EQ(countOf(line.frames.size() - 1), 1);
}

// The port closed and opened again while a reply is owed: the reply, coming after, still answers
// its request and nothing asked since.
TEST_F(CountRules, AReplyOwedAcrossAReopenedPort)
{
    learnBlock();
    uint16_t value = 0;
    line.answers = {{}};
    EXPECT_EQ(read(value, 0x21), QStringLiteral("Timeout: No message received from the AX!"));
    master.CloseDrivePort();
    ASSERT_TRUE(master.OpenDrivePort());
    line.answers = {{at(20, reply(0x0101)), at(60, replyOf({0x0101, 0x0102}))}};
    EXPECT_EQ(read(value, 0x22), QString());
    EXPECT_EQ(value, 0x0102);
}

// A drive that ignores a request while it sends a late reply: once that reply came and nothing
// followed within a queued reply's time, the request goes out again, and its reply is taken.
TEST_F(CountRules, ARequestIgnoredWhileTheDriveWasBusyGoesAgain)
{
    learnBlock();
    uint16_t value = 0;
    line.answers = {{}};
    EXPECT_EQ(read(value, 0x21), QStringLiteral("Timeout: No message received from the AX!"));
    line.answers = {{at(40, reply(0x0101))}, {at(50, replyOf({0x0101, 0x0102}))}};
    EXPECT_EQ(read(value, 0x22), QString());
    EXPECT_EQ(value, 0x0102);
    ASSERT_GE(line.frames.size(), 2u);
    EXPECT_EQ(line.frames[line.frames.size() - 1], line.frames[line.frames.size() - 2]);
    // Sent again no later than a queued reply's time (two silences, nine characters, 2 ms: 68.7 ms)
    // after the late reply, and no sooner.
    const double again = msBetween(line.writes[line.writes.size() - 2], line.writes.back());
    EXPECT_GE(again, 40 + 29.2 + 37.5);
    EXPECT_LE(again, 40 + 29.2 + 37.5 + 2 + 20);
}

// Every attempt sends the request (a read of the register, whatever count it asks for): the silent
// resend and each Retry of the error dialog; a silent drive costs each attempt one window.
TEST_F(CountRules, EveryAttemptSendsTheRequest)
{
    learnBlock();
    const size_t before = line.frames.size();
    line.answers = {{}, {}, {}, {}};
    errors.shown.clear();
    errors.answer(Answer::Retry).answer(Answer::Retry).answer(Answer::Abort);
    uint16_t value = 0;
    const qint64 start = line.nowNs();
    EXPECT_EQ(master.ReadDriveRegister(settings, 0x21, value, QStringLiteral("AX"), 2), LinkResult::Failed);
    errors.answers.clear();
    EXPECT_EQ(errors.shown.size(), 3u);
    ASSERT_EQ(line.frames.size() - before, 4u);
    for (size_t i = before; i < line.frames.size(); ++i) {
        const auto first = static_cast<uint16_t>((static_cast<uint8_t>(line.frames[i].at(2)) << 8) |
                                                 static_cast<uint8_t>(line.frames[i].at(3)));
        EXPECT_LE(first, 0x21);
        EXPECT_GT(first + countOf(i), 0x21);
    }
    // Four windows and the silences before the requests: no more.
    EXPECT_LE(msBetween(start, line.nowNs()), 4 * (Window.count() + 15 + 34));
}

} // namespace
