// The rules by which the master keeps in step with a drive, on a scripted line at 2400 baud, where
// a character lasts 4.17 ms: a request's eight characters 33.3 ms, the silence after a frame
// 14.6 ms. The reply window is 100 ms here, so a station out of step is waited out for three
// windows after its request (plus the request and the silence: 347.9 ms) and a quiet of 200 ms.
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
        master.replyWindow = Window;
        master.openSettleTime = milliseconds(0);
        settings.Medium = 0;
        settings.Port_Name = QStringLiteral("scripted");
        settings.Station_Address = Station;
        settings.Baudrate_Index = 0; // 2400
        master.Setup_Settings = settings;
        ASSERT_TRUE(master.OpenDrivePort());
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
        fresh.replyWindow = Window;
        fresh.openSettleTime = milliseconds(0);
        fresh.Setup_Settings = settings;
        ASSERT_TRUE(fresh.OpenDrivePort());
        line.answers = {c.bursts};
        uint16_t value = 0;
        errors.shown.clear();
        errors.answer(Answer::Abort);
        const LinkResult r = fresh.ReadDriveRegister(settings, 0x0020, value, QStringLiteral("AX"), 1);
        errors.answers.clear();
        if (c.message == Taken) {
            EXPECT_EQ(r, LinkResult::Ok);
            EXPECT_EQ(value, 0x1234);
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
        fresh.replyWindow = Window;
        fresh.openSettleTime = milliseconds(0);
        fresh.trafficLimit = milliseconds(1000);
        fresh.Setup_Settings = settings;
        ASSERT_TRUE(fresh.OpenDrivePort());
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
    bool firstTaken = false;
    int pauseMs = 0;
};

void PrintTo(const OrderCase& c, std::ostream* out)
{
    *out << c.what;
}

const OrderCase Orders[] = {
    {"NoAnswer", {}},
    {"NoAnswerThenLate", {at(150, reply(0x1111))}},
    {"NoAnswerThenLateNearTheHorizon", {at(330, reply(0x1111))}},
    {"BadCrcAtOnce", {at(50, reply(0x1111).left(6) + '\0')}},
    {"BadCrcAtOnceThenLate", {at(50, reply(0x1111).left(6) + '\0'), at(330, reply(0x1111))}},
    {"ShortFrame", {at(50, reply(0x1111).left(3))}},
    {"ShortFrameThenTheRestLate", {at(50, reply(0x1111).left(3)), at(330, reply(0x1111).mid(3))}},
    // A reply taken, then a frame that answers nothing: the station may have answered twice.
    {"AStrayFrameAfterATakenReply", {at(50, reply(0x1111)), at(250, reply(0x1111))}, true, 300},
};

class OrderOfEvents : public MasterStepRules, public ::testing::WithParamInterface<OrderCase>
{};

INSTANTIATE_TEST_SUITE_P(Rules, OrderOfEvents, ::testing::ValuesIn(Orders),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.what; });

// With no block of registers known to identify a reply, after any of these the station gets nothing
// more until three reply windows have passed since the request (and the request and the silence
// after it), and until the line has been quiet for two windows after the last byte heard; then its
// next reply is taken only after a window of silence.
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
    const double horizon = duration<double, std::milli>(master.LateReplyReach(settings)).count();
    EXPECT_NEAR(horizon, 347.9, 0.1);
    const double gap = msBetween(line.writes[0], line.writes[1]);
    EXPECT_GE(gap, horizon);
    if (lastByte > 0) {
        EXPECT_GE(gap, lastByte + 2 * Window.count());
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

// A reply to a read of `count` registers.
QByteArray blockReply(int count)
{
    QByteArray f;
    f.append(static_cast<char>(Station)).append(static_cast<char>(ModbusFrame::ReadHolding));
    f.append(static_cast<char>(2 * count));
    for (int i = 0; i < count; ++i)
        f.append(char(0x0A)).append(static_cast<char>(i));
    return WithCrc(f);
}

// What answers each identifying read after the failure, and how the next read ends.
struct IdentityCase
{
    const char* what;
    std::vector<std::vector<Burst>> identifying;
    std::vector<int> counts; // registers the identifying reads ask for
    const char* message;     // of the read after the failure
};

void PrintTo(const IdentityCase& c, std::ostream* out)
{
    *out << c.what;
}

const IdentityCase Identities[] = {
    {"AnsweredAtOnce", {{at(20, blockReply(2))}}, {2}, Taken},
    {"TheLateReplyFirst", {{at(5, reply(0x1111)), at(30, blockReply(2))}}, {2}, Taken},
    {"UnansweredThenTheLateReplyAndBoth",
     {{}, {at(5, reply(0x1111)), at(15, blockReply(2)), at(30, blockReply(3))}},
     {2, 3},
     Taken},
    // The reply to the first identifying read comes after the second was sent: it is not taken for
    // the second, whose own reply is still owed.
    {"TheEarlierOnesReplyIsNotTakenForTheLater",
     {{}, {at(5, blockReply(2))}, {at(10, blockReply(3)), at(20, blockReply(4))}},
     {2, 3, 4},
     Taken},
    {"NeverAnswered", {{}, {}, {}}, {2, 3, 4}, "Timeout: No message received from the AX!"},
    // The drive answers the first identifying read only in the third one's window, having ignored
    // the two that came while it was busy: that window does not count, and a fourth goes out.
    {"TheFirstAnsweredInTheThirdWindow",
     {{}, {}, {at(5, blockReply(2))}, {at(20, blockReply(2))}},
     {2, 3, 4, 2},
     Taken},
    // A drive that always answers a window late: every window has a reply, but never the latest's.
    // Six identifying reads at most, then the attempt counts as unanswered.
    {"AlwaysAWindowLate",
     {{},
      {at(5, blockReply(2))},
      {at(5, blockReply(3))},
      {at(5, blockReply(4))},
      {at(5, blockReply(2))},
      {at(5, blockReply(3))}},
     {2, 3, 4, 2, 3, 4},
     "Timeout: No message received from the AX!\rA reply came after the reply window: if the drive "
     "answers this slowly, raise the Response Delay."},
};

class FindingThePlace : public MasterStepRules, public ::testing::WithParamInterface<IdentityCase>
{};

INSTANTIATE_TEST_SUITE_P(Identity, FindingThePlace, ::testing::ValuesIn(Identities),
                         [](const ::testing::TestParamInfo<IdentityCase>& info) { return info.param.what; });

// Four registers read one after another make a block. After a read that goes unanswered, the next
// request waits for the reply to an identifying read of several registers from that block, whose
// byte count no reply still owed has; everything else heard meanwhile is thrown away.
TEST_P(FindingThePlace, TheRequestWaitsForTheReplyToTheLatestIdentifyingRead)
{
    const IdentityCase& c = GetParam();
    for (int i = 0; i < 4; ++i)
        line.answers.push_back({at(50, reply(static_cast<uint16_t>(0x0100 + i)))});
    line.answers.push_back({}); // the failed read
    for (const std::vector<Burst>& answer : c.identifying)
        line.answers.push_back(answer);
    line.answers.push_back({at(50, reply(0x3333))});
    uint16_t value = 0;
    for (uint16_t reg = 0x0020; reg < 0x0024; ++reg)
        ASSERT_EQ(read(value, reg), QString());
    EXPECT_EQ(read(value), QStringLiteral("Timeout: No message received from the AX!"));

    EXPECT_EQ(read(value, 0x0021), QString::fromLatin1(c.message));
    std::vector<QByteArray> sent(line.frames.begin() + 5, line.frames.end());
    std::vector<QByteArray> expected;
    for (const int count : c.counts)
        expected.push_back(ModbusFrame::Read(Station, 0x0020, static_cast<uint16_t>(count)));
    if (c.message == Taken) {
        expected.push_back(ModbusFrame::Read(Station, 0x0021));
        EXPECT_EQ(value, 0x3333);
        EXPECT_FALSE(master.OutOfStep(Station));
    }
    EXPECT_EQ(sent, expected);
}

// With the longest Response Delay, three unanswered identifying reads outlast the limit on bytes that
// keep arriving: a drive that stays silent is a time-out, and the port stays open.
TEST_F(MasterStepRules, ASilentDriveBehindALongReplyWindowIsATimeOut)
{
    settings.Response_Delay = 2000;
    for (int i = 0; i < 4; ++i)
        line.answers.push_back({at(50, reply(static_cast<uint16_t>(0x0100 + i)))});
    uint16_t value = 0;
    for (uint16_t reg = 0x0020; reg < 0x0024; ++reg)
        ASSERT_EQ(read(value, reg), QString());
    const qint64 before = line.nowNs();
    EXPECT_EQ(read(value), QStringLiteral("Timeout: No message received from the AX!"));
    EXPECT_EQ(read(value, 0x0021), QStringLiteral("Timeout: No message received from the AX!"));
    EXPECT_TRUE(master.Port_Open);
    EXPECT_EQ(line.frames.size(), 4u + 1u + 3u);
    EXPECT_GE(msBetween(before, line.nowNs()), 4 * 2000.0);
}

// With a block of three registers there are two counts. When both are unanswered (the drive ignored
// them), the next identifying read asks the count whose first unanswered read is the latest, and its
// reply shows every read up to that one over; the next free count then finds the place.
TEST_F(MasterStepRules, WhenEveryCountIsUnansweredTheUnansweredReadsDwindle)
{
    for (int i = 0; i < 3; ++i)
        line.answers.push_back({at(50, reply(static_cast<uint16_t>(0x0100 + i)))});
    line.answers.push_back({});                      // the failed read
    line.answers.push_back({});                      // identifying read of 2
    line.answers.push_back({});                      // of 3
    line.answers.push_back({at(20, blockReply(3))}); // of 3 again: its reply answers the first 3
    line.answers.push_back({at(20, blockReply(2))}); // the next read: 2 is free again
    line.answers.push_back({at(50, reply(0x3333))});
    uint16_t value = 0;
    for (uint16_t reg = 0x0020; reg < 0x0023; ++reg)
        ASSERT_EQ(read(value, reg), QString());
    EXPECT_EQ(read(value), QStringLiteral("Timeout: No message received from the AX!"));
    // The third window brought a reply, if to an earlier read: a fourth read goes out within the
    // same attempt.
    EXPECT_EQ(read(value, 0x0021), QString());
    EXPECT_EQ(value, 0x3333);
    const std::vector<QByteArray> sent(line.frames.begin() + 4, line.frames.end());
    EXPECT_EQ(sent, (std::vector<QByteArray>{
                        ModbusFrame::Read(Station, 0x0020, 2), ModbusFrame::Read(Station, 0x0020, 3),
                        ModbusFrame::Read(Station, 0x0020, 3), ModbusFrame::Read(Station, 0x0020, 2),
                        ModbusFrame::Read(Station, 0x0021)}));
}

// A drive that refuses the identifying read leaves the master to wait out late replies by time, and
// the log says so.
TEST_F(MasterStepRules, ARefusedIdentifyingReadFallsBackToTime)
{
    std::vector<QString> notes;
    master.note = [&](const QString& line) { notes.push_back(line); };
    for (int i = 0; i < 2; ++i)
        line.answers.push_back({at(50, reply(0x0100))});
    line.answers.push_back({});
    line.answers.push_back({at(20, exceptionReply())});
    line.answers.push_back({at(50, reply(0x3333))});
    uint16_t value = 0;
    ASSERT_EQ(read(value, 0x0020), QString());
    ASSERT_EQ(read(value, 0x0021), QString());
    EXPECT_EQ(read(value), QStringLiteral("Timeout: No message received from the AX!"));
    EXPECT_EQ(read(value), QString());
    EXPECT_EQ(value, 0x3333);
    ASSERT_EQ(line.writes.size(), 5u);
    EXPECT_EQ(line.frames[3], ModbusFrame::Read(Station, 0x0020, 2));
    EXPECT_GE(msBetween(line.writes[3], line.writes[4]), 3 * Window.count());
    EXPECT_EQ(notes,
              std::vector<QString>{QStringLiteral("Station 31: late replies are waited out by time, "
                                                  "because it refused a read of registers 0020..0021.")});
}

} // namespace
