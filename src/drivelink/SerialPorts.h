#pragma once

#include <QString>
#include <vector>

// One serial port the machine offers, as the system describes it.
struct SerialPortEntry
{
    QString name;         // what the port is opened by: "ttyUSB0", "COM3"
    QString description;  // "FT232R USB UART"; empty when the system knows none
    QString manufacturer; // "FTDI"
    bool hasUsbIds = false;
    quint16 vendor = 0;
    quint16 product = 0;

    bool operator==(const SerialPortEntry&) const = default;
};

// The machine's serial ports at this moment. The program asks the system; tests hand in their own.
class SerialPortEnumerator
{
public:
    virtual ~SerialPortEnumerator() = default;
    virtual std::vector<SerialPortEntry> ports() const = 0;
};

// One entry of the setup window's port list: the text shown and the port it stands for.
struct PortListEntry
{
    QString text;
    QString portName;  // the machine's port; empty for a Com entry
    int comIndex = -1; // 0..11 for "Com1".."Com12", -1 for a machine port
};

// The port list: the machine's ports first (name, description and maker), then "Com1".."Com12",
// whose positions keep the stored port index. Linux's built-in UARTs (ttyS without a USB identity)
// are left out, because the Com entries reach them.
std::vector<PortListEntry> PortListEntries(const std::vector<SerialPortEntry>& machinePorts);

// How an entry reads: "ttyUSB0 — FT232R USB UART (FTDI)".
QString PortEntryText(const SerialPortEntry& port);

// The name handed to the serial port for a chosen port. On Linux "ComN" means /dev/ttyS<N-1>, the
// usual naming of a PC's serial ports; any other name, and every name elsewhere, stays as it is.
QString SystemPortName(const QString& portName);
