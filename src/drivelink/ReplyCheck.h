#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// What the master expects back for the request it just sent.
struct ReplyExpectation
{
    QByteArray request; // the frame as sent
    uint8_t station = 0;
    uint8_t function = 0;
    uint8_t count = 0; // bytes a read reply carries (two a register); 1 for a write
    uint16_t reg = 0;
    uint16_t data = 0;  // the value written; 0 for a read
    int echoBytes = 0;  // bytes of the line's echo in front of the reply (8 with echo suppression)
    QString deviceName; // named in the failure messages
};

struct ReplyVerdict
{
    enum State
    {
        Incomplete,
        Valid,
        Failed
    };
    State state = Incomplete;
    QString message; // for Failed
    int causeKind = 2;
    int valueAt = 0; // 0-based position of the read value's high byte, for Valid
    // For Valid and exception replies: the 0-based position of the reply's first byte (behind the
    // echo) and the number of bytes up to its end.
    int frameAt = 0;
    int length = 0;
    // A write reply identical to the request, which on an echoing line may be the line's echo.
    bool sameAsRequest = false;
    // A read whose first frame was the request itself: the line echoes.
    bool lineEcho = false;
    // A well-formed exception reply from the station: the request was answered, if not with a value.
    bool exception = false;

    static ReplyVerdict failure(const QString& message, int causeKind = 2)
    {
        ReplyVerdict v;
        v.state = Failed;
        v.message = message;
        v.causeKind = causeKind;
        return v;
    }
};

// The reply buffer holds this many bytes; more counts as a failed reply.
constexpr int ReplyCapacity = 1000;

// Judges the bytes received so far. Incomplete while more bytes may still make a verdict and the
// reply window is open; once windowClosed, always Valid or Failed. Bytes behind the reply are left to
// the caller, who knows whether the line fell silent after it.
ReplyVerdict CheckReplyBytes(const ReplyExpectation& expected, const QByteArray& received, bool windowClosed);

// A reply followed by more bytes before the line fell silent: noise, or a second reply.
ReplyVerdict ExtraBytesFailure(const ReplyExpectation& expected, qsizetype received);
// How many of the received bytes lead up to the first place where a frame from the expected
// station could begin; they cannot be part of its reply.
qsizetype NoiseBeforeReply(const ReplyExpectation& expected, const QByteArray& received);

// The exchange log: the request line, then "<- " and every received byte in brackets.
QString ExchangeLogRequest(const ReplyExpectation& expected);
QString ExchangeLogReply(const QByteArray& received);

// The name of a Modbus exception code, empty for unknown ones.
QString ModbusExceptionName(int code);
