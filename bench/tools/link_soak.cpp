// link_soak: the monitor panel, status panel and trend recorder loops, each in turn for a while,
// against the simulated drive on a line paced at 19200 baud with random faults of every kind a read
// can meet. Every register of the drive holds a value of its own, and every value a loop takes is
// checked against the register it was read from. Run by hand; it is neither a benchmark nor a test:
//
//   link_soak [--minutes 15] [--percent 5] [--late 740] [--pairs] [--silent 10] [--phase 60]
//             [--seed 1] [--drop-while-busy] [--refuse-block-reads]
//
// --percent is the share of requests that meet a fault, spread evenly over the kinds: those of a
// single reply, a copy of the previous reply ahead of the reply, the reply to a read of several
// registers sent again (as a repeater would), and silent phases, in which the drive answers none of
// --silent requests in a row (0: none). Delays, the gaps of split replies and the time after which
// a reply is sent again are drawn from 0 (5 for a repeat) to --late milliseconds, and with --pairs a
// delayed reply is followed by another delayed one; --phase is the time each loop runs before the
// next one takes over; --refuse-block-reads makes the drive answer every read of several registers
// with an exception, so that no identifying read finds the master's place. It prints, per loop and
// in all, the requests, the faults the drive injected (a request of a silent phase counts as one
// noreply), the reads, those that failed, the values taken from another request, and the
// recoveries (a failed read followed by one that took its own value), with the longest run of failed
// reads, and how often the master had to wait out late replies by time. The exit status is 1 when
// any value was taken from another request.
#include "ConsoleAnswers.h"
#include "PollingRig.h"
#include "SimulatedDrive.h"
#include "datamodel/DriveRecord.h"
#include "drivelink/DriveRegisters.h"
#include "drivelink/ModbusMaster.h"
#include "drivelink/QtSerialLink.h"
#include "monitoring/DriveMonitorReader.h"
#include "monitoring/DriveTrendReader.h"
#include "monitoring/MeterScaling.h"
#include "monitoring/SystemPassSeams.h"
#include "monitoring/TrendSampler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <iostream>
#include <map>

namespace {

// What one loop's reads came to.
struct Tally
{
    long reads = 0;
    long failed = 0;
    long wrong = 0;
    long recoveries = 0;
    long longestFailedRun = 0;
    long run = 0;

    void took(bool ok, bool own)
    {
        ++reads;
        if (!ok) {
            ++failed;
            longestFailedRun = std::max(longestFailedRun, ++run);
            return;
        }
        wrong += own ? 0 : 1;
        if (run > 0 && own)
            ++recoveries;
        run = 0;
    }
    void add(const Tally& t)
    {
        reads += t.reads;
        failed += t.failed;
        wrong += t.wrong;
        recoveries += t.recoveries;
        longestFailedRun = std::max(longestFailedRun, t.longestFailedRun);
    }
};

// Checks each read against the value its register holds.
class Checker
{
public:
    Checker(Drive_Prm_Array& record, const std::map<int, int>& values) : record_(record), values_(values) {}
    Tally* tally = nullptr;

    void check(int monitor, bool ok)
    {
        const MON_Rec& m = record_.Monitors[monitor];
        const auto it = values_.find(m.Address);
        const bool own = !ok || (it != values_.end() && m.Raw_Value == it->second);
        if (!own)
            std::cerr << "wrong: monitor " << monitor << " register 0x" << std::hex << m.Address << " took "
                      << std::dec << m.Raw_Value << ", holds " << (it == values_.end() ? -1 : it->second)
                      << '\n';
        tally->took(ok, own);
    }

private:
    Drive_Prm_Array& record_;
    const std::map<int, int>& values_;
};

class CheckedMonitors : public MonitorReader
{
public:
    CheckedMonitors(MonitorReader& inner, Checker& checker) : inner_(inner), checker_(checker) {}
    bool online() const override { return inner_.online(); }
    std::optional<monitor_info> read(int monitor, bool bitMode) override
    {
        std::optional<monitor_info> r = inner_.read(monitor, bitMode);
        checker_.check(monitor, r.has_value());
        return r;
    }
    monitor_info describe(int monitor) const override { return inner_.describe(monitor); }
    int rawValue(int monitor) const override { return inner_.rawValue(monitor); }
    ALARM_Rec alarm(int monitor) const override { return inner_.alarm(monitor); }
    void updateRange(int monitor) override { inner_.updateRange(monitor); }
    bool portLost() const override { return inner_.portLost(); }
    bool silent() const override { return inner_.silent(); }

private:
    MonitorReader& inner_;
    Checker& checker_;
};

class CheckedTrend : public TrendMonitorReader
{
public:
    CheckedTrend(TrendMonitorReader& inner, Checker& checker) : inner_(inner), checker_(checker) {}
    bool online() const override { return inner_.online(); }
    std::optional<monitor_info> read(int monitor) override
    {
        std::optional<monitor_info> r = inner_.read(monitor);
        checker_.check(monitor, r.has_value());
        return r;
    }
    monitor_info describe(int monitor) const override { return inner_.describe(monitor); }
    bool portLost() const override { return inner_.portLost(); }

private:
    TrendMonitorReader& inner_;
    Checker& checker_;
};

class NoChart : public TrendChartSink
{
public:
    void beginPass() override {}
    void endPass() override {}
    int addTimeIndex(double) override { return 0; }
    void clear() override {}
    void plot(int, int, const monitor_info&) override {}
    void stale(int, int) override {}
};

class NoRecording : public TrendRecordWriter
{
public:
    bool writeRecord(const TrendPassRecord&) override { return true; }
};

// The requests the drive logged, and the faults it injected by kind.
struct DriveCount
{
    long requests = 0;
    long faulty = 0;
    std::map<std::string, long> kinds;
};

DriveCount countLog(const QString& path)
{
    DriveCount c;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return c;
    while (!f.atEnd()) {
        const QList<QByteArray> fields = f.readLine().trimmed().split(' ');
        if (fields.size() >= 2 && fields[1] == "REQ")
            ++c.requests;
        if (fields.size() >= 3 && fields[1] == "FAULT") {
            ++c.faulty;
            for (qsizetype i = 2; i < fields.size(); ++i)
                ++c.kinds[fields[i].toStdString()];
        }
    }
    return c;
}

double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1;
}

void print(const char* name, const Tally& t, const DriveCount& d)
{
    std::printf("%-8s requests %7ld  faulty %6ld  reads %7ld  failed %6ld  wrong %3ld  recoveries %6ld  "
                "longest failed run %ld\n",
                name, d.requests, d.faulty, t.reads, t.failed, t.wrong, t.recoveries, t.longestFailedRun);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    double minutes = 15;
    double percent = 5;
    int lateMs = 740;
    int phaseSeconds = 60;
    int silentRun = 10;
    QString seed = QStringLiteral("1");
    bool dropping = false;
    bool pairs = false;
    bool refusing = false;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (args[i] == QLatin1String("--minutes"))
            minutes = next.toDouble(), ++i;
        else if (args[i] == QLatin1String("--percent"))
            percent = next.toDouble(), ++i;
        else if (args[i] == QLatin1String("--late"))
            lateMs = next.toInt(), ++i;
        else if (args[i] == QLatin1String("--phase"))
            phaseSeconds = next.toInt(), ++i;
        else if (args[i] == QLatin1String("--silent"))
            silentRun = std::max(0, next.toInt()), ++i;
        else if (args[i] == QLatin1String("--seed"))
            seed = next, ++i;
        else if (args[i] == QLatin1String("--drop-while-busy"))
            dropping = true;
        else if (args[i] == QLatin1String("--pairs"))
            pairs = true;
        else if (args[i] == QLatin1String("--refuse-block-reads"))
            refusing = true;
        else {
            std::cerr << "usage: link_soak [--minutes M] [--percent P] [--late MS] [--pairs] [--silent R] "
                         "[--phase S] [--seed N] [--drop-while-busy] [--refuse-block-reads]\n";
            return 2;
        }
    }

    ConsolePrompter quiet;
    StandardDrive drive(quiet);
    if (drive.error) {
        std::cerr << drive.error << '\n';
        return 2;
    }
    Drive_Prm_Array& d = drive.record();
    // Each register the monitors read holds a value of its own.
    std::map<int, int> values;
    QFile map(drive.file(QStringLiteral("soak.map")));
    if (!map.open(QIODevice::WriteOnly))
        return 2;
    for (int m = 1; m <= d.Monitor_Count(); ++m) {
        const int a = d.Monitors[m].Address;
        if (a > 0 && a <= 0xFFFF && values.find(a) == values.end()) {
            values[a] = 0x0100 + 7 * static_cast<int>(values.size());
            map.write(
                QStringLiteral("0x%1 %2 ro\n").arg(a, 4, 16, QLatin1Char('0')).arg(values[a]).toLatin1());
        }
    }
    map.close();

    // Every kind a read can meet; a write's register and value faults and the hang-up are left out.
    // Replies are sent again as a gateway that repeats long frames would: those to reads of several
    // registers.
    const char* kinds[] = {"noreply", "delay",     "split", "truncate", "badcrc", "station", "function",
                           "count",   "exception", "echo",  "garbage",  "flood",  "copy",    "twice"};
    const double each = percent / static_cast<double>(std::size(kinds) + (silentRun > 0 ? 1 : 0));
    const QString log = drive.file(QStringLiteral("requests.log"));
    QStringList options{QStringLiteral("--map"),
                        map.fileName(),
                        QStringLiteral("--pace"),
                        QStringLiteral("--baud"),
                        QStringLiteral("19200"),
                        QStringLiteral("--seed"),
                        seed,
                        QStringLiteral("--log"),
                        log};
    if (dropping)
        options << QStringLiteral("--drop-while-busy");
    if (refusing)
        options << QStringLiteral("--fault") << QStringLiteral("kind=exception,regs=2-,code=1,on=all");
    for (const char* kind : kinds) {
        QString rule = QStringLiteral("kind=%1,pct=%2").arg(QLatin1String(kind)).arg(each, 0, 'f', 4);
        if (qstrcmp(kind, "delay") == 0 || qstrcmp(kind, "split") == 0)
            rule += QStringLiteral(",ms=0-%1").arg(lateMs);
        if (qstrcmp(kind, "twice") == 0)
            rule += QStringLiteral(",regs=2-,ms=5-%1").arg(std::max(5, lateMs));
        if (pairs && qstrcmp(kind, "delay") == 0)
            rule += QStringLiteral(",run=2");
        options << QStringLiteral("--fault") << rule;
    }
    // A silent phase begins now and then, so that its requests take about one kind's share.
    if (silentRun > 0)
        options
            << QStringLiteral("--fault")
            << QStringLiteral("kind=noreply,pct=%1,run=%2").arg(each / silentRun, 0, 'f', 6).arg(silentRun);
    SimulatedDrive sim(options);

    QtSerialLink link;
    ConsoleLinkErrors errors;
    ModbusMaster master(link, errors);
    long byTime = 0;
    master.note = [&byTime](const QString&) { ++byTime; };
    CommSettings& s = d.CommSettings;
    PointAtSimulatedDrive(s, sim.path(), 3);
    s.Drive_Online = true;
    if (!OpenPortAtOnce(master, s)) {
        std::cerr << "the port did not open\n";
        return 2;
    }
    DriveRegisters registers(master, drive.project.Drive_Net);
    DriveMonitorReader monitorReader(registers, master, drive.project);
    DriveTrendReader trendReader(registers, master, d, 1);
    Checker checker(d, values);
    CheckedMonitors monitors(monitorReader, checker);
    CheckedTrend trend(trendReader, checker);

    const std::vector<int> eight = drive.firstSignals(8);
    if (eight.size() < 8) {
        std::cerr << "fewer than eight monitor signals\n";
        return 2;
    }
    std::array<Tally, 3> tallies;
    std::array<DriveCount, 3> counts;
    const char* names[] = {"monitor", "status", "trend"};
    const double loadBefore = loadAverage();
    QElapsedTimer total;
    total.start();
    for (int phase = 0; total.elapsed() < minutes * 60000; phase = (phase + 1) % 3) {
        checker.tally = &tallies[static_cast<size_t>(phase)];
        const DriveCount before = countLog(log);
        const qint64 end =
            std::min<qint64>(total.elapsed() + phaseSeconds * 1000LL, static_cast<qint64>(minutes * 60000));
        auto over = [&] { return total.elapsed() >= end; };
        if (phase == 0) {
            CountingMeters view;
            MeterScaling scaling;
            MonitorPanelCore core(monitors, view, scaling, quiet, drive.project.Monitor_Panel_Running);
            // The loop runs inside the event processing below; it is stopped from within.
            view.afterMeter4 = [&] {
                if (over())
                    core.stop();
            };
            if (core.start({eight[0], eight[1], eight[2], eight[3]}) !=
                MonitorPanelCore::StartResult::Started)
                return 2;
            while (core.loop().active())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        } else if (phase == 1) {
            CountingStatus view;
            StatusPanelCore core(monitors, view, quiet, drive.project.Status_Panel_Running);
            core.setRows(MainLampMonitorsOf(d), IoRowsOf(d), FaultRowsOf(d));
            view.afterFaults = [&] {
                if (over())
                    core.stop();
                else
                    core.requestFaultUpdate();
            };
            std::array<int, 8> displays{};
            std::copy(eight.begin(), eight.end(), displays.begin());
            if (core.start(displays) != StatusPanelCore::StartResult::Started)
                return 2;
            while (core.loop().active())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        } else {
            SystemPassClock clock;
            SystemTrendRandom random;
            NoChart chart;
            NoRecording writer;
            TrendSampler sampler(trend, clock, chart, writer, random);
            TrendRunSettings run;
            run.monitors = {eight[0], eight[1], eight[2], eight[3], eight[4], eight[5]};
            sampler.start(run);
            while (!over())
                sampler.runPass();
        }
        const DriveCount after = countLog(log);
        DriveCount& c = counts[static_cast<size_t>(phase)];
        c.requests += after.requests - before.requests;
        c.faulty += after.faulty - before.faulty;
    }
    const double loadAfter = loadAverage();

    Tally all;
    DriveCount drove = countLog(log);
    for (size_t i = 0; i < 3; ++i) {
        print(names[i], tallies[i], counts[i]);
        all.add(tallies[i]);
    }
    print("in all", all, drove);
    std::printf("faults by kind:");
    for (const auto& [kind, n] : drove.kinds)
        std::printf(" %s %ld", kind.c_str(), n);
    std::printf("\nturns to waiting late replies out by time (the log gives why): %ld\n", byTime);
    std::printf("%.1f minutes, %s drive%s, seed %s; load average %.1f before, %.1f after\n",
                static_cast<double>(total.elapsed()) / 60000.0, dropping ? "dropping" : "queueing",
                refusing ? " refusing block reads" : "", seed.toLatin1().constData(), loadBefore, loadAfter);
    master.CloseDrivePort();
    return all.wrong > 0 ? 1 : 0;
}
