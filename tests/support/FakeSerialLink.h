/*
 * Implements SerialLink in memory: each accepted write is parsed as a Modbus request, and its
 * reply is queued in pending_, which readAll hands over and purgeInput discards. Only frames of
 * the request length with a valid CRC and addressed to station get a reply; anything else gets
 * none, as from a drive that does not answer. ReadHolding reads consecutive entries of registers,
 * WriteSingle stores a value and echoes the request, and any other function gets exception 1.
 * After unplug, writes fail and waits return at once.
 */
#pragma once

#include "drivelink/ModbusFrame.h"
#include "drivelink/SerialLink.h"
#include "support/ReplyFrames.h"

#include <QCoreApplication>
#include <map>
#include <set>

// A serial link for tests that answers reads and single-register writes from a register map, as a
// drive at one station would, at once and without a pseudo-terminal. It can refuse to open, fall silent, or
// fail as an unplugged port does.
class FakeSerialLink : public SerialLink
{
public:
    bool open(const QString& portName, int, Parity) override
    {
        opened = portName;
        // Opening clears an earlier unplug, so a reopened port works again.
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
        // A silent link still counts the request but queues nothing, so waits run until their
        // deadline.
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
    bool waitForBytes(qint64 untilNs) override
    {
        // Events are processed in 5 ms slices while waiting, so timers and queued signals of the
        // code under test keep running.
        while (pending_.isEmpty() && !failed_ && nowNs() < untilNs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return !pending_.isEmpty();
    }
    bool hasFailed() const override { return failed_; }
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
        const auto self = static_cast<uint8_t>(station);
        if (function == ModbusFrame::ReadHolding) {
            QByteArray reply;
            reply.append(static_cast<char>(self)).append(static_cast<char>(function));
            // The byte count is twice the register count taken from the word at offset 4.
            reply.append(static_cast<char>(2 * word(4)));
            for (uint16_t i = 0; i < word(4); ++i) {
                const auto it = registers.find(static_cast<uint16_t>(reg + i));
                // Any register of the range that is missing from the map turns the whole reply
                // into exception 2.
                if (it == registers.end())
                    return ExceptionFrame(self, function, 2);
                reply.append(static_cast<char>(it->second >> 8)).append(static_cast<char>(it->second & 0xFF));
            }
            return WithCrc(reply);
        }
        if (function == ModbusFrame::WriteSingle) {
            if (refusedWrites.count(reg))
                return ExceptionFrame(self, function, 4);
            registers[reg] = word(4);
            // The reply echoes the station, function, register and value (the first six bytes)
            // with a CRC recomputed over them.
            return WithCrc(request.left(6));
        }
        return ExceptionFrame(self, function, 1);
    }

    bool open_ = false;
    bool failed_ = false;
    QByteArray pending_;
};
