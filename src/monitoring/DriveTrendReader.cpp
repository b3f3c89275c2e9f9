/*
 * Reads the monitors of one drive record that is fixed at construction, and passes the drive
 * number given then with every request. This differs from the panel's reader, which follows the
 * project's current drive.
 */
#include "monitoring/DriveTrendReader.h"

#include "datamodel/DriveRecord.h"
#include "drivelink/DriveRegisters.h"
#include "drivelink/ModbusMaster.h"

DriveTrendReader::DriveTrendReader(DriveRegisters& registers, const ModbusMaster& master,
                                   Drive_Prm_Array& record, int drive)
    : registers_(registers), master_(master), record_(record), drive_(drive)
{}

// Only the record's flag counts here; a lost port is reported by portLost and is not folded in.
bool DriveTrendReader::online() const
{
    return record_.CommSettings.Drive_Online;
}

std::optional<monitor_info> DriveTrendReader::read(int monitor)
{
    // The range check comes before the request, so no request goes out for a number outside
    // 1..Monitor_Count().
    if (monitor < 1 || monitor > record_.Monitor_Count())
        return std::nullopt;
    if (!registers_.ReadMonitorFromDrive(drive_, monitor, 0))
        return std::nullopt;
    return GetMonitorInfo(record_.Monitors[monitor], false);
}

monitor_info DriveTrendReader::describe(int monitor) const
{
    if (monitor < 1 || monitor > record_.Monitor_Count())
        return {};
    return GetMonitorInfo(record_.Monitors[monitor], false);
}

bool DriveTrendReader::portLost() const
{
    return !master_.Port_Open;
}
