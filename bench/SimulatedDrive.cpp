/*
 * Runs the simulator as a child process whose first output line names its pseudo-terminal; the
 * free functions point serial settings at that path and open the port without settling.
 */
#include "SimulatedDrive.h"

#include "datamodel/CommSettings.h"
#include "drivelink/ModbusMaster.h"

#include <chrono>

SimulatedDrive::SimulatedDrive(const QStringList& options)
{
    process_.start(QStringLiteral(CORVANEL_DRIVESIM), options);
    process_.waitForStarted();
    // Stops when a whole line is ready or 5 s pass without new data; then path_ may be empty.
    while (!process_.canReadLine() && process_.waitForReadyRead(5000)) {
    }
    path_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
}

SimulatedDrive::~SimulatedDrive()
{
    process_.terminate();
    process_.waitForFinished();
}

void PointAtSimulatedDrive(CommSettings& settings, const QString& path, int baudrateIndex)
{
    settings.Medium = 0;
    settings.Port_Name = path;
    settings.Station_Address = 31;
    settings.Baudrate_Index = baudrateIndex;
    settings.Transmission_Delay = 0;
}

bool OpenPortAtOnce(ModbusMaster& master, const CommSettings& settings)
{
    master.Setup_Settings = settings;
    master.openSettleTime = std::chrono::milliseconds(0);
    return master.OpenDrivePort();
}
