#pragma once

#include "datamodel/CommSettings.h"
#include "drivelink/ModbusMaster.h"
#include "support/DriveSim.h"

#include <chrono>

// Points link settings at the simulated drive: the serial medium, its pseudo-terminal, station 31,
// no pause before a request, at a baud rate index (2: 9600, 3: 19200). The other settings stay as
// the test set them.
inline void PointAtDriveSim(CommSettings& settings, const DriveSim& sim, int baudrateIndex)
{
    settings.Medium = 0;
    settings.Port_Name = sim.path();
    settings.Station_Address = 31;
    settings.Baudrate_Index = baudrateIndex;
    settings.Transmission_Delay = 0;
}

// Opens the master's port with the settings at once: a pseudo-terminal needs no time to settle.
inline bool OpenPortAtOnce(ModbusMaster& master, const CommSettings& settings)
{
    master.Setup_Settings = settings;
    master.openSettleTime = std::chrono::milliseconds(0);
    return master.OpenDrivePort();
}
