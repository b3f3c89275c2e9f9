/*
 * Builds the setup window's port list and turns a chosen name into the one the port is opened by.
 * The machine's ports are kept unless nameless or a Linux built-in UART, sorted as a person reads
 * names, and described with their maker; one Com entry per CommSettingsForm::PortCount follows
 * them.
 */
#include "drivelink/SerialPorts.h"

#include "drivelink/CommSettingsForm.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// On Linux a port is built-in when its name is ttyS followed only by digits and it has no USB
// identity; elsewhere no port is left out.
bool IsBuiltInUart(const SerialPortEntry& port)
{
#ifdef Q_OS_LINUX
    static const QRegularExpression ttyS(QStringLiteral("^ttyS[0-9]+$"));
    return !port.hasUsbIds && ttyS.match(port.name).hasMatch();
#else
    Q_UNUSED(port);
    return false;
#endif
}

// Names in the order a person reads them: "ttyUSB2" before "ttyUSB10", letters without case.
bool NameOrderLess(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    // A run of digits on both sides is compared as one number, so "ttyUSB2" (2) sorts before
    // "ttyUSB10" (10); runs of equal value such as "01" and "1" count as equal and the comparison
    // goes on.
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype si = i;
            const qsizetype sj = j;
            while (i < a.size() && a[i].isDigit())
                ++i;
            while (j < b.size() && b[j].isDigit())
                ++j;
            const QStringView x = QStringView(a).mid(si, i - si);
            const QStringView y = QStringView(b).mid(sj, j - sj);
            const qlonglong nx = x.toLongLong();
            const qlonglong ny = y.toLongLong();
            if (nx != ny)
                return nx < ny;
            continue;
        }
        // Case folding makes "COM3" and "com3" equal at this point.
        const QChar x = a[i].toCaseFolded();
        const QChar y = b[j].toCaseFolded();
        if (x != y)
            return x < y;
        ++i;
        ++j;
    }
    // Once one name runs out, the one with fewer characters left comes first: "ttyS" before
    // "ttyS0"; equal names give false, as a sort needs.
    return a.size() - i < b.size() - j;
}

} // namespace

QString PortEntryText(const SerialPortEntry& port)
{
    QString text = port.name;
    if (!port.description.isEmpty())
        text += QStringLiteral(" \u2014 ") + port.description;
    if (!port.manufacturer.isEmpty())
        text += QStringLiteral(" (") + port.manufacturer + QLatin1Char(')');
    return text;
}

std::vector<PortListEntry> PortListEntries(const std::vector<SerialPortEntry>& machinePorts)
{
    std::vector<SerialPortEntry> shown;
    for (const SerialPortEntry& port : machinePorts)
        if (!port.name.isEmpty() && !IsBuiltInUart(port))
            shown.push_back(port);
    std::sort(shown.begin(), shown.end(), [](const SerialPortEntry& a, const SerialPortEntry& b) {
        return NameOrderLess(a.name, b.name);
    });
    std::vector<PortListEntry> entries;
    for (const SerialPortEntry& port : shown)
        entries.push_back({PortEntryText(port), port.name, -1});
    // Com entries carry a 0-based index, so "Com1" stands for stored index 0.
    for (int i = 0; i < CommSettingsForm::PortCount; ++i)
        entries.push_back({QStringLiteral("Com%1").arg(i + 1), QString(), i});
    return entries;
}

QString SystemPortName(const QString& portName)
{
#ifdef Q_OS_LINUX
    // Matches Com1 to Com999 without a leading zero, in any case and with spaces around it; "COM3"
    // becomes /dev/ttyS2.
    static const QRegularExpression com(QStringLiteral("^com([1-9][0-9]{0,2})$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(portName.trimmed());
    if (m.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
#endif
    // Any other name is returned as given, spaces included.
    return portName;
}
