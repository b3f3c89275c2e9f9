#pragma once

#include "drivelink/ModbusMaster.h"

#include <QString>
#include <cstdint>
#include <functional>

struct Drive_network;
struct Drive_Prm_Array;

// The register operations on a drive record: each is one request with the settings of the drive
// it names (station, register offset, medium) and the drive series' name in the failure messages.
// Drives, parameters and monitors are numbered from 1; callers pass valid ones.
class DriveRegisters
{
public:
    DriveRegisters(ModbusMaster& master, Drive_network& network);

    // The device name of a drive's failure messages: its series' display name. Set by whoever owns
    // the series list; empty until then.
    std::function<QString(const Drive_Prm_Array&)> deviceName;

    // Reads a parameter into Drive_Value; an ignored read leaves it equal to the committed value.
    LinkResult ReadParameter(int drive, int parameter, int retries);
    bool ReadParameterFromDrive(int drive, int parameter, int retries);
    // Writes a value to a parameter's register. Ignored: the user went on without the drive taking it.
    LinkResult WriteParameter(int drive, int parameter, int retries, uint16_t value);
    bool WriteParameterToDrive(int drive, int parameter, int retries);
    bool WriteParameterValue(int drive, int parameter, int retries, uint16_t value);
    bool WriteRegisterValue(int drive, uint16_t reg, int retries, uint16_t value);
    // An ignored read counts as failed here: its value would be undefined, and callers write it back.
    bool ReadRegisterValue(int drive, uint16_t reg, int retries, uint16_t& value);
    bool ReadMonitorFromDrive(int drive, int monitor, int retries);
    // The run bit (0 or 1); 0 when the series has no run-status monitor (nothing is sent); -1 when
    // the read fails or is ignored.
    int ReadRunStatus(int drive, int retries);
    int DriveIsRunning(int drive);

    // Bit `position` (numbered from 0, as the status lamps number it) of a register value; 0 for a
    // position outside 0..15.
    static int RunBit(int value, int position);

private:
    Drive_Prm_Array& record(int drive);
    LinkResult read(int drive, int reg, uint16_t& value, int retries);
    LinkResult write(int drive, int reg, uint16_t value, int retries);

    ModbusMaster& master_;
    Drive_network& network_;
};
