#pragma once

#include "datamodel/AlarmRec.h"
#include "datamodel/MonitorInfo.h"

#include <optional>

// The monitors of the drive a monitoring window shows, so that tests and benchmarks can stand in
// for the drive. Monitors are numbered from 1.
class MonitorReader
{
public:
    virtual ~MonitorReader() = default;
    virtual bool online() const = 0;
    // One request, one attempt; the converted reading, or nothing when the read failed.
    virtual std::optional<monitor_info> read(int monitor, bool bitMode) = 0;
    // The stored raw value converted without a request (demo, offline and scale changes).
    virtual monitor_info describe(int monitor) const = 0;
    // The raw value last read.
    virtual int rawValue(int monitor) const = 0;
    // The drive's fault whose identifier is the monitor's raw value (name and code "-" when none).
    virtual ALARM_Rec alarm(int monitor) const = 0;
    // Recomputes the monitor's range from the parameters that give it.
    virtual void updateRange(int monitor) = 0;
    // The link has lost its port: further reads cannot succeed.
    virtual bool portLost() const = 0;
    // The last read failed with nothing heard from the drive: it is silent (or too busy to answer),
    // and every further read of a pass would cost its whole reply window as well.
    virtual bool silent() const { return false; }
};
