#pragma once

#include "datamodel/CommSettings.h"
#include "drivelink/CommError.h"
#include "drivelink/IdentifyingReads.h"
#include "drivelink/ModbusFrame.h"
#include "drivelink/ReplyCheck.h"

#include <QByteArray>
#include <QString>
#include <array>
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
    // A port that would not open, as every caller of OpenDrivePort reports it: the notice of cause
    // kind 6.
    void ShowPortUnavailable();

    // Waits the silence the line needs (longer for a station out of step whose place is found by
    // time) and sends the frame. False when the port is not open, refused the frame, or never fell
    // silent (the port error is then shown once).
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

    // The last request's last reply was an exception reply: the drive answered, and refused it.
    bool LastRequestRefused() const { return refused_; }

    // The bytes of the last reply (echo included), as the log shows them.
    const QByteArray& Reply_Buffer() const { return reply_; }

    // The silence kept before each request, for the baud rate and parity the port was opened with.
    std::chrono::microseconds InterFrameGap() const;
    // The reply window of a request with these settings.
    std::chrono::milliseconds ReplyWindow(const CommSettings& settings) const;
    // When the place of a station out of step cannot be found by identifying reads: how long the
    // line must have been quiet before it is sent another request. Its reply may still be on its way
    // until then, and a reply names no register.
    std::chrono::milliseconds OutstandingQuiet(const CommSettings& settings) const
    {
        return quietAfter(ReplyWindow(settings));
    }
    // How long after a request its late reply is still waited out where no identifying read can
    // find the station's place: the request's own time on the wire, its reply window and two
    // seconds more (three windows at the least), and the inter-frame silence.
    std::chrono::microseconds LateReplyReach(const CommSettings& settings) const;
    // The station has a request whose reply was never taken, and it has not been shown since that
    // nothing more is owed: its next request waits for the reply to an identifying read, or, where
    // none can be made, for the replies it still owes (or their reach), and that request's reply
    // must then stand a whole reply window of silence before it is taken.
    bool OutOfStep(int station) const;
    // How long a late reply may still come after its window closes and be waited out by time.
    static constexpr std::chrono::milliseconds LateReplyEnvelope{2000};
    // Called with the line the program's log (category corvanel.link) gets when a station's place is
    // found by time, not by an identifying read.
    std::function<void(const QString&)> note;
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

    // A station's place in the exchange.
    struct Step
    {
        bool outOfStep = false;
        qint64 quietNs = 0; // nothing more goes to it before the line has been quiet this long
        // Requests to it since it was last in step whose replies have not been heard, and when the
        // latest of them can no longer be answered.
        int owed = 0;
        qint64 reachNs = 0;
        bool ordinaryOwed = false; // the reply to its last ordinary request has not been heard
        // Replies still to stand a whole reply window of silence, after its place was found by time.
        int standWindow = 0;
        // Its identifying reads went unanswered, so its place is being found by time: when its
        // reply is then taken, the station answers ordinary reads but not identifying ones.
        bool probing = false;
        int silentAttempts = 0;           // attempts in a row in which no identifying read was answered
        bool answeredIdentifying = false; // it has answered an identifying read since the port opened
    };

    // What a frame heard while a station's place is sought shows.
    enum class Heard
    {
        Earlier, // a reply to a request before the station's last ordinary one, or to that one
        Place,   // a reply to an identifying read sent after it: the station is in step
        NoUse,   // the station's block reads are of no use for finding its place
    };

    // How finding a station's place by identifying reads ended.
    enum class Place
    {
        Found,      // in step
        ByTime,     // no identifying read could be made, or the station's replies to them were wrong
        Unanswered, // no reply to them
        PortFailed,
    };

    std::chrono::microseconds lateReach(std::chrono::milliseconds window, qsizetype requestLength) const;
    static std::chrono::milliseconds quietAfter(std::chrono::milliseconds window) { return 2 * window; }
    std::chrono::microseconds wireTime(qsizetype characters) const;
    std::chrono::microseconds requestSilence(const CommSettings& settings) const;
    void clearReply();
    void collect();
    bool heardBefore(qint64 endNs);
    bool waitForSilence(std::chrono::microseconds silence, uint8_t station, bool waitOut);
    bool sendFrame(const QByteArray& frame, const CommSettings& settings, bool waitOut);
    void markOutOfStep(uint8_t station);
    // The whole frames from the station among the bytes.
    static int countFrames(uint8_t station, const QByteArray& bytes);
    // So many frames came from the station: each pays a reply it owes.
    void payOwed(uint8_t station, int frames);
    // The first whole frame from the station in the reply buffer, taken out of it with the bytes
    // before it; each pays a reply the station owes.
    ModbusFrame::Frame takeFrame(uint8_t station);
    Heard heardWhileFinding(uint8_t station, const ModbusFrame::Frame& f, qint64& tookNs);
    Place findPlace(const CommSettings& settings, uint8_t station);
    bool awaitOwedIdentifying(uint8_t station, qint64 bookedTookNs);
    std::chrono::nanoseconds identifyingWindow(uint8_t station) const;
    qint64 promptReplyNs(int dataBytes) const;
    Place placeByTime(uint8_t station, const QString& why);
    qsizetype identifyingReplyAhead(const ReplyExpectation& expected);
    bool beforeRequestLeft(qint64 startNs) const;
    bool beganEarly(const ReplyExpectation& expected, qint64 startNs) const;
    bool takeSecondCopy(const ReplyExpectation& expected, ReplyVerdict& verdict);
    ReplyVerdict confirmInStep(const ReplyExpectation& expected, ReplyVerdict verdict, uint8_t station);
    static ReplyExpectation expectation(const CommSettings& settings, const QByteArray& request,
                                        uint8_t station, uint8_t function, uint8_t count, uint16_t reg,
                                        uint16_t data, const QString& deviceName);
    ReplyCheck judge(const ReplyExpectation& expected, const ReplyVerdict& verdict, int retries);
    CommErrorReporter::Answer onFailure(const ReplyVerdict& verdict, const QString& log, int retries);
    CommErrorReporter::Answer onPortFailure(const QString& reason, const QString& log);
    void onBusyLine();
    // The port is gone: closed, marked offline, and announced once.
    void dropPort();
    ReplyVerdict awaitReply(const ReplyExpectation& expected);
    ReplyVerdict confirmWrite(const ReplyExpectation& expected, const ReplyVerdict& first);
    LinkResult request(const CommSettings& settings, const QByteArray& frame, uint8_t function, uint16_t reg,
                       uint16_t data, const QString& deviceName, int retries);

    SerialLink& link_;
    CommErrorReporter& errors_;
    QByteArray reply_;
    qint64 lastActivityNs_ = 0;                 // last byte received or frame sent
    qint64 lastHeardNs_ = 0;                    // last byte received
    qint64 sentNs_ = -1;                        // when the last request was handed to the port
    qint64 replyStartNs_ = 0;                   // when the reply to it began
    int passedOver_ = 0;                        // replies to identifying reads set aside ahead of it
    qsizetype sentLength_ = 0;                  // its length
    uint8_t sentStation_ = 0;                   // its station
    std::chrono::milliseconds sentWindow_{250}; // its reply window
    int baud_ = 9600;
    int characterBits_ = 10;
    std::array<Step, 256> steps_{};
    IdentifyingReads identifying_;
    bool lateBytesDropped_ = false;         // bytes came while an out-of-step station was waited out
    std::chrono::milliseconds window_{250}; // of the request under way
    int valueAt_ = 0;
    LineEcho lineEcho_ = LineEcho::Unknown;
    // Read replies taken in a row, since the port opened, that began after their request could
    // have left the line. From a line that has shown that it keeps wire time, a reply that begins
    // sooner answers an earlier request.
    int keptWireTime_ = 0;
    bool requesting_ = false; // a request is under way and will meet a failing port itself
    bool refused_ = false;    // the last reply judged was an exception reply
};
