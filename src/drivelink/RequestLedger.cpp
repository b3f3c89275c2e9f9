#include "drivelink/RequestLedger.h"

#include "datamodel/ValueText.h"
#include "drivelink/ModbusFrame.h"

#include <algorithm>
#include <optional>

namespace {

// The most copies of one request kept as unanswered: older ones are answered by the same reply.
constexpr size_t MostCopies = 16;
// The most frames remembered per station: a few seconds' worth on the fastest line.
constexpr size_t MostHeard = 4096;

uint8_t byteAt(const QByteArray& bytes, int i)
{
    return static_cast<uint8_t>(bytes.at(i));
}

// The value of the i-th register a read reply carries, if the reply is long enough to hold it.
std::optional<uint16_t> valueIn(const QByteArray& reply, int i)
{
    if (4 + 2 * i >= reply.size())
        return std::nullopt;
    return static_cast<uint16_t>((byteAt(reply, 3 + 2 * i) << 8) | byteAt(reply, 4 + 2 * i));
}

} // namespace

RequestLedger::Frame RequestLedger::frameOf(const ModbusFrame::Head& head, const QByteArray& bytes)
{
    Frame f;
    f.kind = head.frame == ModbusFrame::Frame::Exception    ? Frame::Exception
             : head.frame == ModbusFrame::Frame::WriteReply ? Frame::WriteReply
                                                            : Frame::ReadReply;
    f.count = head.dataBytes / 2;
    f.damaged = head.kind == ModbusFrame::Head::Damaged;
    f.bytes = bytes;
    f.function = head.function & 0x7F;
    return f;
}

const RequestLedger::Station* RequestLedger::find(uint8_t station) const
{
    const auto it = stations_.find(station);
    return it == stations_.end() ? nullptr : &it->second;
}

int RequestLedger::countOf(const QByteArray& frame)
{
    if (frame.size() < ModbusFrame::RequestLength || byteAt(frame, 1) != ModbusFrame::ReadHolding)
        return 0;
    return (byteAt(frame, 4) << 8) | byteAt(frame, 5);
}

RequestLedger::Range RequestLedger::rangeOf(const QByteArray& frame)
{
    return {static_cast<uint16_t>((byteAt(frame, 2) << 8) | byteAt(frame, 3)), countOf(frame)};
}

void RequestLedger::readable(uint8_t station, uint16_t first, int count)
{
    Station& s = stations_[station];
    for (int i = 0; i < count && first + i <= 0xFFFF; ++i)
        s.readable.insert(static_cast<uint16_t>(first + i));
}

void RequestLedger::took(uint8_t station, const QByteArray& reply, const QByteArray& request)
{
    Station& s = stations_[station];
    const Range r = rangeOf(request);
    for (int i = 0; i < r.count; ++i) {
        const std::optional<uint16_t> value = valueIn(reply, i);
        if (!value)
            break;
        const auto reg = static_cast<uint16_t>(r.first + i);
        s.readable.insert(reg);
        s.values[reg] = *value;
    }
}

void RequestLedger::wrote(uint8_t station, uint16_t reg, uint16_t value)
{
    stations_[station].values[reg] = value;
}

// Every register the read asks for gave a value when last read, and the reply carries another one.
bool RequestLedger::differsFromLast(const Station& s, const QByteArray& request, const QByteArray& reply)
{
    const Range r = rangeOf(request);
    bool differs = false;
    for (int i = 0; i < r.count; ++i) {
        const auto it = s.values.find(static_cast<uint16_t>(r.first + i));
        const std::optional<uint16_t> value = valueIn(reply, i);
        if (it == s.values.end() || !value)
            return false;
        differs = differs || it->second != *value;
    }
    return differs;
}

void RequestLedger::portOpened()
{
    for (auto& [station, s] : stations_) {
        s.strikes = 0;
        s.lastStrike = Strike::None;
        s.blockSilent = false;
        s.distrusted = false;
        s.heard.clear();
    }
}

// A count is taken while a request for other registers that asked for it is unanswered, and while
// it is the count of the station's last reply (a copy of that could come into the next window).
bool RequestLedger::taken(const Station& s, const QByteArray& frame) const
{
    const int count = countOf(frame);
    if (count == s.lastCount)
        return true;
    for (const Owed& o : s.owed)
        if (o.count == count && o.frame != frame)
            return true;
    return false;
}

RequestLedger::Range RequestLedger::readFor(uint8_t station, uint16_t reg, int mostCount) const
{
    const Station* s = find(station);
    if (!s)
        return {reg, 1};
    // The readable neighbours on either side, as far as one read reaches.
    const int most = mostCount > 0 ? std::min(mostCount, MostRegisters) : MostRegisters;
    int lo = reg;
    int hi = reg;
    if (!s->distrusted) {
        while (lo > 0 && reg - lo + 1 < most && s->readable.count(static_cast<uint16_t>(lo - 1)))
            --lo;
        while (hi < 0xFFFF && hi - lo + 1 < most && s->readable.count(static_cast<uint16_t>(hi + 1)))
            ++hi;
    }
    for (int count = 1; count <= hi - lo + 1; ++count)
        for (int first = std::max(lo, reg - count + 1); first <= std::min<int>(reg, hi - count + 1); ++first)
            if (!taken(*s, ModbusFrame::Read(station, static_cast<uint16_t>(first),
                                             static_cast<uint16_t>(count))))
                return {static_cast<uint16_t>(first), count};
    return {};
}

// The longest run of readable registers, as far as one read reaches.
RequestLedger::Range RequestLedger::block(const Station& s) const
{
    Range best;
    int first = -1;
    int previous = -2;
    for (const uint16_t reg : s.readable) {
        if (reg != previous + 1 || reg - first + 1 > MostRegisters)
            first = reg;
        previous = reg;
        if (reg - first + 1 > best.count)
            best = {static_cast<uint16_t>(first), reg - first + 1};
    }
    return best;
}

bool RequestLedger::blockReads(uint8_t station) const
{
    const Station* s = find(station);
    return s && !s->distrusted && block(*s).count >= 2;
}

QString RequestLedger::whyNoBlock(uint8_t station) const
{
    const Station* s = find(station);
    if (s && s->distrusted)
        return QStringLiteral("it mishandles reads of several registers");
    if (!s || block(*s).count < 2)
        return QStringLiteral("no two registers side by side have answered");
    return {};
}

RequestLedger::Range RequestLedger::clearingRead(uint8_t station) const
{
    const Station* s = find(station);
    if (!s || s->distrusted)
        return {};
    const Range b = block(*s);
    for (int count = 2; count <= b.count; ++count)
        if (!taken(*s, ModbusFrame::Read(station, b.first, static_cast<uint16_t>(count))))
            return {b.first, count};
    return {};
}

void RequestLedger::sent(uint8_t station, const QByteArray& frame, qint64 ns, qint64 reachNs)
{
    Station& s = stations_[station];
    const Copy copy{seq_++, ns, reachNs};
    for (Owed& o : s.owed)
        if (o.frame == frame) {
            o.copies.push_back(copy);
            if (o.copies.size() > MostCopies)
                o.copies.pop_front();
            return;
        }
    s.owed.push_back({frame, countOf(frame), {copy}});
}

// The unanswered request a frame can answer: a read of as many registers as it carries, or the
// write it echoes; of several, the one whose first copy went out first.
RequestLedger::Owed* RequestLedger::owedFor(Station& s, const Frame& f)
{
    Owed* found = nullptr;
    for (Owed& o : s.owed) {
        const bool fits = f.kind == Frame::ReadReply    ? o.count == f.count && o.count > 0
                          : f.kind == Frame::WriteReply ? !f.damaged && o.frame == f.bytes
                                                        : false;
        if (fits && (!found || o.copies.front().seq < found->copies.front().seq))
            found = &o;
    }
    return found;
}

// The reply answers one copy of the request, at the earliest the first: every copy of any request
// sent before that one has been answered or forgotten. A reply whose bytes were heard before may be
// a repeat of that one, and shows nothing of what came since: it settles nothing else.
void RequestLedger::pay(Station& s, Owed& entry, bool settles)
{
    const quint64 seq = entry.copies.front().seq;
    entry.copies.pop_front();
    if (settles)
        for (Owed& o : s.owed)
            while (!o.copies.empty() && o.copies.front().seq < seq)
                o.copies.pop_front();
    std::erase_if(s.owed, [](const Owed& o) { return o.copies.empty(); });
}

void RequestLedger::remember(Station& s, const Frame& f, const QByteArray& answered, qint64 ns)
{
    s.lastFrameNs = ns;
    if (f.kind == Frame::ReadReply)
        s.lastCount = f.count;
    if (f.damaged)
        return;
    while (!s.heard.empty() && (ns - s.heard.front().ns > MemoryNs || s.heard.size() >= MostHeard))
        s.heard.pop_front();
    s.heard.push_back({f.bytes, ns, answered});
}

RequestLedger::Answer RequestLedger::heard(uint8_t station, const Frame& f, const QByteArray& current,
                                           qint64 ns)
{
    Station& s = stations_[station];
    // A refusal names no count: the request awaited is taken for refused, and nothing is paid, since
    // it may have answered an earlier one.
    if (f.kind == Frame::Exception)
        return !current.isEmpty() && byteAt(current, 1) == f.function ? Answer::Current : Answer::Unknown;
    const bool forCurrent =
        !current.isEmpty() &&
        (f.kind == Frame::ReadReply
             ? byteAt(current, 1) == ModbusFrame::ReadHolding && countOf(current) == f.count
             : byteAt(current, 1) == ModbusFrame::WriteSingle && (f.damaged || f.bytes == current));
    Owed* entry = owedFor(s, f);
    const QByteArray answers = forCurrent ? current : entry ? entry->frame : QByteArray();
    // The same bytes as a frame heard lately for other registers: a repeat of it, or a copy. As the
    // reply awaited it is doubted only where its registers gave other values when last read (equal
    // values in other registers are common); otherwise it pays nothing.
    bool heardBefore = false;
    bool elsewhere = false;
    if (!f.damaged)
        for (const Heard& h : s.heard)
            if (h.bytes == f.bytes) {
                heardBefore = true;
                elsewhere = elsewhere || h.answered != answers;
            }
    // The same doubt about the same request twice in a row is a value that really changed.
    const bool doubtedBefore = forCurrent && s.doubt == current + f.bytes;
    if (elsewhere && !doubtedBefore && (!forCurrent || differsFromLast(s, current, f.bytes))) {
        if (forCurrent)
            s.doubt = current + f.bytes;
        remember(s, f, QByteArray(), ns);
        return forCurrent ? Answer::Doubtful : Answer::Repeat;
    }
    if (forCurrent && s.doubt.startsWith(current))
        s.doubt.clear();
    if (entry && (forCurrent ? entry->frame == current : true)) {
        if (entry->count > 1 && !f.damaged) {
            const qint64 began = std::max(entry->copies.front().sentNs, s.lastFrameNs);
            if (ns - began > replyWindowNs) {
                s.blockSilent = false;
                strike(s, Strike::Late);
            } else {
                s.strikes = 0;
                s.lastStrike = Strike::None;
                s.blockSilent = false;
            }
        }
        pay(s, *entry, !heardBefore);
    } else if (entry && forCurrent)
        entry = nullptr; // a read of the same count for other registers: never sent while this one waits
    remember(s, f, answers, ns);
    if (forCurrent)
        return Answer::Current;
    return entry ? Answer::Earlier : Answer::Unknown;
}

bool RequestLedger::heardElsewhere(uint8_t station, const QByteArray& frame, const QByteArray& current) const
{
    const Station* s = find(station);
    return s && std::any_of(s->heard.begin(), s->heard.end(),
                            [&](const Heard& h) { return h.bytes == frame && h.answered != current; });
}

bool RequestLedger::repeatsLast(uint8_t station, const QByteArray& frame, const QByteArray& current) const
{
    const Station* s = find(station);
    return s && !s->heard.empty() && s->heard.back().bytes == frame && s->heard.back().answered != current;
}

void RequestLedger::silentWindow(uint8_t station)
{
    stations_[station].lastCount = 0;
}

void RequestLedger::strike(Station& s, Strike kind)
{
    const bool again = s.lastStrike == kind;
    s.lastStrike = kind;
    if (++s.strikes >= 3 || again)
        s.distrusted = true;
}

void RequestLedger::blockWrong(uint8_t station)
{
    Station& s = stations_[station];
    s.blockSilent = false;
    strike(s, Strike::Wrong);
}

void RequestLedger::blockUnanswered(uint8_t station)
{
    // Already counted against once, a station that now leaves a block read unanswered is not merely
    // silent: it has answered a read of one register since its last block read answered in time.
    // Right behind a block read answered late it is busy with that reply, which says nothing new.
    Station& s = stations_[station];
    if (s.lastStrike == Strike::Late)
        return;
    if (s.strikes > 0)
        strike(s, Strike::Unanswered);
    else
        s.blockSilent = true;
}

void RequestLedger::singleAnswered(uint8_t station)
{
    Station& s = stations_[station];
    if (s.blockSilent) {
        s.blockSilent = false;
        strike(s, Strike::Unanswered);
    }
}

size_t RequestLedger::owed(uint8_t station) const
{
    const Station* s = find(station);
    size_t n = 0;
    if (s)
        for (const Owed& o : s->owed)
            n += o.copies.size();
    return n;
}

qint64 RequestLedger::latestReachNs(uint8_t station) const
{
    const Station* s = find(station);
    qint64 latest = 0;
    if (s)
        for (const Owed& o : s->owed)
            for (const Copy& c : o.copies)
                latest = std::max(latest, c.reachNs);
    return latest;
}

void RequestLedger::payEarliest(uint8_t station)
{
    Station& s = stations_[station];
    Owed* earliest = nullptr;
    for (Owed& o : s.owed)
        if (!earliest || o.copies.front().seq < earliest->copies.front().seq)
            earliest = &o;
    if (earliest)
        pay(s, *earliest, true);
}

void RequestLedger::expire(uint8_t station, qint64 nowNs)
{
    Station& s = stations_[station];
    for (Owed& o : s.owed)
        std::erase_if(o.copies, [nowNs](const Copy& c) { return c.reachNs <= nowNs; });
    std::erase_if(s.owed, [](const Owed& o) { return o.copies.empty(); });
}

void RequestLedger::settleAll(uint8_t station)
{
    stations_[station].owed.clear();
}
