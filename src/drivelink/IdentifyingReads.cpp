#include "drivelink/IdentifyingReads.h"

#include "drivelink/ModbusFrame.h"

#include <algorithm>
#include <vector>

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

void IdentifyingReads::forgetBlock(uint8_t station)
{
    Station& s = stations_[station];
    for (int i = 0; i < s.length; ++i)
        s.readable.erase(static_cast<uint16_t>(s.first + i));
    s.length = 0;
}

void IdentifyingReads::requestSent(uint8_t station)
{
    const auto it = stations_.find(station);
    if (it == stations_.end())
        return;
    for (Unanswered& u : it->second.unanswered)
        u.beforeRequest = true;
}

void IdentifyingReads::clear(uint8_t station)
{
    const auto it = stations_.find(station);
    if (it != stations_.end())
        it->second.unanswered.clear();
}

std::pair<uint16_t, int> IdentifyingReads::block(uint8_t station) const
{
    const auto it = stations_.find(station);
    return it == stations_.end() ? std::pair<uint16_t, int>{0, 0}
                                 : std::pair<uint16_t, int>{it->second.first, it->second.length};
}

// A count no unanswered read has, so that its reply can only answer this read, taking the counts in
// turn. When every count has one, the count whose first unanswered read is the latest: its reply
// shows at least every read up to that one over, so that the reads still counted as unanswered
// dwindle with each reply, and a free count follows within a few.
int IdentifyingReads::chooseCount(const Station& s) const
{
    const int most = std::min(s.length, MostRegisters);
    if (most < 2)
        return 0;
    std::vector<qsizetype> firstUnanswered(static_cast<size_t>(most + 1), -1);
    for (qsizetype i = static_cast<qsizetype>(s.unanswered.size()) - 1; i >= 0; --i)
        firstUnanswered[static_cast<size_t>(s.unanswered[static_cast<size_t>(i)].count)] = i;
    int latest = 2;
    for (int i = 1; i < most; ++i) {
        const int count = 2 + (s.lastCount - 2 + i + most - 1) % (most - 1);
        if (firstUnanswered[static_cast<size_t>(count)] < 0)
            return count;
        if (firstUnanswered[static_cast<size_t>(count)] > firstUnanswered[static_cast<size_t>(latest)])
            latest = count;
    }
    return latest;
}

size_t IdentifyingReads::unanswered(uint8_t station) const
{
    const auto it = stations_.find(station);
    return it == stations_.end() ? 0 : it->second.unanswered.size();
}

QByteArray IdentifyingReads::next(uint8_t station)
{
    Station& s = stations_[station];
    if (s.unanswered.size() >= MostUnanswered)
        return {};
    const int count = chooseCount(s);
    if (count == 0)
        return {};
    s.unanswered.push_back({count, false});
    s.lastCount = count;
    return ModbusFrame::Read(station, s.first, static_cast<uint16_t>(count));
}

bool IdentifyingReads::answered(Station& s, int count)
{
    const auto it = std::find_if(s.unanswered.begin(), s.unanswered.end(),
                                 [count](const Unanswered& u) { return u.count == count; });
    if (it == s.unanswered.end())
        return false;
    const bool afterRequest = !it->beforeRequest;
    s.unanswered.erase(s.unanswered.begin(), it + 1);
    // Only the latest identifying read proves that nothing more is owed.
    return afterRequest && s.unanswered.empty();
}

IdentifyingReads::Found IdentifyingReads::scan(uint8_t station, QByteArray& received, qsizetype& thrownAway)
{
    Station& s = stations_[station];
    const auto at = [&](qsizetype i) { return static_cast<uint8_t>(received.at(i)); };
    qsizetype p = 0;
    Found found = Found::Nothing;
    while (p < received.size() && found == Found::Nothing) {
        const qsizetype n = received.size();
        if (at(p) != station) {
            ++p;
            continue;
        }
        // The frame that may begin here: an exception reply, or a read reply of one register or of
        // as many as an identifying read asks for.
        qsizetype length = 0;
        if (p + 1 < n && (at(p + 1) & 0x80) != 0)
            length = ModbusFrame::ExceptionLength;
        else if (p + 2 < n && at(p + 1) == ModbusFrame::ReadHolding && at(p + 2) % 2 == 0 && at(p + 2) >= 2 &&
                 at(p + 2) <= 2 * MostRegisters)
            length = 5 + at(p + 2);
        else if (p + 2 >= n)
            break; // too little to tell yet
        if (length == 0) {
            ++p;
            continue;
        }
        if (p + length > n)
            break; // wait for the rest
        if (!ModbusFrame::HasValidCrc(received.mid(p), static_cast<int>(length))) {
            ++p;
            continue;
        }
        if (length == ModbusFrame::ExceptionLength)
            found = Found::Refused;
        else if (at(p + 2) >= 4 && answered(s, at(p + 2) / 2))
            found = Found::InStep;
        thrownAway += found == Found::Nothing ? p + length : p;
        received.remove(0, p + length);
        p = 0;
    }
    if (found == Found::Nothing) {
        thrownAway += p;
        received.remove(0, p);
    }
    return found;
}
