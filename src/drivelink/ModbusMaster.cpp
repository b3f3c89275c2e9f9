#include "drivelink/ModbusMaster.h"

#include "drivelink/CommError.h"
#include "drivelink/ModbusFrame.h"
#include "drivelink/SerialLink.h"
#include "drivelink/WireTiming.h"

#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>
#include <algorithm>
#include <cmath>

using namespace std::chrono;

Q_LOGGING_CATEGORY(lcLink, "corvanel.link", QtInfoMsg)

namespace {

// Processes events for the given time (the pause before a port opens).
void pumpFor(milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Identifying reads sent for one attempt of a request before the attempt counts as unanswered.
constexpr int IdentifyingAttempts = 3;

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
    lastActivityNs_ = link_.nowNs();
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
}

void ModbusMaster::collect()
{
    const QByteArray bytes = link_.readAll();
    if (bytes.isEmpty())
        return;
    lastActivityNs_ = lastHeardNs_ = link_.nowNs();
    // Store up to the capacity and one byte more, which marks the overflow; never wrap.
    const qsizetype room = ReplyCapacity + 1 - reply_.size();
    if (room > 0)
        reply_.append(bytes.left(room));
}

bool ModbusMaster::heardBefore(qint64 endNs)
{
    const qint64 heardSoFar = lastHeardNs_;
    for (;;) {
        collect();
        if (lastHeardNs_ != heardSoFar)
            return true;
        if (link_.hasFailed() || link_.nowNs() >= endNs)
            return false;
        link_.waitForBytes(endNs);
    }
}

// Waits until `silence` has passed since the line was last busy (a byte heard or a frame sent), and,
// with waitOut for a station out of step, until its late replies can no longer come. Whatever
// arrives meanwhile is thrown away: it answers nothing that is still to be sent. When it holds a
// whole frame, the station asked last may have answered twice or late, and is out of step; noise
// costs nothing. False when bytes are still arriving after trafficLimit.
bool ModbusMaster::waitForSilence(microseconds silence, uint8_t station, bool waitOut)
{
    const qint64 limitNs = link_.nowNs() + nanos(trafficLimit);
    QByteArray stray;
    for (;;) {
        const QByteArray heard = link_.readAll();
        const qint64 now = link_.nowNs();
        if (!heard.isEmpty()) {
            if (now >= limitNs)
                return false;
            lastActivityNs_ = lastHeardNs_ = now;
            if (stray.size() < ReplyCapacity)
                stray += heard;
            if (steps_[station].outOfStep)
                lateBytesDropped_ = true;
        }
        if (link_.hasFailed())
            return true; // the send finds the port gone and reports it
        qint64 endNs = lastActivityNs_ + nanos(silence);
        const Step& step = steps_[station];
        if (waitOut && step.outOfStep)
            endNs = std::max({endNs, step.horizonNs, lastHeardNs_ + step.quietNs});
        if (now >= endNs) {
            if (ModbusFrame::BeginsWithFrame(stray))
                markOutOfStep(sentStation_);
            return true;
        }
        link_.waitForBytes(endNs);
    }
}

microseconds ModbusMaster::requestSilence(const CommSettings& settings) const
{
    return std::max<microseconds>(InterFrameGap(), milliseconds(std::max(0, settings.Transmission_Delay)));
}

bool ModbusMaster::SendFrame(const QByteArray& frame, const CommSettings& settings)
{
    if (frame.isEmpty())
        return false;
    const auto station = static_cast<uint8_t>(frame.at(0));
    if (!sendFrame(frame, settings, true))
        return false;
    identifying_.requestSent(station);
    return true;
}

bool ModbusMaster::sendFrame(const QByteArray& frame, const CommSettings& settings, bool waitOut)
{
    if (!Port_Open || settings.Medium != 0 || frame.isEmpty())
        return false;
    // A station out of step whose place is found by time gets nothing new until its late replies
    // are over; other stations need only the frame silence, since a late reply names its station
    // and is refused by theirs.
    const auto station = static_cast<uint8_t>(frame.at(0));
    if (!waitForSilence(requestSilence(settings), station, waitOut)) {
        onBusyLine();
        return false;
    }
    // Nothing that arrived before the request can be its reply.
    link_.purgeInput();
    clearReply();
    // The time before the write: the request cannot have left the line any sooner.
    const qint64 before = link_.nowNs();
    if (!link_.write(frame)) {
        onPortFailure(link_.errorString(), QString());
        return false;
    }
    sentNs_ = before;
    sentLength_ = frame.size();
    sentStation_ = station;
    sentWindow_ = window_;
    lastActivityNs_ = link_.nowNs();
    return true;
}

CommErrorReporter::Answer ModbusMaster::onPortFailure(const QString& reason, const QString& log)
{
    dropPort();
    errors_.ShowCommError(reason, CommErrorReporter::NoticeMode, CommErrorReporter::PortUnavailable, log);
    return CommErrorReporter::Abort;
}

void ModbusMaster::onBusyLine()
{
    onPortFailure(QStringLiteral("The line does not fall silent: bytes kept arriving for ") +
                      QString::number(trafficLimit.count() / 1000.0) + QStringLiteral(" s."),
                  QString());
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

// Bytes ahead of the reply that cannot begin a frame from the station are set aside, so that a
// glitch on the line costs no read; together with the reply they must fit the reply buffer, as
// any bytes received must. They go back in front of the reply when the read fails: the exchange
// log shows them, and a window holding nothing else is judged on them as before.
ReplyVerdict ModbusMaster::awaitReply(const ReplyExpectation& expected)
{
    qint64 deadlineNs = link_.nowNs() + nanos(window_);
    bool started = false;
    QByteArray noise;
    const auto failedWith = [&](ReplyVerdict v) {
        reply_.prepend(noise);
        reply_.truncate(ReplyCapacity + 1);
        return v;
    };
    for (;;) {
        collect();
        if (const qsizetype skip = NoiseBeforeReply(expected, reply_); skip > 0) {
            noise += reply_.left(skip);
            reply_.remove(0, skip);
        }
        if (noise.size() + reply_.size() > ReplyCapacity)
            return failedWith(ExtraBytesFailure(expected, noise.size() + reply_.size()));
        if (!started && !reply_.isEmpty()) {
            started = true;
            deadlineNs = link_.nowNs() + nanos(window_);
        }
        const ReplyVerdict v = CheckReplyBytes(expected, reply_, false);
        if (v.state == ReplyVerdict::Valid || v.exception)
            return v;
        if (v.state == ReplyVerdict::Failed)
            return failedWith(v);
        if (link_.hasFailed())
            return failedWith(ReplyVerdict::failure(QString(), CommErrorReporter::PortUnavailable));
        if (link_.nowNs() >= deadlineNs)
            return failedWith(CheckReplyBytes(expected, reply_.isEmpty() ? noise : reply_, true));
        link_.waitForBytes(deadlineNs);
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
    qint64 deadlineNs = link_.nowNs() + (lineEcho_ == LineEcho::Present ? nanos(window_) : nanos(echoWindow));
    bool more = false;
    for (;;) {
        collect();
        if (!more && reply_.size() > ModbusFrame::RequestLength) {
            more = true;
            deadlineNs = link_.nowNs() + nanos(window_);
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
        if (link_.nowNs() >= deadlineNs) {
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
        link_.waitForBytes(deadlineNs);
    }
}

// A write's reply is its request again. When a copy of it follows the first one, the first was the
// line's echo and the second is the drive's answer: both name the register and value written.
bool ModbusMaster::takeSecondCopy(const ReplyExpectation& expected, ReplyVerdict& verdict)
{
    if (!verdict.sameAsRequest || expected.echoBytes != 0 || verdict.length != ModbusFrame::RequestLength)
        return false;
    const qint64 deadlineNs = link_.nowNs() + nanos(window_);
    while (reply_.size() < 2 * ModbusFrame::RequestLength &&
           expected.request.startsWith(reply_.mid(ModbusFrame::RequestLength)) && heardBefore(deadlineNs)) {
    }
    if (reply_.mid(ModbusFrame::RequestLength, ModbusFrame::RequestLength) != expected.request)
        return false;
    verdict.frameAt = ModbusFrame::RequestLength;
    verdict.length = 2 * ModbusFrame::RequestLength;
    return true;
}

// A complete reply is taken when the line then stays silent for the inter-frame gap, and, from a
// station whose place was found by time, for a whole reply window (a drive that queued the request
// behind a late answer sends its own answer within it). From a station in step, bytes behind the
// reply that hold no whole frame are noise on the line and cost nothing; a second frame means the
// station answered twice or late, and the reply is not taken.
ReplyVerdict ModbusMaster::confirmInStep(const ReplyExpectation& expected, ReplyVerdict verdict,
                                         uint8_t station)
{
    const bool inStep = !steps_[station].outOfStep;
    const microseconds silence = inStep ? InterFrameGap() : microseconds(window_);
    for (;;) {
        if (reply_.size() <= verdict.length && !heardBefore(lastHeardNs_ + nanos(silence)))
            return verdict;
        if (!takeSecondCopy(expected, verdict))
            break;
    }
    // Take in what follows until the line falls silent (within one more window), so that the
    // failure names a flood as such.
    const qint64 limitNs = link_.nowNs() + nanos(window_);
    while (heardBefore(std::min(limitNs, lastHeardNs_ + nanos(InterFrameGap())))) {
    }
    if (inStep && reply_.size() <= ReplyCapacity && !ModbusFrame::BeginsWithFrame(reply_.mid(verdict.length)))
        return verdict;
    return ExtraBytesFailure(expected, reply_.size());
}

// The station's place after a failure, found by identifying reads: each asks for a number of
// registers that no request still unanswered asked for, and whatever else arrives meanwhile is
// thrown away. Each is given a reply window after it was sent or after the last byte heard. A
// window in which the station answered an earlier identifying read is not a silent one: the drive
// answers, if late, and may have ignored the reads it got while busy, so another one goes out
// without counting that window against the attempt.
ModbusMaster::Place ModbusMaster::findPlace(const CommSettings& settings, uint8_t station)
{
    int silentWindows = 0;
    for (int sent = 0; silentWindows < IdentifyingAttempts && sent < 2 * IdentifyingAttempts; ++sent) {
        const QByteArray frame = identifying_.next(station);
        if (frame.isEmpty()) {
            placeByTime(station,
                        identifying_.block(station).second < 2
                            ? QStringLiteral("no block of registers is known to identify its replies")
                            : QStringLiteral("too many identifying reads are unanswered"));
            return Place::ByTime;
        }
        if (!sendFrame(frame, settings, false))
            return Place::PortFailed;
        const size_t owed = identifying_.unanswered(station);
        // Bytes that keep the window open this long mean a line that does not fall silent.
        const qint64 limitNs = sentNs_ + nanos(window_) + nanos(trafficLimit);
        for (;;) {
            collect();
            qsizetype thrownAway = 0;
            const IdentifyingReads::Found found = identifying_.scan(station, reply_, thrownAway);
            if (thrownAway > 0)
                lateBytesDropped_ = true;
            switch (found) {
            case IdentifyingReads::Found::InStep:
                steps_[station] = Step{};
                return Place::Found;
            case IdentifyingReads::Found::Refused: {
                const auto [first, length] = identifying_.block(station);
                identifying_.forgetBlock(station);
                markOutOfStep(station);
                placeByTime(station, QStringLiteral("it refused a read of registers ") +
                                         FormatHexWord(first) + QStringLiteral("..") +
                                         FormatHexWord(LowWord(first + length - 1)));
                return Place::ByTime;
            }
            case IdentifyingReads::Found::Nothing:
                break;
            }
            if (link_.hasFailed())
                return Place::PortFailed;
            const qint64 now = link_.nowNs();
            if (now >= limitNs) {
                onBusyLine();
                return Place::PortFailed;
            }
            const qint64 endNs = std::max(sentNs_, lastHeardNs_) + nanos(window_);
            if (now >= endNs)
                break;
            link_.waitForBytes(endNs);
        }
        if (identifying_.unanswered(station) >= owed)
            ++silentWindows;
    }
    return Place::Unanswered;
}

void ModbusMaster::placeByTime(uint8_t station, const QString& why)
{
    const QString line = QStringLiteral("Station ") + QString::number(station) +
                         QStringLiteral(": late replies are waited out by time, because ") + why +
                         QLatin1Char('.');
    qCInfo(lcLink).noquote() << line;
    if (note)
        note(line);
}

ReplyExpectation ModbusMaster::expectation(const CommSettings& settings, const QByteArray& request,
                                           uint8_t station, uint8_t function, uint8_t count, uint16_t reg,
                                           uint16_t data, const QString& deviceName)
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
    return x;
}

ModbusMaster::ReplyCheck ModbusMaster::CheckDriveReply(const CommSettings& settings,
                                                       const QByteArray& request, uint8_t station,
                                                       uint8_t function, uint8_t count, uint16_t reg,
                                                       uint16_t data, const QString& deviceName, int retries)
{
    const ReplyExpectation x =
        expectation(settings, request, station, function, count, reg, data, deviceName);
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
    if (v.state == ReplyVerdict::Valid || v.exception) {
        // A station whose place was found by time owes nothing more by the same rules.
        if (steps_[station].outOfStep)
            identifying_.clear(station);
        steps_[station] = Step{};
    } else {
        markOutOfStep(station);
    }
    refused_ = v.exception;
    if (v.state == ReplyVerdict::Valid) {
        if (function == ModbusFrame::ReadHolding)
            identifying_.readable(station, reg);
        valueAt_ = v.valueAt;
        return ReplyCheck::Valid;
    }
    return judge(x, v, retries);
}

ModbusMaster::ReplyCheck ModbusMaster::judge(const ReplyExpectation& expected, const ReplyVerdict& verdict,
                                             int retries)
{
    const QString log =
        ExchangeLogRequest(expected) + (reply_.isEmpty() ? QString() : ExchangeLogReply(reply_));
    if (verdict.causeKind == CommErrorReporter::PortUnavailable)
        return static_cast<ReplyCheck>(onPortFailure(link_.errorString(), log));
    // The dialog's answers carry the values of the matching results.
    return static_cast<ReplyCheck>(onFailure(verdict, log, retries));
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
        if (!Port_Open || settings.Medium != 0)
            return LinkResult::Failed;
        // Bytes still arriving from the last exchange may show the station out of step.
        if (!waitForSilence(requestSilence(settings), station, false)) {
            onBusyLine();
            return LinkResult::Failed;
        }
        Place place = Place::Found;
        if (steps_[station].outOfStep)
            place = findPlace(settings, station);
        ReplyCheck check = ReplyCheck::GiveUp;
        if (place == Place::PortFailed) {
            return LinkResult::Failed;
        } else if (place == Place::Unanswered) {
            const ReplyExpectation x =
                expectation(settings, frame, station, function, count, reg, data, deviceName);
            clearReply();
            refused_ = false;
            check = judge(x, CheckReplyBytes(x, QByteArray(), true), retries);
        } else {
            if (!SendFrame(frame, settings))
                return LinkResult::Failed;
            check =
                CheckDriveReply(settings, frame, station, function, count, reg, data, deviceName, retries);
        }
        switch (check) {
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
