// The monitoring windows' polling against the simulated drive of the standard database, paced at
// 19200 baud 8N1, through the real serial link and the panels' own loop.
//
// MonitorPanelLoop: four meters, 25 passes. StatusPanelPass: the status panel's full pass (the main
// lamps, every I/O row, eight signals and every fault row), 10 passes. Reported: the time per pass
// against two floors taken from the drive's log of the passes: the wire floor of the frames actually
// sent and received (each request's 8 characters, each reply's own length, and a frame silence after
// every frame; goal: at most 1.03 times it), and the floor of as many requests if each were a read of
// one register (15 characters of 10 bits and two frame silences each; aim: at most 1.06 times it).
// No transmission delay.
#include "ConsoleAnswers.h"
#include "DriveLog.h"
#include "PollingRig.h"
#include "QtBenchmarkMain.h"
#include "SimulatedDrive.h"
#include "datamodel/Project.h"
#include "drivelink/DriveRegisters.h"
#include "drivelink/ModbusMaster.h"
#include "drivelink/QtSerialLink.h"
#include "drivelink/WireTiming.h"
#include "monitoring/DriveMonitorReader.h"
#include "monitoring/MeterScaling.h"
#include "monitoring/MonitorPanelCore.h"
#include "monitoring/StatusPanelCore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int BaudIndex = 3;

// The standard database open, its first drive loaded and online on a paced simulated drive.
class PacedDrive
{
public:
    PacedDrive()
    {
        if ((error = drive.error))
            return;
        const int baud = ModbusMaster::BaudRate(BaudIndex);
        sim_ = std::make_unique<SimulatedDrive>(
            QStringList{QStringLiteral("--database"), drive.database(), QStringLiteral("--baud"),
                        QString::number(baud), QStringLiteral("--pace"), QStringLiteral("--log"), log()});
        CommSettings& s = record().CommSettings;
        PointAtSimulatedDrive(s, sim_->path(), BaudIndex);
        s.Drive_Online = true;
        if (!OpenPortAtOnce(master, s))
            error = "the port did not open";
    }
    ~PacedDrive() { master.CloseDrivePort(); }

    Drive_Prm_Array& record() { return project.record(1); }
    QString log() const { return drive.file(QStringLiteral("requests.log")); }
    WireTally wire() const { return TallyDriveLog(log()); }
    std::vector<int> firstSignals(size_t n) { return drive.firstSignals(n); }

    const char* error = nullptr;
    ConsolePrompter quiet_;
    StandardDrive drive{quiet_};
    Project& project = drive.project;
    QtSerialLink link;
    ConsoleLinkErrors errors;
    ModbusMaster master{link, errors};
    DriveRegisters registers{master, project.Drive_Net};
    DriveMonitorReader reader{registers, master, project};

private:
    std::unique_ptr<SimulatedDrive> sim_;
};

// Runs the core's loop for a number of passes; the time and requests from its first pass to its end.
template <typename Core>
void timeLoop(benchmark::State& state, PacedDrive& drive, Core& core, int& passes, int wanted,
              const std::function<bool()>& start)
{
    const int baud = ModbusMaster::BaudRate(BaudIndex);
    const int bits = WireTiming::CharacterBits(false, 1);
    for (auto _ : state) {
        passes = 0;
        WireTally before;
        QElapsedTimer timer;
        QObject::connect(&core.loop(), &PollingLoop::loopStarted, &core, [&] {
            before = drive.wire();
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
        const WireTally wire = drive.wire() - before;
        const double floor = wire.floorSeconds(baud, bits);
        const double single = wire.singleRegisterFloorSeconds(baud, bits);
        state.SetIterationTime(seconds);
        state.counters["passes"] = wanted;
        state.counters["requests_per_pass"] = static_cast<double>(wire.requests) / wanted;
        state.counters["ms_per_pass"] = seconds * 1e3 / wanted;
        state.counters["floor_ms_per_pass"] = floor * 1e3 / wanted;
        state.counters["single_floor_ms_per_pass"] = single * 1e3 / wanted;
        state.counters["ratio_to_floor"] = seconds / floor;
        state.counters["ratio_to_single_floor"] = seconds / single;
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
