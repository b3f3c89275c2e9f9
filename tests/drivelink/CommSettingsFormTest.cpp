/*
 * Tests the communication settings form in three layers: loading from and saving to a settings
 * section, copying between the form and a CommSettings record, and checking single text fields
 * with their warning boxes. The fixture places a SettingsSection at CommSettingsKeys::Path over a
 * MemorySettingsBackend, so each test starts from an empty store. store() writes raw text and
 * loaded() reads it into a new form, expecting the load itself to succeed. The table tests use
 * pointers to members so that one loop covers many fields, and SCOPED_TRACE names the entry that
 * fails.
 */
#include "drivelink/CommSettingsForm.h"

#include "datamodel/CommSettings.h"
#include "datamodel/SettingsSection.h"
#include "platform/SettingsBackend.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace {

class CommSettingsStore : public ::testing::Test
{
protected:
    // The path is set before any read or write, since both store() and loaded() go through reg.
    CommSettingsStore() { reg.Path = CommSettingsKeys::Path; }

    void store(const QString& section, const QString& name, const QString& text)
    {
        reg.WriteString(section, name, text);
    }
    // Each call builds a new form from whatever the section holds at that moment, so a value
    // stored just before is seen at once.
    CommSettingsForm loaded()
    {
        CommSettingsForm form;
        EXPECT_TRUE(LoadCommSettings(form, reg));
        return form;
    }

    // Declared before reg because reg is constructed with a reference to it, and members are
    // initialised in declaration order.
    MemorySettingsBackend backend;
    SettingsSection reg{backend};
};

TEST_F(CommSettingsStore, NothingStoredGivesTheDefaults)
{
    // With nothing stored, every field takes its default, for example baud rate index 2, station
    // "31", response delay "10" and port "502".
    const CommSettingsForm f = loaded();
    EXPECT_EQ(f.Stored_Medium, 0);
    EXPECT_EQ(f.Port_Index, 0);
    EXPECT_EQ(f.Baudrate_Index, 2);
    EXPECT_EQ(f.Parity_Index, 0);
    EXPECT_EQ(f.Comm_Address_Selection, QStringLiteral("31"));
    EXPECT_EQ(f.Transmission_Delay_Comm, QStringLiteral("1"));
    EXPECT_EQ(f.Response_Delay_Comm, QStringLiteral("10"));
    EXPECT_EQ(f.IPADDR, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(f.PortNo, QStringLiteral("502"));
    EXPECT_FALSE(f.ECHOB);
    EXPECT_FALSE(f.RTS_Control_Selection);
}

TEST_F(CommSettingsStore, ValuesOutOfRangeReadAsTheirDefaults)
{
    struct Case
    {
        const char* section;
        const char* name;
        const char* stored;
        // A pointer to a QString member of the form, applied with .* to a freshly loaded form in
        // the loop below.
        QString CommSettingsForm::*field;
        const char* shown;
    };
    // The limits traced here: station 254 is kept while 0, 255 and "abc" read as 31; response
    // delay 500 is kept while 4 and 2001 read as 10; port 32768 is kept while 32769 and 0 read as
    // 502; an IP address needs exactly four non-empty parts, each 255 or less.
    const Case texts[] = {
        {"SERIAL", "ADDRESS", "0", &CommSettingsForm::Comm_Address_Selection, "31"},
        {"SERIAL", "ADDRESS", "255", &CommSettingsForm::Comm_Address_Selection, "31"},
        {"SERIAL", "ADDRESS", "254", &CommSettingsForm::Comm_Address_Selection, "254"},
        {"SERIAL", "ADDRESS", "abc", &CommSettingsForm::Comm_Address_Selection, "31"},
        // One range for the response delay, in the field and on reading.
        {"SERIAL", "RESPONSE_DELAY", "500", &CommSettingsForm::Response_Delay_Comm, "500"},
        {"SERIAL", "RESPONSE_DELAY", "4", &CommSettingsForm::Response_Delay_Comm, "10"},
        {"SERIAL", "RESPONSE_DELAY", "2001", &CommSettingsForm::Response_Delay_Comm, "10"},
        {"ETHERNET_MBTCP", "RESPONSE_DELAY_IP", "2000", &CommSettingsForm::Response_Delay_Ethernet, "2000"},
        {"SERIAL", "TRANSMISSION_DELAY", "101", &CommSettingsForm::Transmission_Delay_Comm, "1"},
        {"SERIAL", "TRANSMISSION_DELAY", "0", &CommSettingsForm::Transmission_Delay_Comm, "0"},
        {"ETHERNET_MBTCP", "PORTNO", "32768", &CommSettingsForm::PortNo, "32768"},
        {"ETHERNET_MBTCP", "PORTNO", "32769", &CommSettingsForm::PortNo, "502"},
        {"ETHERNET_MBTCP", "PORTNO", "0", &CommSettingsForm::PortNo, "502"},
        {"ETHERNET_MBTCP", "IP", "192.168.1.256", &CommSettingsForm::IPADDR, "192.168.1.20"},
        {"ETHERNET_MBTCP", "IP", "1.2.3", &CommSettingsForm::IPADDR, "192.168.1.20"},
        {"ETHERNET_MBTCP", "IP", "1.2.3.4.5", &CommSettingsForm::IPADDR, "192.168.1.20"},
        {"ETHERNET_MBTCP", "IP", "1..2.3", &CommSettingsForm::IPADDR, "192.168.1.20"},
        {"ETHERNET_MBTCP", "IP", "10.0.0.1", &CommSettingsForm::IPADDR, "10.0.0.1"},
    };
    // Stored values pile up in the one section across passes, and a later entry for the same name
    // overwrites the earlier one. Each pass checks only the field it has just written.
    for (const Case& c : texts) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.stored);
        store(QString::fromLatin1(c.section), QString::fromLatin1(c.name), QString::fromLatin1(c.stored));
        EXPECT_EQ(loaded().*c.field, QString::fromLatin1(c.shown));
    }

    struct IndexCase
    {
        const char* name;
        const char* stored;
        int CommSettingsForm::*field;
        int shown;
    };
    // All of these are stored under SERIAL. An index outside its list reads as the default: baud
    // rate 7 gives 2, port 12 gives 0 and parity 3 gives 0.
    const IndexCase indexes[] = {
        {"BAUDRATE", "7", &CommSettingsForm::Baudrate_Index, 2},
        {"BAUDRATE", "3", &CommSettingsForm::Baudrate_Index, 3},
        // Every listed port is accepted: Com9..Com12 too.
        {"PORT", "8", &CommSettingsForm::Port_Index, 8},
        {"PORT", "11", &CommSettingsForm::Port_Index, 11},
        {"PORT", "12", &CommSettingsForm::Port_Index, 0},
        {"PARITY", "3", &CommSettingsForm::Parity_Index, 0},
    };
    for (const IndexCase& c : indexes) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.stored);
        store(QStringLiteral("SERIAL"), QString::fromLatin1(c.name), QString::fromLatin1(c.stored));
        EXPECT_EQ(loaded().*c.field, c.shown);
    }
    // A stored medium of 3 is outside the accepted values and reads as 0.
    store(QStringLiteral("MAIN"), QStringLiteral("MEDIUM"), QStringLiteral("3"));
    EXPECT_EQ(loaded().Stored_Medium, 0);
}

TEST_F(CommSettingsStore, SavedSettingsReadBackWithThePortName)
{
    // Save and then load. Several raw stored texts are checked too, so the round trip alone cannot
    // hide a wrong key or format.
    CommSettingsForm f;
    f.Stored_Medium = 1;
    f.Port_Index = 9;
    f.Port_Name = QStringLiteral("/dev/pts/7");
    f.Baudrate_Index = 3;
    f.Parity_Index = 2;
    f.Comm_Address_Selection = QStringLiteral("17");
    f.Transmission_Delay_Comm = QString(); // an empty field stores 0
    f.Response_Delay_Comm = QStringLiteral("500");
    f.ECHOB = true;
    f.IPADDR = QStringLiteral("10.1.2.3");
    f.PortNo = QStringLiteral("1502");
    EXPECT_TRUE(SaveCommSettings(f, reg));
    // The port name is stored as text under SERIAL/DEVICE beside the index, and it comes back
    // unchanged when the settings are loaded.
    EXPECT_EQ(reg.ReadString(QStringLiteral("SERIAL"), QStringLiteral("DEVICE"), {}),
              QStringLiteral("/dev/pts/7"));
    // A true flag is stored as the text "1".
    EXPECT_EQ(reg.ReadString(QStringLiteral("SERIAL"), QStringLiteral("ECHOBACK"), {}), QStringLiteral("1"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("SERIAL"), QStringLiteral("TRANSMISSION_DELAY"), {}),
              QStringLiteral("0"));

    const CommSettingsForm g = loaded();
    EXPECT_EQ(g.Stored_Medium, 1);
    EXPECT_EQ(g.Port_Index, 9);
    EXPECT_EQ(g.Port_Name, QStringLiteral("/dev/pts/7"));
    EXPECT_EQ(g.Baudrate_Index, 3);
    EXPECT_EQ(g.Parity_Index, 2);
    EXPECT_EQ(g.Comm_Address_Selection, QStringLiteral("17"));
    EXPECT_EQ(g.Transmission_Delay_Comm, QStringLiteral("0"));
    EXPECT_EQ(g.Response_Delay_Comm, QStringLiteral("500"));
    EXPECT_TRUE(g.ECHOB);
    EXPECT_EQ(g.IPADDR, QStringLiteral("10.1.2.3"));
    EXPECT_EQ(g.PortNo, QStringLiteral("1502"));
}

// StoreFormSettings turns the checked radio index into Medium. Indexes 0 to 2 pass through
// unchanged, while -1 (nothing checked) gives 0.
TEST(CommSettingsFormFill, StoreFormSettingsFillsTheWindowCopy)
{
    struct Case
    {
        int checked;
        int medium;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{-1, 0}}) {
        CommSettingsForm f;
        f.Checked_Medium = c.checked;
        CommSettings s;
        StoreFormSettings(f, s);
        EXPECT_EQ(s.Medium, c.medium) << c.checked;
    }

    CommSettingsForm f;
    f.Port_Name = QStringLiteral("/dev/pts/3");
    f.Comm_Address_Selection = QStringLiteral("0"); // never stored: no frame may go to broadcast
    f.Transmission_Delay_Comm = QString();
    // Over-long texts are cut off rather than refused. The IP address keeps its first 20
    // characters, and the port "123456" keeps "12345".
    f.IPADDR = QStringLiteral("123.123.123.123.123.123");
    f.PortNo = QStringLiteral("123456");
    f.Online_checkbox = true;
    CommSettings s;
    // Register_Offset is kept as it was in the record, while Request_Block is reset to 0 by the
    // store.
    s.Register_Offset = 5;
    s.Request_Block = 1;
    StoreFormSettings(f, s);
    EXPECT_EQ(s.Port_Name, QStringLiteral("/dev/pts/3"));
    EXPECT_EQ(s.Station_Address, 31);
    EXPECT_EQ(s.Transmission_Delay, 0);
    EXPECT_EQ(s.IP_Address.size(), 20);
    EXPECT_EQ(s.IP_Port, QStringLiteral("12345"));
    EXPECT_EQ(s.Register_Offset, 5);
    EXPECT_EQ(s.Request_Block, 0);
    EXPECT_TRUE(s.Drive_Online);

    // And back into the controls from a drive record.
    CommSettings record = s;
    // A medium of 7 is shown as checked index 0. FillFormSettings also resets Request_Block in the
    // window copy to 0.
    record.Medium = 7;
    record.Station_Address = 12;
    CommSettingsForm shown;
    CommSettings windowCopy;
    windowCopy.Request_Block = 1;
    FillFormSettings(shown, record, windowCopy);
    EXPECT_EQ(shown.Checked_Medium, 0);
    EXPECT_EQ(shown.Comm_Address_Selection, QStringLiteral("12"));
    EXPECT_EQ(shown.Port_Name, QStringLiteral("/dev/pts/3"));
    EXPECT_EQ(windowCopy.Request_Block, 0);
}

TEST(CommSettingsFormChecks, IpAddresses)
{
    // Leading zeros are accepted ("001"). Surrounding spaces, empty parts, a fourth part over 255
    // and a part of more than three digits are all refused.
    for (const char* good : {"10.0.0.1", "255.255.255.255", "0.0.0.0", "192.168.001.020"})
        EXPECT_TRUE(IsValidIpAddress(QString::fromLatin1(good))) << good;
    for (const char* bad : {"", "1.2.3", "1.2.3.4.5", "1..2.3", "256.1.1.1", "1.1.1.256", "1.1.1.", ".1.1.1",
                            "1.1.1.1000", "1.1.1.a", " 1.1.1.1", "1.1.1.1 "})
        EXPECT_FALSE(IsValidIpAddress(QString::fromLatin1(bad))) << bad;
}

// Each field: empty, not a number, both limits and just past them. A number out of range gets the
// field's correction; a text that is no number warns and gives back the last accepted text (here
// "42"), never a value made of the digits the user typed.
TEST(CommSettingsFormChecks, FieldsAreCorrectedWithTheirWarnings)
{
    struct Case
    {
        // The check corrects its first argument in place, takes the last accepted text as its
        // second, and returns true only when the typed text is kept without a warning.
        bool (*check)(QString&, const QString&, Prompter&);
        const char* typed;
        const char* after;
        const char* warning; // nullptr: accepted
    };
    const char* const station = "Station number ranges from 1 - 254";
    const char* const response = "Response delay range 5 - 2000 ms";
    const char* const transmission = "Transmission delay range 0 - 100 ms";
    // Empty input gives 31 for the station and 5 for the response delay, but the transmission
    // delay stays empty with no warning. The delays are clamped at their limits (4 gives 5, 2001
    // gives 2000, 101 gives 100), while a station out of range becomes 31.
    const Case cases[] = {
        {CheckStationField, "", "31", station},
        {CheckStationField, "x-5.5", "42", station},
        {CheckStationField, "1.2.3", "42", station},
        {CheckStationField, "-5", "42", station},
        {CheckStationField, "0", "31", station},
        {CheckStationField, "1", "1", nullptr},
        {CheckStationField, "254", "254", nullptr},
        {CheckStationField, "255", "31", station},
        {CheckStationField, "99999999999", "31", station},
        {CheckResponseDelayField, "", "5", response},
        {CheckResponseDelayField, "x-5.5", "42", response},
        {CheckResponseDelayField, "1.2.3", "42", response},
        {CheckResponseDelayField, "4", "5", response},
        {CheckResponseDelayField, "5", "5", nullptr},
        {CheckResponseDelayField, "2000", "2000", nullptr},
        {CheckResponseDelayField, "2001", "2000", response},
        {CheckTransmissionDelayField, "", "", nullptr},
        {CheckTransmissionDelayField, "x-5.5", "42", transmission},
        {CheckTransmissionDelayField, "1.2.3", "42", transmission},
        {CheckTransmissionDelayField, "0", "0", nullptr},
        {CheckTransmissionDelayField, "100", "100", nullptr},
        {CheckTransmissionDelayField, "101", "100", transmission},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedPrompter prompter;
        // Set on every case, since some cases show a warning box and no answer is queued for it.
        prompter.allowUnqueuedOk = true;
        QString text = QString::fromLatin1(c.typed);
        // The result must be true exactly when the row expects no warning, and the text must match
        // the row in both cases.
        EXPECT_EQ(c.check(text, QStringLiteral("42"), prompter), c.warning == nullptr);
        EXPECT_EQ(text, QString::fromLatin1(c.after));
        if (c.warning) {
            ASSERT_EQ(prompter.boxes.size(), 1u);
            EXPECT_EQ(prompter.boxes[0].kind, Prompter::Kind::Warning);
            EXPECT_EQ(prompter.boxes[0].text, QString::fromLatin1(c.warning));
        } else {
            EXPECT_TRUE(prompter.boxes.empty());
        }
    }
}

} // namespace
