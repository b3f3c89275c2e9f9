#include "drivelink/ModbusMaster.h"

#include "drivelink/CommError.h"
#include "drivelink/ModbusFrame.h"
#include "drivelink/SerialLink.h"
#include "drivelink/WireTiming.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <thread>

using namespace std::chrono;

namespace {

// Processes events for the given time (the pause before a port opens).
void pumpFor(milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Below this the pause before a request is slept precisely instead of waited for in the event loop,
// whose timers resolve whole milliseconds.
constexpr qint64 PreciseSleepNs = 3'000'000;
constexpr qint64 SpinNs = 200'000;

bool validStation(int station)
{
    return station >= 1 && station <= 254;
}

qint64 nanos(nanoseconds d)
{
    return d.count();
}

SerialLink::Parity parityOf(int parityIndex)
{
    return parityIndex == 1   ? SerialLink::Parity::Odd
           : parityIndex == 2 ? SerialLink::Parity::Even
                              : SerialLink::Parity::None;
}

} // namespace

ModbusMaster::ModbusMaster(SerialLink& link, CommErrorReporter& errors) : link_(link), errors_(errors)
{
    clock_.start();
    // A port that fails while nothing is sent is lost as well: the drives on it must not stay online.
    link_.onFailure = [this] {
        if (Port_Open && !requesting_)
            dropPort();
    };
}

void ModbusMaster::dropPort()
{
    const bool wasOpen = Port_Open;
    Port_Open = false;
    Setup_Settings.Drive_Online = false;
    link_.close();
    if (wasOpen && portLost)
        portLost();
}

int ModbusMaster::BaudRate(int baudrateIndex)
{
    static constexpr int rates[] = {2400, 4800, 9600, 19200};
    return baudrateIndex >= 0 && baudrateIndex < 4 ? rates[baudrateIndex] : 9600;
}

QString ModbusMaster::PortName(const CommSettings& settings)
{
    if (!settings.Port_Name.isEmpty())
        return settings.Port_Name;
    return QStringLiteral("Com") + QString::number(settings.Port_Index + 1);
}

microseconds ModbusMaster::InterFrameGap() const
{
    return WireTiming::FrameSilence(baud_, characterBits_);
}

milliseconds ModbusMaster::ReplyWindow(const CommSettings& settings) const
{
    return std::max(replyWindow, milliseconds(settings.Response_Delay));
}

microseconds ModbusMaster::LateReplyReach(const CommSettings& settings) const
{
    return lateReach(ReplyWindow(settings), ModbusFrame::RequestLength);
}

microseconds ModbusMaster::lateReach(milliseconds window, qsizetype requestLength) const
{
    return wireTime(requestLength) + 3 * window + InterFrameGap();
}

microseconds ModbusMaster::wireTime(qsizetype characters) const
{
    const double us =
        WireTiming::CharacterSeconds(baud_, characterBits_) * 1e6 * static_cast<double>(characters);
    return microseconds(static_cast<long long>(std::ceil(us)));
}

bool ModbusMaster::OutOfStep(int station) const
{
    return station >= 0 && station <= 255 && steps_[static_cast<size_t>(station)].outOfStep;
}

void ModbusMaster::markOutOfStep(uint8_t station)
{
    if (sentNs_ < 0)
        return; // nothing was ever sent, so nothing can be owed
    Step& step = steps_[station];
    step.outOfStep = true;
    step.horizonNs = std::max(step.horizonNs, sentNs_ + nanos(lateReach(sentWindow_, sentLength_)));
    step.quietNs = std::max(step.quietNs, nanos(quietAfter(sentWindow_)));
}

bool ModbusMaster::OpenDrivePort()
{
    Comm_Error_Kind = 0;
    Port_Open = false;
    // Only the serial medium has a link; Modbus/TCP and USB fail without opening anything.
    if (Setup_Settings.Medium != 0) {
        Setup_Settings.Drive_Online = false;
        return false;
    }
    link_.close();
    pumpFor(openSettleTime);
    baud_ = BaudRate(Setup_Settings.Baudrate_Index);
    const SerialLink::Parity parity = parityOf(Setup_Settings.Parity_Index);
    // The port always runs with one stop bit.
    characterBits_ = WireTiming::CharacterBits(parity != SerialLink::Parity::None, 1);
    if (!link_.open(PortName(Setup_Settings), baud_, parity)) {
        Setup_Settings.Drive_Online = false;
        Comm_Error_Kind = 1;
        return false;
    }
    Port_Open = true;
    Setup_Settings.Drive_Online = true;
    lineEcho_ = LineEcho::Unknown;
    // A station left out of step before the port was closed stays so: its late reply may still come.
    lastActivityNs_ = clock_.nsecsElapsed();
    clearReply();
    return true;
}

bool ModbusMaster::CloseDrivePort()
{
    Port_Open = false;
    if (link_.isOpen()) {
        link_.purgeInput();
        link_.purgeOutput();
        link_.close();
    }
    return true;
}

CommErrorReporter::Answer ModbusMaster::ShowCommErrorKind()
{
    return errors_.ShowCommError(QString(), CommErrorReporter::NoticeMode, Comm_Error_Kind, QString());
}

void ModbusMaster::ShowPortUnavailable()
{
    Comm_Error_Kind = CommErrorReporter::PortUnavailable;
    ShowCommErrorKind();
}

void ModbusMaster::clearReply()
{
    reply_.clear();
    arrivals_.clear();
}

void ModbusMaster::collect()
{
    const QByteArray bytes = link_.readAll();
    if (bytes.isEmpty())
        return;
    const qint64 now = clock_.nsecsElapsed();
    lastActivityNs_ = lastHeardNs_ = now;
    // Store up to the capacity and one byte more, which marks the overflow; never wrap.
    const qsizetype room = ReplyCapacity + 1 - reply_.size();
    if (room > 0) {
        reply_.append(bytes.left(room));
        arrivals_.emplace_back(reply_.size(), now);
    }
}

qint64 ModbusMaster::byteArrivalNs(qsizetype index) const
{
    for (const auto& [size, time] : arrivals_)
        if (size > index)
            return time;
    return -1;
}

void ModbusMaster::pauseUntil(qint64 endNs)
{
    const qint64 remainingNs = endNs - clock_.nsecsElapsed();
    if (remainingNs > PreciseSleepNs)
        link_.waitForBytes(
            QDeadlineTimer(nanoseconds(remainingNs - PreciseSleepNs + 1'000'000), Qt::PreciseTimer));
    else if (remainingNs > SpinNs)
        std::this_thread::sleep_for(nanoseconds(remainingNs - SpinNs));
    else
        std::this_thread::yield(); // a sleep this short would overshoot by more than it lasts
}

bool ModbusMaster::heardBefore(qint64 endNs)
{
    const qint64 heardSoFar = lastHeardNs_;
    for (;;) {
        collect();
        if (lastHeardNs_ != heardSoFar)
            return true;
        if (link_.hasFailed() || clock_.nsecsElapsed() >= endNs)
            return false;
        pauseUntil(endNs);
    }
}

// Waits until `silence` has passed since the line was last busy (a byte heard or a frame sent), and,
// for a station out of step, until its late replies can no longer come. Whatever arrives meanwhile
// is thrown away: it answers nothing that is still to be sent. False when bytes are still arriving
// after trafficLimit.
bool ModbusMaster::waitForSilence(microseconds silence, uint8_t station)
{
    const qint64 limitNs = clock_.nsecsElapsed() + nanos(trafficLimit);
    for (;;) {
        const bool heard = !link_.readAll().isEmpty();
        const qint64 now = clock_.nsecsElapsed();
        if (heard) {
            if (now >= limitNs)
                return false;
            lastActivityNs_ = lastHeardNs_ = now;
            // No reply is awaited, so the station asked last may have answered twice or late: its
            // next reply has to show again that it answers the request it follows.
            markOutOfStep(sentStation_);
            if (steps_[station].outOfStep)
                lateBytesDropped_ = true;
        }
        if (link_.hasFailed())
            return true; // the send finds the port gone and reports it
        qint64 endNs = lastActivityNs_ + nanos(silence);
        const Step& step = steps_[station];
        if (step.outOfStep)
            endNs = std::max({endNs, step.horizonNs, lastHeardNs_ + step.quietNs});
        if (now >= endNs)
            return true;
        pauseUntil(endNs);
    }
}

bool ModbusMaster::SendFrame(const QByteArray& frame, const CommSettings& settings)
{
    if (!Port_Open || settings.Medium != 0 || frame.isEmpty())
        return false;
    const microseconds silence =
        std::max<microseconds>(InterFrameGap(), milliseconds(std::max(0, settings.Transmission_Delay)));
    // A read reply names no register, so a station out of step gets nothing new until its late
    // replies are over; other stations need only the frame silence, since a late reply names its
    // station and is refused by theirs.
    const auto station = static_cast<uint8_t>(frame.at(0));
    if (!waitForSilence(silence, station)) {
        onPortFailure(QStringLiteral("The line does not fall silent: bytes kept arriving for ") +
                          QString::number(trafficLimit.count() / 1000.0) + QStringLiteral(" s."),
                      QString());
        return false;
    }
    // Nothing that arrived before the request can be its reply.
    link_.purgeInput();
    clearReply();
    // The time before the write: the request cannot have left the line any sooner.
    const qint64 before = clock_.nsecsElapsed();
    if (!link_.write(frame)) {
        onPortFailure(link_.errorString(), QString());
        return false;
    }
    sentNs_ = before;
    sentLength_ = frame.size();
    sentStation_ = station;
    sentWindow_ = window_;
    lastActivityNs_ = clock_.nsecsElapsed();
    return true;
}

CommErrorReporter::Answer ModbusMaster::onPortFailure(const QString& reason, const QString& log)
{
    dropPort();
    errors_.ShowCommError(reason, CommErrorReporter::NoticeMode, CommErrorReporter::PortUnavailable, log);
    return CommErrorReporter::Abort;
}

CommErrorReporter::Answer ModbusMaster::onFailure(const ReplyVerdict& verdict, const QString& log,
                                                  int retries)
{
    ++Failure_Count;
    if (retries == 0)
        return CommErrorReporter::Abort;
    if (Failure_Count < retries)
        return CommErrorReporter::Retry;
    QString message = verdict.message;
    // Nothing came in the window, but a reply did come while the request before was waited out.
    if (verdict.causeKind == CommErrorReporter::NothingReceived && reply_.isEmpty() && lateBytesDropped_)
        message += QStringLiteral("\rA reply came after the reply window: if the drive answers this "
                                  "slowly, raise the Response Delay.");
    return errors_.ShowCommError(message, CommErrorReporter::ErrorMode, verdict.causeKind, log);
}

ReplyVerdict ModbusMaster::awaitReply(const ReplyExpectation& expected)
{
    QDeadlineTimer deadline(window_, Qt::PreciseTimer);
    bool started = false;
    for (;;) {
        collect();
        if (!started && !reply_.isEmpty()) {
            started = true;
            deadline = QDeadlineTimer(window_, Qt::PreciseTimer);
        }
        const ReplyVerdict v = CheckReplyBytes(expected, reply_, false);
        if (v.state != ReplyVerdict::Incomplete)
            return v;
        if (link_.hasFailed())
            return ReplyVerdict::failure(QString(), CommErrorReporter::PortUnavailable);
        if (deadline.hasExpired())
            return CheckReplyBytes(expected, reply_, true);
        link_.waitForBytes(deadline);
    }
}

// A write reply is the request itself, so on a line that echoes, the first copy is the echo and
// only a second copy is the drive's answer. Whether the line echoes is learnt from replies on this
// opening of the port; while unknown, a second copy is awaited for as long as an echo could precede it.
ReplyVerdict ModbusMaster::confirmWrite(const ReplyExpectation& expected, const ReplyVerdict& first)
{
    if (lineEcho_ == LineEcho::Absent)
        return first;
    ReplyExpectation second = expected;
    second.echoBytes = ModbusFrame::RequestLength;
    const double charUs = WireTiming::CharacterSeconds(baud_, characterBits_) * 1e6;
    const auto echoWindow =
        microseconds(static_cast<long long>(charUs * (ModbusFrame::RequestLength + 3.5))) + milliseconds(50);
    QDeadlineTimer deadline(
        lineEcho_ == LineEcho::Present ? duration_cast<microseconds>(window_) : echoWindow, Qt::PreciseTimer);
    bool more = false;
    for (;;) {
        collect();
        if (!more && reply_.size() > ModbusFrame::RequestLength) {
            more = true;
            deadline = QDeadlineTimer(window_, Qt::PreciseTimer);
        }
        const ReplyVerdict v = CheckReplyBytes(second, reply_, false);
        if (v.state == ReplyVerdict::Valid) {
            lineEcho_ = LineEcho::Present;
            return v;
        }
        if (v.state == ReplyVerdict::Failed)
            return v;
        if (link_.hasFailed())
            return ReplyVerdict::failure(QString(), CommErrorReporter::PortUnavailable);
        if (deadline.hasExpired()) {
            if (more)
                return CheckReplyBytes(second, reply_, true);
            if (lineEcho_ == LineEcho::Present)
                return ReplyVerdict::failure(
                    QStringLiteral("Only the echo of the request was received, no reply from the ") +
                        expected.deviceName + QLatin1Char('!'),
                    CommErrorReporter::NothingReceived);
            lineEcho_ = LineEcho::Absent;
            return first;
        }
        link_.waitForBytes(deadline);
    }
}

bool ModbusMaster::beganTooEarly(const ReplyVerdict& verdict) const
{
    if (!link_.keepsWireTime())
        return false;
    const qint64 firstNs = byteArrivalNs(verdict.frameAt);
    return firstNs >= 0 && firstNs < sentNs_ + nanos(wireTime(sentLength_) + InterFrameGap());
}

// A write's reply is its request again. When a copy of it follows the first one, the first was the
// line's echo and the second is the drive's answer: both name the register and value written.
bool ModbusMaster::takeSecondCopy(const ReplyExpectation& expected, ReplyVerdict& verdict)
{
    if (!verdict.sameAsRequest || expected.echoBytes != 0 || verdict.length != ModbusFrame::RequestLength)
        return false;
    const qint64 deadlineNs = clock_.nsecsElapsed() + nanos(window_);
    while (reply_.size() < 2 * ModbusFrame::RequestLength &&
           expected.request.startsWith(reply_.mid(ModbusFrame::RequestLength)) && heardBefore(deadlineNs)) {
    }
    if (reply_.mid(ModbusFrame::RequestLength, ModbusFrame::RequestLength) != expected.request)
        return false;
    verdict.frameAt = ModbusFrame::RequestLength;
    verdict.length = 2 * ModbusFrame::RequestLength;
    return true;
}

// A complete reply is taken only when it answers the request just sent: it did not begin before
// that request could have been received and answered, and the line then stayed silent, for the
// inter-frame gap, or for a whole reply window when the station was out of step (a drive that
// queued the request behind a late answer sends its own answer within that window).
ReplyVerdict ModbusMaster::confirmInStep(const ReplyExpectation& expected, ReplyVerdict verdict,
                                         uint8_t station)
{
    // A write's echo arrives while the request is still being sent; the drive's copy follows it.
    if (beganTooEarly(verdict) && (!takeSecondCopy(expected, verdict) || beganTooEarly(verdict)))
        return EarlyReplyFailure(expected);
    const microseconds silence = steps_[station].outOfStep ? microseconds(window_) : InterFrameGap();
    for (;;) {
        if (reply_.size() <= verdict.length && !heardBefore(lastHeardNs_ + nanos(silence)))
            return verdict;
        if (!takeSecondCopy(expected, verdict))
            break;
    }
    // Take in what follows until the line falls silent (within one more window), so that the
    // failure names a flood as such.
    const qint64 limitNs = clock_.nsecsElapsed() + nanos(window_);
    while (heardBefore(std::min(limitNs, lastHeardNs_ + nanos(InterFrameGap())))) {
    }
    return ExtraBytesFailure(expected, reply_.size());
}

ModbusMaster::ReplyCheck ModbusMaster::CheckDriveReply(const CommSettings& settings,
                                                       const QByteArray& request, uint8_t station,
                                                       uint8_t function, uint8_t count, uint16_t reg,
                                                       uint16_t data, const QString& deviceName, int retries)
{
    ReplyExpectation x;
    x.request = request;
    x.station = station;
    x.function = function;
    x.count = count;
    x.reg = reg;
    x.data = data;
    x.echoBytes = settings.Echo_Suppression ? ModbusFrame::RequestLength : 0;
    x.deviceName = deviceName;

    ReplyVerdict v = awaitReply(x);
    if (v.state == ReplyVerdict::Valid && v.sameAsRequest && x.echoBytes == 0)
        v = confirmWrite(x, v);
    if (x.echoBytes == 0 && function == ModbusFrame::ReadHolding) {
        if (v.state == ReplyVerdict::Valid)
            lineEcho_ = LineEcho::Absent;
        else if (v.lineEcho)
            lineEcho_ = LineEcho::Present;
    }
    // An exception reply answers the request too, if not with a value.
    if (v.state == ReplyVerdict::Valid || v.exception)
        v = confirmInStep(x, v, station);
    if (v.state == ReplyVerdict::Valid || v.exception)
        steps_[station] = Step{};
    else
        markOutOfStep(station);
    refused_ = v.exception;
    if (v.state == ReplyVerdict::Valid) {
        valueAt_ = v.valueAt;
        return ReplyCheck::Valid;
    }
    const QString log = ExchangeLogRequest(x) + (reply_.isEmpty() ? QString() : ExchangeLogReply(reply_));
    if (v.causeKind == CommErrorReporter::PortUnavailable)
        return static_cast<ReplyCheck>(onPortFailure(link_.errorString(), log));
    // The dialog's answers carry the values of the matching results.
    return static_cast<ReplyCheck>(onFailure(v, log, retries));
}

LinkResult ModbusMaster::request(const CommSettings& settings, const QByteArray& frame, uint8_t function,
                                 uint16_t reg, uint16_t data, const QString& deviceName, int retries)
{
    Failure_Count = 0;
    lateBytesDropped_ = false;
    refused_ = false;
    window_ = ReplyWindow(settings);
    struct Requesting
    {
        bool& flag;
        const bool before = flag;
        ~Requesting() { flag = before; }
    } requesting{requesting_};
    requesting_ = true;
    const auto station = static_cast<uint8_t>(settings.Station_Address);
    const uint8_t count = function == ModbusFrame::ReadHolding ? 2 : 1;
    for (;;) {
        if (!SendFrame(frame, settings))
            return LinkResult::Failed;
        switch (CheckDriveReply(settings, frame, station, function, count, reg, data, deviceName, retries)) {
        case ReplyCheck::Valid:
            return LinkResult::Ok;
        case ReplyCheck::SendAgain:
            continue;
        case ReplyCheck::Ignored:
            return LinkResult::Ignored;
        default: // Abort, or ignored by preference: no value was read, so the request failed
            return LinkResult::Failed;
        }
    }
}

LinkResult ModbusMaster::ReadDriveRegister(CommSettings settings, uint16_t reg, uint16_t& value,
                                           const QString& deviceName, int retries)
{
    const uint16_t passedIn = value;
    value = 0;
    // Broadcast (station 0) gets no reply, and stations above 254 do not exist.
    if (settings.Medium != 0 || settings.Request_Block != 0 || !validStation(settings.Station_Address))
        return LinkResult::Failed;
    reg = LowWord(reg + settings.Register_Offset);
    const QByteArray frame = ModbusFrame::Read(static_cast<uint8_t>(settings.Station_Address), reg);
    const LinkResult result = request(settings, frame, ModbusFrame::ReadHolding, reg, 0, deviceName, retries);
    if (result == LinkResult::Ok)
        value = static_cast<uint16_t>((static_cast<uint8_t>(reply_.at(valueAt_)) << 8) |
                                      static_cast<uint8_t>(reply_.at(valueAt_ + 1)));
    else if (result == LinkResult::Ignored)
        value = passedIn;
    return result;
}

LinkResult ModbusMaster::WriteDriveRegister(CommSettings settings, uint16_t reg, uint16_t value,
                                            const QString& deviceName, int retries)
{
    if (settings.Medium != 0 || !validStation(settings.Station_Address))
        return LinkResult::Failed;
    reg = LowWord(reg + settings.Register_Offset);
    const QByteArray frame = ModbusFrame::Write(static_cast<uint8_t>(settings.Station_Address), reg, value);
    return request(settings, frame, ModbusFrame::WriteSingle, reg, value, deviceName, retries);
}
