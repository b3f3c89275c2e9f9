#pragma once

#include "datamodel/ValueText.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// Modbus RTU request frames: station, function, register and value or count, all high byte first,
// then the CRC low byte first.
namespace ModbusFrame {

constexpr uint8_t ReadHolding = 0x03;
constexpr uint8_t WriteSingle = 0x06;
constexpr int RequestLength = 8;
constexpr int ReadReplyLength = 7;
constexpr int WriteReplyLength = 8;
constexpr int ExceptionLength = 5;

// A read of `count` registers from `reg` on; the master's own reads are of one.
QByteArray Read(uint8_t station, uint16_t reg, uint16_t count = 1);
QByteArray Write(uint8_t station, uint16_t reg, uint16_t value);

// True when the last two bytes of the first `length` bytes are the CRC of the ones before them.
bool HasValidCrc(const QByteArray& bytes, int length);
// The bytes begin with a whole frame a station can send (an exception, a read reply by its byte
// count, a write reply), or all of them are one by their CRC.
bool BeginsWithFrame(const QByteArray& bytes);

// A whole frame from one station found among received bytes.
struct Frame
{
    enum Kind
    {
        None,
        ReadReply,
        WriteReply,
        Exception
    };
    Kind kind = None;
    qsizetype at = 0; // where it begins; with None, where a frame may still begin (or the size)
    qsizetype length = 0;
    int dataBytes = 0; // the byte count of a read reply
};
// The first whole frame from `station` with a good CRC: an exception to a read or a write, a write
// reply, or a read reply of at most `mostDataBytes` data bytes. Bytes before it can belong to no
// frame of the station's that is still to be completed.
Frame FirstFrame(const QByteArray& bytes, uint8_t station, int mostDataBytes);

// What bytes heard from one station begin with: noise (bytes that cannot begin a frame of the
// station's: it is not named, or not followed by a function the master sends or its exception), a
// whole frame with a good CRC, a damaged one (its length as its bytes declare it, and a CRC that
// fails, or cut short), or the beginning of a frame still to come.
struct Head
{
    enum Kind
    {
        Noise,
        Partial,
        Whole,
        Damaged
    };
    Kind kind = Partial;
    qsizetype length = 0; // of the noise or the frame; of a partial frame, as declared so far (or 0)
    Frame::Kind frame = Frame::None; // of a whole or damaged frame
    int dataBytes = 0;               // of a read reply
    uint8_t function = 0;
};
// `quiet`: the line has fallen silent after these bytes, so that a frame of its whole length that
// fails its check is over (a whole one does not begin inside it); `closed`: nothing more is awaited,
// so that a frame that stops short is over too.
Head HeadOf(const QByteArray& bytes, uint8_t station, int mostDataBytes, bool quiet, bool closed);

} // namespace ModbusFrame

// CRC-16/Modbus: start 0xFFFF, reflected polynomial 0xA001, no final XOR.
uint16_t ModbusCrc16(const QByteArray& bytes);
uint16_t ModbusCrc16(const uint8_t* bytes, int length);

// A raw register value as the link carries it: the low 16 bits of a parameter value, so that -1
// goes out as 0xFFFF; values read come back zero-extended (0..65535).
inline uint16_t LowWord(int value)
{
    return static_cast<uint16_t>(static_cast<unsigned>(value) & 0xFFFFu);
}
