#include "SimulatedDrive.h"

SimulatedDrive::SimulatedDrive(const QStringList& options)
{
    process_.start(QStringLiteral(CORVANEL_DRIVESIM), options);
    process_.waitForStarted();
    while (!process_.canReadLine() && process_.waitForReadyRead(5000)) {
    }
    path_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
}

SimulatedDrive::~SimulatedDrive()
{
    process_.terminate();
    process_.waitForFinished();
}
