/*
 * Checks the frame helpers: requests built with their CRC appended, the CRC check on replies, and
 * the hex-text and low-word helpers.
 */
#include "drivelink/ModbusFrame.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

TEST(ModbusFrame, RequestsCarryTheirCrcLowByteFirst)
{
    EXPECT_EQ(ModbusFrame::Read(0x1F, 0x0020), hex("1F0300200001867E"));
    EXPECT_EQ(ModbusFrame::Write(0x1F, 0x0900, 0), hex("1F060900000089E8"));
    // A drive's read reply checks out against the same CRC.
    EXPECT_TRUE(ModbusFrame::HasValidCrc(hex("1F030212341D31"), 7));
    // Changing the last byte fails the check, and so does a frame shorter than the length it is
    // checked for.
    EXPECT_FALSE(ModbusFrame::HasValidCrc(hex("1F030212341D30"), 7));
    EXPECT_FALSE(ModbusFrame::HasValidCrc(hex("1F03"), 7));
    // No bytes leave the CRC at its starting value of 0xFFFF.
    EXPECT_EQ(ModbusCrc16(QByteArray()), 0xFFFF);
}

TEST(ModbusFrame, HexTextsAndLowWord)
{
    // Each helper keeps only the low byte or the low word of its argument, so the bits above are
    // dropped.
    EXPECT_EQ(FormatHexByte(0x1FF), QStringLiteral("FF"));
    EXPECT_EQ(FormatHexByte(0x0A), QStringLiteral("0A"));
    EXPECT_EQ(FormatHexWord(0x1234), QStringLiteral("1234"));
    EXPECT_EQ(FormatHexWord(0x12abc), QStringLiteral("2ABC"));
    EXPECT_EQ(LowWord(-1), 0xFFFF);
    EXPECT_EQ(LowWord(0x10000), 0);
    EXPECT_EQ(LowWord(-32768), 0x8000);
}

} // namespace
