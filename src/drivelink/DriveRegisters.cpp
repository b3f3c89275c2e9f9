/*
 * Turns drive, parameter and monitor numbers into register requests on the ModbusMaster. record()
 * finds the drive's entry in the network. read() and write() pass on that entry's CommSettings,
 * the register's low word and, when deviceName is set, the series name for failure messages. Reads
 * store their result in Drive_Value or Raw_Value only on LinkResult::Ok. The bool forms reduce a
 * LinkResult through Succeeded.
 */
#include "drivelink/DriveRegisters.h"

#include "datamodel/DriveNetwork.h"
#include "drivelink/ModbusFrame.h"

namespace {
constexpr int RunStatusSlot = 5; // Status_Monitor slot of fixed_id 1015
constexpr int RunStatusRetries = 3;
} // namespace

DriveRegisters::DriveRegisters(ModbusMaster& master, Drive_network& network)
    : master_(master), network_(network)
{}

Drive_Prm_Array& DriveRegisters::record(int drive)
{
    return network_.Drive_Prm_Array_Array[drive];
}

LinkResult DriveRegisters::read(int drive, int reg, uint16_t& value, int retries)
{
    Drive_Prm_Array& d = record(drive);
    // LowWord keeps only the low 16 bits of reg. When deviceName is unset, an empty name is passed
    // instead of calling an empty std::function.
    return master_.ReadDriveRegister(d.CommSettings, LowWord(reg), value,
                                     deviceName ? deviceName(d) : QString(), retries);
}

LinkResult DriveRegisters::write(int drive, int reg, uint16_t value, int retries)
{
    Drive_Prm_Array& d = record(drive);
    return master_.WriteDriveRegister(d.CommSettings, LowWord(reg), value,
                                      deviceName ? deviceName(d) : QString(), retries);
}

bool DriveRegisters::ReadParameterFromDrive(int drive, int parameter, int retries)
{
    return Succeeded(ReadParameter(drive, parameter, retries));
}

LinkResult DriveRegisters::ReadParameter(int drive, int parameter, int retries)
{
    PRM_Rec& p = record(drive).Parameters[parameter];
    // A read the user ignores leaves the drive setting equal to the value.
    p.Drive_Value = p.VAL.Committed;
    uint16_t value = LowWord(p.Drive_Value);
    // Drive_Value changes only on Ok. The result returned can still count as success in
    // ReadParameterFromDrive through Succeeded.
    const LinkResult r = read(drive, p.Address, value, retries);
    if (r == LinkResult::Ok)
        p.Drive_Value = value;
    return r;
}

LinkResult DriveRegisters::WriteParameter(int drive, int parameter, int retries, uint16_t value)
{
    return write(drive, record(drive).Parameters[parameter].Address, value, retries);
}

bool DriveRegisters::WriteParameterToDrive(int drive, int parameter, int retries)
{
    return Succeeded(WriteParameter(drive, parameter, retries,
                                    LowWord(record(drive).Parameters[parameter].VAL.Committed)));
}

bool DriveRegisters::WriteParameterValue(int drive, int parameter, int retries, uint16_t value)
{
    return Succeeded(WriteParameter(drive, parameter, retries, value));
}

bool DriveRegisters::WriteRegisterValue(int drive, uint16_t reg, int retries, uint16_t value)
{
    return Succeeded(write(drive, reg, value, retries));
}

bool DriveRegisters::ReadRegisterValue(int drive, uint16_t reg, int retries, uint16_t& value)
{
    // The read goes into a local value, so the caller's value stays untouched unless the result is
    // Ok.
    uint16_t read = 0;
    if (this->read(drive, reg, read, retries) != LinkResult::Ok)
        return false;
    value = read;
    return true;
}

bool DriveRegisters::ReadMonitorFromDrive(int drive, int monitor, int retries)
{
    MON_Rec& m = record(drive).Monitors[monitor];
    uint16_t value = LowWord(m.Raw_Value);
    const LinkResult r = read(drive, m.Address, value, retries);
    if (r == LinkResult::Ok)
        m.Raw_Value = value;
    return Succeeded(r);
}

int DriveRegisters::RunBit(int value, int position)
{
    if (position < 0 || position > 15)
        return 0;
    // Example: value 0x0024 at position 2 gives (0x24 >> 2) & 1 = 1. Position 16 returns 0 without
    // shifting.
    return (value >> position) & 1;
}

int DriveRegisters::ReadRunStatus(int drive, int retries)
{
    Drive_Prm_Array& d = record(drive);
    const int index = d.Status_Monitor[RunStatusSlot];
    // Slot 5 holds a 1-based monitor index. An index of zero or less, or one above Monitor_Count,
    // means the series has no run-status monitor, so nothing is sent.
    if (index <= 0 || index > d.Monitor_Count())
        return 0;
    MON_Rec& m = d.Monitors[index];
    uint16_t value = 0;
    if (read(drive, m.Address, value, retries) != LinkResult::Ok)
        return -1;
    m.Raw_Value = value;
    // The whole word is kept in Raw_Value, and the monitor's BitPosition picks the bit that is
    // returned.
    return RunBit(value, m.BitPosition);
}

int DriveRegisters::DriveIsRunning(int drive)
{
    return ReadRunStatus(drive, RunStatusRetries);
}
