/*
 * Builds Modbus RTU read and write requests with their CRC, and sorts bytes received from one
 * station into frames. FirstFrame scans for the first whole frame of the station's that passes its
 * CRC, and otherwise reports where a frame could still be completing. HeadOf classifies only the
 * start of a buffer as noise, a whole frame, a damaged frame or a partial one, and uses FirstFrame
 * to find whole frames further on. The caller removes the classified length and calls again; the
 * quiet and closed flags decide when a frame that fails or stops short is given up.
 */
#include "drivelink/ModbusFrame.h"

#include <algorithm>

namespace {

// The CRC covers every byte already in the frame and goes on low byte first, which makes the
// six-byte header an eight-byte request.
QByteArray withCrc(QByteArray frame)
{
    const uint16_t crc = ModbusCrc16(frame);
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(crc >> 8));
    return frame;
}

// For a read the word is the register count, for a write the value; both go high byte first.
QByteArray header(uint8_t station, uint8_t function, uint16_t reg, uint16_t word)
{
    QByteArray frame;
    frame.reserve(ModbusFrame::RequestLength);
    frame.append(static_cast<char>(station));
    frame.append(static_cast<char>(function));
    frame.append(static_cast<char>(reg >> 8));
    frame.append(static_cast<char>(reg & 0xFF));
    frame.append(static_cast<char>(word >> 8));
    frame.append(static_cast<char>(word & 0xFF));
    return frame;
}

} // namespace

uint16_t ModbusCrc16(const uint8_t* bytes, int length)
{
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < length; ++i) {
        // Each byte is XORed into the low end, then eight shifts right follow, XORing 0xA001
        // whenever the bit shifted out was 1.
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

uint16_t ModbusCrc16(const QByteArray& bytes)
{
    return ModbusCrc16(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<int>(bytes.size()));
}

namespace ModbusFrame {

QByteArray Read(uint8_t station, uint16_t reg, uint16_t count)
{
    return withCrc(header(station, ReadHolding, reg, count));
}

QByteArray Write(uint8_t station, uint16_t reg, uint16_t value)
{
    return withCrc(header(station, WriteSingle, reg, value));
}

bool HasValidCrc(const QByteArray& bytes, int length)
{
    // Below three bytes nothing precedes the CRC, and a length beyond the buffer fails instead of
    // reading past it.
    if (length < 3 || bytes.size() < length)
        return false;
    const uint16_t crc = ModbusCrc16(reinterpret_cast<const uint8_t*>(bytes.constData()), length - 2);
    return static_cast<uint8_t>(bytes.at(length - 2)) == (crc & 0xFF) &&
           static_cast<uint8_t>(bytes.at(length - 1)) == (crc >> 8);
}

bool BeginsWithFrame(const QByteArray& bytes)
{
    const int n = static_cast<int>(bytes.size());
    if (n < ExceptionLength)
        return false;
    const auto function = static_cast<uint8_t>(bytes.at(1));
    // Expected length by function: an exception is 5, a read reply 5 plus its byte count (count 2
    // gives 7), a write reply 8, and anything else the whole buffer, capped at what has arrived.
    const int length = (function & 0x80) != 0    ? ExceptionLength
                       : function == ReadHolding ? 5 + static_cast<uint8_t>(bytes.at(2))
                       : function == WriteSingle ? WriteReplyLength
                                                 : n;
    // Failing that, the whole buffer may still be one frame by its CRC.
    return HasValidCrc(bytes, std::min(length, n)) || HasValidCrc(bytes, n);
}

Frame FirstFrame(const QByteArray& bytes, uint8_t station, int mostDataBytes)
{
    const qsizetype n = bytes.size();
    const auto at = [&](qsizetype i) { return static_cast<uint8_t>(bytes.at(i)); };
    // The first station byte whose frame could still be completed; it is reported with None so
    // that those bytes are kept.
    qsizetype pending = -1;
    for (qsizetype p = 0; p < n; ++p) {
        if (at(p) != station)
            continue;
        if (p + 1 >= n || (at(p + 1) == ReadHolding && p + 2 >= n)) {
            if (pending < 0)
                pending = p;
            continue;
        }
        const uint8_t function = at(p + 1);
        Frame f;
        if ((function & 0x7F) == ReadHolding || (function & 0x7F) == WriteSingle) {
            if ((function & 0x80) != 0) {
                f.kind = Frame::Exception;
                f.length = ExceptionLength;
            } else if (function == WriteSingle) {
                f.kind = Frame::WriteReply;
                f.length = WriteReplyLength;
            } else if (at(p + 2) % 2 == 0 && at(p + 2) <= mostDataBytes) {
                f.kind = Frame::ReadReply;
                f.dataBytes = at(p + 2);
                f.length = 5 + f.dataBytes;
            }
        }
        if (f.kind == Frame::None)
            continue;
        if (p + f.length > n) {
            if (pending < 0)
                pending = p;
            continue;
        }
        // A failed CRC means the station byte was chance or the frame is damaged, so scanning
        // continues inside it.
        if (!HasValidCrc(bytes.mid(p, f.length), static_cast<int>(f.length)))
            continue;
        f.at = p;
        return f;
    }
    Frame none;
    none.at = pending < 0 ? n : pending;
    return none;
}

Head HeadOf(const QByteArray& bytes, uint8_t station, int mostDataBytes, bool quiet, bool closed)
{
    const qsizetype n = bytes.size();
    const auto at = [&](qsizetype i) { return static_cast<uint8_t>(bytes.at(i)); };
    // The frame a station's bytes at i declare: its kind and length (0 while the byte count is to
    // come); None where no frame of the station's can begin.
    const auto declared = [&](qsizetype i, qsizetype& length) {
        length = 0;
        if (at(i) != station)
            return Frame::None;
        if (i + 1 >= n)
            return Frame::ReadReply; // the next byte decides
        const uint8_t function = at(i + 1);
        if ((function & 0x7F) != ReadHolding && (function & 0x7F) != WriteSingle)
            return Frame::None;
        if ((function & 0x80) != 0) {
            length = ExceptionLength;
            return Frame::Exception;
        }
        if (function == WriteSingle) {
            length = WriteReplyLength;
            return Frame::WriteReply;
        }
        if (i + 2 >= n)
            return Frame::ReadReply;
        const int count = at(i + 2);
        if (count == 0 || count % 2 != 0 || count > mostDataBytes)
            return Frame::None;
        length = 5 + count;
        return Frame::ReadReply;
    };
    Head head;
    if (n == 0)
        return head;
    qsizetype length = 0;
    qsizetype skip = 0;
    // Only the leading bytes that can begin no frame are reported, so that the caller drops them
    // and calls again.
    while (skip < n && declared(skip, length) == Frame::None)
        ++skip;
    if (skip > 0) {
        head.kind = Head::Noise;
        head.length = skip;
        return head;
    }
    const Frame::Kind kind = declared(0, length);
    const Frame whole = FirstFrame(bytes, station, mostDataBytes);
    head.frame = kind;
    head.function = n > 1 ? at(1) : 0;
    head.dataBytes = kind == Frame::ReadReply && n > 2 ? at(2) : 0;
    if (whole.kind != Frame::None && whole.at == 0) {
        head.kind = Head::Whole;
        head.length = whole.length;
        return head;
    }
    // A whole frame further on: the bytes before it are a damaged frame of their own, or noise.
    if (whole.kind != Frame::None) {
        // If the declared frame ends before the whole one, for example declared 7 with the whole
        // frame at 9, the first 7 bytes are Damaged and the next call sorts out the 2 bytes
        // between.
        const bool own = length > 0 && length <= whole.at;
        head.kind = own ? Head::Damaged : Head::Noise;
        head.length = own ? length : whole.at;
        return head;
    }
    // A frame may stop for a moment on its way (a sender that was held up): only the end of the wait
    // cuts it short. One of its whole length is damaged once the line falls silent behind it.
    if (!closed && (length == 0 || n < length || !quiet)) {
        head.length = length; // as declared so far (0: not yet known)
        return head;
    }
    // Too short to be any frame: a stray byte or two.
    if (n < ExceptionLength) {
        head.kind = Head::Noise;
        head.length = n;
        return head;
    }
    head.kind = Head::Damaged;
    // A declared length longer than what has arrived is cut to the bytes present.
    head.length = length > 0 ? std::min(length, n) : n;
    return head;
}

} // namespace ModbusFrame
