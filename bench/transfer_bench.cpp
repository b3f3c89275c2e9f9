// Read-all of the standard database's first drive from the simulated drive with wire pacing at
// 19200 baud: identification, run through the real serial link, and the values applied to the
// project. Reported against two floors taken from the drive's log of the run: the wire floor of the
// frames actually sent and received (each request's 8 characters, each reply's own length, and a
// frame silence after every frame, 8N1; goal: at most 1.03 times it), and the floor of as many
// requests if each were a read of one register (15 characters and two frame silences each; aim: at
// most 1.06 times it). No transmission delay. The timed read-alls follow one that is reported apart:
// the first after the port opened, whose identification waits replies out by time.
#include "ConsoleAnswers.h"
#include "DriveLog.h"
#include "QtBenchmarkMain.h"
#include "SimulatedDrive.h"
#include "datamodel/DatabaseRecord.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveNetwork.h"
#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"
#include "drivelink/DriveIdentityChanges.h"
#include "drivelink/DriveRegisters.h"
#include "drivelink/ModbusMaster.h"
#include "drivelink/ParameterTransfers.h"
#include "drivelink/QtSerialLink.h"
#include "drivelink/TransferStatus.h"
#include "drivelink/WireTiming.h"
#include "platform/Prompter.h"
#include "platform/SettingsBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <iostream>

namespace {

class Quiet : public Prompter
{
public:
    Button ask(Kind, const QString& text, Buttons buttons, const QString&) override
    {
        std::cerr << "message: " << text.toStdString() << '\n';
        return buttons.testFlag(Yes) ? Yes : Ok;
    }
};

class NoStatus : public TransferStatus
{
public:
    void StartTransferStatus(int, const QString&) override {}
    void SetBar(int) override {}
    void HideTransferStatus() override {}
    bool Abort_Requested() const override { return false; }
};

// The simulated drive of a database, paced at a baud rate; its log tells what crossed the wire.
class Simulator
{
public:
    Simulator(const QString& database, int baud, const QString& log)
        : log_(log), drive_({QStringLiteral("--database"), database, QStringLiteral("--baud"),
                             QString::number(baud), QStringLiteral("--pace"), QStringLiteral("--log"), log})
    {}
    QString path() const { return drive_.path(); }
    WireTally wire() const { return TallyDriveLog(log_); }

private:
    QString log_;
    SimulatedDrive drive_;
};

void ReadAllPaced(benchmark::State& state)
{
    constexpr int BaudIndex = 3;
    const int baud = ModbusMaster::BaudRate(BaudIndex);
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("PLOX_STD.PLOXDATA"));
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/PLOX_STD.PLOXDATA"), database);
    Quiet quiet;
    MemorySettingsBackend settings;
    DriveDatabase drives(ProgramFolders{dir.path(), GetTempFolder()}, quiet);
    drives.ScanDatabaseFiles();
    if (drives.OpenDriveDatabase(quiet, settings) != DatabaseOpenResult::Opened) {
        state.SkipWithError("the standard database did not open");
        return;
    }
    Simulator sim(database, baud, dir.filePath(QStringLiteral("requests.log")));

    Project project;
    DatabaseIdentityChanges changes(project, drives, quiet);
    Drive_Prm_Array& d = project.record(1);
    d.Series_Index = d.Version_Index = d.Model_Index = d.Control_Method_Index = d.Init_Mode_Index = 1;
    if (!changes.PrepareDriveData(1)) {
        state.SkipWithError("the drive record did not load");
        return;
    }
    CommSettings& s = d.CommSettings;
    PointAtSimulatedDrive(s, sim.path(), BaudIndex);
    s.Drive_Online = true;

    QtSerialLink link;
    ConsoleLinkErrors errors;
    ModbusMaster master(link, errors);
    DriveRegisters registers(master, project.Drive_Net);
    NoStatus status;
    ParameterTransfers transfers(project, drives, master, registers, status, quiet, changes);
    OpenPortAtOnce(master, s);

    const int bits = WireTiming::CharacterBits(false, 1);
    // One read-all, timed against the floor of what it sent. The first after the port opened also
    // identifies the drive where no block of its registers is known yet.
    struct Run
    {
        double seconds = 0, floor = 0, single = 0;
        qint64 requests = 0, reads = 0, registersRead = 0;
    };
    const auto readAll = [&](Run& sum) {
        const WireTally before = sim.wire();
        QElapsedTimer timer;
        timer.start();
        const bool ok = transfers.ReadAllParameters(1, 0);
        const double seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
        const WireTally wire = sim.wire() - before;
        sum.seconds += seconds;
        sum.floor += wire.floorSeconds(baud, bits);
        sum.single += wire.singleRegisterFloorSeconds(baud, bits);
        sum.requests += wire.requests;
        sum.reads += wire.reads;
        sum.registersRead += wire.registersRead;
        return std::pair{ok, seconds};
    };
    Run first;
    if (!readAll(first).first) {
        state.SkipWithError("read-all failed");
        return;
    }
    Run later;
    int runs = 0;
    for (auto _ : state) {
        const auto [ok, seconds] = readAll(later);
        if (!ok)
            state.SkipWithError("read-all failed");
        state.SetIterationTime(seconds);
        ++runs;
    }
    const auto perRun = [runs](double v) { return runs > 0 ? v / runs : 0.0; };
    state.counters["parameters"] = static_cast<double>(ParameterTransfers::ReadableParameters(d).size());
    state.counters["requests"] = perRun(static_cast<double>(later.requests));
    state.counters["registers_per_read_request"] =
        later.reads > 0 ? static_cast<double>(later.registersRead) / static_cast<double>(later.reads) : 0;
    state.counters["floor_s"] = perRun(later.floor);
    state.counters["single_floor_s"] = perRun(later.single);
    state.counters["ratio_to_floor"] = later.floor > 0 ? later.seconds / later.floor : 0;
    state.counters["ratio_to_single_floor"] = later.single > 0 ? later.seconds / later.single : 0;
    state.counters["first_s"] = first.seconds;
    state.counters["first_floor_s"] = first.floor;
    state.counters["first_requests"] = static_cast<double>(first.requests);
    master.CloseDrivePort();
    drives.CloseDriveDatabase();
}
BENCHMARK(ReadAllPaced)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
