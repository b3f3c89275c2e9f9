#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

struct CommSettings;
class ModbusMaster;

// The simulated drive of a benchmark, started with its options on a fresh pseudo-terminal and
// stopped with the object.
class SimulatedDrive
{
public:
    explicit SimulatedDrive(const QStringList& options);
    ~SimulatedDrive();
    SimulatedDrive(const SimulatedDrive&) = delete;
    SimulatedDrive& operator=(const SimulatedDrive&) = delete;

    QString path() const { return path_; }

private:
    QProcess process_;
    QString path_;
};

// Points link settings at the simulated drive on the pseudo-terminal `path`: the serial medium,
// station 31, no pause before a request, at a baud rate index (3: 19200). The other settings stay as
// they are.
void PointAtSimulatedDrive(CommSettings& settings, const QString& path, int baudrateIndex);
// Opens the master's port with the settings at once: a pseudo-terminal needs no time to settle.
bool OpenPortAtOnce(ModbusMaster& master, const CommSettings& settings);
