/*
 * Answers monitor requests for whichever drive the project has current, and fetches that drive's
 * record anew on every call, so a change of current drive takes effect at the next call. Each
 * per-monitor method first checks the number against 1..Monitor_Count(); an invalid one gives
 * nothing, an empty description, 0, a "-" alarm or no work. Only read sends a request; the other
 * methods use values the record already holds, and the port state comes from the Modbus master.
 */
#include "monitoring/DriveMonitorReader.h"

#include "datamodel/DriveRecord.h"
#include "datamodel/MonitorRange.h"
#include "datamodel/Project.h"
#include "drivelink/DriveRegisters.h"
#include "drivelink/ModbusMaster.h"

DriveMonitorReader::DriveMonitorReader(DriveRegisters& registers, const ModbusMaster& master,
                                       Project& project)
    : registers_(registers), master_(master), project_(project)
{}

Drive_Prm_Array& DriveMonitorReader::record() const
{
    return project_.currentRecord();
}

bool DriveMonitorReader::valid(int monitor) const
{
    return monitor >= 1 && monitor <= record().Monitor_Count();
}

bool DriveMonitorReader::online() const
{
    // A port lost since going online (the line hung up) cannot serve a run.
    return record().CommSettings.Drive_Online && master_.Port_Open;
}

std::optional<monitor_info> DriveMonitorReader::read(int monitor, bool bitMode)
{
    // A failed request gives nothing, not the value left in the record by an earlier read.
    if (!valid(monitor) || !registers_.ReadMonitorFromDrive(project_.Current_Drive, monitor, 0))
        return std::nullopt;
    return GetMonitorInfo(record().Monitors[monitor], bitMode);
}

monitor_info DriveMonitorReader::describe(int monitor) const
{
    return valid(monitor) ? GetMonitorInfo(record().Monitors[monitor], false) : monitor_info{};
}

int DriveMonitorReader::rawValue(int monitor) const
{
    return valid(monitor) ? record().Monitors[monitor].Raw_Value : 0;
}

ALARM_Rec DriveMonitorReader::alarm(int monitor) const
{
    if (!valid(monitor))
        return ALARM_Rec{-1, QStringLiteral("-"), QStringLiteral("-")};
    return FindMonitorAlarm(record(), record().Monitors[monitor]);
}

void DriveMonitorReader::updateRange(int monitor)
{
    if (valid(monitor))
        UpdateMonitorRange(record(), monitor);
}

bool DriveMonitorReader::portLost() const
{
    return !master_.Port_Open;
}

bool DriveMonitorReader::silent() const
{
    return master_.LastRequestUnheard();
}
