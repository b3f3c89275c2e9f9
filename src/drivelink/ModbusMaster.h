#pragma once

#include "datamodel/CommSettings.h"
#include "drivelink/CommError.h"
#include "drivelink/ReplyCheck.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QString>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <functional>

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

    // The reply window after the request and again after the first reply byte; a request whose
    // settings ask for a longer "Response Delay" waits that long instead.
    std::chrono::milliseconds replyWindow{250};
    // The pause before the port is opened.
    std::chrono::milliseconds openSettleTime{125};
    // A line on which bytes keep arriving for this long without the silence a request needs is
    // reported as a failing port.
    std::chrono::milliseconds trafficLimit{5000};

    bool OpenDrivePort();
    bool CloseDrivePort();

    // Called once each time the open port is lost (unplugged, hung up, failing), before any message
    // about it: every drive on that port is offline from then on.
    std::function<void()> portLost;
    CommErrorReporter::Answer ShowCommErrorKind();

    // Waits the silence the line needs (longer for a station still owed a reply) and sends the
    // frame. False when the port is not open, refused the frame, or never fell silent (the port
    // error is then shown once).
    bool SendFrame(const QByteArray& frame, const CommSettings& settings);
    // What CheckDriveReply found, with the values the error dialog's answers have.
    enum class ReplyCheck : int
    {
        SendAgain = 0,
        Valid = 1,
        Ignored = 2, // the user chose to go on without the reply
        GiveUp = 3,
        IgnoredByPreference = 5,
    };
    // Collects and judges what answers the frame just sent.
    ReplyCheck CheckDriveReply(const CommSettings& settings, const QByteArray& request, uint8_t station,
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

    // The silence kept before each request, for the baud rate and parity the port was opened with.
    std::chrono::microseconds InterFrameGap() const;
    // The reply window of a request with these settings.
    std::chrono::milliseconds ReplyWindow(const CommSettings& settings) const;
    // How long the line must have been quiet before a station whose request went unanswered (or
    // whose reply was not taken) is sent another: its reply may still be on its way until then.
    std::chrono::milliseconds OutstandingQuiet(const CommSettings& settings) const
    {
        return 2 * ReplyWindow(settings);
    }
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
    bool waitForSilence(std::chrono::microseconds silence, std::chrono::microseconds heardQuiet);
    CommErrorReporter::Answer onFailure(const ReplyVerdict& verdict, uint8_t station, const QString& log,
                                        int retries);
    CommErrorReporter::Answer onPortFailure(const QString& reason, const QString& log);
    // The port is gone: closed, marked offline, and announced once.
    void dropPort();
    ReplyVerdict awaitReply(const ReplyExpectation& expected);
    ReplyVerdict confirmWrite(const ReplyExpectation& expected);
    LinkResult request(const CommSettings& settings, const QByteArray& frame, uint8_t function, uint16_t reg,
                       uint16_t data, const QString& deviceName, int retries);

    SerialLink& link_;
    CommErrorReporter& errors_;
    QByteArray reply_;
    QElapsedTimer clock_;
    qint64 lastActivityNs_ = 0; // last byte received or frame sent
    qint64 lastHeardNs_ = 0;    // last byte received or reply given up on
    int baud_ = 9600;
    int characterBits_ = 10;
    // Stations whose last request may still be answered; the quiet that clears them.
    std::bitset<256> outstanding_;
    std::chrono::milliseconds outstandingQuiet_{0};
    bool lateBytesDropped_ = false;         // bytes came while an unanswered request was waited out
    std::chrono::milliseconds window_{250}; // of the request under way
    int valueAt_ = 0;
    LineEcho lineEcho_ = LineEcho::Unknown;
    bool requesting_ = false; // a request is under way and will meet a failing port itself
};
