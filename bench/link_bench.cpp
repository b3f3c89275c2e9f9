// Requests over a pseudo-terminal against the simulated drive.
//
// LinkRequests: 2000 single-register reads without wire pacing by our master, and the same reads
// by libmodbus's own master against the same simulator. Reported: our time per request, the part
// of it that is silence the master must keep (inter-frame gap and transmission delay), and
// libmodbus's time per request. Goal: ours minus the kept silence at most libmodbus's. Also
// reported: libmodbus's time per request when it pauses as long as our silence between requests,
// less the pause (a process that slept wakes up more slowly than one that did not).
//
// PacedReads: 500 reads with wire pacing at 9600 and 19200 baud, 8N1, of one register and of eight
// in turn. Reported against two floors taken from the drive's log of the timed reads: the wire floor
// of the frames actually sent and received (each request's 8 characters, each reply's own length, a
// read of N registers 5 + 2N, and a frame silence after every frame; goal: at most 1.03 times it),
// and the floor of as many requests if each were a read of one register (15 characters and two
// frame silences each; aim: at most 1.06 times it). No transmission delay.
//
// FailureCost: reads of eight registers in turn at 19200 baud, paced, by a drive that queues what
// comes while it is busy and by one that ignores it. Rows 0 and 1: every 25th request of 400 is not
// answered, or answered 400 ms late (after the reply window); reported: the mean time from the end
// of a failed read to the end of the next read that took its value. Rows 2 and 3: 200 reads with two
// phases of ten requests in which the drive answers none (a silent drive), or damages every reply
// (its CRC); reported: the mean time of a failed attempt (one read, no resend), from the end of the
// read before it to its own end. All with the wire time of one exchange for scale.
#include "DriveLog.h"
#include "QtBenchmarkMain.h"
#include "SimulatedDrive.h"
#include "drivelink/CommError.h"
#include "drivelink/ModbusMaster.h"
#include "drivelink/QtSerialLink.h"
#include "drivelink/WireTiming.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <modbus/modbus.h>
#include <numeric>
#include <thread>
#include <vector>

namespace {

constexpr int Registers = 8;

int valueOf(int reg)
{
    return reg == 0x20 ? 0x1234 : 0x0100 + reg;
}

class NoDialog : public CommErrorReporter
{
public:
    Answer ShowCommError(const QString&, Mode, int, const QString&) override { return Abort; }
};

// The simulated drive on a fresh pseudo-terminal, logging what crosses the wire.
class Simulator
{
public:
    explicit Simulator(const QStringList& options) : drive_(withMap(options)) {}
    QString path() const { return drive_.path(); }
    WireTally wire() const { return TallyDriveLog(log()); }

private:
    QString log() const { return dir_.filePath(QStringLiteral("requests.log")); }
    QStringList withMap(const QStringList& options)
    {
        map_.open();
        for (int i = 0; i < Registers; ++i)
            map_.write(QStringLiteral("0x%1 %2 rw\n")
                           .arg(0x20 + i, 4, 16, QLatin1Char('0'))
                           .arg(valueOf(0x20 + i))
                           .toLatin1());
        map_.flush();
        return QStringList{QStringLiteral("--map"), map_.fileName(), QStringLiteral("--log"), log()} +
               options;
    }
    QTemporaryDir dir_;
    QTemporaryFile map_;
    SimulatedDrive drive_;
};

struct OurRun
{
    double secondsPerRequest = 0;
    double medianSeconds = 0; // of one request: the typical read, without the odd stall of a busy machine
    double silencePerRequest = 0;
    bool ok = false;
    double failureCost = 0; // mean seconds from a failed read's end to the next good read's end
    int failures = 0;
    double failedAttemptCost = 0; // mean seconds of a failed read, from the end of the one before
    int failedAttempts = 0;
    WireTally wire; // what crossed the wire during the timed reads
};

// `registers` read in turn from 0x20 on, one attempt each; every read must take its value unless
// faults are expected.
OurRun runOurs(const Simulator& sim, int baudIndex, int reads, int registers = 1, bool faults = false)
{
    QtSerialLink link;
    NoDialog errors;
    ModbusMaster master(link, errors);
    CommSettings s;
    PointAtSimulatedDrive(s, sim.path(), baudIndex);
    OurRun run;
    if (!OpenPortAtOnce(master, s))
        return run;
    uint16_t value = 0;
    master.ReadDriveRegister(s, 0x20, value, QString(), 0); // settle the line before timing
    for (int reg = 0x20; reg < 0x20 + registers; ++reg)
        master.ReadDriveRegister(s, static_cast<uint16_t>(reg), value, QString(), 0);
    const WireTally before = sim.wire();
    QElapsedTimer timer;
    timer.start();
    int good = 0;
    std::vector<qint64> ends;
    ends.reserve(static_cast<size_t>(reads));
    qint64 failedAt = -1;
    qint64 cost = 0;
    qint64 attemptsCost = 0;
    for (int i = 0; i < reads; ++i) {
        const int reg = 0x20 + i % registers;
        const bool ok =
            master.ReadDriveRegister(s, static_cast<uint16_t>(reg), value, QString(), 0) == LinkResult::Ok;
        if (ok && value != valueOf(reg)) {
            run.ok = false;
            return run; // a value from another request: nothing here counts
        }
        good += ok;
        const qint64 begun = ends.empty() ? 0 : ends.back();
        ends.push_back(timer.nsecsElapsed());
        if (!ok) {
            attemptsCost += ends.back() - begun;
            ++run.failedAttempts;
        }
        if (!ok && failedAt < 0)
            failedAt = ends.back();
        if (ok && failedAt >= 0) {
            cost += ends.back() - failedAt;
            ++run.failures;
            failedAt = -1;
        }
    }
    run.secondsPerRequest = static_cast<double>(timer.nsecsElapsed()) * 1e-9 / reads;
    run.wire = sim.wire() - before;
    run.failureCost = run.failures > 0 ? static_cast<double>(cost) * 1e-9 / run.failures : 0;
    run.failedAttemptCost =
        run.failedAttempts > 0 ? static_cast<double>(attemptsCost) * 1e-9 / run.failedAttempts : 0;
    std::vector<qint64> each(ends.size());
    std::adjacent_difference(ends.begin(), ends.end(), each.begin());
    std::nth_element(each.begin(), each.begin() + static_cast<long>(each.size() / 2), each.end());
    run.medianSeconds = static_cast<double>(each[each.size() / 2]) * 1e-9;
    const auto silence = std::max<std::chrono::microseconds>(master.InterFrameGap(),
                                                             std::chrono::milliseconds(s.Transmission_Delay));
    run.silencePerRequest = static_cast<double>(silence.count()) * 1e-6;
    run.ok = faults ? good > 0 : good == reads;
    master.CloseDrivePort();
    return run;
}

// libmodbus's master; with a pause, it sleeps that long between requests (as our master keeps
// its silence), which shows what waking up after a pause costs on this machine.
double runLibmodbus(const QString& path, int baud, int reads, std::chrono::microseconds pause = {})
{
    modbus_t* ctx = modbus_new_rtu(path.toLocal8Bit().constData(), baud, 'N', 8, 1);
    if (!ctx || modbus_connect(ctx) != 0) {
        if (ctx)
            modbus_free(ctx);
        return -1;
    }
    modbus_set_slave(ctx, 31);
    uint16_t value = 0;
    modbus_read_registers(ctx, 0x20, 1, &value);
    QElapsedTimer timer;
    timer.start();
    int good = 0;
    for (int i = 0; i < reads; ++i) {
        if (pause.count() > 0)
            std::this_thread::sleep_for(pause);
        good += modbus_read_registers(ctx, 0x20, 1, &value) == 1 && value == 0x1234;
    }
    const double perRequest =
        static_cast<double>(timer.nsecsElapsed()) * 1e-9 / reads - static_cast<double>(pause.count()) * 1e-6;
    modbus_close(ctx);
    modbus_free(ctx);
    return good == reads ? perRequest : -1;
}

void LinkRequests(benchmark::State& state)
{
    constexpr int Reads = 2000;
    constexpr int BaudIndex = 3; // 19200
    for (auto _ : state) {
        OurRun ours;
        double theirs = 0;
        double theirsPaused = 0;
        {
            Simulator sim({});
            ours = runOurs(sim, BaudIndex, Reads);
        }
        {
            Simulator sim({});
            theirs = runLibmodbus(sim.path(), ModbusMaster::BaudRate(BaudIndex), Reads);
        }
        {
            Simulator sim({});
            const auto pause =
                std::chrono::microseconds(static_cast<long long>(ours.silencePerRequest * 1e6));
            theirsPaused = runLibmodbus(sim.path(), ModbusMaster::BaudRate(BaudIndex), Reads, pause);
        }
        if (!ours.ok || theirs < 0)
            state.SkipWithError("a read failed");
        state.SetIterationTime(ours.secondsPerRequest * Reads);
        state.counters["ours_us_per_request"] = ours.secondsPerRequest * 1e6;
        state.counters["kept_silence_us"] = ours.silencePerRequest * 1e6;
        state.counters["ours_minus_silence_us"] = (ours.secondsPerRequest - ours.silencePerRequest) * 1e6;
        state.counters["libmodbus_us_per_request"] = theirs * 1e6;
        state.counters["libmodbus_after_same_pause_us"] = theirsPaused * 1e6;
        state.counters["goal_met"] = ours.secondsPerRequest - ours.silencePerRequest <= theirs ? 1 : 0;
    }
}
BENCHMARK(LinkRequests)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void PacedReads(benchmark::State& state)
{
    constexpr int Reads = 500;
    const int baudIndex = static_cast<int>(state.range(0));
    const int registers = static_cast<int>(state.range(1));
    const int baud = ModbusMaster::BaudRate(baudIndex);
    const int bits = WireTiming::CharacterBits(false, 1);
    for (auto _ : state) {
        Simulator sim({QStringLiteral("--pace"), QStringLiteral("--baud"), QString::number(baud)});
        const OurRun ours = runOurs(sim, baudIndex, Reads, registers);
        if (!ours.ok)
            state.SkipWithError("a read failed");
        const double floor = ours.wire.floorSeconds(baud, bits) / Reads;
        const double single = ours.wire.singleRegisterFloorSeconds(baud, bits) / Reads;
        state.SetIterationTime(ours.secondsPerRequest * Reads);
        state.counters["baud"] = baud;
        state.counters["registers"] = registers;
        state.counters["requests_per_read"] = static_cast<double>(ours.wire.requests) / Reads;
        state.counters["registers_per_request"] =
            ours.wire.reads > 0 ? static_cast<double>(ours.wire.registersRead) / ours.wire.reads : 0;
        state.counters["ms_per_read"] = ours.secondsPerRequest * 1e3;
        state.counters["median_ms_per_read"] = ours.medianSeconds * 1e3;
        state.counters["floor_ms_per_read"] = floor * 1e3;
        state.counters["single_floor_ms_per_read"] = single * 1e3;
        state.counters["ratio_to_floor"] = ours.secondsPerRequest / floor;
        state.counters["ratio_to_single_floor"] = ours.secondsPerRequest / single;
    }
}
BENCHMARK(PacedReads)
    ->Args({2, 1})
    ->Args({3, 1})
    ->Args({3, Registers})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The faults of FailureCost's rows, by its first argument.
enum class Failure
{
    NoReply = 0,
    Late = 1,
    Silent = 2,
    Damaged = 3,
};

void FailureCost(benchmark::State& state)
{
    constexpr int BaudIndex = 3;
    const auto failure = static_cast<Failure>(state.range(0));
    const bool dropping = state.range(1) == 1;
    const bool phases = failure == Failure::Silent || failure == Failure::Damaged;
    const int reads = phases ? 200 : 400;
    QStringList options{QStringLiteral("--pace"), QStringLiteral("--baud"), QStringLiteral("19200")};
    if (dropping)
        options << QStringLiteral("--drop-while-busy");
    if (phases) {
        // Two phases of ten requests, with normal reads before, between and after them: the second
        // shows what the first left behind.
        const QString kind =
            failure == Failure::Silent ? QStringLiteral("noreply") : QStringLiteral("badcrc");
        for (const int first : {61, 161})
            options << QStringLiteral("--fault")
                    << QStringLiteral("kind=%1,on=%2-%3").arg(kind).arg(first).arg(first + 9);
    } else {
        for (int on = 25; on < reads; on += 25)
            options << QStringLiteral("--fault")
                    << (failure == Failure::Late ? QStringLiteral("kind=late,ms=400,on=%1")
                                                 : QStringLiteral("kind=noreply,on=%1"))
                           .arg(on);
    }
    for (auto _ : state) {
        Simulator sim(options);
        const OurRun ours = runOurs(sim, BaudIndex, reads, Registers, true);
        if (!ours.ok || ours.failures == 0)
            state.SkipWithError("a value from another request, or no failure");
        const double exchange = WireTiming::ExchangeFloorSeconds(19200, WireTiming::CharacterBits(false, 1));
        state.SetIterationTime(ours.secondsPerRequest * reads);
        state.counters["late_ms"] = failure == Failure::Late ? 400 : 0;
        state.counters["dropping"] = dropping ? 1 : 0;
        state.counters["failures"] = ours.failures;
        state.counters["ms_from_failure_to_next_good_read"] = ours.failureCost * 1e3;
        state.counters["failed_attempts"] = ours.failedAttempts;
        state.counters["ms_per_failed_attempt"] = ours.failedAttemptCost * 1e3;
        state.counters["exchange_floor_ms"] = exchange * 1e3;
    }
}
BENCHMARK(FailureCost)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
