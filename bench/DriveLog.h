#pragma once

#include <QString>

// What a simulated drive's log (--log) shows went over the wire: each request it received, and the
// replies that followed it. A request whose reply is not logged yet (the log line comes after the
// reply's last byte) counts with the reply a whole answer to it has, so that a tally taken while a
// reply is on its way and one taken after it count the same exchange alike.
struct WireTally
{
    long requests = 0;
    long reads = 0;             // of them, function 03 requests
    long registersRead = 0;     // registers those reads asked for
    long requestCharacters = 0; // characters of the requests
    long replies = 0;           // frames the drive sent (copies and repeats included)
    long replyCharacters = 0;   // characters of those frames

    WireTally operator-(const WireTally& before) const;

    // The least time these frames take on the wire at a baud rate and character length: every
    // character, and a frame silence after each frame.
    double floorSeconds(int baud, int bits) const;
    // The least time as many requests would take if each were a read of one register (an 8-character
    // request, a 7-character reply and two frame silences).
    double singleRegisterFloorSeconds(int baud, int bits) const;
};

// Reads the tally of a drive's log file as it stands.
WireTally TallyDriveLog(const QString& path);
