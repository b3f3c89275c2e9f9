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
    return wireTime(requestLength) + std::max<microseconds>(3 * window, window + LateReplyEnvelope) +
           InterFrameGap();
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
    step.quietNs = std::max(step.quietNs, nanos(quietAfter(sentWindow_)));
}

// Bytes that are one frame by their CRC count too: a reply that came with a wrong station, function
// or byte count was an answer all the same.
int ModbusMaster::countFrames(uint8_t station, const QByteArray& bytes)
{
    int frames = 0;
    for (qsizetype from = 0;;) {
        const ModbusFrame::Frame f =
            ModbusFrame::FirstFrame(bytes.mid(from), station, IdentifyingReads::MostDataBytes);
        if (f.kind == ModbusFrame::Frame::None)
            return frames > 0                                                        ? frames
                   : ModbusFrame::HasValidCrc(bytes, static_cast<int>(bytes.size())) ? 1
                                                                                     : 0;
        ++frames;
        from += f.at + f.length;
    }
}

void ModbusMaster::payOwed(uint8_t station, int frames)
{
    if (frames <= 0)
        return;
    Step& step = steps_[station];
    step.owed = std::max(0, step.owed - frames);
    // The station was busy answering: identifying reads it left unanswered may have come while it
    // was busy, so they show nothing about whether it answers them.
    step.probing = false;
    identifying_.heardOther(station);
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
    keptWireTime_ = 0;
    identifying_.portOpened();
    for (Step& step : steps_)
        step.answeredIdentifying = false;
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
// with waitOut for a station out of step, until the replies it owes have come or can no longer come
// and the line has been quiet for a while. Whatever arrives meanwhile is thrown away: it answers
// nothing that is still to be sent. A whole frame in it pays a reply that the station asked last
// owes; it may also have answered twice or late, so it is out of step. Noise costs nothing. False
// when bytes are still arriving after trafficLimit.
bool ModbusMaster::waitForSilence(microseconds silence, uint8_t station, bool waitOut)
{
    const qint64 limitNs = link_.nowNs() + nanos(trafficLimit);
    QByteArray stray;
    int paid = 0;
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
            const int frames = countFrames(sentStation_, stray);
            payOwed(sentStation_, frames - paid);
            if (frames > paid)
                steps_[sentStation_].ordinaryOwed = false;
            if (frames > paid || ModbusFrame::BeginsWithFrame(stray))
                markOutOfStep(sentStation_);
            paid = std::max(paid, frames);
        }
        if (link_.hasFailed())
            return true; // the send finds the port gone and reports it
        qint64 endNs = lastActivityNs_ + nanos(silence);
        const Step& step = steps_[station];
        if (waitOut && step.outOfStep) {
            endNs = std::max(endNs, lastHeardNs_ + step.quietNs);
            if (step.owed > 0)
                endNs = std::max(endNs, step.reachNs);
        }
        if (now >= endNs)
            return true;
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
    identifying_.sent(station, sentNs_);
    steps_[station].ordinaryOwed = true;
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
    Step& step = steps_[station];
    ++step.owed;
    step.reachNs = sentNs_ + nanos(lateReach(window_, sentLength_));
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
// log shows them, and a window holding nothing else is judged on them as before. A reply the
// station still owed to an identifying read is set aside too: it cannot answer this request, and
// the station answers this request next, so the window starts again.
ReplyVerdict ModbusMaster::awaitReply(const ReplyExpectation& expected)
{
    qint64 deadlineNs = link_.nowNs() + nanos(window_);
    bool started = false;
    replyStartNs_ = 0;
    passedOver_ = 0;
    QByteArray noise;
    const auto failedWith = [&](ReplyVerdict v) {
        reply_.prepend(noise);
        reply_.truncate(ReplyCapacity + 1);
        return v;
    };
    for (;;) {
        collect();
        qsizetype owedReply = 0;
        for (;;) {
            if (const qsizetype skip = NoiseBeforeReply(expected, reply_); skip > 0) {
                noise += reply_.left(skip);
                reply_.remove(0, skip);
            }
            owedReply = identifyingReplyAhead(expected);
            if (owedReply <= 0)
                break;
            noise += reply_.left(owedReply);
            reply_.remove(0, owedReply);
            started = false;
            deadlineNs = link_.nowNs() + nanos(window_);
        }
        if (noise.size() + reply_.size() > ReplyCapacity)
            return failedWith(ExtraBytesFailure(expected, noise.size() + reply_.size()));
        if (!started && !reply_.isEmpty()) {
            started = true;
            replyStartNs_ = lastHeardNs_;
            deadlineNs = link_.nowNs() + nanos(window_);
        }
        if (owedReply == 0) {
            const ReplyVerdict v = CheckReplyBytes(expected, reply_, false);
            if (v.state == ReplyVerdict::Valid || v.exception)
                return v;
            if (v.state == ReplyVerdict::Failed)
                return failedWith(v);
        }
        if (link_.hasFailed())
            return failedWith(ReplyVerdict::failure(QString(), CommErrorReporter::PortUnavailable));
        if (link_.nowNs() >= deadlineNs)
            return failedWith(CheckReplyBytes(expected, reply_.isEmpty() ? noise : reply_, true));
        link_.waitForBytes(deadlineNs);
    }
}

// The length of a whole reply at the head of the reply buffer that answers an identifying read the
// station still owes, booked as its answer; -1 while the head may still become one.
qsizetype ModbusMaster::identifyingReplyAhead(const ReplyExpectation& expected)
{
    const qsizetype n = reply_.size();
    if (expected.echoBytes != 0 || n < 3 || static_cast<uint8_t>(reply_.at(0)) != expected.station ||
        static_cast<uint8_t>(reply_.at(1)) != ModbusFrame::ReadHolding)
        return 0;
    const int dataBytes = static_cast<uint8_t>(reply_.at(2));
    if (dataBytes < 4 || dataBytes % 2 != 0 || !identifying_.owes(expected.station, dataBytes / 2))
        return 0;
    const int length = 5 + dataBytes;
    if (n < length)
        return -1;
    if (!ModbusFrame::HasValidCrc(reply_, length))
        return 0;
    identifying_.book(expected.station, dataBytes / 2, lastHeardNs_, promptReplyNs(dataBytes));
    ++passedOver_;
    return length;
}

// A reply that begins this soon came before the last request could have left the line.
bool ModbusMaster::beforeRequestLeft(qint64 startNs) const
{
    return startNs < sentNs_ + nanos(wireTime(ModbusFrame::RequestLength));
}

// A line that has shown it keeps wire time delivers no reply before the request could have
// reached the drive: one that begins sooner answers an earlier request. Lines without wire time
// (a port faster than its baud rate, a network gateway) never show it, and have no such check.
bool ModbusMaster::beganEarly(const ReplyExpectation& expected, qint64 startNs) const
{
    constexpr int ShownAfter = 8;
    return keptWireTime_ >= ShownAfter && expected.echoBytes == 0 &&
           expected.function == ModbusFrame::ReadHolding && beforeRequestLeft(startNs);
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
// behind a late answer sends its own answer within it); so is the reply after that one, which a
// drive one request behind would have queued behind another. From a station in step, bytes behind
// the reply that hold no whole frame are noise on the line and cost nothing; a second frame means
// the station answered twice or late, and the reply is not taken.
ReplyVerdict ModbusMaster::confirmInStep(const ReplyExpectation& expected, ReplyVerdict verdict,
                                         uint8_t station)
{
    const bool inStep = !steps_[station].outOfStep;
    const microseconds silence =
        inStep && steps_[station].standWindow == 0 ? InterFrameGap() : microseconds(window_);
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

ModbusFrame::Frame ModbusMaster::takeFrame(uint8_t station)
{
    const ModbusFrame::Frame f = ModbusFrame::FirstFrame(reply_, station, IdentifyingReads::MostDataBytes);
    if (f.at > 0)
        lateBytesDropped_ = true;
    reply_.remove(0, f.at + f.length);
    if (f.kind != ModbusFrame::Frame::None)
        steps_[station].owed = std::max(0, steps_[station].owed - 1);
    return f;
}

// How soon a reply of so many data bytes can follow a request: both on the wire, the silences after
// them, and some slack for a drive that takes its time.
qint64 ModbusMaster::promptReplyNs(int dataBytes) const
{
    return nanos(wireTime(ModbusFrame::RequestLength + 5 + dataBytes)) + 2 * nanos(InterFrameGap()) +
           nanos(milliseconds(20));
}

nanoseconds ModbusMaster::identifyingWindow(uint8_t station) const
{
    const nanoseconds learnt(identifying_.latencyNs(station) * 3 / 2);
    return std::clamp<nanoseconds>(learnt, window_, window_ + LateReplyEnvelope);
}

// What a whole frame from a station whose place is sought shows. A reply to an identifying read is
// booked; a reply of another kind is the late reply to the ordinary request before, while that is
// owed, and else a refusal, a read of two registers answered one short, or a reply sent twice. A
// wrong answer may be a glitch: the next identifying read goes out; a second one in a row makes
// the station's block reads of no use.
ModbusMaster::Heard ModbusMaster::heardWhileFinding(uint8_t station, const ModbusFrame::Frame& f,
                                                    qint64& tookNs)
{
    Step& step = steps_[station];
    IdentifyingReads::Distrust wrong = IdentifyingReads::Distrust::Unmatched;
    if (f.kind == ModbusFrame::Frame::ReadReply && f.dataBytes >= 4) {
        const IdentifyingReads::Booked booked =
            identifying_.book(station, f.dataBytes / 2, lastHeardNs_, promptReplyNs(f.dataBytes));
        tookNs = booked.tookNs;
        if (booked.booking == IdentifyingReads::Booking::AfterRequest)
            return Heard::Place;
        if (booked.booking == IdentifyingReads::Booking::BeforeRequest)
            return Heard::Earlier;
    } else {
        lateBytesDropped_ = true;
        identifying_.heardOther(station);
        if (step.ordinaryOwed) {
            step.ordinaryOwed = false;
            return Heard::Earlier;
        }
        if (f.kind == ModbusFrame::Frame::Exception)
            wrong = IdentifyingReads::Distrust::Refused;
    }
    return identifying_.strike(station, wrong) ? Heard::NoUse : Heard::Earlier;
}

// The station's place after a failure, found by identifying reads: each asks for a number of
// registers, and its reply is booked against the first unanswered read of that number; once the
// read it is booked against was sent after the station's last ordinary request, the station has
// passed that request. Whatever else arrives meanwhile is thrown away. Each read is given a reply
// window after it was sent or after the last byte heard, at least as long as the station took to
// answer one before. When the station answers an earlier request after a read went out, it was
// busy when the read came, and one that ignores what comes while it is busy has ignored it: unless
// the read's reply follows as a queued one would, the next read goes out, and such a window does
// not count against the attempt.
ModbusMaster::Place ModbusMaster::findPlace(const CommSettings& settings, uint8_t station)
{
    Step& step = steps_[station];
    int silentWindows = 0;
    bool heardAny = false;
    for (int sent = 0; silentWindows < IdentifyingAttempts && sent < 2 * IdentifyingAttempts; ++sent) {
        const QByteArray frame = identifying_.next(station);
        if (frame.isEmpty())
            return placeByTime(station, identifying_.whyNone(station));
        if (!sendFrame(frame, settings, false))
            return Place::PortFailed;
        const qint64 sentAt = sentNs_;
        identifying_.sent(station, sentAt);
        const qint64 window = nanos(identifyingWindow(station));
        // Bytes that keep the window open this long mean a line that does not fall silent.
        const qint64 limitNs = sentAt + window + nanos(trafficLimit);
        bool heard = false;
        bool earlier = false;
        for (;;) {
            collect();
            for (ModbusFrame::Frame f = takeFrame(station); f.kind != ModbusFrame::Frame::None;
                 f = takeFrame(station)) {
                heard = true;
                qint64 tookNs = 0;
                switch (heardWhileFinding(station, f, tookNs)) {
                case Heard::Earlier:
                    earlier = true;
                    break;
                case Heard::Place:
                    step.answeredIdentifying = true;
                    if (!awaitOwedIdentifying(station, tookNs))
                        return Place::PortFailed;
                    steps_[station] = Step{.answeredIdentifying = true};
                    return Place::Found;
                case Heard::NoUse:
                    return placeByTime(station, identifying_.whyNone(station));
                }
            }
            if (link_.hasFailed())
                return Place::PortFailed;
            const qint64 now = link_.nowNs();
            if (now >= limitNs) {
                onBusyLine();
                return Place::PortFailed;
            }
            // A drive that queued the read answers it behind that reply, once it has taken it in
            // (a read's time on the wire and a character) and kept its silence before answering:
            // only when nothing has begun by then does the next one go out.
            const qint64 silentNs = lastHeardNs_ + 2 * nanos(InterFrameGap()) +
                                    nanos(wireTime(ModbusFrame::RequestLength + 1)) + nanos(milliseconds(2));
            if (earlier && reply_.isEmpty() && now >= silentNs)
                break;
            const qint64 endNs = std::max(sentAt + window, lastHeardNs_ + nanos(window_));
            if (now >= endNs)
                break;
            link_.waitForBytes(earlier && reply_.isEmpty() ? std::min(endNs, silentNs) : endNs);
        }
        if (!heard)
            ++silentWindows;
        heardAny = heardAny || heard;
    }
    // No identifying read was answered. A station that has answered one since the port opened is
    // silent. One that never has may not answer them at all: every other such attempt finds its
    // place by time, and when its reply is then taken with nothing heard from it meanwhile, its
    // block reads are not used.
    if (!step.answeredIdentifying && !heardAny && step.silentAttempts++ % 2 == 0) {
        step.probing = true;
        return placeByTime(station, QStringLiteral("its identifying reads went unanswered"));
    }
    return Place::Unanswered;
}

// Once the place is found, identifying reads sent after the one booked may still be answered: the
// caller's request waits until they are, or until the latest has had its window, or as long as the
// one booked took at most, so that their replies do not fall into its own. False when the port
// failed.
bool ModbusMaster::awaitOwedIdentifying(uint8_t station, qint64 bookedTookNs)
{
    const nanoseconds took(std::min(bookedTookNs * 3 / 2, nanos(window_ + LateReplyEnvelope)));
    const qint64 endNs =
        identifying_.latestSentNs(station) + nanos(std::max<nanoseconds>(identifyingWindow(station), took));
    for (;;) {
        // The place is found whatever else comes; what comes may still show block reads of no use.
        qint64 tookNs = 0;
        for (ModbusFrame::Frame f = takeFrame(station); f.kind != ModbusFrame::Frame::None;
             f = takeFrame(station))
            heardWhileFinding(station, f, tookNs);
        if (link_.hasFailed())
            return false;
        if ((identifying_.unanswered(station) == 0 && reply_.isEmpty()) || link_.nowNs() >= endNs)
            return true;
        link_.waitForBytes(endNs);
        collect();
    }
}

ModbusMaster::Place ModbusMaster::placeByTime(uint8_t station, const QString& why)
{
    const QString line = QStringLiteral("Station ") + QString::number(station) +
                         QStringLiteral(": late replies are waited out by time, because ") + why +
                         QLatin1Char('.');
    qCInfo(lcLink).noquote() << line;
    if (note)
        note(line);
    return Place::ByTime;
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
    if ((v.state == ReplyVerdict::Valid || v.exception) && beganEarly(x, replyStartNs_))
        v = ReplyVerdict::failure(
            QStringLiteral("The reply came before the request could have reached the ") + deviceName +
            QLatin1Char('!'));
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
    Step& step = steps_[station];
    if (v.state == ReplyVerdict::Valid || v.exception) {
        // The station answered this request, so it has passed every request before it.
        if (step.probing && v.state == ReplyVerdict::Valid) {
            identifying_.distrust(station, IdentifyingReads::Distrust::Unanswered);
            placeByTime(station, identifying_.whyNone(station));
        }
        identifying_.passed(station);
        const int standWindow = step.outOfStep ? 1 : std::max(0, step.standWindow - 1);
        step = Step{.standWindow = standWindow, .answeredIdentifying = step.answeredIdentifying};
    } else {
        // Whatever whole frames came pay replies the station owed; one besides the replies passed
        // over answered this request, if badly. The line's echo of the request answers nothing: a
        // read's echo is never its reply, and a write's is the echo where the line is known to echo.
        QByteArray heard = reply_;
        if ((function == ModbusFrame::ReadHolding || x.echoBytes != 0 || lineEcho_ == LineEcho::Present) &&
            heard.startsWith(request))
            heard.remove(0, request.size());
        const int frames = countFrames(station, heard);
        payOwed(station, frames);
        if (frames > passedOver_)
            step.ordinaryOwed = false;
        markOutOfStep(station);
    }
    refused_ = v.exception;
    if (v.state == ReplyVerdict::Valid) {
        if (function == ModbusFrame::ReadHolding && x.echoBytes == 0)
            keptWireTime_ = beforeRequestLeft(replyStartNs_) ? 0 : keptWireTime_ + 1;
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
