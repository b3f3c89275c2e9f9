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

// Sends of a read within one attempt to a station that answered an earlier request instead and then
// nothing: a drive that ignores what comes while it is busy has ignored it.
constexpr int MostSendsPerAttempt = 5;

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
    step.quietNs = std::max(step.quietNs, nanos(quietAfter(window_)));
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
    // Replies still owed stay owed: a drive may answer a request sent before the port was closed.
    ledger_.portOpened();
    lastActivityNs_ = link_.nowNs();
    reply_.clear();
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

RequestLedger::Answer ModbusMaster::hear(uint8_t station, const ModbusFrame::Head& head,
                                         const QByteArray& bytes, const QByteArray& current)
{
    const RequestLedger::Frame f = RequestLedger::frameOf(head, bytes);
    const RequestLedger::Answer answer = ledger_.heard(station, f, current, lastHeardNs_);
    qCDebug(lcLink).noquote() << "heard" << bytes.toHex(' ') << "while" << current.toHex(' ')
                              << "awaits:" << static_cast<int>(answer);
    return answer;
}

// Waits until `silence` has passed since the line was last busy (a byte heard or a frame sent), and,
// with waitOut for a station whose replies are waited out by time, until the replies it owes have
// come or can no longer come and the line has been quiet for a while. Whatever arrives meanwhile
// answers nothing that is still to be sent: each whole frame in it is booked against what the
// station asked last owes, and shows a station waited out by time out of step. Noise costs nothing.
// False when bytes are still arriving after trafficLimit.
bool ModbusMaster::waitForSilence(microseconds silence, uint8_t station, bool waitOut)
{
    const qint64 limitNs = link_.nowNs() + nanos(trafficLimit);
    QByteArray stray;
    const auto book = [&](bool quiet) {
        for (;;) {
            const ModbusFrame::Head head =
                ModbusFrame::HeadOf(stray, sentStation_, RequestLedger::MostDataBytes, quiet, quiet);
            if (head.kind == ModbusFrame::Head::Partial)
                return;
            if (head.kind != ModbusFrame::Head::Noise) {
                if (hear(sentStation_, head, stray.left(head.length), {}) == RequestLedger::Answer::Unknown &&
                    !ledger_.blockReads(sentStation_))
                    ledger_.payEarliest(sentStation_);
                markOutOfStep(sentStation_);
            }
            stray.remove(0, head.length);
        }
    };
    for (;;) {
        const QByteArray heard = link_.readAll();
        qint64 now = link_.nowNs();
        if (!heard.isEmpty()) {
            if (now >= limitNs)
                return false;
            lastActivityNs_ = lastHeardNs_ = now;
            if (stray.size() < ReplyCapacity)
                stray += heard;
            book(false);
        }
        if (link_.hasFailed())
            return true; // the send finds the port gone and reports it
        qint64 endNs = lastActivityNs_ + nanos(silence);
        const Step& step = steps_[station];
        if (waitOut) {
            ledger_.expire(station, now);
            if (ledger_.owed(station) > 0)
                endNs = std::max(endNs, ledger_.latestReachNs(station));
            if (step.outOfStep)
                endNs = std::max(endNs, lastHeardNs_ + step.quietNs);
        }
        if (now >= endNs) {
            book(true);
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
    return sendFrame(frame, settings, true);
}

bool ModbusMaster::sendFrame(const QByteArray& frame, const CommSettings& settings, bool waitOut)
{
    if (!Port_Open || settings.Medium != 0 || frame.isEmpty())
        return false;
    // A station whose late replies are waited out by time gets nothing new until they are over;
    // other stations need only the frame silence.
    const auto station = static_cast<uint8_t>(frame.at(0));
    if (!waitForSilence(requestSilence(settings), station, waitOut)) {
        onBusyLine();
        return false;
    }
    // Nothing that arrived before the request can be its reply.
    link_.purgeInput();
    reply_.clear();
    const qint64 before = link_.nowNs();
    if (!link_.write(frame)) {
        onPortFailure(link_.errorString(), QString());
        return false;
    }
    sentNs_ = before;
    qCDebug(lcLink).noquote() << "sent" << frame.toHex(' ') << (waitOut ? "by time" : "");
    sentStation_ = station;
    lastActivityNs_ = link_.nowNs();
    ledger_.sent(station, frame, sentNs_, sentNs_ + nanos(lateReach(window_, frame.size())));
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
    // Nothing came for this request, but the reply to an earlier one did, late.
    if (verdict.causeKind == CommErrorReporter::NothingReceived && lateHeard_)
        message += QStringLiteral("\rA reply came after the reply window: if the drive answers this "
                                  "slowly, raise the Response Delay.");
    return errors_.ShowCommError(message, CommErrorReporter::ErrorMode, verdict.causeKind, log);
}

void ModbusMaster::noteByTime(uint8_t station)
{
    Step& step = steps_[station];
    QString why = ledger_.whyNoBlock(station);
    if (why.isEmpty())
        why =
            QStringLiteral("every number of registers the read could ask for is owed by an earlier request");
    if (step.notedWhy == why)
        return;
    step.notedWhy = why;
    const QString line = QStringLiteral("Station ") + QString::number(station) +
                         QStringLiteral(": late replies are waited out by time, because ") + why +
                         QLatin1Char('.');
    qCInfo(lcLink).noquote() << line;
    if (note)
        note(line);
}

// The request for the caller's register: a read of it with a count no reply still to come carries,
// after a read that clears the way where none is free; where the station's replies cannot be told
// apart so, a read of it alone, and its replies are waited out by time.
ModbusMaster::Exchange ModbusMaster::plan(const CommSettings& settings, uint8_t function, uint16_t reg,
                                          uint16_t data, const QString& deviceName, bool single,
                                          RequestLedger::Range range)
{
    Exchange x;
    x.reg = reg;
    const auto station = static_cast<uint8_t>(settings.Station_Address);
    if (function == ModbusFrame::ReadHolding) {
        x.range = range.count > 0 ? range : ledger_.readFor(station, reg, single ? 1 : 0);
        x.byTime = x.range.count == 0;
        if (x.byTime)
            x.range = {reg, 1};
    }
    ReplyExpectation& e = x.expected;
    e.request = function == ModbusFrame::ReadHolding
                    ? ModbusFrame::Read(station, x.range.first, static_cast<uint16_t>(x.range.count))
                    : ModbusFrame::Write(station, reg, data);
    e.station = station;
    e.function = function;
    e.count = function == ModbusFrame::ReadHolding ? static_cast<uint8_t>(2 * x.range.count) : 1;
    e.reg = function == ModbusFrame::ReadHolding ? x.range.first : reg;
    e.data = data;
    e.echoBytes = settings.Echo_Suppression ? ModbusFrame::RequestLength : 0;
    e.deviceName = deviceName;
    return x;
}

// Sends the exchange's request and waits for its reply; a read whose station answered an earlier
// request and then nothing is sent again as it was.
ModbusMaster::Outcome ModbusMaster::exchange(const CommSettings& settings, const Exchange& x)
{
    Outcome o;
    if (x.byTime)
        noteByTime(x.expected.station);
    for (int sends = 0; sends < MostSendsPerAttempt; ++sends) {
        if (!sendFrame(x.expected.request, settings, x.byTime)) {
            o.verdict = ReplyVerdict::failure(QString(), CommErrorReporter::PortUnavailable);
            return o;
        }
        const Outcome next = awaitReply(x);
        o.verdict = next.verdict;
        o.heardAny = o.heardAny || next.heardAny;
        o.wrongCount = o.wrongCount || next.wrongCount;
        if (!next.dropped)
            break;
    }
    after(x, o);
    return o;
}

// Collects what answers the exchange's request. Frames from the station are known by their kind
// and count: one of the request's count (or the write itself, or a refusal of its function) answers
// it; one of another answers an earlier request or nothing, and is passed over, and the window
// starts again. Where the station's replies are waited out by time, the reply taken must then stand
// the silence (a whole window after a failure), or the read fails. Noise ahead of a reply costs
// nothing, as long as everything heard fits the reply buffer; the log shows all of it.
ModbusMaster::Outcome ModbusMaster::awaitReply(const Exchange& x)
{
    const ReplyExpectation& e = x.expected;
    const uint8_t station = e.station;
    const qint64 sentAt = sentNs_;
    const qint64 lastNs = sentAt + nanos(window_ + LateReplyEnvelope);
    qint64 deadlineNs = sentAt + nanos(window_);
    // A drive that queued the request answers it behind the earlier reply, once it has taken it in
    // (a read's time on the wire and a character) and kept its silence before answering.
    const qint64 queuedNs =
        2 * nanos(InterFrameGap()) + nanos(wireTime(ModbusFrame::RequestLength + 1)) + nanos(milliseconds(2));
    qint64 earlierNs = 0;
    Outcome o;
    qsizetype pos = e.echoBytes; // bytes before it are judged; the echo slot is never a frame
    QByteArray noise;            // bytes judged that are no frame of the station's
    qsizetype wrongAt = -1;      // where the last frame lies that answers nothing the station was asked
    bool doubted = false;        // a frame of its count came that copies another register's reply
    // Where the reply lies, once one came: it is taken when the line falls silent behind it. A frame
    // of its count right behind it (a repeat of an earlier reply just ahead of the reply itself, or
    // the other way round) leaves the read unanswered.
    qsizetype taken = -1;
    qint64 takenNs = 0;
    qsizetype pendingAt = -1; // where the frame lies whose end is awaited
    bool takenElsewhere = false;
    lateHeard_ = false;
    const auto judged = [&](ReplyVerdict v) {
        o.verdict = v;
        return o;
    };
    for (;;) {
        collect();
        o.heardAny = o.heardAny || !reply_.isEmpty();
        if (reply_.size() > ReplyCapacity)
            return judged(ExtraBytesFailure(e, reply_.size()));
        const qint64 now = link_.nowNs();
        const bool quiet = now >= lastHeardNs_ + nanos(InterFrameGap());
        const bool closed = now >= deadlineNs;
        bool judgeAtSilence = false;
        while (pos < reply_.size() && reply_.size() >= e.echoBytes) {
            const QByteArray rest = reply_.mid(pos);
            // The line's echo of a read is never its reply; a write's is sorted out below.
            if (e.function == ModbusFrame::ReadHolding && e.echoBytes == 0 &&
                e.request.startsWith(rest.left(ModbusFrame::RequestLength)) &&
                (rest.size() >= ModbusFrame::RequestLength || !closed)) {
                if (rest.size() < ModbusFrame::RequestLength) {
                    if (pendingAt != pos && taken < 0) {
                        pendingAt = pos;
                        deadlineNs = std::min(lastNs, std::max(deadlineNs, now + nanos(window_)));
                    }
                    break;
                }
                lineEcho_ = LineEcho::Present;
                return judged(CheckReplyBytes(e, rest, true));
            }
            const ModbusFrame::Head head =
                ModbusFrame::HeadOf(rest, station, RequestLedger::MostDataBytes, quiet, closed);
            if (head.kind == ModbusFrame::Head::Partial) {
                // Whole as its bytes declare it, but failing its check: judged once the line falls
                // silent behind it.
                judgeAtSilence = head.length > 0 && rest.size() >= head.length;
                // A frame that began in the window is awaited to its end.
                if (pendingAt != pos && taken < 0) {
                    pendingAt = pos;
                    deadlineNs = std::min(lastNs, std::max(deadlineNs, now + nanos(window_)));
                }
                break;
            }
            if (head.kind == ModbusFrame::Head::Noise) {
                noise += rest.left(head.length);
                pos += head.length;
                continue;
            }
            const QByteArray frame = rest.left(head.length);
            // A reply by time that repeats the station's last one for other registers may be a copy
            // of it, with the request's own reply still to come: it stands a whole window.
            const bool likeTheLast = x.byTime && ledger_.repeatsLast(station, frame, e.request);
            const bool heardElsewhere = ledger_.heardElsewhere(station, frame, e.request);
            const RequestLedger::Answer answer = hear(station, head, frame, e.request);
            if (answer == RequestLedger::Answer::Current &&
                (x.byTime || e.function != ModbusFrame::ReadHolding))
                return judged(take(x, pos, likeTheLast));
            if (answer == RequestLedger::Answer::Current && taken >= 0) {
                // Two whole frames of the request's count, one right behind the other: one repeats
                // an earlier reply. The one that carries bytes heard before for other registers is
                // it. A damaged frame behind the reply is noise.
                const bool whole = head.kind == ModbusFrame::Head::Whole;
                if (whole && takenElsewhere == heardElsewhere && frame != reply_.mid(taken, head.length))
                    return judged(ExtraBytesFailure(e, reply_.size()));
                if (whole && takenElsewhere) {
                    taken = pos;
                    takenElsewhere = false;
                }
                pos += head.length;
                continue;
            }
            if (answer == RequestLedger::Answer::Current) {
                taken = pos;
                takenNs = now;
                takenElsewhere = heardElsewhere;
                pos += head.length;
                continue;
            }
            if (answer == RequestLedger::Answer::Doubtful)
                doubted = true;
            if (answer == RequestLedger::Answer::Earlier) {
                earlierNs = now;
                lateHeard_ = true;
            }
            if (answer != RequestLedger::Answer::Earlier && answer != RequestLedger::Answer::Doubtful)
                wrongAt = pos;
            o.wrongCount = o.wrongCount || (answer != RequestLedger::Answer::Earlier &&
                                            head.frame == ModbusFrame::Frame::ReadReply);
            pos += head.length;
            deadlineNs = std::min(lastNs, now + nanos(window_));
        }
        if (link_.hasFailed())
            return judged(ReplyVerdict::failure(QString(), CommErrorReporter::PortUnavailable));
        const qint64 now2 = link_.nowNs();
        const qint64 silentNs = lastHeardNs_ + nanos(InterFrameGap());
        // Noise behind the reply costs nothing, unless it goes on for a whole window.
        if (taken >= 0 && (now2 >= silentNs || now2 >= takenNs + nanos(window_)))
            return judged(take(x, taken, false));
        if (e.function == ModbusFrame::ReadHolding && earlierNs > 0 && taken < 0 && pos >= reply_.size() &&
            now2 >= lastHeardNs_ + queuedNs) {
            o.dropped = true;
            return judged(CheckReplyBytes(e, QByteArray(), true));
        }
        if (now2 >= deadlineNs && taken < 0) {
            if (doubted && pos >= reply_.size() && noise.isEmpty())
                return judged(
                    ReplyVerdict::failure(QStringLiteral("The only reply received repeats one the ") +
                                          e.deviceName + QStringLiteral(" sent for other registers!")));
            // Judged on what came besides the replies to earlier requests: from a frame that answers
            // nothing asked (a reply of the wrong count or kind) on, or else from where a frame of
            // the station's could begin in the noise.
            // A whole frame naming another station, or of an unknown function, was the answer all
            // the same: it pays the request.
            for (qsizetype i = 0; i < noise.size(); ++i)
                if (ModbusFrame::BeginsWithFrame(noise.mid(i))) {
                    RequestLedger::Frame f;
                    f.kind = e.function == ModbusFrame::ReadHolding ? RequestLedger::Frame::ReadReply
                                                                    : RequestLedger::Frame::WriteReply;
                    f.count = e.count / 2;
                    f.damaged = true;
                    ledger_.heard(station, f, e.request, now2);
                    break;
                }
            QByteArray judgedBytes = wrongAt >= 0 ? reply_.mid(wrongAt) : reply_.mid(pos);
            if (judgedBytes.isEmpty()) {
                judgedBytes = noise.mid(NoiseBeforeReply(e, noise));
                if (judgedBytes.isEmpty())
                    judgedBytes = noise;
            }
            return judged(CheckReplyBytes(e, reply_.left(e.echoBytes) + judgedBytes, true));
        }
        // Wake when the line falls silent behind a reply taken, or behind a frame to be judged then;
        // otherwise bytes wake the wait.
        qint64 wakeNs = taken >= 0       ? std::min(silentNs, takenNs + nanos(window_))
                        : judgeAtSilence ? std::min(silentNs, deadlineNs)
                                         : deadlineNs;
        if (earlierNs > 0 && taken < 0)
            wakeNs = std::min(wakeNs, lastHeardNs_ + queuedNs);
        link_.waitForBytes(std::max(wakeNs, now2 + 1));
    }
}

// The reply at `at` in the reply buffer is the request's: judged, with the bytes before it kept for
// the log only.
ReplyVerdict ModbusMaster::take(const Exchange& x, qsizetype at, bool doubtful)
{
    const ReplyExpectation& e = x.expected;
    QByteArray before = reply_.left(at);
    before.remove(0, e.echoBytes);
    reply_.remove(e.echoBytes, at - e.echoBytes);
    ReplyVerdict v = CheckReplyBytes(e, reply_, true);
    if (v.state == ReplyVerdict::Valid && v.sameAsRequest && e.echoBytes == 0)
        v = confirmWrite(e, v);
    if (x.byTime && (v.state == ReplyVerdict::Valid || v.exception))
        v = standSilence(e, v, e.station, doubtful);
    reply_.prepend(before);
    v.valueAt += static_cast<int>(before.size());
    v.frameAt += static_cast<int>(before.size());
    return v;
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

// Where replies are waited out by time, a complete reply is taken when the line then stays silent
// for the inter-frame gap, and, from a station out of step or just back in step, for a whole reply
// window (a drive that queued the request behind a late answer sends its own answer within it).
// Bytes behind the reply that hold no whole frame are noise on the line and cost a station in step
// nothing; a second frame means the station answered twice or late, and the reply is not taken.
ReplyVerdict ModbusMaster::standSilence(const ReplyExpectation& expected, ReplyVerdict verdict,
                                        uint8_t station, bool doubtful)
{
    const bool inStep = !steps_[station].outOfStep && steps_[station].standWindow == 0 && !doubtful;
    const microseconds silence = inStep ? InterFrameGap() : microseconds(window_);
    if (reply_.size() <= verdict.length && !heardBefore(lastHeardNs_ + nanos(silence)))
        return verdict;
    // Take in what follows until the line falls silent (within one more window), so that the
    // failure names a flood as such.
    const qint64 limitNs = link_.nowNs() + nanos(window_);
    while (heardBefore(std::min(limitNs, lastHeardNs_ + nanos(InterFrameGap())))) {
    }
    if (inStep && reply_.size() <= ReplyCapacity && !ModbusFrame::BeginsWithFrame(reply_.mid(verdict.length)))
        return verdict;
    return ExtraBytesFailure(expected, reply_.size());
}

// What an exchange shows of the station: the registers it answered, how it handles reads of
// several registers, and, where its replies are waited out by time, whether it is in step.
void ModbusMaster::after(const Exchange& x, const Outcome& o)
{
    const uint8_t station = x.expected.station;
    const ReplyVerdict& v = o.verdict;
    const bool read = x.expected.function == ModbusFrame::ReadHolding;
    Step& step = steps_[station];
    if (v.state == ReplyVerdict::Valid || v.exception) {
        if (!read && v.state == ReplyVerdict::Valid)
            ledger_.wrote(station, x.expected.reg, x.expected.data);
        if (read && v.state == ReplyVerdict::Valid) {
            ledger_.took(station, reply_.mid(v.frameAt), x.expected.request);
            if (x.range.count == 1)
                ledger_.singleAnswered(station);
        }
        // The station answered this request, so it has passed every request before it; where its
        // replies are waited out by time, the next one stands a window as well.
        if (x.byTime) {
            ledger_.settleAll(station);
            step.standWindow = step.outOfStep ? 1 : std::max(0, step.standWindow - 1);
        }
        step.outOfStep = false;
        step.quietNs = 0;
        return;
    }
    if (v.causeKind == CommErrorReporter::PortUnavailable)
        return;
    if (read && x.range.count > 1) {
        if (!o.heardAny)
            ledger_.blockUnanswered(station);
        else if (o.wrongCount)
            ledger_.blockWrong(station);
    }
    if (!o.heardAny)
        ledger_.silentWindow(station);
    markOutOfStep(station);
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

// One attempt: the request and its reply. Where no count is free for a read, a read of the
// station's block clears the way first. A refusal of a read of several registers is asked again for the
// register alone: the station may refuse reads of several, not the register.
ModbusMaster::ReplyCheck ModbusMaster::attempt(const CommSettings& settings, uint8_t function, uint16_t reg,
                                               uint16_t data, const QString& deviceName, int retries)
{
    const auto station = static_cast<uint8_t>(settings.Station_Address);
    if (attempted)
        attempted(function, reg, data);
    // Bytes still arriving from the last exchange are booked before anything is chosen.
    if (!waitForSilence(requestSilence(settings), station, false)) {
        onBusyLine();
        return ReplyCheck::GiveUp;
    }
    bool single = false;
    int clearing = 0;
    for (;;) {
        const Exchange x = plan(settings, function, reg, data, deviceName, single);
        if (x.byTime && function == ModbusFrame::ReadHolding && ledger_.blockReads(station) && clearing < 2) {
            if (const RequestLedger::Range way = ledger_.clearingRead(station); way.count > 0) {
                ++clearing;
                const Exchange c = plan(settings, function, way.first, 0, deviceName, false, way);
                const Outcome o = exchange(settings, c);
                if (o.verdict.exception)
                    ledger_.blockWrong(station);
                // Answered, the way is clear; where the station turned out to mishandle block reads,
                // the request goes by time.
                if (o.verdict.state == ReplyVerdict::Valid || (Port_Open && !ledger_.blockReads(station)))
                    continue;
                return finish(c, o, retries);
            }
        }
        const Outcome o = exchange(settings, x);
        if (o.verdict.exception && x.range.count > 1 && !single) {
            ledger_.blockWrong(station);
            single = true;
            continue;
        }
        if (o.verdict.state == ReplyVerdict::Valid)
            valueAt_ = o.verdict.valueAt + 2 * (reg - x.range.first);
        return finish(x, o, retries);
    }
}

// How an attempt ends: with the reply, or with its failure told as the retries say.
ModbusMaster::ReplyCheck ModbusMaster::finish(const Exchange& x, const Outcome& o, int retries)
{
    const ReplyVerdict& v = o.verdict;
    refused_ = v.exception;
    unheard_ = v.state != ReplyVerdict::Valid && !o.heardAny;
    if (v.state == ReplyVerdict::Valid)
        return ReplyCheck::Valid;
    qCDebug(lcLink).noquote() << "failed:" << v.message;
    if (v.causeKind == CommErrorReporter::PortUnavailable && !Port_Open)
        return ReplyCheck::GiveUp; // already told
    return judge(x.expected, v, retries);
}

LinkResult ModbusMaster::request(const CommSettings& settings, uint8_t function, uint16_t reg, uint16_t data,
                                 const QString& deviceName, int retries)
{
    Failure_Count = 0;
    refused_ = false;
    unheard_ = false;
    window_ = ReplyWindow(settings);
    ledger_.replyWindowNs = nanos(window_);
    struct Requesting
    {
        bool& flag;
        const bool before = flag;
        ~Requesting() { flag = before; }
    } requesting{requesting_};
    requesting_ = true;
    for (;;) {
        if (!Port_Open || settings.Medium != 0)
            return LinkResult::Failed;
        switch (attempt(settings, function, reg, data, deviceName, retries)) {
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
    const LinkResult result = request(settings, ModbusFrame::ReadHolding, reg, 0, deviceName, retries);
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
    return request(settings, ModbusFrame::WriteSingle, reg, value, deviceName, retries);
}
