// Loading and saving a full trend recording (50000 records of six channels), each against a plain
// reference in the same run: a read that only splits the file into lines and fields, and a write
// of the same bytes flushed to the disk in the same folder.
#include "ConsoleAnswers.h"
#include "QtBenchmarkMain.h"
#include "monitoring/TrendFileWriter.h"
#include "monitoring/TrendPlayback.h"
#include "monitoring/TrendSave.h"
#include "monitoring/TrendText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace {

// A 50000-record recording of six moving channels, written once.
struct Recording
{
    Recording()
    {
        TrendRecordingInfo info;
        info.projectName = QStringLiteral("Benchmark");
        std::array<TrendChannelRange, 6> ranges{};
        for (int n = 0; n < 6; ++n) {
            info.channels[n] = {true, QStringLiteral("U1-0%1 Signal").arg(n + 1), 2, QStringLiteral("Hz")};
            ranges[n] = {-100, 100};
        }
        bytes = FormatTrendHeader(info, QStringLiteral("12/12/2026")) + FormatTrendScaling(info, ranges);
        QTime t(8, 0);
        for (int k = 0; k < 50000; ++k) {
            std::array<double, 6> v;
            for (int n = 0; n < 6; ++n)
                v[n] = ((k * (n + 3)) % 20000) / 100.0 - 100.0;
            // Each record is stamped 20 ms after the one before, counting from 08:00, so record
            // 49999 falls at 08:16:39.980 and the time never wraps past midnight.
            bytes += FormatTrendRecord(v, t.addMSecs(k * 20)) + "\r\n";
        }
        path = dir.filePath(QStringLiteral("recording.PLOXTR"));
        QFile f(path);
        // The constructor cannot report through a benchmark's state, and every benchmark here
        // reads this file, so a failed write ends the whole run.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::cerr << "cannot write the recording\n";
            std::exit(1);
        }
    }
    // The folder is declared before the fields built from it, so it exists when the constructor
    // body calls filePath; it is removed with the static Recording when the program exits.
    QTemporaryDir dir;
    QByteArray bytes;
    QString path;
};

Recording& TheRecording()
{
    // A function-local static is built on the first call only, so the recording is written once,
    // when the first benchmark runs, and all four share it.
    static Recording r;
    return r;
}

void BM_LoadIntoPlayback(benchmark::State& state)
{
    Recording& r = TheRecording();
    ConsolePrompter prompter;
    for (auto _ : state) {
        // A fresh playback in every iteration makes each iteration pay for the whole load.
        TrendPlayback playback;
        if (playback.open(r.path, nullptr, prompter) != TrendPlayback::OpenResult::Opened) {
            state.SkipWithError("the recording did not load");
            return;
        }
        // Touching the last value of the sixth channel keeps the load from being optimised away;
        // it needs at least six channels, each holding at least one value.
        benchmark::DoNotOptimize(playback.records.values[5].back());
    }
}

void BM_PlainReadAndSplit(benchmark::State& state)
{
    Recording& r = TheRecording();
    for (auto _ : state) {
        QFile f(r.path);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read");
            return;
        }
        const QByteArray all = f.readAll();
        qsizetype fields = 0;
        // Splitting on '\n' alone leaves each '\r' in the last field, and the final "\r\n" adds
        // one empty line that counts as one field.
        for (const QByteArray& line : all.split('\n'))
            fields += line.split(';').size();
        benchmark::DoNotOptimize(fields);
    }
}

void BM_SaveRecording(benchmark::State& state)
{
    Recording& r = TheRecording();
    const QString target = r.dir.filePath(QStringLiteral("saved.PLOXTR"));
    for (auto _ : state) {
        QString reason;
        // The same source is saved over the same target in every iteration, so each one rewrites a
        // whole file.
        if (!SaveTrendRecordingAs(r.path, target, &reason)) {
            state.SkipWithError(reason.toStdString().c_str());
            return;
        }
    }
}

void BM_PlainWriteWithFlush(benchmark::State& state)
{
    Recording& r = TheRecording();
    const QString target = r.dir.filePath(QStringLiteral("plain.PLOXTR"));
    for (auto _ : state) {
        QFile f(target);
        // Truncate restarts the file on every pass, flush hands Qt's buffer to the system, and
        // fsync waits until the bytes reach the disk, matching what the save is compared against.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(r.bytes) != r.bytes.size() ||
            !f.flush() || ::fsync(f.handle()) != 0) {
            state.SkipWithError("cannot write");
            return;
        }
    }
}

} // namespace

BENCHMARK(BM_LoadIntoPlayback)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadAndSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRecording)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteWithFlush)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
