#include "drivelink/IdentifyingReads.h"

#include "datamodel/ValueText.h"
#include "drivelink/ModbusFrame.h"

#include <algorithm>

const IdentifyingReads::Station* IdentifyingReads::find(uint8_t station) const
{
    const auto it = stations_.find(station);
    return it == stations_.end() ? nullptr : &it->second;
}

void IdentifyingReads::readable(uint8_t station, uint16_t reg)
{
    Station& s = stations_[station];
    s.readable.insert(reg);
    // The run of readable registers this one belongs to, as far as an identifying read reaches.
    int first = reg;
    while (first > 0 && reg - first + 1 < MostRegisters && s.readable.count(static_cast<uint16_t>(first - 1)))
        --first;
    int last = reg;
    while (last < 0xFFFF && last - first + 1 < MostRegisters &&
           s.readable.count(static_cast<uint16_t>(last + 1)))
        ++last;
    if (last - first + 1 > s.length) {
        s.first = static_cast<uint16_t>(first);
        s.length = last - first + 1;
    }
}

void IdentifyingReads::distrust(uint8_t station, Distrust why)
{
    stations_[station].distrust = why;
}

bool IdentifyingReads::strike(uint8_t station, Distrust why)
{
    Station& s = stations_[station];
    if (++s.strikes >= 2)
        s.distrust = why;
    return s.distrust != Distrust::None;
}

void IdentifyingReads::portOpened()
{
    for (auto& [station, s] : stations_) {
        s.distrust = Distrust::None;
        s.strikes = 0;
        s.latencyNs = 0;
    }
}

void IdentifyingReads::requestSent(uint8_t station)
{
    const auto it = stations_.find(station);
    if (it == stations_.end())
        return;
    for (Unanswered& u : it->second.unanswered)
        u.beforeRequest = true;
}

void IdentifyingReads::sentLater(Station& s, qint64 ns)
{
    for (Unanswered& u : s.unanswered)
        if (u.laterSentNs == 0)
            u.laterSentNs = ns;
}

void IdentifyingReads::passed(uint8_t station)
{
    const auto it = stations_.find(station);
    if (it != stations_.end())
        it->second.unanswered.clear();
}

qint64 IdentifyingReads::latencyNs(uint8_t station) const
{
    const Station* s = find(station);
    return s ? s->latencyNs : 0;
}

// The counts an identifying read may ask for. A reply one register short or long must answer no
// read that may be unanswered at the same time, so the counts differ by two at least; and a read
// of two registers answered one short looks like any single-register reply, so two is used only
// where the block holds no more.
std::vector<int> IdentifyingReads::counts(const Station& s)
{
    const int most = std::min(s.length, MostRegisters);
    if (most < 2)
        return {};
    if (most == 2)
        return {2};
    std::vector<int> c;
    for (int count = 3 + (most - 3) % 2; count <= most; count += 2)
        c.push_back(count);
    return c;
}

// A count no unanswered read has, so that its reply can answer only this read: the smallest, since
// the reply's length is what a failure costs on the wire, but not the count sent last while another
// is free, so that a second copy of the reply to it answers nothing. When every count has one, the
// count whose first unanswered read is the latest: its reply shows every read up to that one over,
// so that the reads still counted as unanswered dwindle.
int IdentifyingReads::chooseCount(const Station& s)
{
    const auto firstUnanswered = [&](int count) {
        for (size_t i = 0; i < s.unanswered.size(); ++i)
            if (s.unanswered[i].count == count)
                return static_cast<qsizetype>(i);
        return qsizetype{-1};
    };
    int free = 0;
    int latest = 0;
    qsizetype latestAt = -1;
    for (const int count : counts(s)) {
        const qsizetype at = firstUnanswered(count);
        if (at < 0 && count != s.lastCount)
            return count;
        if (at < 0)
            free = count;
        else if (at > latestAt) {
            latest = count;
            latestAt = at;
        }
    }
    return free != 0 ? free : latest;
}

QString IdentifyingReads::whyNone(uint8_t station) const
{
    const Station* s = find(station);
    if (!s || s->length < 2)
        return QStringLiteral("no block of registers is known to identify its replies");
    switch (s->distrust) {
    case Distrust::Refused:
        return QStringLiteral("it refused a read of registers ") + FormatHexWord(s->first) +
               QStringLiteral("..") + FormatHexWord(static_cast<uint16_t>(s->first + s->length - 1));
    case Distrust::Unmatched:
        return QStringLiteral("it answered a read of several registers with another number of them");
    case Distrust::Unanswered:
        return QStringLiteral("it answers reads of one register but not of several");
    case Distrust::None:
        break;
    }
    if (s->unanswered.size() >= MostUnanswered)
        return QStringLiteral("too many identifying reads are unanswered");
    return {};
}

size_t IdentifyingReads::unanswered(uint8_t station) const
{
    const Station* s = find(station);
    return s ? s->unanswered.size() : 0;
}

bool IdentifyingReads::owes(uint8_t station, int count) const
{
    const Station* s = find(station);
    return s && std::any_of(s->unanswered.begin(), s->unanswered.end(),
                            [count](const Unanswered& u) { return u.count == count; });
}

qint64 IdentifyingReads::latestSentNs(uint8_t station) const
{
    const Station* s = find(station);
    return s && !s->unanswered.empty() ? s->unanswered.back().sentNs : 0;
}

QByteArray IdentifyingReads::next(uint8_t station)
{
    Station& s = stations_[station];
    if (s.distrust != Distrust::None || s.unanswered.size() >= MostUnanswered)
        return {};
    const int count = chooseCount(s);
    if (count == 0)
        return {};
    s.unanswered.push_back({count, 0, false, true, 0});
    s.lastCount = count;
    return ModbusFrame::Read(station, s.first, static_cast<uint16_t>(count));
}

void IdentifyingReads::sent(uint8_t station, qint64 ns)
{
    Station& s = stations_[station];
    sentLater(s, ns);
    if (!s.unanswered.empty() && s.unanswered.back().sentNs == 0)
        s.unanswered.back().sentNs = ns;
}

IdentifyingReads::Booked IdentifyingReads::book(uint8_t station, int count, qint64 heardNs, qint64 promptNs)
{
    Station& s = stations_[station];
    const auto it = std::find_if(s.unanswered.begin(), s.unanswered.end(),
                                 [count](const Unanswered& u) { return u.count == count; });
    if (it == s.unanswered.end())
        return {};
    const Unanswered read = *it;
    s.unanswered.erase(s.unanswered.begin(), it + 1);
    s.strikes = 0;
    heardOther(station);
    // Answered while the station had nothing else to send, and not at once after it was asked
    // again (a drive may hold a reply back until then): how long its block reads take.
    if (read.nothingSinceSent && (read.laterSentNs == 0 || heardNs - read.laterSentNs > promptNs))
        s.latencyNs = heardNs - read.sentNs;
    return {read.beforeRequest ? Booking::BeforeRequest : Booking::AfterRequest, heardNs - read.sentNs};
}

void IdentifyingReads::heardOther(uint8_t station)
{
    const auto it = stations_.find(station);
    if (it == stations_.end())
        return;
    for (Unanswered& u : it->second.unanswered)
        u.nothingSinceSent = false;
}
