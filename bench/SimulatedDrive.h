#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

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
