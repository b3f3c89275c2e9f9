#pragma once

#include "drivelink/SerialLink.h"
#include "drivelink/SerialPorts.h"

#include <QSerialPort>

// SerialLink on QSerialPort: real serial ports and pseudo-terminals alike.
class QtSerialLink : public SerialLink
{
public:
    QtSerialLink();

    bool open(const QString& portName, int baudRate, Parity parity) override;
    void close() override;
    bool isOpen() const override { return port_.isOpen(); }
    void purgeInput() override;
    void purgeOutput() override;
    bool write(const QByteArray& bytes) override;
    QByteArray readAll() override;
    bool waitForBytes(qint64 untilNs) override;
    bool hasFailed() const override { return failed_; }
    QString errorString() const override { return port_.errorString(); }

private:
    QSerialPort port_;
    bool failed_ = false;
};

// The machine's serial ports as QSerialPortInfo lists them. A pseudo-terminal is not listed; its
// path is typed into the editable port list.
class QtSerialPortEnumerator : public SerialPortEnumerator
{
public:
    std::vector<SerialPortEntry> ports() const override;
};
