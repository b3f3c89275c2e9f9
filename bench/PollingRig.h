#pragma once

#include "datamodel/DriveDatabase.h"
#include "datamodel/Project.h"
#include "drivelink/DriveIdentityChanges.h"
#include "monitoring/MonitorPanelCore.h"
#include "monitoring/StatusPanelCore.h"
#include "platform/Prompter.h"
#include "platform/SettingsBackend.h"

#include <QTemporaryDir>
#include <functional>
#include <vector>

// What the monitoring benchmarks and the link soak poll: the standard drive database copied into a
// private folder and open, its first drive loaded into a project as drive 1.
class StandardDrive
{
public:
    explicit StandardDrive(Prompter& prompter);
    ~StandardDrive();
    StandardDrive(const StandardDrive&) = delete;
    StandardDrive& operator=(const StandardDrive&) = delete;

    // Why the drive is not there; null when it is.
    const char* error = nullptr;
    Project project;

    Drive_Prm_Array& record() { return project.record(1); }
    // The database file, and other files of the private folder.
    QString database() const { return file(QStringLiteral("PLOX_STD.PLOXDATA")); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    // The first n monitor signals the choosers offer.
    std::vector<int> firstSignals(size_t n);

private:
    QTemporaryDir dir_;
    MemorySettingsBackend settings_;
    DriveDatabase drives_;
    DatabaseIdentityChanges changes_;
};

// Meters and displays that only count; events are pumped as a window would.
class CountingMeters : public MeterView
{
public:
    std::function<void()> afterMeter4;
    void resetMeter(int) override {}
    void setUpMeter(int, const MeterSetup&) override {}
    void showMeterValue(int n, double) override { done(n); }
    void markMeterStale(int n) override
    {
        ++stale;
        done(n);
    }
    void zeroGauges() override {}
    void pump() override;
    int stale = 0;

private:
    void done(int n)
    {
        if (n == 4 && afterMeter4)
            afterMeter4();
    }
};

class CountingStatus : public StatusView
{
public:
    std::function<void()> afterFaults;
    int unknown = 0;
    void setMainLamp(int, LampState s) override { unknown += s == LampState::Unknown; }
    void setIoLamp(int, LampState s) override { unknown += s == LampState::Unknown; }
    void resetDisplay(int) override {}
    void setUpDisplay(int, const QString&, int) override {}
    void showDisplayValue(int, double) override {}
    void markDisplayStale(int) override { ++unknown; }
    void setFaultRow(int, const QString&, const QString&) override {}
    void showUpdating(bool on) override
    {
        if (!on && afterFaults)
            afterFaults();
    }
    void pump() override;
};
