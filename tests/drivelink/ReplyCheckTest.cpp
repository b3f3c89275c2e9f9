/*
 * Tests CheckReplyBytes, which compares the bytes received so far with a ReplyExpectation and
 * returns a verdict: a state, a message, a cause kind, and marks such as valueAt, lineEcho and
 * sameAsRequest. The helpers build expectations for reads and writes to station 0x1F, and reply
 * frames with a valid CRC. A table then checks each verdict against its message, and separate
 * tests check the marks and the exchange-log text. The case with an open window and the same bytes
 * with a closed window differ only in windowClosed: Incomplete becomes Failed.
 */
#include "drivelink/ReplyCheck.h"

#include "drivelink/ModbusFrame.h"

#include <gtest/gtest.h>

namespace {

// Appends the Modbus CRC of the hex bytes, low byte first, so a frame can be wrong in exactly one
// field while its CRC still checks out.
QByteArray withCrc(const char* hexText)
{
    QByteArray b = QByteArray::fromHex(hexText);
    const uint16_t crc = ModbusCrc16(b);
    b.append(static_cast<char>(crc & 0xFF));
    b.append(static_cast<char>(crc >> 8));
    return b;
}

// A count of 2 matches the byte-count field 02 of the read replies used here. An echo of 8 means
// the request's own 8 bytes arrive before the reply.
ReplyExpectation readOf(uint16_t reg, bool echo = false)
{
    ReplyExpectation x;
    x.request = ModbusFrame::Read(0x1F, reg);
    x.station = 0x1F;
    x.function = 3;
    x.count = 2;
    x.reg = reg;
    x.echoBytes = echo ? 8 : 0;
    x.deviceName = QStringLiteral("AX-Series");
    return x;
}

// Starts from a read expectation to keep station, echo and device name, then swaps in the write
// request. A valid write reply is the request itself.
ReplyExpectation writeOf(uint16_t reg, uint16_t value, bool echo = false)
{
    ReplyExpectation x = readOf(reg, echo);
    x.request = ModbusFrame::Write(0x1F, reg, value);
    x.function = 6;
    x.count = 1;
    x.data = value;
    return x;
}

// causeKind is compared only for Failed verdicts, so its value in the other rows is never checked.
struct Case
{
    const char* name;
    ReplyExpectation expected;
    QByteArray received;
    bool windowClosed;
    ReplyVerdict::State state;
    QString message;
    int causeKind;
};

TEST(ReplyCheck, EveryCheckAndItsMessage)
{
    const QByteArray readReq = ModbusFrame::Read(0x1F, 0x20);
    const QByteArray writeReq = ModbusFrame::Write(0x1F, 0x0900, 0);
    // Only the timeout row, with nothing received and the window closed, has cause kind 1.
    // Trailing bytes after a complete reply still give Valid. 1001 bytes with no complete reply
    // give the overflow message.
    const Case cases[] = {
        {"nothing yet", readOf(0x20), {}, false, ReplyVerdict::Incomplete, {}, 2},
        {"nothing at all",
         readOf(0x20),
         {},
         true,
         ReplyVerdict::Failed,
         "Timeout: No message received from the AX-Series!",
         1},
        {"short, window open",
         readOf(0x20),
         QByteArray::fromHex("1F0302"),
         false,
         ReplyVerdict::Incomplete,
         {},
         2},
        {"short, window over", readOf(0x20), QByteArray::fromHex("1F0302"), true, ReplyVerdict::Failed,
         "Not enough data received from the AX-Series!", 2},
        {"valid read",
         readOf(0x20),
         QByteArray::fromHex("1F030212341D31"),
         false,
         ReplyVerdict::Valid,
         {},
         2},
        {"bytes behind the reply",
         readOf(0x20),
         QByteArray::fromHex("1F030212341D31FFFF"),
         false,
         ReplyVerdict::Valid,
         {},
         2},
        {"station", readOf(0x20), withCrc("2003021234"), false, ReplyVerdict::Failed,
         "Station number returned does not match!", 2},
        {"function", readOf(0x20), withCrc("1F04021234"), false, ReplyVerdict::Failed,
         "Function number returned does not match!", 2},
        {"byte count", readOf(0x20), withCrc("1F03031234"), false, ReplyVerdict::Failed,
         "Number of Bytes Received does not match!", 2},
        {"crc", readOf(0x20), QByteArray::fromHex("1F030212341D30"), false, ReplyVerdict::Failed,
         "Received CRC does not match!", 2},
        {"exception at five bytes", readOf(0x20), withCrc("1F8302"), false, ReplyVerdict::Failed,
         "Exception code 02 (Illegal Data Address) received from the AX-Series!", 2},
        {"unknown exception code", writeOf(0x0900, 0), withCrc("1F8633"), false, ReplyVerdict::Failed,
         "Exception code 33 received from the AX-Series!", 2},
        {"read echo without suppression", readOf(0x20), readReq, false, ReplyVerdict::Failed,
         "The request came back as sent (line echo): enable Echo Back Suppression!", 2},
        {"seven bytes of a read echo wait for the eighth",
         readOf(0x20),
         readReq.left(7),
         false,
         ReplyVerdict::Incomplete,
         {},
         2},
        {"echo then reply with suppression",
         readOf(0x20, true),
         readReq + QByteArray::fromHex("1F030212341D31"),
         false,
         ReplyVerdict::Valid,
         {},
         2},
        {"echo alone with suppression", readOf(0x20, true), readReq, true, ReplyVerdict::Failed,
         "Not enough data received from the AX-Series!", 2},
        {"byte count behind the echo", readOf(0x20, true), readReq + withCrc("1F03031234"), false,
         ReplyVerdict::Failed, "Number of Bytes Received does not match!", 2},
        {"exception behind the echo", readOf(0x20, true), readReq + withCrc("1F8304"), false,
         ReplyVerdict::Failed, "Exception code 04 (Slave Device Failure) received from the AX-Series!", 2},
        {"valid write", writeOf(0x0900, 0), writeReq, false, ReplyVerdict::Valid, {}, 2},
        {"write register", writeOf(0x0900, 0), withCrc("1F0609010000"), false, ReplyVerdict::Failed,
         "Parameter register number received does not match!", 2},
        {"write value", writeOf(0x0900, 0), withCrc("1F0609000001"), false, ReplyVerdict::Failed,
         "Parameter value received does not match!", 2},
        {"write register behind the echo", writeOf(0x0900, 0, true), writeReq + withCrc("1F0609010000"),
         false, ReplyVerdict::Failed, "Parameter register number received does not match!", 2},
        {"overflow", readOf(0x20), QByteArray(1001, '\x1F'), false, ReplyVerdict::Failed,
         "Too much data received from the AX-Series!", 2},
    };
    // SCOPED_TRACE puts the case name into every failure message from this iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplyVerdict v = CheckReplyBytes(c.expected, c.received, c.windowClosed);
        EXPECT_EQ(v.state, c.state);
        EXPECT_EQ(v.message, c.message);
        if (v.state == ReplyVerdict::Failed) {
            EXPECT_EQ(v.causeKind, c.causeKind);
        }
    }
}

TEST(ReplyCheck, ValuePositionAndEchoMarks)
{
    const QByteArray readReq = ModbusFrame::Read(0x1F, 0x20);
    // Without an echo the first data byte follows station, function and byte count, so it sits at
    // index 3.
    EXPECT_EQ(CheckReplyBytes(readOf(0x20), QByteArray::fromHex("1F030212341D31"), false).valueAt, 3);
    // With echo suppression the 8 echoed request bytes come first: 8 + 3 = 11.
    EXPECT_EQ(
        CheckReplyBytes(readOf(0x20, true), readReq + QByteArray::fromHex("1F030212341D31"), false).valueAt,
        11);
    // A read request that comes back unchanged is marked as a line echo, which the table reports
    // as a failure.
    EXPECT_TRUE(CheckReplyBytes(readOf(0x20), readReq, false).lineEcho);
    const QByteArray writeReq = ModbusFrame::Write(0x1F, 0x0900, 0);
    // For a write, a reply that equals the request is marked sameAsRequest even though the verdict
    // is Valid.
    EXPECT_TRUE(CheckReplyBytes(writeOf(0x0900, 0), writeReq, false).sameAsRequest);
}

TEST(ReplyCheck, ExchangeLog)
{
    ReplyExpectation x = writeOf(0x0900, 0x00AB);
    // The request log prints the fields in hex: count 01, register 0900 and data 00AB, followed by
    // two line breaks.
    EXPECT_EQ(ExchangeLogRequest(x), QStringLiteral("-> Addr: 1F,FC: 06,REG: 0900,#: 01,Data: 00AB\n\r\n\r"));
    // The reply log prints each received byte in brackets, followed by a space.
    EXPECT_EQ(ExchangeLogReply(QByteArray::fromHex("1F03")), QStringLiteral("<- [1F] [03] "));
}

} // namespace
