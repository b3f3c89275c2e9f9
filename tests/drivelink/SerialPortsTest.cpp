#include "drivelink/SerialPorts.h"

#include <gtest/gtest.h>

namespace {

SerialPortEntry port(const char* name, const char* description = "", const char* maker = "", bool usb = false)
{
    return SerialPortEntry{QString::fromLatin1(name),  QString::fromLatin1(description),
                           QString::fromLatin1(maker), usb,
                           quint16(usb ? 0x0403 : 0),  quint16(usb ? 0x6001 : 0)};
}

// The machine's ports in name order (ttyUSB10 after ttyUSB2), each with what the system says of it,
// then the twelve Com entries with their port indexes.
TEST(SerialPorts, TheMachinesPortsComeFirstThenTheComEntries)
{
    const std::vector<PortListEntry> entries = PortListEntries(
        {port("ttyUSB10", "FT232R USB UART", "FTDI", true), port("ttyUSB2", "", "Prolific", true),
         port("ttyACM0", "USB Serial"), port("rfcomm0")});
    ASSERT_EQ(entries.size(), 16u);
    const char* const texts[] = {"rfcomm0", "ttyACM0 \u2014 USB Serial", "ttyUSB2 (Prolific)",
                                 "ttyUSB10 \u2014 FT232R USB UART (FTDI)"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i].text, QString::fromUtf8(texts[i]));
        EXPECT_EQ(entries[i].comIndex, -1);
    }
    EXPECT_EQ(entries[3].portName, QStringLiteral("ttyUSB10"));
    for (int n = 1; n <= 12; ++n) {
        const PortListEntry& com = entries[size_t(3 + n)];
        EXPECT_EQ(com.text, QStringLiteral("Com%1").arg(n));
        EXPECT_EQ(com.comIndex, n - 1);
        EXPECT_TRUE(com.portName.isEmpty());
    }
}

#ifdef Q_OS_LINUX
// A PC's own UARTs are what the Com entries open; a ttyS port that is a USB device is listed.
TEST(SerialPorts, OnLinuxComNOpensTtySAndTheBuiltInUartsAreNotListedTwice)
{
    const std::vector<PortListEntry> entries =
        PortListEntries({port("ttyS0"), port("ttyS31"), port("ttyS4", "USB UART", "maker", true)});
    ASSERT_EQ(entries.size(), 13u);
    EXPECT_EQ(entries[0].portName, QStringLiteral("ttyS4"));

    const std::pair<const char*, const char*> names[] = {
        {"Com1", "/dev/ttyS0"}, {"Com12", "/dev/ttyS11"}, {"com3", "/dev/ttyS2"},       {"Com0", "Com0"},
        {"Com", "Com"},         {"ttyUSB0", "ttyUSB0"},   {"/dev/pts/4", "/dev/pts/4"}, {"Com1x", "Com1x"},
    };
    for (const auto& [given, opened] : names)
        EXPECT_EQ(SystemPortName(QString::fromLatin1(given)), QString::fromLatin1(opened)) << given;
}
#endif

} // namespace
