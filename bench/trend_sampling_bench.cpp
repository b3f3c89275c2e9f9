// The trend sampler against the simulated drive paced at 19200 baud (8N1): six moving monitors,
// recording on (every pass written to a temporary recording), no trigger. Reported: time per pass
// against two floors taken from the drive's log of the timed passes: the wire floor of the frames
// actually sent and received (each request's 8 characters, each reply's own length, and a frame
// silence after every frame; goal: at most 1.03 times it), and the floor of as many requests if each
// were a read of one register (15 characters and two frame silences each; aim: at most 1.06 times it).
#include "ConsoleAnswers.h"
#include "DriveLog.h"
#include "QtBenchmarkMain.h"
#include "SimulatedDrive.h"
#include "datamodel/DriveNetwork.h"
#include "drivelink/CommError.h"
#include "drivelink/DriveRegisters.h"
#include "drivelink/ModbusMaster.h"
#include "drivelink/QtSerialLink.h"
#include "drivelink/WireTiming.h"
#include "monitoring/DriveTrendReader.h"
#include "monitoring/SystemPassSeams.h"
#include "monitoring/TrendRecording.h"
#include "monitoring/TrendSampler.h"
#include "platform/Prompter.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int FirstRegister = 0x0101;
constexpr int Passes = 200;

class NoDialog : public CommErrorReporter
{
public:
    Answer ShowCommError(const QString&, Mode, int, const QString&) override { return Abort; }
};

// The chart is not part of this figure.
class NoChart : public TrendChartSink
{
public:
    void beginPass() override {}
    void endPass() override {}
    int addTimeIndex(double) override { return ++index_; }
    void clear() override { index_ = -1; }
    void plot(int, int, const monitor_info&) override {}
    void stale(int, int) override { ++staleReads; }
    int staleReads = 0;

private:
    int index_ = -1;
};

class RecordingWriter : public TrendRecordWriter
{
public:
    RecordingWriter(TrendRecording& recording, Prompter& prompter)
        : recording_(recording), prompter_(prompter)
    {}
    bool writeRecord(const TrendPassRecord& record) override
    {
        std::array<TrendChannelRange, 6> ranges;
        for (size_t i = 0; i < 6; ++i)
            ranges[i] = {record.minimums[i], record.maximums[i]};
        ++written;
        return recording_.Write_Trend_Record(record.values, ranges, prompter_);
    }
    int written = 0;

private:
    TrendRecording& recording_;
    Prompter& prompter_;
};

void SampledPasses(benchmark::State& state)
{
    QTemporaryFile map;
    map.open();
    for (int i = 0; i < 6; ++i)
        map.write(QStringLiteral("0x%1 %2 moving\n")
                      .arg(FirstRegister + i, 4, 16, QLatin1Char('0'))
                      .arg(100 * i)
                      .toLatin1());
    map.flush();
    QTemporaryDir logFolder;
    const QString log = logFolder.filePath(QStringLiteral("requests.log"));
    SimulatedDrive drive({QStringLiteral("--map"), map.fileName(), QStringLiteral("--pace"),
                          QStringLiteral("--baud"), QStringLiteral("19200"), QStringLiteral("--log"), log});

    QtSerialLink link;
    NoDialog errors;
    ModbusMaster master(link, errors);
    CommSettings s;
    PointAtSimulatedDrive(s, drive.path(), 3); // 19200
    s.Drive_Online = true;
    if (!OpenPortAtOnce(master, s)) {
        state.SkipWithError("the simulated drive did not come up");
        return;
    }
    auto network = std::make_unique<Drive_network>();
    Drive_Prm_Array& d = network->Drive_Prm_Array_Array[1];
    d.CommSettings = s;
    for (int i = 0; i < 6; ++i) {
        MON_Rec* m = d.Monitors.add();
        m->Address = FirstRegister + i;
        m->MaxRange = 6000;
        m->UnitCoef.Committed = 0.1;
        m->UnitDigit.Committed = 1;
        m->UnitName = QStringLiteral("Hz");
    }
    DriveRegisters registers(master, *network);
    DriveTrendReader reader(registers, master, d, 1);
    SystemPassClock clock;
    SystemTrendRandom random;
    NoChart chart;
    ConsolePrompter prompter;
    QTemporaryDir folder;
    TrendRecording recording(folder.path(), [] { return QDateTime::currentDateTime(); });
    TrendRecordingInfo info;
    for (int i = 0; i < 6; ++i)
        info.channels[static_cast<size_t>(i)] = {true, QStringLiteral("U1-0%1 Signal").arg(i + 1), 1,
                                                 QStringLiteral("Hz")};
    if (!recording.Write_Trend_Header(info, prompter)) {
        state.SkipWithError("no recording");
        return;
    }
    RecordingWriter writer(recording, prompter);
    TrendSampler sampler(reader, clock, chart, writer, random);
    TrendRunSettings run;
    run.monitors = {1, 2, 3, 4, 5, 6};
    run.recording = true;

    const int bits = WireTiming::CharacterBits(false, 1);
    for (auto _ : state) {
        sampler.start(run);
        sampler.runPass(); // settle the line before timing
        const WireTally before = TallyDriveLog(log);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < Passes; ++i)
            sampler.runPass();
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        const WireTally wire = TallyDriveLog(log) - before;
        const double floor = wire.floorSeconds(19200, bits);
        const double single = wire.singleRegisterFloorSeconds(19200, bits);
        state.SetIterationTime(seconds);
        state.counters["passes_per_second"] = Passes / seconds;
        state.counters["requests_per_pass"] = static_cast<double>(wire.requests) / Passes;
        state.counters["ms_per_pass"] = seconds / Passes * 1e3;
        state.counters["floor_ms_per_pass"] = floor * 1e3 / Passes;
        state.counters["single_floor_ms_per_pass"] = single * 1e3 / Passes;
        state.counters["ratio_to_floor"] = seconds / floor;
        state.counters["ratio_to_single_floor"] = seconds / single;
    }
    recording.Close_Trend_Record_File();
    if (writer.written < Passes || chart.staleReads > 0)
        state.SkipWithError("a read or record failed");
}

} // namespace

BENCHMARK(SampledPasses)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
