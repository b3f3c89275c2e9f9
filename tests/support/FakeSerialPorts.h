#pragma once

#include "drivelink/SerialPorts.h"

// The machine's serial ports as a test sets them: devices are added and taken away at will.
class FakeSerialPorts : public SerialPortEnumerator
{
public:
    std::vector<SerialPortEntry> ports() const override { return list; }
    std::vector<SerialPortEntry> list;
};
