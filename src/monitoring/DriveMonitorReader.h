/*
 * Declares the MonitorReader that sends requests through DriveRegisters, takes the port state from
 * ModbusMaster and lets the Project decide which drive is meant.
 */
#pragma once

#include "monitoring/MonitorReader.h"

class DriveRegisters;
class ModbusMaster;
class Project;
struct Drive_Prm_Array;

// The monitors of the project's current drive, read over the link.
class DriveMonitorReader : public MonitorReader
{
public:
    DriveMonitorReader(DriveRegisters& registers, const ModbusMaster& master, Project& project);

    bool online() const override;
    std::optional<monitor_info> read(int monitor, bool bitMode) override;
    monitor_info describe(int monitor) const override;
    int rawValue(int monitor) const override;
    ALARM_Rec alarm(int monitor) const override;
    void updateRange(int monitor) override;
    bool portLost() const override;
    bool silent() const override;

private:
    bool valid(int monitor) const;
    Drive_Prm_Array& record() const;

    // Held as references only, so the registers, the master and the project must outlive the
    // reader.
    DriveRegisters& registers_;
    const ModbusMaster& master_;
    Project& project_;
};
