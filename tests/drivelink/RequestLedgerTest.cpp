// How the master knows a reply by the number of registers it carries: which count each read asks
// for, and what a frame heard answers.
#include "drivelink/RequestLedger.h"

#include "drivelink/ModbusFrame.h"
#include "support/ReplyFrames.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>

// Ranges print as {first, count} in failure messages.
void PrintTo(const RequestLedger::Range& r, std::ostream* out)
{
    *out << "{" << r.first << ", " << r.count << "}";
}

namespace {

constexpr uint8_t Station = 31;
using Range = RequestLedger::Range;
using Answer = RequestLedger::Answer;

QByteArray read(uint16_t first, int count)
{
    return ModbusFrame::Read(Station, first, static_cast<uint16_t>(count));
}

// A read reply carrying `count` registers, each holding `value`.
RequestLedger::Frame reply(int count, uint16_t value = 0x1234, bool damaged = false)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(Station));
    bytes.append(static_cast<char>(ModbusFrame::ReadHolding));
    bytes.append(static_cast<char>(2 * count));
    for (int i = 0; i < count; ++i) {
        bytes.append(static_cast<char>(value >> 8));
        bytes.append(static_cast<char>(value & 0xFF));
    }
    const uint16_t crc = ModbusCrc16(bytes);
    bytes.append(static_cast<char>(crc & 0xFF));
    bytes.append(static_cast<char>((crc >> 8) ^ (damaged ? 0xFF : 0)));
    RequestLedger::Frame f;
    f.count = count;
    f.damaged = damaged;
    f.bytes = bytes;
    return f;
}

RequestLedger::Frame refusal()
{
    RequestLedger::Frame f;
    f.kind = RequestLedger::Frame::Exception;
    f.function = ModbusFrame::ReadHolding;
    f.bytes = ExceptionFrame(Station, ModbusFrame::ReadHolding, 2);
    return f;
}

constexpr qint64 ms = 1'000'000;

// The test's clock: each step is a millisecond later.
struct Clock
{
    qint64 t = 0;
    qint64 next() { return t += ms; }
};

// A request sent now, its reply waited out by time for two seconds.
void send(RequestLedger& ledger, const QByteArray& frame, Clock& clock)
{
    const qint64 at = clock.next();
    ledger.sent(Station, frame, at, at + 2000 * ms);
}

// The registers readable, a frame sent and answered for each run of them.
RequestLedger withReadable(std::initializer_list<int> registers)
{
    RequestLedger ledger;
    for (const int reg : registers)
        ledger.readable(Station, static_cast<uint16_t>(reg), 1);
    return ledger;
}

// The count a read asks for: the fewest registers, the register itself with readable neighbours,
// that no unanswered request of other registers asked for and that the station's last reply did not
// carry.
TEST(RequestLedger, TheCountEachReadAsksFor)
{
    struct Case
    {
        const char* what;
        std::vector<int> readable;
        std::vector<QByteArray> owed; // sent, unanswered
        int lastCount;                // the count of a reply heard last (0: none)
        uint16_t reg;
        Range expected;
    };
    const Case cases[] = {
        {"nothing known", {}, {}, 0, 0x20, {0x20, 1}},
        {"alone, after a reply of two", {0x21}, {}, 2, 0x20, {0x20, 1}},
        {"with the neighbour below, after a reply of one", {0x1F}, {}, 1, 0x20, {0x1F, 2}},
        {"with the neighbour above, after a reply of one", {0x21}, {}, 1, 0x20, {0x20, 2}},
        {"the lowest first of two", {0x1F, 0x21}, {}, 1, 0x20, {0x1F, 2}},
        {"one owed for another register", {0x1F, 0x21}, {read(0x30, 1)}, 2, 0x20, {0x1F, 3}},
        {"one owed for the same register", {0x1F, 0x21}, {read(0x20, 1)}, 2, 0x20, {0x20, 1}},
        {"two owed, one of them the same read",
         {0x1F, 0x21},
         {read(0x30, 1), read(0x1F, 2)},
         3,
         0x20,
         {0x1F, 2}},
        {"two owed for other registers", {0x1F, 0x21}, {read(0x30, 1), read(0x40, 2)}, 4, 0x20, {0x1F, 3}},
        {"three owed", {0x1F, 0x21}, {read(0x30, 1), read(0x2F, 2)}, 3, 0x20, {}},
        {"every count taken", {0x21}, {read(0x30, 1)}, 2, 0x20, {}},
        {"alone, after a reply of one", {}, {}, 1, 0x20, {}},
        // At the ends of the register space, and at the most registers one read asks for.
        {"the first register", {0x0001}, {}, 1, 0x0000, {0x0000, 2}},
        {"the last register", {0xFFFE}, {}, 1, 0xFFFF, {0xFFFE, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RequestLedger ledger;
        for (const int reg : c.readable)
            ledger.readable(Station, static_cast<uint16_t>(reg), 1);
        Clock clock;
        if (c.lastCount > 0) {
            send(ledger, read(0x40, c.lastCount), clock);
            EXPECT_EQ(ledger.heard(Station, reply(c.lastCount), read(0x40, c.lastCount), clock.next()),
                      Answer::Current);
        }
        for (const QByteArray& frame : c.owed)
            send(ledger, frame, clock);
        EXPECT_EQ(ledger.readFor(Station, c.reg), c.expected);
    }
}

// A read reaches at most sixteen registers: with every smaller count taken, a run of seventeen
// still offers sixteen, and no more.
TEST(RequestLedger, SixteenRegistersAtMost)
{
    RequestLedger ledger;
    ledger.readable(Station, 0x100, 17);
    Clock clock;
    for (int count = 1; count <= 15; ++count)
        send(ledger, read(0x200, count), clock);
    EXPECT_EQ(ledger.readFor(Station, 0x100), (Range{0x100, 16}));
    send(ledger, read(0x200, 16), clock);
    EXPECT_EQ(ledger.readFor(Station, 0x100), Range{});
    // A read of the block clears the way: its count is one no reply owed carries.
    EXPECT_EQ(ledger.clearingRead(Station), Range{});
    EXPECT_EQ(RequestLedger::MostDataBytes, 34);
}

// A frame is known by its count: of the request awaited, of an earlier request still owed (which
// it pays, settling every request sent before that one), or of none.
TEST(RequestLedger, WhatAFrameAnswers)
{
    RequestLedger ledger = withReadable({0x1F, 0x21});
    Clock clock;
    const QByteArray a = read(0x20, 1);
    const QByteArray b = read(0x1F, 2);
    const QByteArray c = read(0x1F, 3);
    send(ledger, a, clock);
    send(ledger, b, clock);
    send(ledger, c, clock);
    EXPECT_EQ(ledger.owed(Station), 3u);
    // The reply to b comes while c is awaited: a was answered before it or forgotten.
    EXPECT_EQ(ledger.heard(Station, reply(2, 0x0B0B), c, clock.next()), Answer::Earlier);
    EXPECT_EQ(ledger.owed(Station), 1u);
    // A reply of a count nobody asked for answers nothing; c's own does.
    EXPECT_EQ(ledger.heard(Station, reply(4, 0x0D0D), c, clock.next()), Answer::Unknown);
    EXPECT_EQ(ledger.heard(Station, reply(3, 0x0C0C), c, clock.next()), Answer::Current);
    EXPECT_EQ(ledger.owed(Station), 0u);
    // a's late reply now answers nothing owed, and its count is the next read's to avoid.
    EXPECT_EQ(ledger.heard(Station, reply(1, 0x0A0A), {}, clock.next()), Answer::Unknown);
    EXPECT_EQ(ledger.readFor(Station, 0x20), (Range{0x1F, 2}));
}

// A damaged frame is a reply all the same: by its count it pays the request it answers.
TEST(RequestLedger, ADamagedFramePaysWhatItAnswers)
{
    RequestLedger ledger = withReadable({0x21});
    Clock clock;
    send(ledger, read(0x20, 1), clock);
    EXPECT_EQ(ledger.heard(Station, reply(1, 0x1111, true), read(0x20, 1), clock.next()), Answer::Current);
    EXPECT_EQ(ledger.owed(Station), 0u);
    send(ledger, read(0x20, 2), clock);
    send(ledger, read(0x30, 1), clock);
    EXPECT_EQ(ledger.heard(Station, reply(2, 0x2222, true), read(0x30, 1), clock.next()), Answer::Earlier);
    EXPECT_EQ(ledger.owed(Station), 1u);
}

// A refusal names no count: it is taken as the awaited request's answer, and pays nothing, since it
// may have answered an earlier request, whose count stays taken.
TEST(RequestLedger, ARefusalPaysNothing)
{
    RequestLedger ledger = withReadable({0x21});
    Clock clock;
    send(ledger, read(0x30, 1), clock);
    send(ledger, read(0x20, 2), clock);
    EXPECT_EQ(ledger.heard(Station, refusal(), read(0x20, 2), clock.next()), Answer::Current);
    EXPECT_EQ(ledger.owed(Station), 2u);
    EXPECT_EQ(ledger.readFor(Station, 0x20), (Range{0x20, 2})); // the same read may go again
}

// A read sent again as it was: a reply to either copy carries its registers, and the count stays
// taken for other registers until the last copy is answered.
TEST(RequestLedger, ARequestSentAgainAsItWas)
{
    RequestLedger ledger = withReadable({0x21, 0x31});
    Clock clock;
    const QByteArray a = read(0x20, 1);
    send(ledger, a, clock);
    ledger.silentWindow(Station);
    send(ledger, a, clock);
    EXPECT_EQ(ledger.heard(Station, reply(1, 0x0A0A), a, clock.next()), Answer::Current);
    EXPECT_EQ(ledger.owed(Station), 1u);
    EXPECT_EQ(ledger.readFor(Station, 0x30), (Range{0x30, 2}));
    EXPECT_EQ(ledger.heard(Station, reply(1, 0x0A0A), {}, clock.next()), Answer::Earlier);
    EXPECT_EQ(ledger.owed(Station), 0u);
}

// A frame with the bytes of one heard lately for other registers is a repeat or a copy: it pays
// nothing. As the reply awaited it is doubted where the registers it would answer gave other values
// when last read; where they gave the same, or were never read, it is taken (equal values in other
// registers are common).
TEST(RequestLedger, ACopyOfAnotherRegistersReply)
{
    RequestLedger ledger = withReadable({0x21, 0x22, 0x23, 0x24, 0x25});
    Clock clock;
    const auto answer = [&](const QByteArray& request, const RequestLedger::Frame& f) {
        send(ledger, request, clock);
        const Answer a = ledger.heard(Station, f, request, clock.next());
        if (a == Answer::Current)
            ledger.took(Station, f.bytes, request);
        return a;
    };
    EXPECT_EQ(answer(read(0x20, 2), reply(2, 0x0A0A)), Answer::Current);
    // Never read: equal values are taken.
    EXPECT_EQ(answer(read(0x22, 2), reply(2, 0x0A0A)), Answer::Current);
    EXPECT_EQ(answer(read(0x24, 2), reply(2, 0x0B0B)), Answer::Current);
    // A repeat of a reply heard before, while nothing of its count is owed or awaited.
    EXPECT_EQ(ledger.heard(Station, reply(2, 0x0A0A), {}, clock.next()), Answer::Repeat);
    // 0x22 and 0x23 gave 0x0A0A: the bytes of 0x24's reply are doubted, their own taken.
    const QByteArray again = read(0x22, 2);
    send(ledger, again, clock);
    EXPECT_EQ(ledger.heard(Station, reply(2, 0x0B0B), again, clock.next()), Answer::Doubtful);
    EXPECT_EQ(ledger.owed(Station), 1u);
    EXPECT_EQ(ledger.heard(Station, reply(2, 0x0A0A), again, clock.next()), Answer::Current);
    EXPECT_EQ(ledger.owed(Station), 0u);
    // A changed value that no other register's reply carried is taken.
    EXPECT_EQ(answer(read(0x22, 2), reply(2, 0x0C0C)), Answer::Current);
    // A value that really changed to what other registers gave: doubted once, taken when the same
    // request gets the same reply again, whatever came between.
    EXPECT_EQ(answer(read(0x22, 2), reply(2, 0x0B0B)), Answer::Doubtful);
    EXPECT_EQ(answer(read(0x20, 3), reply(3, 0x0E0E)), Answer::Current);
    EXPECT_EQ(answer(read(0x22, 2), reply(2, 0x0B0B)), Answer::Current);
    // The port opened again: the frames heard are forgotten.
    ledger.portOpened();
    EXPECT_EQ(answer(read(0x24, 2), reply(2, 0x0C0C)), Answer::Current);
}

// Reads of several registers that the station refuses (R), leaves unanswered (U) while it then
// answers a read of one register (S), or answers later than a window after it could have begun (L),
// count against them: two in a row, with no block read answered in time (T) between, and they are
// no longer made until the port is opened again.
TEST(RequestLedger, BlockReadsGivenUp)
{
    struct Case
    {
        const char* events;
        bool givenUp;
    };
    const Case cases[] = {
        {"R", false},    {"RR", true},    {"RTR", false}, {"US", false},  {"USUS", true},
        {"UUUU", false}, {"UUS", false},  {"L", false},   {"LL", true},   {"LTL", false},
        {"RL", false},   {"RLU", false},  {"RLR", true},  {"USL", false}, {"USLR", true},
        {"RUTR", false}, {"LUUS", false}, {"LUR", false}, {"LURR", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        RequestLedger ledger = withReadable({0x20, 0x21, 0x22});
        Clock clock;
        for (const char* e = c.events; *e; ++e) {
            switch (*e) {
            case 'R':
                ledger.blockWrong(Station);
                break;
            case 'U':
                ledger.blockUnanswered(Station);
                break;
            case 'S':
                ledger.singleAnswered(Station);
                break;
            case 'L':
            case 'T': {
                const QByteArray frame = read(0x20, 3);
                send(ledger, frame, clock);
                clock.t += *e == 'L' ? 251 * ms : 249 * ms;
                EXPECT_EQ(
                    ledger.heard(Station, reply(3, static_cast<uint16_t>(clock.t / ms)), frame, clock.t),
                    Answer::Current);
                break;
            }
            }
        }
        EXPECT_EQ(ledger.blockReads(Station), !c.givenUp);
        EXPECT_EQ(ledger.clearingRead(Station).count > 0, !c.givenUp);
        ledger.portOpened();
        EXPECT_TRUE(ledger.blockReads(Station));
    }
}

} // namespace
