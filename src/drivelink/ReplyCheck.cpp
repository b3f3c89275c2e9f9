#include "drivelink/ReplyCheck.h"

#include "drivelink/ModbusFrame.h"

#include <algorithm>

namespace {

uint8_t at(const QByteArray& bytes, int i)
{
    return static_cast<uint8_t>(bytes.at(i));
}

ReplyVerdict failed(const QString& message, int causeKind = 2)
{
    return ReplyVerdict::failure(message, causeKind);
}

ReplyVerdict incomplete()
{
    return ReplyVerdict{};
}

} // namespace

QString ModbusExceptionName(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("Illegal Function");
    case 2:
        return QStringLiteral("Illegal Data Address");
    case 3:
        return QStringLiteral("Illegal Data Value");
    case 4:
        return QStringLiteral("Slave Device Failure");
    case 5:
        return QStringLiteral("Acknowledge");
    case 6:
        return QStringLiteral("Slave Device Busy");
    default:
        return {};
    }
}

ReplyVerdict CheckReplyBytes(const ReplyExpectation& x, const QByteArray& received, bool windowClosed)
{
    const int E = x.echoBytes;
    // A read of N registers is answered with 2N data bytes behind the station, function and count.
    const int L = x.function == ModbusFrame::ReadHolding ? 5 + x.count : ModbusFrame::WriteReplyLength;
    const int n = static_cast<int>(received.size());

    if (n > ReplyCapacity)
        return ExtraBytesFailure(x, n);
    if (n == 0) {
        if (!windowClosed)
            return incomplete();
        return failed(
            QStringLiteral("Timeout: No message received from the ") + x.deviceName + QLatin1Char('!'), 1);
    }

    // An exception reply is complete at five bytes; waiting for a full reply would only time out.
    if (n >= E + ModbusFrame::ExceptionLength && at(received, E) == x.station &&
        at(received, E + 1) == (x.function | 0x80) &&
        ModbusFrame::HasValidCrc(received.mid(E), ModbusFrame::ExceptionLength)) {
        const int code = at(received, E + 2);
        const QString name = ModbusExceptionName(code);
        ReplyVerdict v =
            failed(QStringLiteral("Exception code ") + FormatHexByte(code) +
                   (name.isEmpty() ? QString() : QStringLiteral(" (") + name + QLatin1Char(')')) +
                   QStringLiteral(" received from the ") + x.deviceName + QLatin1Char('!'));
        v.exception = true;
        v.frameAt = E;
        v.length = E + ModbusFrame::ExceptionLength;
        return v;
    }

    // Without echo suppression, a read request coming back as it was sent is the line's echo, not a
    // reply; wait for its eighth byte before judging a seven-byte prefix of it.
    if (E == 0 && x.function == ModbusFrame::ReadHolding && n >= std::min(L, ModbusFrame::RequestLength) &&
        received.left(ModbusFrame::RequestLength) ==
            x.request.left(std::min(n, ModbusFrame::RequestLength))) {
        if (n >= ModbusFrame::RequestLength) {
            ReplyVerdict v =
                failed(QStringLiteral("The request came back as sent (line echo): enable Echo Back "
                                      "Suppression!"));
            v.lineEcho = true;
            return v;
        }
        if (!windowClosed)
            return incomplete();
    }

    if (n < E + L) {
        if (!windowClosed)
            return incomplete();
        return failed(QStringLiteral("Not enough data received from the ") + x.deviceName + QLatin1Char('!'));
    }

    if (at(received, E) != x.station)
        return failed(QStringLiteral("Station number returned does not match!"));
    if (at(received, E + 1) != x.function)
        return failed(QStringLiteral("Function number returned does not match!"));
    if (x.function == ModbusFrame::ReadHolding) {
        if (at(received, E + 2) != x.count)
            return failed(QStringLiteral("Number of Bytes Received does not match!"));
    } else if (at(received, E + 2) != (x.reg >> 8) || at(received, E + 3) != (x.reg & 0xFF)) {
        return failed(QStringLiteral("Parameter register number received does not match!"));
    }
    if (!ModbusFrame::HasValidCrc(received.mid(E), L))
        return failed(QStringLiteral("Received CRC does not match!"));
    if (x.function != ModbusFrame::ReadHolding &&
        (at(received, E + 4) != (x.data >> 8) || at(received, E + 5) != (x.data & 0xFF)))
        return failed(QStringLiteral("Parameter value received does not match!"));

    ReplyVerdict v;
    v.state = ReplyVerdict::Valid;
    v.valueAt = E + 3;
    v.frameAt = E;
    v.length = E + L;
    v.sameAsRequest = x.function != ModbusFrame::ReadHolding && received.mid(E, L) == x.request;
    return v;
}

ReplyVerdict ExtraBytesFailure(const ReplyExpectation& x, qsizetype received)
{
    if (received > ReplyCapacity)
        return failed(QStringLiteral("Too much data received from the ") + x.deviceName + QLatin1Char('!'));
    return failed(QStringLiteral("More data than one reply received from the ") + x.deviceName +
                  QLatin1Char('!'));
}

qsizetype NoiseBeforeReply(const ReplyExpectation& x, const QByteArray& received)
{
    // Any frame from the station begins with its number and a function the master sends (or that
    // function's exception code). Bytes before such a beginning answer nothing: a glitch as a
    // transmitter lets go of the bus, or the tail of noise that came just after the request left.
    const auto beginsFrame = [&](qsizetype i) {
        if (at(received, static_cast<int>(i)) != x.station)
            return false;
        if (i + 1 >= received.size())
            return true; // the next byte decides
        const uint8_t function = at(received, static_cast<int>(i + 1)) & 0x7F;
        return function == ModbusFrame::ReadHolding || function == ModbusFrame::WriteSingle;
    };
    qsizetype skip = 0;
    while (skip < received.size() && !beginsFrame(skip))
        ++skip;
    return skip;
}

QString ExchangeLogRequest(const ReplyExpectation& x)
{
    return QStringLiteral("-> Addr: ") + FormatHexByte(x.station) + QStringLiteral(",FC: ") +
           FormatHexByte(x.function) + QStringLiteral(",REG: ") + FormatHexWord(x.reg) +
           QStringLiteral(",#: ") + FormatHexByte(x.count) + QStringLiteral(",Data: ") +
           FormatHexWord(x.data) + QStringLiteral("\n\r\n\r");
}

QString ExchangeLogReply(const QByteArray& received)
{
    QString log = QStringLiteral("<- ");
    for (char byte : received)
        log += QLatin1Char('[') + FormatHexByte(static_cast<uint8_t>(byte)) + QStringLiteral("] ");
    return log;
}
