#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <vector>

// A read reply names no register, only its byte count. After a failed exchange the master finds
// its place with a station again by reading several registers at once, from a block of registers
// the station has answered reads of one after another: the reply to a read of N registers carries
// 2N bytes, which no single-register reply does. A station answers in the order it was asked, so a
// reply to an identifying read sent after the station's last ordinary request shows that the
// station has passed that request: answered it, or forgotten it.
//
// Replies are booked in order: a reply of N registers answers the first unanswered read of N
// registers or a later one (the ones between may have been lost), so the read it is booked against
// is never later than the one it answers, and every read before that one is over.
//
// Bookkeeping only; the master sends the frames and hands over what it receives.
class IdentifyingReads
{
public:
    // The most registers one identifying read asks for: its reply stays short on the wire.
    static constexpr int MostRegisters = 16;
    // The most identifying reads kept as unanswered for one station.
    static constexpr size_t MostUnanswered = 64;
    // The most data bytes a reply is looked at for: one register more than the most asked for,
    // so that a station answering with one register too many is seen.
    static constexpr int MostDataBytes = 2 * (MostRegisters + 1);

    // Why a station's block reads are no use for finding its place.
    enum class Distrust
    {
        None,
        Refused,    // it answered one with an exception
        Unmatched,  // it answered with a reply no identifying read asked for (too short or too long)
        Unanswered, // it answers ordinary reads but not identifying ones
    };

    // A read of `reg` from the station was taken.
    void readable(uint8_t station, uint16_t reg);
    // Identifying reads are no use with the station until the port is opened again.
    void distrust(uint8_t station, Distrust why);
    // The station answered an identifying read wrongly: the second time in a row without an
    // identifying read answered between, its block reads are of no use. True when they are now.
    bool strike(uint8_t station, Distrust why);
    // The port was opened again: a station's block reads get another chance.
    void portOpened();
    // An ordinary request goes to the station: every identifying read sent so far came before it.
    void requestSent(uint8_t station);
    // The station answered an ordinary request, so it has passed every identifying read before it.
    void passed(uint8_t station);

    // The next identifying read for the station, counted as unanswered from now on. Empty when no
    // block of two registers is known, the station's block reads are distrusted, or too many are
    // unanswered.
    QByteArray next(uint8_t station);
    // A request to the station left at this time: the read just made by next(), or an ordinary one.
    void sent(uint8_t station, qint64 ns);
    // Why the station gets no identifying read (None while it does).
    QString whyNone(uint8_t station) const;
    // How many identifying reads to the station are still unanswered.
    size_t unanswered(uint8_t station) const;
    // An identifying read of `count` registers is unanswered.
    bool owes(uint8_t station, int count) const;
    // When the latest unanswered identifying read was sent (0 with none).
    qint64 latestSentNs(uint8_t station) const;
    // How long the station took to answer an identifying read that it got while it was idle
    // (0 until known).
    qint64 latencyNs(uint8_t station) const;

    enum class Booking
    {
        NoSuchRead,    // no unanswered identifying read asked for that many registers
        BeforeRequest, // it answers a read sent before the station's last ordinary request, or later
        AfterRequest,  // it answers a read sent after the station's last ordinary request
    };
    struct Booked
    {
        Booking booking = Booking::NoSuchRead;
        qint64 tookNs = 0; // since the read it is booked against was sent: at least as long as it took
    };
    // A reply carrying `count` registers, whose last byte came at `heardNs`. A reply that came
    // within `promptNs` of a later request to the station may have been held back until that
    // request: it does not show how long the station takes.
    Booked book(uint8_t station, int count, qint64 heardNs, qint64 promptNs);
    // A frame that answers no identifying read came from the station: the reads still unanswered
    // were not answered at once, so their replies tell nothing of how fast block reads are.
    void heardOther(uint8_t station);

private:
    struct Unanswered
    {
        int count;             // registers it asked for
        qint64 sentNs;         // when it was sent
        bool beforeRequest;    // sent before the station's last ordinary request
        bool nothingSinceSent; // nothing was heard from the station since
        qint64 laterSentNs;    // when the next request went to the station; 0: none yet
    };
    struct Station
    {
        std::set<uint16_t> readable;
        uint16_t first = 0;
        int length = 0;
        std::deque<Unanswered> unanswered; // in the order sent
        int lastCount = 0;
        Distrust distrust = Distrust::None;
        int strikes = 0;
        qint64 latencyNs = 0;
    };
    static std::vector<int> counts(const Station& s);
    static void sentLater(Station& s, qint64 ns);
    static int chooseCount(const Station& s);
    const Station* find(uint8_t station) const;

    std::map<uint8_t, Station> stations_;
};
