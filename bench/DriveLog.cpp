/*
 * Counts what a simulated drive's log shows went over the wire, and turns such counts into least
 * wire times. TallyDriveLog parses the log into a WireTally. operator- gives the traffic between
 * two tallies taken before and after a step. The two floor methods turn that difference into
 * seconds through WireTiming's character and silence times.
 */
#include "DriveLog.h"

#include "drivelink/WireTiming.h"

#include <QFile>
#include <QList>

WireTally WireTally::operator-(const WireTally& before) const
{
    WireTally d;
    d.requests = requests - before.requests;
    d.reads = reads - before.reads;
    d.registersRead = registersRead - before.registersRead;
    d.requestCharacters = requestCharacters - before.requestCharacters;
    d.replies = replies - before.replies;
    d.replyCharacters = replyCharacters - before.replyCharacters;
    return d;
}

double WireTally::floorSeconds(int baud, int bits) const
{
    // The silence duration's count is scaled by 1e-6 to seconds, so it is taken as microseconds.
    const double silence = static_cast<double>(WireTiming::FrameSilence(baud, bits).count()) * 1e-6;
    return static_cast<double>(requestCharacters + replyCharacters) *
               WireTiming::CharacterSeconds(baud, bits) +
           static_cast<double>(requests + replies) * silence;
}

double WireTally::singleRegisterFloorSeconds(int baud, int bits) const
{
    // Only the request count matters here; the characters actually sent are ignored.
    return static_cast<double>(requests) * WireTiming::ExchangeFloorSeconds(baud, bits);
}

namespace {

// The reply a whole answer to a request has: a read's 5 characters and 2 a register, a write's echo.
long wholeReplyLength(int function, int value)
{
    // For example, a read (03) of 10 registers owes 5 + 2·10 = 25 characters, and a write (06)
    // owes its 8-character echo. Any other function owes nothing.
    if (function == 0x03)
        return 5 + 2L * value;
    return function == 0x06 ? 8 : 0;
}

} // namespace

WireTally TallyDriveLog(const QString& path)
{
    WireTally t;
    QFile f(path);
    // An unreadable file gives an all-zero tally, the same as an empty log.
    if (!f.open(QIODevice::ReadOnly))
        return t;
    const QByteArray text = f.readAll();
    long owed = 0; // the whole reply of the last request, while no reply to it is logged
    qsizetype from = 0;
    // Whole lines only: the drive may be writing the last one.
    for (qsizetype end = text.indexOf('\n'); end >= 0; from = end + 1, end = text.indexOf('\n', from)) {
        // Fields are split on single spaces. Field 1 is the line's kind; a request carries a hex
        // function in field 2 and a hex value in field 4.
        const QList<QByteArray> fields = text.mid(from, end - from).split(' ');
        if (fields.size() >= 5 && fields[1] == "REQ") {
            const int function = fields[2].toInt(nullptr, 16);
            const int value = fields[4].toInt(nullptr, 16);
            ++t.requests;
            // Every request counts as 8 characters, whatever its function.
            t.requestCharacters += 8;
            if (function == 0x03) {
                ++t.reads;
                t.registersRead += value;
            }
            // owed only ever holds the latest request's whole reply. A later request line replaces
            // it, and a reply line clears it.
            owed = wholeReplyLength(function, value);
        } else if (fields.size() >= 3 && fields[1] == "REP") {
            ++t.replies;
            // A reply line's field 2 is its decimal length in characters.
            t.replyCharacters += fields[2].toLong();
            owed = 0;
        }
    }
    // Only when the log ends after a request with no reply line is the reply counted here. This
    // makes a tally taken mid-exchange equal to one taken after it.
    if (owed > 0) {
        ++t.replies;
        t.replyCharacters += owed;
    }
    return t;
}
