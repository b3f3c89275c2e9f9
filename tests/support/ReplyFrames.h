/*
 * Builds the frames a drive sends back, each closed by the CRC from ModbusCrc16, for tests that
 * feed them to the reading side.
 */
#pragma once

#include "drivelink/ModbusFrame.h"

#include <QByteArray>
#include <cstdint>

// Reply frames as a drive sends them, for tests that play the drive's side.
inline QByteArray WithCrc(QByteArray frame)
{
    const uint16_t crc = ModbusCrc16(frame);
    // The low CRC byte goes first, as Modbus RTU frames carry it.
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(crc >> 8));
    return frame;
}

inline QByteArray ReadReplyFrame(uint8_t station, uint16_t value)
{
    QByteArray f;
    f.append(static_cast<char>(station));
    f.append(static_cast<char>(ModbusFrame::ReadHolding));
    f.append(char(2));
    // A byte count of 2, then the value high byte first: 0x1234 becomes 0x12 0x34.
    f.append(static_cast<char>(value >> 8));
    f.append(static_cast<char>(value & 0xFF));
    return WithCrc(f);
}

inline QByteArray ExceptionFrame(uint8_t station, uint8_t function, uint8_t code)
{
    QByteArray f;
    f.append(static_cast<char>(station));
    // The top bit of the function code marks an exception reply.
    f.append(static_cast<char>(function | 0x80));
    f.append(static_cast<char>(code));
    return WithCrc(f);
}
