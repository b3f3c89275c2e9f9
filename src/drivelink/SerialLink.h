#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <functional>

// The serial port under the Modbus master: 8 data bits, 1 stop bit, no flow control; parity and
// baud rate as asked. Everything runs on the user-interface thread: waiting processes pending
// events, so windows stay live while a request waits for its reply.
class SerialLink
{
public:
    enum class Parity
    {
        None,
        Odd,
        Even
    };

    virtual ~SerialLink() = default;

    // Opens the port for this process alone. False (with errorString()) when it cannot be opened.
    virtual bool open(const QString& portName, int baudRate, Parity parity) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Discards bytes received but not yet read, and bytes not yet sent.
    virtual void purgeInput() = 0;
    virtual void purgeOutput() = 0;

    // Hands the bytes to the port in one piece; false when the port refused them.
    virtual bool write(const QByteArray& bytes) = 0;
    // Every byte received so far and not yet read.
    virtual QByteArray readAll() = 0;
    // The time on the clock the line is timed by, in nanoseconds.
    virtual qint64 nowNs() const
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    // Processes events until bytes are available to read, the port fails or nowNs() reaches untilNs;
    // a wait of a few milliseconds is slept precisely instead. True when bytes are available.
    virtual bool waitForBytes(qint64 untilNs) = 0;

    // The port has failed since it was opened (unplugged, hung up); it must be opened again.
    virtual bool hasFailed() const = 0;
    virtual QString errorString() const = 0;

    // Called from the event loop when the open port fails on its own (unplugged, hung up), also
    // while no request is under way; the port is closed by then and hasFailed() is true.
    std::function<void()> onFailure;
};
