// Building a drive record from the generated large database (2000 parameters, 500 monitors and 500
// faults in three software versions): the first derivation of the version's tables against copying the
// nineteen base tables plainly, and loading the record once its tables exist against a plain
// SELECT * of the three tables it reads.
#include "ConsoleAnswers.h"
#include "LargeDatabase.h"
#include "datamodel/DatabaseRecord.h"
#include "datamodel/DatabaseSchema.h"
#include "datamodel/DerivedKinds.h"
#include "datamodel/DerivedTableSet.h"
#include "datamodel/DriveDataLoader.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveNetwork.h"
#include "datamodel/DriveRecordServices.h"
#include "datamodel/PrepareDriveData.h"
#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"
#include "datamodel/TableDerivation.h"
#include "platform/Prompter.h"
#include "platform/SettingsBackend.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iostream>

namespace {

// The drive record the benchmarks load, in a project of their own.
Drive_Prm_Array& DriveOne()
{
    static Project project;
    return project.record(1);
}

// The generated database, opened as the active drive database, with drive 1 on version 3.
class GeneratedDatabase
{
public:
    GeneratedDatabase()
    {
        pristine_ = dir_.filePath(QStringLiteral("pristine.db"));
        QString error;
        if (!writeLargeDatabase(pristine_, LargeDatabaseSize{}, &error)) {
            std::cerr << "generator: " << error.toStdString() << '\n';
            std::exit(1);
        }
        Reset();
        Drive_Prm_Array& d = DriveOne();
        d.Series_Index = database.Catalogue.FindSeriesByName(QStringLiteral("LG"));
        d.Version_Index = database.Catalogue.FindVersion(d.Series_Index, 102);
        d.Model_Index = d.Control_Method_Index = d.Init_Mode_Index = 1;
    }

    // The active file is the generated database without derived tables again.
    void Reset()
    {
        database.CloseDriveDatabase();
        const QString active = dir_.filePath(QStringLiteral("PLOX_STD.PLOXDATA"));
        QFile::remove(active);
        QFile::copy(pristine_, active);
        database.ScanDatabaseFiles();
        database.OpenDriveDatabase(quiet_, settings_);
    }

private:
    QTemporaryDir dir_;
    QString pristine_;
    ConsolePrompter quiet_;
    MemorySettingsBackend settings_;

public:
    DriveDatabase database{ProgramFolders{dir_.path(), GetTempFolder()}, quiet_};
};

GeneratedDatabase& Generated()
{
    static GeneratedDatabase db;
    return db;
}

// The names and chain of the version drive 1 is on.
DerivedTableSet NamesOfTheDrive()
{
    const Drive_Prm_Array& d = DriveOne();
    const Drive_Series_Rec& s = Generated().database.Catalogue.Series_List[d.Series_Index];
    std::vector<VersionLink> links;
    for (const Inverter_Flash_Version_Rec& v : s.Versions)
        links.push_back({v.Version, v.BaseVer});
    DerivedTableSet names;
    const int version = s.Versions[d.Version_Index].Version;
    names.SetTableNames(s.SeriesName, s.InverterID, version);
    names.BuildVersionChain(version, links);
    return names;
}

// Times build(names) on a database without derived tables, fresh for every iteration.
template <typename Build> void OnFreshDatabase(benchmark::State& state, Build build)
{
    Generated();
    const DerivedTableSet names = NamesOfTheDrive();
    for (auto _ : state) {
        state.PauseTiming();
        Generated().Reset();
        state.ResumeTiming();
        if (!build(names))
            state.SkipWithError("building the tables failed");
    }
}

void BM_FirstDerivation(benchmark::State& state)
{
    OnFreshDatabase(state, [](const DerivedTableSet& names) {
        return TableDerivation(Generated().database, names, Generated().database.prompter()).Derive();
    });
}
BENCHMARK(BM_FirstDerivation)->Unit(benchmark::kMillisecond);

// The baseline: the nineteen base tables copied with CREATE TABLE AS SELECT in one transaction.
void BM_PlainCopyOfTheBaseTables(benchmark::State& state)
{
    OnFreshDatabase(state, [](const DerivedTableSet& names) {
        SqliteTransaction transaction(Generated().database.MAINDB());
        bool ok = true;
        for (const DerivedKind& k : DerivedKinds()) {
            const QString source = k.copiedFromShared ? k.kind : names.BaseTable(k.kind);
            ok = ok && Generated()
                           .database.MAINDB()
                           .execute(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2")
                                        .arg(SqliteDatabase::quoted(names.DerivedTable(k.kind)),
                                             SqliteDatabase::quoted(source)))
                           .ok;
        }
        return ok && transaction.commit().ok;
    });
}
BENCHMARK(BM_PlainCopyOfTheBaseTables)->Unit(benchmark::kMillisecond);

// The program's services with the dependency phases left out.
class WithoutPhases : public DriveRecordServices
{
public:
    bool ApplyParameterUnit(Drive_Prm_Array& d, int index, int which) override
    {
        return Generated().database.RecordServices().ApplyParameterUnit(d, index, which);
    }
    bool LoadSelectionList(Drive_Prm_Array& d, int index, int which, Prompter& prompter) override
    {
        return Generated().database.RecordServices().LoadSelectionList(d, index, which, prompter);
    }
    void RebuildUserParameterList(Drive_Prm_Array& d) override
    {
        Generated().database.RecordServices().RebuildUserParameterList(d);
    }
    bool ApplyParameterChange(Drive_Prm_Array&, int, int, int, const QString&) override { return true; }
};

void PrepareOnce()
{
    Generated();
    static bool prepared =
        PrepareDriveData(DriveOne(), false, Generated().database, Generated().database.prompter());
    if (!prepared)
        std::cerr << "preparation failed\n";
}

void BM_LoadWithoutDependencyPhases(benchmark::State& state)
{
    PrepareOnce();
    WithoutPhases services;
    for (auto _ : state)
        if (!LoadDriveData(DriveOne(), Generated().database, services, Generated().database.prompter()))
            state.SkipWithError("load failed");
    state.counters["parameters"] = DriveOne().Parameter_Count();
}
BENCHMARK(BM_LoadWithoutDependencyPhases)->Unit(benchmark::kMillisecond);

void BM_LoadWithDependencyPhases(benchmark::State& state)
{
    PrepareOnce();
    for (auto _ : state)
        if (!LoadDriveData(DriveOne(), Generated().database, Generated().database.RecordServices(),
                           Generated().database.prompter()))
            state.SkipWithError("load failed");
}
BENCHMARK(BM_LoadWithDependencyPhases)->Unit(benchmark::kMillisecond);

// The baseline: SELECT * of the three tables the loader reads, every row read.
void BM_PlainSelectOfTheThreeTables(benchmark::State& state)
{
    PrepareOnce();
    for (auto _ : state) {
        long long cells = 0;
        for (const char* kind : {Schema::Parameter::Kind, Schema::Monitor::Kind, Schema::Alarm::Kind}) {
            SqliteRows rows = Generated().database.MAINDB().query(
                QStringLiteral("SELECT * FROM ") +
                SqliteDatabase::quoted(Generated().database.DriveTables.DerivedTable(QLatin1String(kind))));
            while (rows.next())
                cells += rows.columns().size();
        }
        benchmark::DoNotOptimize(cells);
    }
}
BENCHMARK(BM_PlainSelectOfTheThreeTables)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
