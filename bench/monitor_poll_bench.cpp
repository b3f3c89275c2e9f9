// The monitoring windows' polling against the simulated drive of the standard database, paced at
// 19200 baud 8N1, through the real serial link and the panels' own loop.
//
// MonitorPanelLoop: four meters, 25 passes. StatusPanelPass: the status panel's full pass (the main
// lamps, every I/O row, eight signals and every fault row), 10 passes. Reported: the time per pass
// against the wire floor of the requests the pass made (15 characters of 10 bits and two frame
// silences per read; no transmission delay). Goal: at most 1.05 times it.
#include "QtBenchmarkMain.h"
#include "SimulatedDrive.h"
#include "datamodel/DatabaseRecord.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/DropDownList.h"
#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"
#include "datamodel/SignalList.h"
#include "drivelink/CommError.h"
#include "drivelink/DriveIdentityChanges.h"
#include "drivelink/DriveRegisters.h"
#include "drivelink/ModbusMaster.h"
#include "drivelink/QtSerialLink.h"
#include "drivelink/WireTiming.h"
#include "monitoring/DriveMonitorReader.h"
#include "monitoring/MeterScaling.h"
#include "monitoring/MonitorPanelCore.h"
#include "monitoring/StatusPanelCore.h"
#include "platform/Prompter.h"
#include "platform/SettingsBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <iostream>

namespace {

constexpr int BaudIndex = 3;

class NoDialog : public CommErrorReporter
{
public:
    Answer ShowCommError(const QString& message, Mode, int, const QString&) override
    {
        std::cerr << "link: " << message.toStdString() << '\n';
        return Abort;
    }
};

class Quiet : public Prompter
{
public:
    Button ask(Kind, const QString& text, Buttons, const QString&) override
    {
        std::cerr << "message: " << text.toStdString() << '\n';
        return Ok;
    }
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
    void pump() override { QCoreApplication::processEvents(); }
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
    void pump() override { QCoreApplication::processEvents(); }
};

// The standard database open, its first drive loaded and online on a paced simulated drive.
class PacedDrive
{
public:
    PacedDrive()
    {
        database_ = dir_.filePath(QStringLiteral("PLOX_STD.PLOXDATA"));
        QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/PLOX_STD.PLOXDATA"), database_);
        drives_.ScanDatabaseFiles();
        if (drives_.OpenDriveDatabase(quiet_, settings_) != DatabaseOpenResult::Opened) {
            error = "the standard database did not open";
            return;
        }
        Drive_Prm_Array& d = record();
        d.Series_Index = d.Version_Index = d.Model_Index = d.Control_Method_Index = d.Init_Mode_Index = 1;
        if (!changes_.PrepareDriveData(1)) {
            error = "the drive record did not load";
            return;
        }
        const int baud = ModbusMaster::BaudRate(BaudIndex);
        sim_ = std::make_unique<SimulatedDrive>(
            QStringList{QStringLiteral("--database"), database_, QStringLiteral("--baud"),
                        QString::number(baud), QStringLiteral("--pace"), QStringLiteral("--log"), log()});
        CommSettings& s = d.CommSettings;
        s.Medium = 0;
        s.Port_Name = sim_->path();
        s.Baudrate_Index = BaudIndex;
        s.Station_Address = 31;
        s.Transmission_Delay = 0;
        s.Drive_Online = true;
        master.Setup_Settings = s;
        master.openSettleTime = std::chrono::milliseconds(0);
        if (!master.OpenDrivePort())
            error = "the port did not open";
    }
    ~PacedDrive()
    {
        master.CloseDrivePort();
        drives_.CloseDriveDatabase();
    }

    Drive_Prm_Array& record() { return project.record(1); }
    QString log() const { return dir_.filePath(QStringLiteral("requests.log")); }
    int requests() const
    {
        QFile f(log());
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return static_cast<int>(f.readAll().count(" REQ "));
    }
    // The first n monitor signals the choosers offer.
    std::vector<int> firstSignals(size_t n)
    {
        DropDownList list;
        SignalMap map;
        FillSignalList(project.record(1), list, map);
        std::vector<int> out;
        for (size_t i = 1; i < map.size() && out.size() < n; ++i)
            out.push_back(map[i]);
        return out;
    }
    static double floorPerRead()
    {
        return WireTiming::ExchangeFloorSeconds(ModbusMaster::BaudRate(BaudIndex),
                                                WireTiming::CharacterBits(false, 1));
    }

    const char* error = nullptr;
    Quiet quiet_;
    Project project;
    QtSerialLink link;
    NoDialog errors;
    ModbusMaster master{link, errors};
    DriveRegisters registers{master, project.Drive_Net};
    DriveMonitorReader reader{registers, master, project};

private:
    QTemporaryDir dir_;
    MemorySettingsBackend settings_;
    DriveDatabase drives_{ProgramFolders{dir_.path(), GetTempFolder()}, quiet_};
    DatabaseIdentityChanges changes_{project, drives_, quiet_};
    QString database_;
    std::unique_ptr<SimulatedDrive> sim_;
};

// Runs the core's loop for a number of passes; the time and requests from its first pass to its end.
template <typename Core>
void timeLoop(benchmark::State& state, PacedDrive& drive, Core& core, int& passes, int wanted,
              const std::function<bool()>& start)
{
    for (auto _ : state) {
        passes = 0;
        int before = 0;
        QElapsedTimer timer;
        QObject::connect(&core.loop(), &PollingLoop::loopStarted, &core, [&] {
            before = drive.requests();
            timer.start();
        });
        if (!start()) {
            state.SkipWithError("the run did not start");
            return;
        }
        while (core.loop().active())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
        QObject::disconnect(&core.loop(), &PollingLoop::loopStarted, &core, nullptr);
        const int requests = drive.requests() - before;
        const double floor = requests * PacedDrive::floorPerRead();
        state.SetIterationTime(seconds);
        state.counters["passes"] = wanted;
        state.counters["requests_per_pass"] = static_cast<double>(requests) / wanted;
        state.counters["ms_per_pass"] = seconds * 1e3 / wanted;
        state.counters["floor_ms_per_pass"] = floor * 1e3 / wanted;
        state.counters["ratio_to_floor"] = seconds / floor;
    }
}

void MonitorPanelLoop(benchmark::State& state)
{
    constexpr int Passes = 25;
    PacedDrive drive;
    if (drive.error) {
        state.SkipWithError(drive.error);
        return;
    }
    const std::vector<int> four = drive.firstSignals(4);
    if (four.size() < 4) {
        state.SkipWithError("fewer than four monitor signals");
        return;
    }
    CountingMeters view;
    MeterScaling scaling;
    MonitorPanelCore core(drive.reader, view, scaling, drive.quiet_, drive.project.Monitor_Panel_Running);
    int passes = 0;
    view.afterMeter4 = [&] {
        if (core.loop().looping() && ++passes == Passes)
            core.stop();
    };
    timeLoop(state, drive, core, passes, Passes, [&] {
        return core.start({four[0], four[1], four[2], four[3]}) == MonitorPanelCore::StartResult::Started;
    });
    state.counters["stale"] = view.stale;
}
BENCHMARK(MonitorPanelLoop)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void StatusPanelPass(benchmark::State& state)
{
    constexpr int Passes = 10;
    PacedDrive drive;
    if (drive.error) {
        state.SkipWithError(drive.error);
        return;
    }
    const std::vector<int> eight = drive.firstSignals(8);
    std::array<int, 8> displays{};
    std::copy(eight.begin(), eight.end(), displays.begin());
    CountingStatus view;
    StatusPanelCore core(drive.reader, view, drive.quiet_, drive.project.Status_Panel_Running);
    const Drive_Prm_Array& d = drive.record();
    core.setRows(MainLampMonitorsOf(d), IoRowsOf(d), FaultRowsOf(d));
    int passes = 0;
    // Every pass reads the fault rows too.
    view.afterFaults = [&] {
        core.requestFaultUpdate();
        if (core.loop().looping() && ++passes == Passes)
            core.stop();
    };
    timeLoop(state, drive, core, passes, Passes,
             [&] { return core.start(displays) == StatusPanelCore::StartResult::Started; });
    state.counters["io_rows"] = static_cast<double>(core.ioRows().size());
    state.counters["fault_rows"] = static_cast<double>(core.faultRows().size());
    state.counters["signals"] = static_cast<double>(eight.size());
    state.counters["unknown"] = view.unknown;
}
BENCHMARK(StatusPanelPass)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
