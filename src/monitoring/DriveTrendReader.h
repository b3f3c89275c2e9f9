#pragma once

#include "monitoring/TrendSeams.h"

class DriveRegisters;
class ModbusMaster;
struct Drive_Prm_Array;

// The monitors of one drive record, read over the link one attempt at a time.
class DriveTrendReader : public TrendMonitorReader
{
public:
    DriveTrendReader(DriveRegisters& registers, const ModbusMaster& master, Drive_Prm_Array& record,
                     int drive);

    bool online() const override;
    std::optional<monitor_info> read(int monitor) override;
    monitor_info describe(int monitor) const override;
    bool portLost() const override;

private:
    DriveRegisters& registers_;
    const ModbusMaster& master_;
    Drive_Prm_Array& record_;
    int drive_;
};
