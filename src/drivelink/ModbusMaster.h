#pragma once

#include "datamodel/CommSettings.h"
#include "drivelink/CommError.h"
#include "drivelink/ModbusFrame.h"
#include "drivelink/ReplyCheck.h"
#include "drivelink/RequestLedger.h"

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

// The Modbus RTU master: one request at a time on the serial link, each waiting for its reply
// (pumping events) before the caller goes on. A caller reads or writes one register; on the wire a
// read may ask for readable neighbours as well, so that the number of registers its reply carries
// tells that reply from every other (RequestLedger). The port is opened with the setup window's
// copy of the settings; each request takes every setting from the copy its caller passes, for the
// whole exchange.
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

    // Waits the silence the line needs (and, where late replies are waited out by time, until the
    // station's are over) and sends the frame. False when the port is not open, refused the frame, or
    // never fell silent (the port error is then shown once).
    bool SendFrame(const QByteArray& frame, const CommSettings& settings);
    // What an attempt came to, with the values the error dialog's answers have.
    enum class ReplyCheck : int
    {
        SendAgain = 0,
        Valid = 1,
        Ignored = 2, // the user chose to go on without the reply
        GiveUp = 3,
        IgnoredByPreference = 5,
    };

    // One function 03 request. On Ok value is the register; on Ignored it is the value passed in;
    // on Failed 0.
    LinkResult ReadDriveRegister(CommSettings settings, uint16_t reg, uint16_t& value,
                                 const QString& deviceName, int retries);
    // One function 06 request.
    LinkResult WriteDriveRegister(CommSettings settings, uint16_t reg, uint16_t value,
                                  const QString& deviceName, int retries);

    // The last request's last reply was an exception reply: the drive answered, and refused it.
    bool LastRequestRefused() const { return refused_; }
    // The last request failed with nothing heard from the line in its last window.
    bool LastRequestUnheard() const { return unheard_; }

    // The bytes of the last reply (echo included), as the log shows them.
    const QByteArray& Reply_Buffer() const { return reply_; }

    // The silence kept before each request, for the baud rate and parity the port was opened with.
    std::chrono::microseconds InterFrameGap() const;
    // The reply window of a request with these settings.
    std::chrono::milliseconds ReplyWindow(const CommSettings& settings) const;
    // Where a station's replies are waited out by time (no two registers of it are known to tell its
    // replies apart): how long the line must have been quiet before it is sent another request after
    // a failure.
    std::chrono::milliseconds OutstandingQuiet(const CommSettings& settings) const
    {
        return quietAfter(ReplyWindow(settings));
    }
    // How long after a request its late reply is still waited out there: the request's own time on
    // the wire, its reply window and two seconds more (three windows at the least), and the
    // inter-frame silence.
    std::chrono::microseconds LateReplyReach(const CommSettings& settings) const;
    // The station's replies are waited out by time and one is owed or came unasked: its next
    // request waits until they are over, and that request's reply must stand a whole reply window of
    // silence before it is taken.
    bool OutOfStep(int station) const;
    // How long a late reply may still come after its window closes and be waited out by time.
    static constexpr std::chrono::milliseconds LateReplyEnvelope{2000};
    // Called as each attempt of a caller's request begins, with the function, register (offset
    // added) and value the caller asked for. On the wire a read may ask for neighbouring registers
    // too, and a read of other registers may go before it.
    std::function<void(uint8_t function, uint16_t reg, uint16_t data)> attempted;
    // Called with the line the program's log (category corvanel.link) gets when a station's replies
    // start being waited out by time.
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

    // Where a station's replies are waited out by time: its place in the exchange.
    struct Step
    {
        bool outOfStep = false;
        qint64 quietNs = 0; // nothing more goes to it before the line has been quiet this long
        // Replies still to stand a whole reply window of silence.
        int standWindow = 0;
        QString notedWhy; // why the log was last told that its replies are waited out by time
    };

    // One request on the line: its frame, and for a read the registers it asks for.
    struct Exchange
    {
        ReplyExpectation expected;
        RequestLedger::Range range;
        uint16_t reg = 0;    // the register the caller asked for
        bool byTime = false; // no count tells its reply apart
    };
    // How the wait for a reply ended.
    struct Outcome
    {
        ReplyVerdict verdict;
        bool heardAny = false;   // a byte came in its windows
        bool wrongCount = false; // a read reply came that answers nothing the station was asked
        bool dropped = false;    // the station answered an earlier request and then not this one
    };

    std::chrono::microseconds lateReach(std::chrono::milliseconds window, qsizetype requestLength) const;
    static std::chrono::milliseconds quietAfter(std::chrono::milliseconds window) { return 2 * window; }
    std::chrono::microseconds wireTime(qsizetype characters) const;
    std::chrono::microseconds requestSilence(const CommSettings& settings) const;
    void collect();
    bool heardBefore(qint64 endNs);
    bool waitForSilence(std::chrono::microseconds silence, uint8_t station, bool waitOut);
    bool sendFrame(const QByteArray& frame, const CommSettings& settings, bool waitOut);
    void markOutOfStep(uint8_t station);
    void noteByTime(uint8_t station);
    // A whole frame from the station heard while `current` awaits its reply (empty when none does).
    RequestLedger::Answer hear(uint8_t station, const ModbusFrame::Head& head, const QByteArray& bytes,
                               const QByteArray& current);
    Exchange plan(const CommSettings& settings, uint8_t function, uint16_t reg, uint16_t data,
                  const QString& deviceName, bool single, RequestLedger::Range range = {});
    ReplyCheck finish(const Exchange& x, const Outcome& o, int retries);
    Outcome exchange(const CommSettings& settings, const Exchange& x);
    Outcome awaitReply(const Exchange& x);
    ReplyVerdict take(const Exchange& x, qsizetype at, bool doubtful);
    ReplyVerdict confirmWrite(const ReplyExpectation& expected, const ReplyVerdict& first);
    ReplyVerdict standSilence(const ReplyExpectation& expected, ReplyVerdict verdict, uint8_t station,
                              bool doubtful);
    void after(const Exchange& x, const Outcome& o);
    ReplyCheck judge(const ReplyExpectation& expected, const ReplyVerdict& verdict, int retries);
    CommErrorReporter::Answer onFailure(const ReplyVerdict& verdict, const QString& log, int retries);
    CommErrorReporter::Answer onPortFailure(const QString& reason, const QString& log);
    void onBusyLine();
    // The port is gone: closed, marked offline, and announced once.
    void dropPort();
    ReplyCheck attempt(const CommSettings& settings, uint8_t function, uint16_t reg, uint16_t data,
                       const QString& deviceName, int retries);
    LinkResult request(const CommSettings& settings, uint8_t function, uint16_t reg, uint16_t data,
                       const QString& deviceName, int retries);

    SerialLink& link_;
    CommErrorReporter& errors_;
    QByteArray reply_;
    qint64 lastActivityNs_ = 0; // last byte received or frame sent
    qint64 lastHeardNs_ = 0;    // last byte received
    qint64 sentNs_ = -1;        // when the last request was handed to the port
    uint8_t sentStation_ = 0;   // its station
    int baud_ = 9600;
    int characterBits_ = 10;
    std::array<Step, 256> steps_{};
    RequestLedger ledger_;
    bool lateHeard_ = false;                // a reply to an earlier request came in this request's window
    std::chrono::milliseconds window_{250}; // of the request under way
    int valueAt_ = 0;
    LineEcho lineEcho_ = LineEcho::Unknown;
    bool requesting_ = false; // a request is under way and will meet a failing port itself
    bool refused_ = false;    // the last reply judged was an exception reply
    bool unheard_ = false;    // the last request failed with nothing heard
};
