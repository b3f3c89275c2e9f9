#pragma once

#include <QByteArray>
#include <cstdint>
#include <deque>
#include <map>
#include <set>

// A read reply names no register, only its byte count. After a failed exchange the master finds
// its place with a station again by reading several registers at once, from a block of registers
// the station has answered reads of one after another: the reply to a read of N registers carries
// 2N bytes, which no single-register reply does. A station answers in the order it was asked, so
// a reply to an identifying read sent after the caller's last request shows that every request
// before it has been answered or forgotten by the drive.
//
// Bookkeeping only; the master sends the frames and hands over what it receives.
class IdentifyingReads
{
public:
    // The most registers one identifying read asks for: its reply stays short on the wire.
    static constexpr int MostRegisters = 16;
    // The most identifying reads kept as unanswered for one station.
    static constexpr size_t MostUnanswered = 64;

    // A read of `reg` from the station was taken.
    void readable(uint8_t station, uint16_t reg);
    // The station refused a read of its block: no block is known until reads show one again.
    void forgetBlock(uint8_t station);
    // A request that is not an identifying read goes to the station.
    void requestSent(uint8_t station);
    // The station counts as in step by other means: nothing it may still owe is remembered.
    void clear(uint8_t station);

    // The next identifying read for the station, counted as unanswered from now on. Empty when no
    // block of two registers is known or too many are unanswered.
    QByteArray next(uint8_t station);
    // How many identifying reads to the station are still unanswered.
    size_t unanswered(uint8_t station) const;
    // The block the station's identifying reads are taken from: first register and length.
    std::pair<uint16_t, int> block(uint8_t station) const;

    enum class Found
    {
        Nothing,
        Refused, // an exception reply from the station: its block may not be readable at once
        InStep,  // a reply to the latest identifying read, sent after the caller's last request
    };
    // Looks through the bytes received since identifying reads went out, in order, and removes those
    // it has judged. Replies to earlier identifying reads are dropped; the bytes of a frame not yet
    // complete stay. `thrownAway` counts the bytes removed that were not the reply found.
    Found scan(uint8_t station, QByteArray& received, qsizetype& thrownAway);

private:
    struct Unanswered
    {
        int count;                  // registers it asked for
        bool beforeRequest = false; // sent before the caller's last request
    };
    struct Station
    {
        std::set<uint16_t> readable;
        uint16_t first = 0;
        int length = 0;
        std::deque<Unanswered> unanswered; // in the order sent
        int lastCount = 1;
    };
    int chooseCount(const Station& s) const;
    // A reply to a read of `count` registers: the first unanswered read of that count and every
    // read before it are over. True when that read was the latest, sent after the caller's last
    // request.
    static bool answered(Station& s, int count);

    std::map<uint8_t, Station> stations_;
};
