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
    QString read(uint16_t& value)
    {
        errors.shown.clear();
        errors.answer(Answer::Abort);
        const LinkResult r = master.ReadDriveRegister(settings, 0x0020, value, QStringLiteral("AX"), 1);
        errors.answers.clear();
        if (r == LinkResult::Ok)
            return {};
        return errors.shown.empty() ? QStringLiteral("(no dialog)") : errors.shown.front().message;
    }

    static double msBetween(ScriptedLine::Clock::time_point a, ScriptedLine::Clock::time_point b)
    {
        return duration<double, std::milli>(b - a).count();
    }

    ScriptedLine line;
    ScriptedCommErrors errors;
    ModbusMaster master{line, errors};
    CommSettings settings;
};

const char* const Taken = "";
const char* const Early =
    "The reply came before the request could have reached the AX: it answers an earlier request!";
const char* const MoreData = "More data than one reply received from the AX!";

struct TimingCase
{
    const char* what;
    std::vector<Burst> bursts;
    bool wireTime;
    const char* message;
};

// A station in step: the reply is taken when it begins after the request and the silence after it
// (on a line that keeps wire time) and the line then stays silent for the inter-frame gap.
TEST_F(MasterStepRules, WhenAReplyIsTaken)
{
    const TimingCase cases[] = {
        {"after the request and its silence", {at(60, reply(0x1234))}, true, Taken},
        {"while the request is still being sent", {at(20, reply(0x1234))}, true, Early},
        {"the same on a line without wire time", {at(20, reply(0x1234))}, false, Taken},
        {"after the request, within the silence after it", {at(36, reply(0x1234))}, true, Early},
        {"an exception reply that early", {at(20, exceptionReply())}, true, Early},
        {"with one byte more behind it", {at(60, reply(0x1234) + '\0')}, true, MoreData},
        {"with noise within the silence after it", {at(60, reply(0x1234)), at(68, "\xFF")}, true, MoreData},
        {"with a second reply behind it", {at(60, reply(0x1234)), at(61, reply(0x5678))}, false, MoreData},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.what);
        ModbusMaster fresh{line, errors}; // every station in step
        fresh.replyWindow = Window;
        fresh.openSettleTime = milliseconds(0);
        fresh.Setup_Settings = settings;
        ASSERT_TRUE(fresh.OpenDrivePort());
        line.wireTime = c.wireTime;
        line.answers = {c.bursts};
        uint16_t value = 0;
        errors.shown.clear();
        errors.answer(Answer::Abort);
        const LinkResult r = fresh.ReadDriveRegister(settings, 0x0020, value, QStringLiteral("AX"), 1);
        errors.answers.clear();
        if (c.message == Taken) {
            EXPECT_EQ(r, LinkResult::Ok);
            EXPECT_EQ(value, 0x1234);
            EXPECT_FALSE(fresh.OutOfStep(Station));
        } else {
            EXPECT_EQ(r, LinkResult::Failed);
            ASSERT_EQ(errors.shown.size(), 1u);
            EXPECT_EQ(errors.shown[0].message, QString::fromLatin1(c.message));
            EXPECT_TRUE(fresh.OutOfStep(Station));
        }
        QThread::msleep(100); // the script's bytes are over before the next case
        line.purgeInput();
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

// After any of these, the station gets nothing more until three reply windows have passed since the
// request (and the request and the silence after it), and until the line has been quiet for two
// windows after the last byte heard; then its next reply is taken only after a window of silence.
TEST_P(OrderOfEvents, TheStationIsWaitedOutThenProvesItselfInStep)
{
    const OrderCase& c = GetParam();
    line.answers = {c.first, {at(50, reply(0x2222))}};
    uint16_t value = 0;
    EXPECT_EQ(read(value).isEmpty(), c.firstTaken);
    EXPECT_NE(master.OutOfStep(Station), c.firstTaken);
    QThread::msleep(static_cast<unsigned long>(c.pauseMs));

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
    // The master counts from just before it hands a request to the port, the line from the handing.
    const double gap = msBetween(line.writes[0], line.writes[1]) + 0.2;
    EXPECT_GE(gap, horizon);
    if (lastByte > 0) {
        EXPECT_GE(gap, lastByte + 2 * Window.count());
    }
    // The second reply stood a window of silence before it was taken.
    EXPECT_GE(msBetween(line.writes[1], ScriptedLine::Clock::now()), 50 + Window.count());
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

} // namespace
