/*
 * Moves the link settings between three places: the settings store, the setup window's form model
 * and the window's CommSettings copy. LoadCommSettings reads each stored value and replaces a
 * value that is out of range with its default. SaveCommSettings and StoreFormSettings turn the
 * entry texts into numbers through the stored* helpers, which clamp or fall back, so the numeric
 * fields are always written in range. FillFormSettings goes the other way, from a drive record to
 * the form. The Check*Field functions run when an entry field is left: they warn through the
 * Prompter and rewrite the field's text in place.
 */
#include "drivelink/CommSettingsForm.h"

#include "datamodel/CommSettings.h"
#include "datamodel/SettingsSection.h"
#include "platform/Prompter.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

namespace {

// The warning texts below repeat these limits as literal numbers, so changing a limit here means
// changing its message too.
constexpr int DefaultStation = 31;
constexpr int MinResponseDelay = 5;
constexpr int MaxResponseDelay = 2000;
constexpr int MaxTransmissionDelay = 100;
const QString DefaultIp = QStringLiteral("192.168.1.20");

// The field's text as a number; an empty or unreadable field counts as 0.
int fieldValue(const QString& text)
{
    bool ok = false;
    // Surrounding blanks are ignored, so " 12 " gives 12. A sign is accepted here, so "-3" gives
    // -3, while "" or "x" gives 0.
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// What a check reads from a field: an empty field counts as 0, a text of digits is its value (a
// huge one stays above every range), anything else is no number at all.
std::optional<int> checkedValue(const QString& text)
{
    const QString t = text.trimmed();
    // Any character that is not a digit, including a minus sign or an inner blank, makes the text
    // no number. So "-5" is treated as no number, and the field gets back its last accepted text.
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    // An empty text gives 0. A digit string too long for qlonglong fails toLongLong and becomes
    // INT_MAX, and a value above INT_MAX is clamped to it. For example, "99999999999" reads as
    // 2147483647, which fails every range check instead of wrapping around.
    const qlonglong n = t.isEmpty() ? 0 : t.toLongLong(&ok);
    return t.isEmpty() || ok ? int(std::min<qlonglong>(n, std::numeric_limits<int>::max()))
                             : std::numeric_limits<int>::max();
}

// The common part of the checks: the message for a value out of range or a text that is no number;
// a number out of range gets the field's correction, no number the last accepted text.
bool checkField(QString& text, const QString& lastAccepted, int low, int high, const QString& message,
                const std::function<QString(int)>& corrected, Prompter& prompter)
{
    const std::optional<int> n = checkedValue(text);
    // Example: station "300" gives 300, which is outside 1..254, so the user is warned and the
    // text becomes "31". The text "3a" gives no number and falls back to lastAccepted.
    if (n && *n >= low && *n <= high)
        return true;
    prompter.warning(message);
    // The text is an in/out parameter. After a correction it holds an acceptable value, yet the
    // result is still false, because the text was not accepted as it was.
    text = n ? corrected(*n) : lastAccepted;
    return false;
}

int inRange(int value, int low, int high, int fallback)
{
    // Both bounds are inclusive.
    return value >= low && value <= high ? value : fallback;
}

int storedStation(const QString& text)
{
    // A station outside 1..254 is stored as 31. This includes an unreadable text, which reads as
    // 0.
    return inRange(fieldValue(text), 1, 254, DefaultStation);
}

int storedResponseDelay(const QString& text)
{
    const int n = fieldValue(text);
    if (n >= MinResponseDelay && n <= MaxResponseDelay)
        return n;
    // The value is clamped rather than replaced: 3 becomes 5 and 5000 becomes 2000. An empty,
    // negative or unreadable text also ends up as 5.
    return n >= MinResponseDelay ? MaxResponseDelay : MinResponseDelay;
}

int storedTransmissionDelay(const QString& text)
{
    // An out-of-range transmission delay is stored as the maximum, 100, so both "150" and "-1"
    // store 100.
    return inRange(fieldValue(text), 0, MaxTransmissionDelay, MaxTransmissionDelay);
}

} // namespace

bool LoadCommSettings(CommSettingsForm& form, SettingsSection& reg)
{
    using namespace CommSettingsKeys;
    // Path must be set before OpenSection, and every read lies between OpenSection and
    // CloseSection.
    reg.Path = Path;
    reg.OpenSection();
    // The stored medium goes only into Stored_Medium, not into Checked_Medium. SaveCommSettings
    // writes it back unchanged.
    form.Stored_Medium = inRange(reg.ReadInteger(Main, QStringLiteral("MEDIUM"), 0), 0, 2, 0);
    // With PortCount 12, the port index is kept within 0..11.
    form.Port_Index =
        inRange(reg.ReadInteger(Serial, QStringLiteral("PORT"), 0), 0, CommSettingsForm::PortCount - 1, 0);
    form.Port_Name = reg.ReadString(Serial, QStringLiteral("DEVICE"), QString());
    form.Parity_Index = inRange(reg.ReadInteger(Serial, QStringLiteral("PARITY"), 0), 0, 2, 0);
    // Index 2 is the baud rate both when the value is missing and when it is outside 0..3.
    form.Baudrate_Index = inRange(reg.ReadInteger(Serial, QStringLiteral("BAUDRATE"), 2), 0, 3, 2);
    form.Comm_Address_Selection = QString::number(
        inRange(reg.ReadInteger(Serial, QStringLiteral("ADDRESS"), DefaultStation), 1, 254, DefaultStation));
    form.ECHOB = reg.ReadBool(Serial, QStringLiteral("ECHOBACK"), false);
    form.RTS_Control_Selection = reg.ReadBool(Serial, QStringLiteral("RTSCONTROL"), false);
    // On load, an out-of-range transmission delay becomes 1, the same as the missing-value
    // default. Numbers are turned back into text because the form holds entry texts.
    form.Transmission_Delay_Comm = QString::number(inRange(
        reg.ReadInteger(Serial, QStringLiteral("TRANSMISSION_DELAY"), 1), 0, MaxTransmissionDelay, 1));
    form.Response_Delay_Comm =
        QString::number(inRange(reg.ReadInteger(Serial, QStringLiteral("RESPONSE_DELAY"), 10),
                                MinResponseDelay, MaxResponseDelay, 10));
    form.Transmission_Delay_Ethernet = QString::number(inRange(
        reg.ReadInteger(Ethernet, QStringLiteral("TRANSMISSION_DELAY_IP"), 1), 0, MaxTransmissionDelay, 1));
    form.Response_Delay_Ethernet =
        QString::number(inRange(reg.ReadInteger(Ethernet, QStringLiteral("RESPONSE_DELAY_IP"), 10),
                                MinResponseDelay, MaxResponseDelay, 10));
    // A stored address that fails IsValidIpAddress is replaced by the default.
    const QString ip = reg.ReadString(Ethernet, QStringLiteral("IP"), DefaultIp);
    form.IPADDR = IsValidIpAddress(ip) ? ip : DefaultIp;
    // The port number must lie in 1..32768; otherwise it becomes 502.
    form.PortNo =
        QString::number(inRange(reg.ReadInteger(Ethernet, QStringLiteral("PORTNO"), 502), 1, 32768, 502));
    reg.CloseSection();
    // There is no failure path, so the result is always true.
    return true;
}

bool SaveCommSettings(const CommSettingsForm& form, SettingsSection& reg)
{
    using namespace CommSettingsKeys;
    reg.Path = Path;
    reg.OpenSection();
    // The medium written is the one read at load, not the one currently checked.
    reg.WriteInteger(Main, QStringLiteral("MEDIUM"), form.Stored_Medium);
    reg.WriteInteger(Serial, QStringLiteral("PORT"), form.Port_Index);
    reg.WriteString(Serial, QStringLiteral("DEVICE"), form.Port_Name);
    reg.WriteInteger(Serial, QStringLiteral("PARITY"), form.Parity_Index);
    reg.WriteInteger(Serial, QStringLiteral("BAUDRATE"), form.Baudrate_Index);
    // Numeric fields pass through the stored* helpers, so the numbers written are in range even
    // when the entry text is not.
    reg.WriteInteger(Serial, QStringLiteral("ADDRESS"), storedStation(form.Comm_Address_Selection));
    reg.WriteInteger(Serial, QStringLiteral("TRANSMISSION_DELAY"),
                     storedTransmissionDelay(form.Transmission_Delay_Comm));
    reg.WriteInteger(Serial, QStringLiteral("RESPONSE_DELAY"), storedResponseDelay(form.Response_Delay_Comm));
    reg.WriteInteger(Ethernet, QStringLiteral("TRANSMISSION_DELAY_IP"),
                     storedTransmissionDelay(form.Transmission_Delay_Ethernet));
    reg.WriteInteger(Ethernet, QStringLiteral("RESPONSE_DELAY_IP"),
                     storedResponseDelay(form.Response_Delay_Ethernet));
    reg.WriteBool(Serial, QStringLiteral("ECHOBACK"), form.ECHOB);
    reg.WriteBool(Serial, QStringLiteral("RTSCONTROL"), form.RTS_Control_Selection);
    // The address and port texts are written as they stand, without IsValidIpAddress or a range
    // check.
    reg.WriteString(Ethernet, QStringLiteral("IP"), form.IPADDR);
    reg.WriteString(Ethernet, QStringLiteral("PORTNO"), form.PortNo);
    reg.CloseSection();
    return true;
}

void StoreFormSettings(const CommSettingsForm& form, CommSettings& s)
{
    // A value of -1 (no medium checked), or anything else outside 0..2, stores medium 0.
    s.Medium = form.Checked_Medium >= 0 && form.Checked_Medium <= 2 ? form.Checked_Medium : 0;
    s.Port_Index = form.Port_Index;
    s.Port_Name = form.Port_Name;
    s.Baudrate_Index = form.Baudrate_Index;
    s.Parity_Index = form.Parity_Index;
    s.Stopbit_Index = form.Stopbit_Index;
    s.Station_Address = storedStation(form.Comm_Address_Selection);
    s.Transmission_Delay = storedTransmissionDelay(form.Transmission_Delay_Comm);
    s.Response_Delay = storedResponseDelay(form.Response_Delay_Comm);
    s.Echo_Suppression = form.ECHOB;
    s.RTS_Control = form.RTS_Control_Selection;
    // The address and port texts are cut to the record's maximum lengths.
    s.IP_Address = form.IPADDR.left(CommSettings::MaxIpAddressLength);
    s.IP_Port = form.PortNo.left(CommSettings::MaxIpPortLength);
    s.Transmission_Delay_IP = storedTransmissionDelay(form.Transmission_Delay_Ethernet);
    s.Response_Delay_IP = storedResponseDelay(form.Response_Delay_Ethernet);
    // Each store clears Request_Block in the copy.
    s.Request_Block = 0;
    s.Drive_Online = form.Online_checkbox;
}

void FillFormSettings(CommSettingsForm& form, const CommSettings& record, CommSettings& windowCopy)
{
    form.Port_Index = record.Port_Index;
    form.Port_Name = record.Port_Name;
    form.Baudrate_Index = record.Baudrate_Index;
    form.Parity_Index = record.Parity_Index;
    form.Stopbit_Index = record.Stopbit_Index;
    form.Comm_Address_Selection = QString::number(record.Station_Address);
    form.Transmission_Delay_Comm = QString::number(record.Transmission_Delay);
    form.Response_Delay_Comm = QString::number(record.Response_Delay);
    form.Transmission_Delay_Ethernet = QString::number(record.Transmission_Delay_IP);
    form.Response_Delay_Ethernet = QString::number(record.Response_Delay_IP);
    form.IPADDR = record.IP_Address;
    form.PortNo = record.IP_Port;
    form.ECHOB = record.Echo_Suppression;
    form.RTS_Control_Selection = record.RTS_Control;
    form.Online_checkbox = record.Drive_Online;
    // Medium 1 or 2 is shown as it is. Any other value, including a negative one, shows medium 0.
    form.Checked_Medium = record.Medium == 1 || record.Medium == 2 ? record.Medium : 0;
    // From windowCopy, only Request_Block is touched.
    windowCopy.Request_Block = 0;
}

bool IsValidIpAddress(const QString& text)
{
    int dots = 0;
    int digits = 0;
    int group = 0;
    // Digits build up the value of the current group, and a dot closes the group.
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // A fourth digit in a group fails at once, so a group's value never exceeds 999.
            if (++digits > 3)
                return false;
            group = group * 10 + (c.unicode() - u'0');
        } else if (c == QLatin1Char('.')) {
            // An empty group (as in "1..2.3"), a group above 255 or a fourth dot fails here.
            if (digits == 0 || group > 255 || ++dots > 3)
                return false;
            digits = 0;
            group = 0;
        } else {
            return false;
        }
    }
    return dots == 3 && digits > 0 && group < 256;
}

bool CheckStationField(QString& text, const QString& lastAccepted, Prompter& prompter)
{
    return checkField(
        text, lastAccepted, 1, 254, QStringLiteral("Station number ranges from 1 - ") + QStringLiteral("254"),
        [](int) { return QString::number(DefaultStation); }, prompter);
}

bool CheckResponseDelayField(QString& text, const QString& lastAccepted, Prompter& prompter)
{
    return checkField(
        text, lastAccepted, MinResponseDelay, MaxResponseDelay,
        QStringLiteral("Response delay range 5 - 2000 ms"),
        [](int n) { return QString::number(n > 4 ? MaxResponseDelay : MinResponseDelay); }, prompter);
}

bool CheckTransmissionDelayField(QString& text, const QString& lastAccepted, Prompter& prompter)
{
    return checkField(
        text, lastAccepted, 0, MaxTransmissionDelay, QStringLiteral("Transmission delay range 0 - 100 ms"),
        [](int) { return QString::number(MaxTransmissionDelay); }, prompter);
}
