#pragma once

#include "drivelink/ModbusFrame.h"
#include "drivelink/SerialLink.h"

#include <QCoreApplication>
#include <map>
#include <set>

// A serial link for tests that answers single-register reads and writes from a register map, as a
// drive at one station would, without a pseudo-terminal. It can refuse to open, fall silent, or
// fail as an unplugged port does.
class FakeSerialLink : public SerialLink
{
public:
    bool open(const QString& portName, int, Parity) override
    {
        opened = portName;
        open_ = canOpen;
        failed_ = false;
        return open_;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void purgeInput() override { pending_.clear(); }
    void purgeOutput() override {}
    bool write(const QByteArray& bytes) override
    {
        if (!open_ || failed_)
            return false;
        ++requests;
        if (!silent)
            pending_ += reply(bytes);
        return true;
    }
    QByteArray readAll() override
    {
        QByteArray out;
        out.swap(pending_);
        return out;
    }
    bool waitForBytes(QDeadlineTimer deadline) override
    {
        while (pending_.isEmpty() && !failed_ && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return !pending_.isEmpty();
    }
    bool hasFailed() const override { return failed_; }
    // Replies are there at once, as on a pseudo-terminal without pacing.
    bool keepsWireTime() const override { return false; }
    QString errorString() const override { return failed_ ? QStringLiteral("Device removed") : QString(); }

    // The port goes away as an unplugged adapter does.
    void unplug() { failed_ = true; }

    int station = 31;
    std::map<uint16_t, uint16_t> registers;
    std::set<uint16_t> refusedWrites; // answered with exception 4
    bool canOpen = true;
    bool silent = false;
    QString opened;
    int requests = 0;

private:
    QByteArray reply(const QByteArray& request)
    {
        if (request.size() != ModbusFrame::RequestLength ||
            !ModbusFrame::HasValidCrc(request, request.size()) || static_cast<uint8_t>(request[0]) != station)
            return {};
        const auto word = [&](int at) {
            return static_cast<uint16_t>((static_cast<uint8_t>(request[at]) << 8) |
                                         static_cast<uint8_t>(request[at + 1]));
        };
        const uint8_t function = static_cast<uint8_t>(request[1]);
        const uint16_t reg = word(2);
        QByteArray out;
        out.append(request[0]);
        const auto exception = [&](uint8_t code) {
            out.append(static_cast<char>(function | 0x80));
            out.append(static_cast<char>(code));
        };
        if (function == ModbusFrame::ReadHolding) {
            const auto it = registers.find(reg);
            if (it == registers.end()) {
                exception(2);
            } else {
                out.append(static_cast<char>(function));
                out.append(char(2));
                out.append(static_cast<char>(it->second >> 8));
                out.append(static_cast<char>(it->second & 0xFF));
            }
        } else if (function == ModbusFrame::WriteSingle) {
            if (refusedWrites.count(reg)) {
                exception(4);
            } else {
                registers[reg] = word(4);
                out = request.left(6);
            }
        } else {
            exception(1);
        }
        const uint16_t crc = ModbusCrc16(out);
        out.append(static_cast<char>(crc & 0xFF));
        out.append(static_cast<char>(crc >> 8));
        return out;
    }

    bool open_ = false;
    bool failed_ = false;
    QByteArray pending_;
};
