// Writing and reading a project of 2000 parameters (the generated large database). Reading is timed
// per pass: pass 1 applies every line; pass 0 checks the file and then rebuilds the drive record,
// which is the loader's work and is timed on its own. The file's own share of pass 0 is timed
// directly as well: up to the reader's hand-over to the loader, which it marks with its one
// progress pump (a difference of two noisy totals is no measurement of a share this small).
#include "ConsoleAnswers.h"
#include "LargeDatabase.h"
#include "QtBenchmarkMain.h"
#include "datamodel/DatabaseRecord.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveNetwork.h"
#include "datamodel/PrepareDriveData.h"
#include "datamodel/Project.h"
#include "datamodel/ProjectFile.h"
#include "datamodel/SeriesCatalogue.h"
#include "platform/Progress.h"
#include "platform/SettingsBackend.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iostream>

namespace {

// The generated database opened and drive 1 loaded at its last version, saved once to a file.
struct SavedProject
{
    SavedProject()
    {
        QString error;
        if (!writeLargeDatabase(dir.filePath(QStringLiteral("PLOX_STD.PLOXDATA")), LargeDatabaseSize{},
                                &error)) {
            std::cerr << "generator: " << error.toStdString() << '\n';
            std::exit(1);
        }
        database.ScanDatabaseFiles();
        database.OpenDriveDatabase(prompter, settings);
        Drive_Prm_Array& d = project.record(1);
        d.Series_Index = database.Catalogue.FindSeriesByName(QStringLiteral("LG"));
        d.Version_Index = database.Catalogue.FindVersion(d.Series_Index, 102);
        d.Model_Index = d.Control_Method_Index = d.Init_Mode_Index = 1;
        if (!PrepareDriveData(d, false, database, prompter)) {
            std::cerr << "the drive record did not load\n";
            std::exit(1);
        }
        path = dir.filePath(QStringLiteral("large.PLOXProj"));
        if (!WriteProjectFile(project.Drive_Net, database.Catalogue, path, prompter))
            std::exit(1);
        lines = d.Parameter_Count();
    }
    Project project;
    QTemporaryDir dir;
    ConsolePrompter prompter;
    MemorySettingsBackend settings;
    DriveDatabase database{ProgramFolders{dir.path(), GetTempFolder()}, prompter};
    SilentProgress progress;
    QString path;
    int lines = 0;
};

SavedProject& TheProject()
{
    static SavedProject p;
    return p;
}

void Lines(benchmark::State& state)
{
    state.counters["lines/s"] = benchmark::Counter(double(TheProject().lines) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

void BM_WriteProject(benchmark::State& state)
{
    SavedProject& p = TheProject();
    const QString out = p.dir.filePath(QStringLiteral("out.PLOXProj"));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            WriteProjectFile(p.project.Drive_Net, p.database.Catalogue, out, p.prompter));
    Lines(state);
}

void BM_ReadProjectPass1(benchmark::State& state)
{
    SavedProject& p = TheProject();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadProjectFile(p.project, p.database, p.path, 1, p.prompter, p.progress));
    Lines(state);
}

void BM_ReadProjectPass0(benchmark::State& state)
{
    SavedProject& p = TheProject();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadProjectFile(p.project, p.database, p.path, 0, p.prompter, p.progress));
    Lines(state);
}

// Notes when the reader hands over to the loader: the reader pumps its progress once, just before.
class HandOver : public SilentProgress
{
public:
    void pump() override
    {
        at = timer.nsecsElapsed();
        ++pumps;
    }
    QElapsedTimer timer;
    qint64 at = 0;
    int pumps = 0;
};

void BM_ReadProjectPass0OwnShare(benchmark::State& state)
{
    SavedProject& p = TheProject();
    HandOver handOver;
    for (auto _ : state) {
        handOver.pumps = 0;
        handOver.timer.start();
        benchmark::DoNotOptimize(ReadProjectFile(p.project, p.database, p.path, 0, p.prompter, handOver));
        if (handOver.pumps != 1) {
            state.SkipWithError("the reader's hand-over to the loader could not be told");
            break;
        }
        state.SetIterationTime(static_cast<double>(handOver.at) * 1e-9);
    }
    state.counters["lines/s"] =
        benchmark::Counter(double(p.lines) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The loader's share of pass 0.
void BM_PrepareDriveData(benchmark::State& state)
{
    SavedProject& p = TheProject();
    for (auto _ : state)
        benchmark::DoNotOptimize(PrepareDriveData(p.project.record(1), false, p.database, p.prompter));
}

BENCHMARK(BM_WriteProject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProjectPass1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProjectPass0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProjectPass0OwnShare)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareDriveData)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunQtBenchmarks(argc, argv);
}
