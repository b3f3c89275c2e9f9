// Feeds arbitrary received bytes to the reply check, for reads and writes, with and without echo
// suppression, with the window open and closed, as they came and with the noise ahead passed over;
// to the search for whole frames; and to the walk over a station's frames that the master makes
// while it awaits a reply, each frame booked against the requests the station owes.
#include "drivelink/ModbusFrame.h"
#include "drivelink/ReplyCheck.h"
#include "drivelink/RequestLedger.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const uint8_t mode = data[0];
    const auto reg = static_cast<uint16_t>((data[1] << 8) | data[2]);
    const uint8_t station = data[3];
    const QByteArray received(reinterpret_cast<const char*>(data + 4), static_cast<qsizetype>(size - 4));

    ReplyExpectation x;
    const bool write = mode & 1;
    x.station = station;
    x.function = write ? ModbusFrame::WriteSingle : ModbusFrame::ReadHolding;
    x.count = write ? 1 : 2;
    x.reg = reg;
    x.data = write ? static_cast<uint16_t>(reg ^ 0x5A5A) : 0;
    x.request = write ? ModbusFrame::Write(station, reg, x.data) : ModbusFrame::Read(station, reg);
    x.echoBytes = (mode & 2) ? ModbusFrame::RequestLength : 0;
    x.deviceName = QStringLiteral("Drive");

    // What is left once the noise ahead of a reply is passed over begins where the station's frame
    // could begin, or is empty.
    const qsizetype skip = NoiseBeforeReply(x, received);
    if (skip < 0 || skip > received.size())
        __builtin_trap();
    const QByteArray behindNoise = received.mid(skip);
    if (!behindNoise.isEmpty() && static_cast<uint8_t>(behindNoise.at(0)) != station)
        __builtin_trap();

    for (const QByteArray& bytes : {received, behindNoise}) {
        for (bool closed : {false, true}) {
            const ReplyVerdict v = CheckReplyBytes(x, bytes, closed);
            if (closed && v.state == ReplyVerdict::Incomplete)
                __builtin_trap(); // a closed window always ends in a verdict
            if (v.state == ReplyVerdict::Valid) {
                // The value lies inside what was received.
                if (v.valueAt < 0 || v.valueAt + 1 >= bytes.size())
                    __builtin_trap();
            }
        }
    }
    // Every frame found lies inside the bytes, begins with the station and passes its check; without
    // one, what may still begin a frame is inside the bytes too.
    for (int most : {0, 4, 34, 250}) {
        QByteArray rest = received;
        for (;;) {
            const ModbusFrame::Frame f = ModbusFrame::FirstFrame(rest, station, most);
            if (f.at < 0 || f.at > rest.size())
                __builtin_trap();
            if (f.kind == ModbusFrame::Frame::None)
                break;
            if (f.length < ModbusFrame::ExceptionLength || f.at + f.length > rest.size() ||
                static_cast<uint8_t>(rest.at(f.at)) != station ||
                !ModbusFrame::HasValidCrc(rest.mid(f.at), static_cast<int>(f.length)) || f.dataBytes > most)
                __builtin_trap();
            rest.remove(0, f.at + f.length);
        }
    }
    // The walk: every piece lies inside the bytes, and the walk ends; the ledger books each frame.
    for (const bool closed : {false, true}) {
        RequestLedger ledger;
        ledger.readable(station, reg, 3);
        const QByteArray asked = ModbusFrame::Read(station, reg, static_cast<uint16_t>(1 + mode % 3));
        ledger.sent(station, ModbusFrame::Read(station, reg, 2), 0, 1000);
        ledger.sent(station, asked, 1, 1000);
        qsizetype pos = 0;
        qint64 ns = 2;
        while (pos < received.size()) {
            const ModbusFrame::Head head =
                ModbusFrame::HeadOf(received.mid(pos), station, RequestLedger::MostDataBytes, closed, closed);
            if (head.kind == ModbusFrame::Head::Partial) {
                if (closed)
                    __builtin_trap(); // nothing is awaited any more: every byte is judged
                break;
            }
            if (head.length <= 0 || pos + head.length > received.size())
                __builtin_trap();
            if (head.kind != ModbusFrame::Head::Noise) {
                const RequestLedger::Frame f = RequestLedger::frameOf(head, received.mid(pos, head.length));
                if (ledger.heard(station, f, asked, ns++) == RequestLedger::Answer::Current && !f.damaged &&
                    f.kind == RequestLedger::Frame::ReadReply)
                    ledger.took(station, f.bytes, asked);
            }
            pos += head.length;
        }
        if (ledger.owed(station) > 2)
            __builtin_trap();
        (void)ledger.readFor(station, reg);
        (void)ledger.clearingRead(station);
    }
    (void)ExchangeLogReply(received.left(ReplyCapacity + 1));
    return 0;
}
