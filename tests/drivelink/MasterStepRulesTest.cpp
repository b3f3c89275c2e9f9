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
        // Bytes that could begin a frame from the station are never passed over (a write's reply
        // is the write itself).
        {"after a write reply from the station",
         {at(60, ModbusFrame::Write(Station, 0x0020, 0x1234) + reply(0x1234))},
         "Function number returned does not match!",
         true},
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
    EXPECT_EQ(read(value), QStringLiteral("Timeout: No message received from the AX!"));
    EXPECT_EQ(read(value), QString::fromLatin1(MoreData));
    EXPECT_EQ(read(value), QString());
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
    // A reply that came and failed its check answers nothing for certain.
    {"BadCrcAtOnce", {at(50, reply(0x1111).left(6) + '\0')}},
    {"BadCrcAtOnceThenLate", {at(50, reply(0x1111).left(6) + '\0'), at(330, reply(0x1111))}, 330},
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
    EXPECT_EQ(read(value).isEmpty(), c.firstTaken);
    EXPECT_NE(master.OutOfStep(Station), c.firstTaken);
    line.pass(milliseconds(c.pauseMs));

    const QString second = read(value);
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
    EXPECT_EQ(read(value), QStringLiteral("Timeout: No message received from the AX!"));
    EXPECT_EQ(read(value), QString::fromLatin1(MoreData));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(read(value), QString());
    EXPECT_EQ(value, 0x3333);
}

// After a place found by time, the reply after the first must stand a window of silence too: a drive
// one request behind would send the next reply queued behind it. The one after that is taken once the
// line falls silent after it.
TEST_F(MasterStepRules, TheTwoRepliesAfterAPlaceFoundByTimeStandAWindow)
{
    line.answers = {{}, {at(50, reply(0x2222))}, {at(50, reply(0x3333)), at(100, reply(0x4444))}};
    uint16_t value = 0;
    EXPECT_EQ(read(value), QStringLiteral("Timeout: No message received from the AX!"));
    EXPECT_EQ(read(value), QString());
    EXPECT_EQ(value, 0x2222);
    EXPECT_EQ(read(value), QString::fromLatin1(MoreData));
    line.pass(seconds(3));
    line.hush();
    line.answers = {
        {at(50, reply(0x5555))}, {at(50, reply(0x6666))}, {at(50, reply(0x7777)), at(100, reply(0x8888))}};
    EXPECT_EQ(read(value), QString());
    EXPECT_EQ(value, 0x5555);
    EXPECT_EQ(read(value), QString());
    EXPECT_EQ(value, 0x6666);
    EXPECT_EQ(read(value), QString());
    EXPECT_EQ(value, 0x7777);
}

// A reply to a read of `count` registers from the block at 0x0020.
QByteArray blockReply(int count)
{
    QByteArray f;
    f.append(static_cast<char>(Station)).append(static_cast<char>(ModbusFrame::ReadHolding));
    f.append(static_cast<char>(2 * count));
    for (int i = 0; i < count; ++i)
        f.append(char(0x0A)).append(static_cast<char>(i));
    return WithCrc(f);
}

QByteArray identifying(int count)
{
    return ModbusFrame::Read(Station, 0x0020, static_cast<uint16_t>(count));
}

class Identity : public MasterStepRules
{
protected:
    // Registers 0x0020 on, read one after another: a block of `length` for identifying reads.
    void readBlock(int length)
    {
        for (int i = 0; i < length; ++i)
            line.answers.push_back({at(50, reply(static_cast<uint16_t>(0x0100 + i)))});
        uint16_t value = 0;
        for (int i = 0; i < length; ++i)
            ASSERT_EQ(read(value, static_cast<uint16_t>(0x0020 + i)), QString());
    }
    // A read of 0x0020 that gets no reply.
    void failRead()
    {
        line.answers.push_back({});
        uint16_t value = 0;
        ASSERT_EQ(read(value), QString::fromLatin1(Timeout));
    }
    // The frames written from the one numbered `from` on.
    std::vector<QByteArray> framesFrom(size_t from) const
    {
        return {line.frames.begin() + static_cast<long>(std::min(from, line.frames.size())),
                line.frames.end()};
    }

    static constexpr const char* Timeout = "Timeout: No message received from the AX!";
};

// What answers each identifying read after the failure of a read from a block of four (each asks
// for four registers), what answers the caller's request, and how it ends.
struct IdentityCase
{
    const char* what;
    std::vector<std::vector<Burst>> identifying;
    int reads;           // identifying reads sent
    const char* message; // of the caller's request
    std::vector<Burst> request = {at(50, reply(0x3333))};
    // The station's block reads are no use from then on; its request waits at least this long for a
    // quiet line and for the replies still owed (or their reach, where the failed read's never came).
    int byTimeMs = 0;
    const char* why = ""; // the log line's reason then
};

const char* const AnotherNumber = "it answered a read of several registers with another number of them";

void PrintTo(const IdentityCase& c, std::ostream* out)
{
    *out << c.what;
}

const IdentityCase Identities[] = {
    {"AnsweredAtOnce", {{at(20, blockReply(4))}}, 1, Taken},
    // The reply that was late comes first, the identifying read's 60 ms behind it: a drive that
    // queued the read answers it as soon as it has taken it in and kept its silence (68.7 ms here),
    // and no second read goes out.
    {"TheLateReplyFirst", {{at(5, reply(0x1111)), at(65, blockReply(4))}}, 1, Taken},
    // Any identifying read sent after the failed request shows, answered, that the drive has passed
    // it; the request waits for the reply to the read after it, and goes out as soon as it is in.
    {"AnsweredAWindowLate", {{}, {at(5, blockReply(4)), at(25, blockReply(4))}}, 2, Taken},
    {"AnsweredAWindowLateAndTheNextNever", {{}, {at(5, blockReply(4))}}, 2, Taken},
    // The reply begins as the window closes, and is awaited to its end.
    {"BeginningAsTheWindowCloses",
     {{at(95, blockReply(4).left(3)), at(130, blockReply(4).mid(3))}},
     1,
     Taken},
    // A drive that holds each reply to a read of several registers until the next request: the
    // reply it still owes comes ahead of the request's own, and is passed over.
    {"HeldUntilTheNextRequest",
     {{}, {at(2, blockReply(4))}},
     2,
     Taken,
     {at(2, blockReply(4)), at(20, reply(0x3333))}},
    // An exception while the failed read's own reply is owed may be that reply: a second one is a
    // refusal.
    {"AnExceptionWhileTheReplyIsOwed", {{at(20, exceptionReply())}, {at(20, blockReply(4))}}, 2, Taken},
    // A refusal, a reply with a register less or more than asked for, or one of a single register
    // where none is owed, answers no identifying read. Once may be a glitch: the next read goes out.
    // Twice in a row, the drive's block reads are of no use.
    {"ARefusalOnce", {{at(5, reply(0x1111)), at(30, exceptionReply())}, {at(20, blockReply(4))}}, 2, Taken},
    {"ARefusalTwice",
     {{at(5, reply(0x1111)), at(30, exceptionReply())}, {at(20, exceptionReply())}},
     2,
     Taken,
     {at(50, reply(0x3333))},
     200,
     "it refused a read of registers 0020..0023"},
    {"OneRegisterShortOnce", {{at(20, blockReply(3))}, {at(20, blockReply(4))}}, 2, Taken},
    {"OneRegisterShortTwice",
     {{at(20, blockReply(3))}, {at(20, blockReply(3))}},
     2,
     Taken,
     {at(50, reply(0x3333))},
     2000,
     AnotherNumber},
    {"OneRegisterLongTwice",
     {{at(20, blockReply(5))}, {at(20, blockReply(5))}},
     2,
     Taken,
     {at(50, reply(0x3333))},
     2000,
     AnotherNumber},
    {"ASingleRegisterReplyTooManyTwice",
     {{at(5, reply(0x1111)), at(30, reply(0x1111))}, {at(20, reply(0x1111))}},
     2,
     Taken,
     {at(50, reply(0x3333))},
     200,
     AnotherNumber},
};

class FindingThePlace : public Identity, public ::testing::WithParamInterface<IdentityCase>
{};

INSTANTIATE_TEST_SUITE_P(Identity, FindingThePlace, ::testing::ValuesIn(Identities),
                         [](const ::testing::TestParamInfo<IdentityCase>& info) { return info.param.what; });

// After a read that goes unanswered, the next request waits for the reply to an identifying read of
// several registers from the block, sent after the failed request; everything else heard meanwhile
// is thrown away.
TEST_P(FindingThePlace, TheRequestWaitsUntilAnIdentifyingReadIsAnswered)
{
    const IdentityCase& c = GetParam();
    std::vector<QString> notes;
    master.note = [&](const QString& line) { notes.push_back(line); };
    readBlock(4);
    failRead();
    for (const std::vector<Burst>& answer : c.identifying)
        line.answers.push_back(answer);
    line.answers.push_back(c.request);
    uint16_t value = 0;
    EXPECT_EQ(read(value, 0x0021), QString::fromLatin1(c.message));
    std::vector<QByteArray> expected(static_cast<size_t>(c.reads), identifying(4));
    expected.push_back(ModbusFrame::Read(Station, 0x0021));
    EXPECT_EQ(framesFrom(5), expected);
    EXPECT_EQ(value, 0x3333);
    EXPECT_FALSE(master.OutOfStep(Station));
    const bool byTime = c.byTimeMs > 0;
    EXPECT_EQ(notes,
              byTime ? std::vector<QString>{QStringLiteral("Station 31: late replies are waited out by time, "
                                                           "because ") +
                                            QString::fromLatin1(c.why) + QLatin1Char('.')}
                     : std::vector<QString>{});
    const double waited = msBetween(line.writes[5], line.writes.back());
    if (byTime)
        EXPECT_GE(waited, c.byTimeMs);
    else
        EXPECT_LT(waited, 300.0);

    // A second failure: by time at once where block reads are of no use.
    line.pass(seconds(3));
    line.hush();
    failRead();
    if (!byTime)
        line.answers.push_back({at(20, blockReply(4))});
    line.answers.push_back({at(50, reply(0x4444))});
    const size_t before = line.frames.size();
    EXPECT_EQ(read(value, 0x0022), QString());
    EXPECT_EQ(value, 0x4444);
    EXPECT_EQ(line.frames[before], byTime ? ModbusFrame::Read(Station, 0x0022) : identifying(4));
}

// Wrong answers to identifying reads count only in a row: one refusal at each of two failures, with
// an identifying read answered between, leaves the drive's block reads in use.
TEST_F(Identity, WrongAnswersCountOnlyInARow)
{
    readBlock(4);
    uint16_t value = 0;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        failRead();
        line.answers = {{at(5, reply(0x1111)), at(30, exceptionReply())},
                        {at(20, blockReply(4))},
                        {at(50, reply(0x3333))}};
        const size_t before = line.frames.size();
        EXPECT_EQ(read(value, 0x0021), QString());
        EXPECT_EQ(value, 0x3333);
        EXPECT_EQ(framesFrom(before), (std::vector<QByteArray>{identifying(4), identifying(4),
                                                               ModbusFrame::Read(Station, 0x0021)}));
        line.pass(seconds(1));
    }
}

// The line's echo of a read is not its reply: the reply that follows it late is still owed, and
// counts as no wrong answer to the identifying read it falls into. Here a refusal follows too, a
// first wrong answer only: the next identifying read goes out and finds the place.
TEST_F(Identity, TheReplyBehindAnEchoIsNoWrongAnswer)
{
    readBlock(4);
    line.answers = {{at(5, ModbusFrame::Read(Station, 0x0020)), at(40, reply(0x1111))},
                    {at(60, exceptionReply())},
                    {at(20, blockReply(4))},
                    {at(50, reply(0x3333))}};
    uint16_t value = 0;
    EXPECT_EQ(read(value),
              QStringLiteral("The request came back as sent (line echo): enable Echo Back Suppression!"));
    EXPECT_EQ(read(value, 0x0021), QString());
    EXPECT_EQ(value, 0x3333);
    EXPECT_EQ(framesFrom(5),
              (std::vector<QByteArray>{identifying(4), identifying(4), ModbusFrame::Read(Station, 0x0021)}));
}

// Once an identifying read is answered, the request goes out at once: the station is in step.
TEST_F(Identity, TheRequestGoesOutAtOnceAfterTheIdentifyingReply)
{
    readBlock(4);
    failRead();
    line.answers = {{at(20, blockReply(4))}, {at(50, reply(0x3333))}};
    uint16_t value = 0;
    EXPECT_EQ(read(value, 0x0021), QString());
    ASSERT_EQ(line.writes.size(), 7u);
    EXPECT_LT(msBetween(line.writes[5] + 20'000'000, line.writes[6]), 20.0);
}

// A drive that ignores what comes while it is busy answers the failed read late: the identifying read
// sent meanwhile was ignored, and the next one goes out once the line has been silent after that
// reply for as long as a queued reply would take to begin (two inter-frame silences, nine characters
// and 2 ms: 68.7 ms), not a window later.
TEST_F(Identity, AfterTheLateReplyTheNextIdentifyingReadGoesOutAtOnce)
{
    readBlock(4);
    failRead();
    line.answers = {{at(60, reply(0x1111))}, {at(5, blockReply(4))}, {at(50, reply(0x3333))}};
    uint16_t value = 0;
    EXPECT_EQ(read(value, 0x0021), QString());
    EXPECT_EQ(value, 0x3333);
    ASSERT_EQ(line.writes.size(), 8u);
    EXPECT_EQ(line.frames[6], identifying(4));
    EXPECT_LT(msBetween(line.writes[5], line.writes[6]), 60 + 68.7 + 10);
}

// With a block of two, every identifying read asks for two registers, and a reply can answer any
// of them. It shows the place only when the read it is booked against was sent after the failed
// request: a reply booked against one sent before it may come from a drive that still owes the
// failed request's reply.
TEST_F(Identity, AReplyToAReadSentBeforeTheFailedRequestDoesNotShowThePlace)
{
    readBlock(2);
    failRead();
    // The first identifying read is answered a window late: the place is found; the second is never
    // answered, and the request goes out after its window, and fails too.
    line.answers = {{}, {at(5, blockReply(2))}, {}};
    uint16_t value = 0;
    EXPECT_EQ(read(value, 0x0021), QString::fromLatin1(Timeout));
    // The next identifying read gets the reply of the one sent before that request; the drive then
    // sends the failed request's late reply, and only the reply to a read sent after it shows the
    // place.
    line.answers = {
        {at(5, blockReply(2))}, {at(5, reply(0x2222))}, {at(5, blockReply(2))}, {at(50, reply(0x3333))}};
    EXPECT_EQ(read(value, 0x0021), QString());
    EXPECT_EQ(value, 0x3333);
}

// Identifying replies that take longer than the reply window: how long they took is learnt, and
// later identifying reads are given that long. (At 19200 baud, where a reply held back until the
// next request would follow it within 35 ms.)
TEST_F(Identity, SlowIdentifyingRepliesAreWaitedForOnceKnown)
{
    settings.Baudrate_Index = 3;
    open(master);
    readBlock(4);
    failRead();
    line.answers = {{at(150, blockReply(4))}, {at(150, blockReply(4))}, {at(50, reply(0x3333))}};
    uint16_t value = 0;
    EXPECT_EQ(read(value, 0x0021), QString());
    EXPECT_EQ(value, 0x3333);
    EXPECT_EQ(framesFrom(5),
              (std::vector<QByteArray>{identifying(4), identifying(4), ModbusFrame::Read(Station, 0x0021)}));
    // The request waited for the second read's reply.
    EXPECT_GE(msBetween(line.writes[6], line.writes[7]), 150.0);
    failRead();
    line.answers = {{at(150, blockReply(4))}, {at(50, reply(0x4444))}};
    const size_t before = line.frames.size();
    EXPECT_EQ(read(value, 0x0021), QString());
    EXPECT_EQ(value, 0x4444);
    EXPECT_EQ(framesFrom(before),
              (std::vector<QByteArray>{identifying(4), ModbusFrame::Read(Station, 0x0021)}));
}

// Each identifying read asks for the fewest registers that no unanswered read asked for, other than
// the number sent last: the reply's length is what a failure costs on the wire. Sixteen, a reply of
// 32 data bytes, is asked for once every smaller number is owed, and its reply finds the place.
TEST_F(Identity, AReadOfSixteenRegistersFindsThePlace)
{
    readBlock(16);
    uint16_t value = 0;
    failRead();
    line.answers = {{at(20, blockReply(4))}, {at(50, reply(0x3333))}};
    ASSERT_EQ(read(value, 0x0021), QString());
    failRead();
    size_t before = line.frames.size();
    line.answers = {{at(20, blockReply(6))}, {at(50, reply(0x3333))}};
    ASSERT_EQ(read(value, 0x0021), QString());
    EXPECT_EQ(framesFrom(before),
              (std::vector<QByteArray>{identifying(6), ModbusFrame::Read(Station, 0x0021)}));
    // Two attempts of three reads go unanswered (4 to 14 registers); the third asks for 16.
    failRead();
    before = line.frames.size();
    for (int attempt = 0; attempt < 2; ++attempt) {
        line.answers = {{}, {}, {}};
        EXPECT_EQ(read(value, 0x0021), QString::fromLatin1(Timeout));
    }
    line.answers = {{at(20, blockReply(16))}, {at(50, reply(0x4444))}};
    EXPECT_EQ(read(value, 0x0021), QString());
    EXPECT_EQ(value, 0x4444);
    EXPECT_EQ(framesFrom(before),
              (std::vector<QByteArray>{identifying(4), identifying(6), identifying(8), identifying(10),
                                       identifying(12), identifying(14), identifying(16),
                                       ModbusFrame::Read(Station, 0x0021)}));
}

// A station that has answered identifying reads since the port opened and answers none now is
// silent: the attempt is a time-out after three windows. One that never has may not answer them at
// all: its request goes out once the replies it may owe can no longer come, and when that is
// answered with nothing else heard, its block reads are no longer used. The next silent attempt
// fails at once, the one after it tries again.
TEST_F(Identity, UnansweredIdentifyingReads)
{
    std::vector<QString> notes;
    master.note = [&](const QString& line) { notes.push_back(line); };
    readBlock(4);
    failRead();
    line.answers = {{}, {}, {}, {}};
    uint16_t value = 0;
    EXPECT_EQ(read(value, 0x0021), QString::fromLatin1(Timeout));
    EXPECT_EQ(framesFrom(5), (std::vector<QByteArray>{identifying(4), identifying(4), identifying(4),
                                                      ModbusFrame::Read(Station, 0x0021)}));
    size_t before = line.frames.size();
    line.answers = {{}, {}, {}};
    EXPECT_EQ(read(value, 0x0021), QString::fromLatin1(Timeout));
    EXPECT_EQ(framesFrom(before), std::vector<QByteArray>(3, identifying(4)));
    before = line.frames.size();
    line.answers = {{}, {}, {}, {at(50, reply(0x3333))}};
    EXPECT_EQ(read(value, 0x0021), QString());
    EXPECT_EQ(framesFrom(before), (std::vector<QByteArray>{identifying(4), identifying(4), identifying(4),
                                                           ModbusFrame::Read(Station, 0x0021)}));
    EXPECT_EQ(notes.back(),
              QStringLiteral("Station 31: late replies are waited out by time, because it answers "
                             "reads of one register but not of several."));
    // From then on a failure is waited out by time.
    failRead();
    before = line.frames.size();
    line.answers = {{at(50, reply(0x4444))}};
    EXPECT_EQ(read(value, 0x0021), QString());
    EXPECT_EQ(framesFrom(before), std::vector<QByteArray>{ModbusFrame::Read(Station, 0x0021)});
}

TEST_F(Identity, ASilentStationThatAnsweredIdentifyingReadsIsATimeOut)
{
    readBlock(4);
    failRead();
    line.answers = {{at(20, blockReply(4))}, {at(50, reply(0x3333))}};
    uint16_t value = 0;
    ASSERT_EQ(read(value, 0x0021), QString());
    failRead();
    const size_t before = line.frames.size();
    line.answers = {{}, {}, {}};
    EXPECT_EQ(read(value, 0x0021), QString::fromLatin1(Timeout));
    EXPECT_EQ(framesFrom(before), std::vector<QByteArray>(3, identifying(4)));
}

// With the longest Response Delay, the identifying reads and the wait after them outlast the limit on
// bytes that keep arriving: a drive that stays silent is a time-out, and the port stays open.
TEST_F(Identity, ASilentDriveBehindALongReplyWindowIsATimeOut)
{
    settings.Response_Delay = 2000;
    readBlock(4);
    const qint64 before = line.nowNs();
    failRead();
    uint16_t value = 0;
    EXPECT_EQ(read(value, 0x0021), QString::fromLatin1(Timeout));
    EXPECT_TRUE(master.Port_Open);
    EXPECT_EQ(line.frames.size(), 4u + 1u + 3u + 1u);
    EXPECT_GE(msBetween(before, line.nowNs()), 4 * 2000.0);
}

// Noise that keeps an identifying read's window open is a failing port only once it has gone on for
// the traffic limit after the window would have closed.
TEST_F(Identity, NoiseInAnIdentifyingWindowUpToTheTrafficLimit)
{
    struct Case
    {
        int untilMs; // noise from 10 ms after the identifying read until then
        bool fails;
    };
    for (const Case c : {Case{1080, false}, Case{1130, true}}) {
        SCOPED_TRACE(c.untilMs);
        ModbusMaster fresh{line, errors};
        open(fresh, milliseconds(1000));
        line.hush();
        uint16_t value = 0;
        for (int i = 0; i < 4; ++i) {
            line.answers = {{at(50, reply(0x0100))}};
            ASSERT_EQ(fresh.ReadDriveRegister(settings, static_cast<uint16_t>(0x0020 + i), value,
                                              QStringLiteral("AX"), 0),
                      LinkResult::Ok);
        }
        line.answers = {{}};
        ASSERT_EQ(fresh.ReadDriveRegister(settings, 0x0020, value, QStringLiteral("AX"), 0),
                  LinkResult::Failed);
        std::vector<Burst> noise;
        for (int ms = 10; ms <= c.untilMs; ms += 4)
            noise.push_back(at(ms, "\xAA"));
        noise.push_back(at(c.untilMs + 20, blockReply(4)));
        line.answers = {noise, {at(50, reply(0x3333))}};
        errors.shown.clear();
        errors.answer(Answer::Abort);
        EXPECT_EQ(fresh.ReadDriveRegister(settings, 0x0021, value, QStringLiteral("AX"), 0),
                  c.fails ? LinkResult::Failed : LinkResult::Ok);
        errors.answers.clear();
        EXPECT_EQ(fresh.Port_Open, !c.fails);
        line.pass(seconds(3));
    }
}

// A line on which replies have come no sooner than their requests could have left it delivers no
// reply before that: one that begins sooner answers an earlier request (a copy of the reply before,
// or a reply queued behind it) and is not taken. A line whose replies come sooner (a port faster
// than its baud rate) never shows it, and keeps taking them.
TEST_F(MasterStepRules, AReplyBeforeTheRequestCouldHaveLeftTheLine)
{
    struct Case
    {
        const char* what;
        int before;  // replies before, each this many ms after its request
        int count;   // how many
        int earlyMs; // the reply judged
        bool taken;
    };
    const Case cases[] = {
        {"eight kept wire time", 40, 8, 30, false},
        {"seven kept wire time", 40, 7, 30, true},
        {"eight kept wire time, one just in time", 40, 8, 34, true},
        {"a faster line", 5, 8, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModbusMaster fresh{line, errors};
        open(fresh);
        line.hush();
        uint16_t value = 0;
        for (int i = 0; i < c.count; ++i) {
            line.answers = {{at(c.before, reply(0x0100))}};
            ASSERT_EQ(fresh.ReadDriveRegister(settings, 0x0040, value, QStringLiteral("AX"), 0),
                      LinkResult::Ok);
        }
        line.answers = {{at(c.earlyMs, reply(0x1234))}};
        errors.shown.clear();
        errors.answer(Answer::Abort);
        EXPECT_EQ(fresh.ReadDriveRegister(settings, 0x0020, value, QStringLiteral("AX"), 1),
                  c.taken ? LinkResult::Ok : LinkResult::Failed);
        errors.answers.clear();
        EXPECT_EQ(fresh.OutOfStep(Station), !c.taken);
        if (!c.taken) {
            ASSERT_EQ(errors.shown.size(), 1u);
            EXPECT_EQ(errors.shown[0].message,
                      QStringLiteral("The reply came before the request could have reached the AX!"));
        }
        line.pass(seconds(3));
    }
}

} // namespace
