#include "drivelink/QtSerialLink.h"

#include <QEventLoop>
#include <QSerialPortInfo>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>
#ifdef Q_OS_UNIX
#include <poll.h>
#endif

namespace {

// The driver holds bytes the port has not taken in yet. Where that cannot be asked without waiting,
// the answer is no, and the port takes them in when the event loop next runs.
bool hasPendingInput(const QSerialPort& port)
{
#ifdef Q_OS_UNIX
    pollfd p{static_cast<int>(port.handle()), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
#else
    Q_UNUSED(port);
    return false;
#endif
}

constexpr std::chrono::milliseconds lockRetryTime{250};
constexpr std::chrono::milliseconds lockRetryStep{10};

} // namespace

QtSerialLink::QtSerialLink()
{
    QObject::connect(&port_, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError error) {
        // Errors that leave the port unusable; a time-out or a parity error on one byte does not.
        if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError &&
            error != QSerialPort::WriteError && error != QSerialPort::PermissionError)
            return;
        if (!port_.isOpen() || failed_)
            return;
        failed_ = true;
        // A hung-up line keeps reporting its error at every turn of the event loop until the port is
        // closed; closed outside the port's own signal, it stays failed until it is opened again.
        QTimer::singleShot(0, &port_, [this] {
            if (!failed_ || !port_.isOpen())
                return;
            port_.close();
            if (onFailure)
                onFailure();
        });
    });
}

bool QtSerialLink::open(const QString& portName, int baudRate, Parity parity)
{
    close();
    failed_ = false;
    port_.setPortName(SystemPortName(portName));
    port_.setBaudRate(baudRate);
    port_.setDataBits(QSerialPort::Data8);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    port_.setParity(parity == Parity::Odd    ? QSerialPort::OddParity
                    : parity == Parity::Even ? QSerialPort::EvenParity
                                             : QSerialPort::NoParity);
    // QSerialPort opens exclusively (lock file and TIOCEXCL), so a port in use is refused. A program
    // that closes a port lets go of the device before it removes its lock file; a port opened in that
    // moment (a pseudo-terminal whose number was just handed on) is asked again for a short while
    // before it counts as in use.
    const auto giveUp = std::chrono::steady_clock::now() + lockRetryTime;
    while (!port_.open(QIODevice::ReadWrite)) {
        if (port_.error() != QSerialPort::PermissionError || std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(lockRetryStep);
    }
    return true;
}

void QtSerialLink::close()
{
    if (port_.isOpen())
        port_.close();
    failed_ = false;
}

void QtSerialLink::purgeInput()
{
    if (!port_.isOpen())
        return;
    port_.clear(QSerialPort::Input);
    port_.readAll();
}

void QtSerialLink::purgeOutput()
{
    if (port_.isOpen())
        port_.clear(QSerialPort::Output);
}

bool QtSerialLink::write(const QByteArray& bytes)
{
    if (!port_.isOpen() || failed_)
        return false;
    if (port_.write(bytes) != bytes.size())
        return false;
    // Hand the frame to the driver now rather than at the next event-loop turn.
    port_.flush();
    return !failed_;
}

QByteArray QtSerialLink::readAll()
{
    if (!port_.isOpen())
        return {};
    // The port fills its buffer only when the event loop runs; take what the driver holds as well,
    // so that a byte is seen when it has arrived, not when events are next processed. Polling first
    // keeps the port from reporting a time-out when nothing is there.
    if (!failed_ && hasPendingInput(port_))
        port_.waitForReadyRead(0);
    return port_.readAll();
}

bool QtSerialLink::waitForBytes(qint64 untilNs)
{
    // Below this the wait is slept precisely instead of waited for in the event loop, whose timers
    // resolve whole milliseconds; below SpinNs a sleep would overshoot by more than it lasts.
    constexpr qint64 PreciseSleepNs = 3'000'000;
    constexpr qint64 SpinNs = 200'000;
    if (!port_.isOpen() || failed_)
        return false;
    if (port_.bytesAvailable() > 0 || hasPendingInput(port_))
        return true;
    const qint64 remainingNs = untilNs - nowNs();
    if (remainingNs <= 0)
        return false;
    if (remainingNs <= PreciseSleepNs) {
        if (remainingNs > SpinNs)
            std::this_thread::sleep_for(std::chrono::nanoseconds(remainingNs - SpinNs));
        else
            std::this_thread::yield();
        return hasPendingInput(port_);
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto ready = QObject::connect(&port_, &QSerialPort::readyRead, &loop, &QEventLoop::quit);
    const auto failed = QObject::connect(&port_, &QSerialPort::errorOccurred, &loop, [&loop](auto error) {
        if (error != QSerialPort::NoError)
            loop.quit();
    });
    // Whole milliseconds, ending within the last few: the caller looks at the time again and sleeps
    // the rest precisely.
    timer.start(static_cast<int>((remainingNs - PreciseSleepNs) / 1'000'000 + 1));
    loop.exec();
    QObject::disconnect(ready);
    QObject::disconnect(failed);
    return port_.isOpen() && port_.bytesAvailable() > 0;
}

std::vector<SerialPortEntry> QtSerialPortEnumerator::ports() const
{
    std::vector<SerialPortEntry> result;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortEntry port;
        port.name = info.portName();
        port.description = info.description();
        port.manufacturer = info.manufacturer();
        port.hasUsbIds = info.hasVendorIdentifier() && info.hasProductIdentifier();
        port.vendor = info.vendorIdentifier();
        port.product = info.productIdentifier();
        result.push_back(port);
    }
    return result;
}
