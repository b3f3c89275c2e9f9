#pragma once

#include "datamodel/CommSettings.h"
#include "drivelink/ReplyCheck.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QString>
#include <chrono>
#include <cstdint>

class CommErrorReporter;
class SerialLink;

// How a register request ended. Ignored: the user chose Ignore in the error dialog, so the request
// counts as done but no value was read.
enum class LinkResult
{
    Ok,
    Ignored,
    Failed
};

inline bool Succeeded(LinkResult r)
{
    return r != LinkResult::Failed;
}

// The Modbus RTU master: one single-register request at a time on the serial link, each request
// waiting for its reply (pumping events) before the caller goes on. The port is opened with the
// setup window's copy of the settings; each request takes every setting from the copy its caller
// passes, for the whole exchange.
class ModbusMaster
{
public:
    ModbusMaster(SerialLink& link, CommErrorReporter& errors);

    // The setup window's copy: the port is opened with it.
    CommSettings Setup_Settings;
    bool Port_Open = false;
    int Comm_Error_Kind = 0; // handed to the notice dialog by ShowCommErrorKind
    int Failure_Count = 0;   // failed replies of the current read or write

    // The reply window after the request and again after the first reply byte.
    std::chrono::milliseconds replyWindow{250};
    // The pause before the port is opened.
    std::chrono::milliseconds openSettleTime{125};
    // After a time-out or a failed reply the line must be quiet this long before the next request,
    // so that a late reply is never taken for the answer to the next one.
    std::chrono::milliseconds quietAfterFailure{100};
    // A line that never goes quiet (a flood) is given up on after this long.
    std::chrono::milliseconds quietLimit{1000};

    bool OpenDrivePort();
    bool CloseDrivePort();
    int ShowCommErrorKind();

    // Waits the silence the line needs and sends the frame. False when the port is not open or
    // refused the frame (the port error is then shown once).
    bool SendFrame(const QByteArray& frame, const CommSettings& settings);
    // Waits for and checks the reply to the frame just sent: 1 valid, 0 send again, 2 ignored by the
    // user, 3 give up, 5 ignored by preference.
    int CheckDriveReply(const CommSettings& settings, const QByteArray& request, uint8_t station,
                        uint8_t function, uint8_t count, uint16_t reg, uint16_t data,
                        const QString& deviceName, int retries);

    // One function 03 request. On Ok value is the register; on Ignored it is the value passed in;
    // on Failed 0.
    LinkResult ReadDriveRegister(CommSettings settings, uint16_t reg, uint16_t& value,
                                 const QString& deviceName, int retries);
    // One function 06 request.
    LinkResult WriteDriveRegister(CommSettings settings, uint16_t reg, uint16_t value,
                                  const QString& deviceName, int retries);

    // The bytes of the last reply (echo included), as the log shows them.
    const QByteArray& Reply_Buffer() const { return reply_; }

    // The silence kept before each request at the baud rate the port was opened with.
    std::chrono::microseconds InterFrameGap() const;
    // The port name the settings choose: the stored name, else "Com" + (index + 1).
    static QString PortName(const CommSettings& settings);
    static int BaudRate(int baudrateIndex);

private:
    enum class LineEcho
    {
        Unknown,
        Absent,
        Present
    };

    void collect();
    void waitForSilence(std::chrono::microseconds quiet);
    int onFailure(const QString& message, int causeKind, const QString& log, int retries);
    int onPortFailure(const QString& log);
    ReplyVerdict awaitReply(const ReplyExpectation& expected);
    ReplyVerdict confirmWrite(const ReplyExpectation& expected);
    LinkResult request(const CommSettings& settings, const QByteArray& frame, uint8_t function, uint16_t reg,
                       uint16_t data, const QString& deviceName, int retries);

    SerialLink& link_;
    CommErrorReporter& errors_;
    QByteArray reply_;
    QElapsedTimer clock_;
    qint64 lastActivityNs_ = -1; // last byte received or frame sent; -1 none yet
    int baud_ = 9600;
    bool needQuiet_ = false;
    int valueAt_ = 0;
    LineEcho lineEcho_ = LineEcho::Unknown;
};
