#pragma once

#include "drivelink/ModbusFrame.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <vector>

// A read reply names no register, only how many it carries. The ledger keeps, for each station, the
// registers it has answered reads of and the requests whose replies have not been heard, and chooses
// for every read a number of registers that no reply still to come can carry and that the station's
// last reply did not carry: a reply is then known by its count alone, however late or copied it
// comes. A repeat of a reply (a repeater on the line), or a copy, carries the same bytes as a reply
// heard before for other registers: it pays nothing, and as the reply awaited it is doubted where
// those registers gave other values when last read. A reply of another count answers an earlier request; the
// station answers in order, so every request sent before that one has been answered or forgotten.
//
// A read may be sent again as it was while its first copy is unanswered: a reply to either carries
// the same registers.
//
// Bookkeeping only; the master sends the frames and hands over what it hears.
class RequestLedger
{
public:
    // The most registers one read asks for, so that its reply stays short on the wire.
    static constexpr int MostRegisters = 16;
    // The most data bytes a reply is looked at for: one register more than the most asked for, so
    // that a reply with one register too many is still seen as a frame.
    static constexpr int MostDataBytes = 2 * (MostRegisters + 1);
    // How long a frame heard is remembered, to know a repeat of it.
    static constexpr qint64 MemoryNs = 5'000'000'000;

    // Registers first..first+count-1.
    struct Range
    {
        uint16_t first = 0;
        int count = 0; // 0: no such read
        bool operator==(const Range&) const = default;
    };

    // A whole frame from the station, as the master found it among the bytes it heard.
    struct Frame
    {
        enum Kind
        {
            ReadReply,
            WriteReply,
            Exception
        };
        Kind kind = ReadReply;
        int count = 0;           // registers a read reply carries
        bool damaged = false;    // its CRC fails; its length and count are as its bytes give them
        QByteArray bytes;        // the whole frame
        uint8_t function = 0x03; // the function it answers
    };

    // A frame the master found among the bytes it heard (its head, and its bytes).
    static Frame frameOf(const ModbusFrame::Head& head, const QByteArray& bytes);

    // What a frame answers.
    enum class Answer
    {
        Current,  // the request whose reply is awaited
        Earlier,  // an unanswered request sent before it
        Repeat,   // nothing: a copy of a frame heard before
        Unknown,  // nothing the ledger knows of
        Doubtful, // of the awaited request's count, but a copy of a frame heard for other registers
                  // with values its own registers did not give: not its answer while another may
                  // come (the same reply doubted for the same request twice in a row is taken)
    };

    // The read of `first`..`first + count - 1` was answered: they are readable.
    void readable(uint8_t station, uint16_t first, int count);
    // The reply to a read was taken: its registers are readable, and their values are kept.
    void took(uint8_t station, const QByteArray& reply, const QByteArray& request);
    // A write of the register was confirmed: it holds that value now.
    void wrote(uint8_t station, uint16_t reg, uint16_t value);
    // The port was opened again: block reads get another chance, and the frames heard are forgotten.
    // The requests still unanswered stay so: a reply to them may still come.
    void portOpened();

    // The read for `reg`: it alone or with readable neighbours, the fewest registers that are free
    // (see above), at most `mostCount` of them (0: as many as one read asks for); count 0 when no
    // count is free.
    Range readFor(uint8_t station, uint16_t reg, int mostCount = 0) const;
    // A read of the station's block whose reply shows every request before it answered or
    // forgotten, so that a count is free for the read after it; count 0 when there is none.
    Range clearingRead(uint8_t station) const;
    // Reads of several registers are in use with the station: it has answered two side by side and
    // has not shown that it mishandles them.
    bool blockReads(uint8_t station) const;
    // Why the station's reads are not told apart by their count (empty while they are).
    QString whyNoBlock(uint8_t station) const;

    // A request went out; its reply can come until reachNs as far as waiting by time goes.
    void sent(uint8_t station, const QByteArray& frame, qint64 ns, qint64 reachNs);
    // A whole frame heard from the station while `current` awaits its reply (empty when nothing
    // does). A frame that answers a request pays it; the ones sent before are settled.
    Answer heard(uint8_t station, const Frame& frame, const QByteArray& current, qint64 ns);
    // The frame carries the same bytes as one heard from the station lately for other registers
    // than `current`: a repeat of that one would look so.
    bool heardElsewhere(uint8_t station, const QByteArray& frame, const QByteArray& current) const;
    // The frame is the same as the last one heard from the station, which answered a request for
    // other registers than `current`: a copy of it would look so.
    bool repeatsLast(uint8_t station, const QByteArray& frame, const QByteArray& current) const;
    // A request's window closed with nothing heard at all: whatever the station sent last is not
    // copied into the next request's window, so its count is free again.
    void silentWindow(uint8_t station);

    // How a read of several registers went: refused or answered with another count; or unanswered
    // with nothing heard. A wrong answer counts against block reads, and so does a read of one
    // register answered after a block read that went unanswered (or, once counted against, a block
    // read unanswered), and a block read answered more than `replyWindowNs` after the station could
    // have begun it (it was sent, or its reply before ended). Two in a row of one kind (wrong,
    // unanswered, late), or three of any kinds, and they are no longer used until the port is opened
    // again: a station that mishandles block reads does it the same way each time, while a line's
    // random faults seldom hit three block reads in a row. A block read answered in time ends the row.
    qint64 replyWindowNs = 250'000'000;
    void blockWrong(uint8_t station);
    void blockUnanswered(uint8_t station);
    void singleAnswered(uint8_t station);

    // Where the station's replies are waited out by time: the requests still owed, the latest time
    // one of their replies can come, paying the earliest one for any frame heard, forgetting those
    // whose reach has passed, and settling all of them once a reply proved the station in step.
    size_t owed(uint8_t station) const;
    qint64 latestReachNs(uint8_t station) const;
    void payEarliest(uint8_t station);
    void expire(uint8_t station, qint64 nowNs);
    void settleAll(uint8_t station);

private:
    struct Copy
    {
        quint64 seq;
        qint64 sentNs;
        qint64 reachNs;
    };
    // An unanswered request and the copies of it sent, oldest first.
    struct Owed
    {
        QByteArray frame;
        int count = 0; // of a read; 0 for a write
        std::deque<Copy> copies;
    };
    struct Heard
    {
        QByteArray bytes;
        qint64 ns;
        QByteArray answered; // the request it answered, when known
    };
    // How a station mishandled a block read.
    enum class Strike
    {
        None,
        Wrong,
        Unanswered,
        Late
    };
    struct Station
    {
        std::set<uint16_t> readable;
        std::vector<Owed> owed;
        std::deque<Heard> heard;
        int lastCount = 0;      // of the last read reply heard; 0 once a window passed in silence
        qint64 lastFrameNs = 0; // when the last frame from it was heard
        std::map<uint16_t, uint16_t> values; // each register's value when last read or written
        QByteArray doubt;                    // the request and reply last doubted
        int strikes = 0;
        Strike lastStrike = Strike::None;
        bool blockSilent = false; // a block read went unanswered with nothing heard
        bool distrusted = false;
    };

    static int countOf(const QByteArray& frame);
    static Range rangeOf(const QByteArray& frame);
    static bool differsFromLast(const Station& s, const QByteArray& request, const QByteArray& reply);
    bool taken(const Station& s, const QByteArray& frame) const;
    Range block(const Station& s) const;
    Owed* owedFor(Station& s, const Frame& f);
    static void pay(Station& s, Owed& entry, bool settles);
    void remember(Station& s, const Frame& f, const QByteArray& answered, qint64 ns);
    static void strike(Station& s, Strike kind);
    const Station* find(uint8_t station) const;

    std::map<uint8_t, Station> stations_;
    quint64 seq_ = 0;
};
