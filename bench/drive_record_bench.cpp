// Building a drive record from a generated database of 2000 parameters, 500 monitors and 500 faults
// in three software versions: the first derivation of the version's tables against copying the
// nineteen base tables plainly, and loading the record once its tables exist against a plain
// SELECT * of the three tables it reads.
#include "datamodel/DatabaseBuilder.h"
#include "datamodel/DatabaseRecord.h"
#include "datamodel/DerivedKinds.h"
#include "datamodel/DerivedTableSet.h"
#include "datamodel/DriveDataLoader.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveNetwork.h"
#include "datamodel/DriveRecordServices.h"
#include "datamodel/PrepareDriveData.h"
#include "datamodel/SeriesCatalogue.h"
#include "datamodel/TableDerivation.h"
#include "datamodel/Variables.h"
#include "platform/Prompter.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

namespace {

constexpr int Parameters = 2000;
constexpr int Monitors = 500;
constexpr int Faults = 500;

// Rows n(i) = 1..count for INSERT ... SELECT.
QString numbers(int count)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(count);
}

// Series GN (InverterID 1): versions 1, 2 (base 1) and 3 (base 2); each later version changes,
// adds and removes parameters, selection entries, monitors and faults.
QString content()
{
    QString sql = QStringLiteral(
        "-- @series GN\n"
        "INSERT INTO \"REV\" VALUES ('1.00', 'Generated', '', '', '', '');\n"
        "INSERT INTO \"Inverters\" (\"InverterID\", \"SeriesName\", \"DispOrder\", \"NOC_InitModeScript_Status\", "
        "\"NOC_ControlModeScript_Status\", \"NOC_ModelKVAScript_Status\") VALUES (1, 'GN', 1, 0, 0, 0);\n"
        "INSERT INTO \"GN_Version\" VALUES (1, 1, 0, 'Generated'), (1, 2, 1, ''), (1, 3, 2, '');\n"
        "INSERT INTO \"GN_InvForm\" VALUES (1, 1, 'F1', '0.4', 200), (1, 2, 'F1', '0.75', 200);\n"
        "INSERT INTO \"InvControlInit\" VALUES (1, 1, 0, 'V/f', 1, 1), (1, 2, 2, 'Vector', 0, 1);\n"
        "INSERT INTO \"InvLocalInit\" VALUES (1, 0, 'Standard', 1, 1);\n"
        "INSERT INTO \"UNITS\" VALUES (0, 0, 'none', '', 1, 0), (1, 1, 'Hertz', 'Hz', 0.01, 2), "
        "(2, 2, 'Ampere', 'A', 0.1, 1), (5, 5, 'Second', 's', 0.1, 1);\n");
    // Ten categories (letters A..J), ten sub-groups each.
    sql += numbers(10) + QStringLiteral("INSERT INTO \"StrCategory\" SELECT i, char(64 + i) || ' Category', "
                                        "'Kategorie' FROM n;\n");
    sql += numbers(100) + QStringLiteral("INSERT INTO \"StrCategory_Main\" SELECT 1, 1, char(65 + (i - 1) / 10) || "
                                         "((i - 1) % 10), 'Sub-group ' || i, NULL FROM n;\n");
    sql += numbers(Parameters + 100) +
           QStringLiteral("INSERT INTO \"StrParameter\" SELECT i, 'Parameter ' || i, 'Parameter ' || i FROM n;\n");
    sql += numbers(Parameters) +
           QStringLiteral(
               "INSERT INTO \"GN_Parameter\" (\"ParameterID\", \"Constant\", \"ParamNameID\", \"CategoryNameID\", "
               "\"SelectID\", \"Address\", \"NewAddress\", \"size\", \"MinVal\", \"MaxVal\", \"DefVal\", \"UnitID\", "
               "\"Changeflg\", \"Dispflg\", \"EditType\", \"DispType\", \"ControlDisp\", \"OffLineEdit\", "
               "\"UserConst\", \"LimitCheck\", \"DependScript\", \"HelpID\", \"fixed_id\") "
               "SELECT i, char(65 + (i - 1) / 200) || (((i - 1) / 20) % 10) || '-' || printf('%02d', (i - 1) % 20), "
               "i, 1 + (i - 1) / 200, CASE WHEN i % 4 = 0 THEN i / 4 ELSE 0 END, i, i, 1, 0, 1000, i % 100, i % 3, 1, "
               "1, 1, 1, '333', 1, i % 50 = 0, 0, CASE "
               "WHEN i = 1 THEN replace('Init|IF VAL A0-00.VAL == 0 THEN|SET A0-05.DEF = 3|ENDIF', '|', char(13, 10)) "
               "WHEN i = 2 THEN replace('Control|IF VAL A0-01.VAL == 0 THEN|SET A0-06.DISP = 0|ELSE|SET A0-06.DISP = 1|"
               "ENDIF', '|', char(13, 10)) "
               "WHEN i = 3 THEN replace('Model|REF (1 0 A0-02)', '|', char(13, 10)) "
               "WHEN i % 10 = 0 THEN 'Dependent' || char(13, 10) || "
               "'IF VAL ' || char(65 + (i - 1) / 200) || (((i - 1) / 20) % 10) || '-' || printf('%02d', (i - 1) % 20) "
               "|| '.VAL > 5 THEN' || char(13, 10) || 'ENDIF' ELSE '' END, 0, "
               "CASE i WHEN 1 THEN 6 WHEN 2 THEN 1 WHEN 3 THEN 7 ELSE 0 END FROM n;\n");
    sql += numbers(Parameters) + QStringLiteral(
                                     "INSERT INTO \"GN_ParamSelect\" (\"ParamSelectID\", \"SelectID\", \"SelectNameID\", "
                                     "\"DispOrder\", \"Val\", \"ActionType\", \"ControlDisp\") SELECT i, 1 + (i - 1) / 4, "
                                     "i, (i - 1) % 4, CAST((i - 1) % 4 AS TEXT), 0, '333' FROM n;\n");
    sql += numbers(Parameters) +
           QStringLiteral("INSERT INTO \"StrParamSelect\" SELECT i, 'Choice ' || i, 'Auswahl ' || i FROM n;\n");
    sql += numbers(Monitors) +
           QStringLiteral("INSERT INTO \"GN_Monitor\" (\"MonitorID\", \"Constant\", \"MonNameID\", \"GroupID\", "
                          "\"OnBitNameID\", \"OffBitNameID\", \"Address\", \"size\", \"UnitID\", \"DispType\", "
                          "\"ControlDisp\", \"fixed_id\", \"MinTag\", \"MaxTag\", \"MinRange\", \"MaxRange\") SELECT i, "
                          "'U' || (1 + (i - 1) / 100) || '-' || printf('%02d', (i - 1) % 100), i, 1, i % 5, i % 7, i, "
                          "1, i % 3, 1, '333', 0, '', CASE WHEN i % 5 = 0 THEN 'a0-05' ELSE '' END, 0, 0 FROM n;\n");
    sql += numbers(Monitors + 50) +
           QStringLiteral("INSERT INTO \"StrMonitor\" SELECT i, 'Monitor ' || i, NULL FROM n;\n");
    sql += numbers(10) + QStringLiteral("INSERT INTO \"StrMonBit\" SELECT i, 'Bit ' || i, NULL FROM n;\n");
    sql += numbers(Faults) +
           QStringLiteral("INSERT INTO \"GN_Alarm\" (\"AlarmID\", \"AlarmNameID\", \"AlarmCode\", \"AlarmType\", "
                          "\"HelpID\", \"fixed_id\") SELECT i, i, 'F' || i, i % 2, 1, 0 FROM n;\n");
    sql += numbers(Faults + 50) + QStringLiteral("INSERT INTO \"StrAlarm\" SELECT i, 'Fault ' || i, NULL FROM n;\n");
    sql += numbers(200) + QStringLiteral("INSERT INTO \"GN_ChangeParamVal\" SELECT 1, 0, 1 + i % 2, i, 0, 2000, "
                                         "i FROM n;\n");
    sql += QStringLiteral("INSERT INTO \"StrHelp\" VALUES (1, 'help.htm', NULL);\n"
                          "INSERT INTO \"GN_Func\" VALUES (1, 1, 1, NULL);\n"
                          "INSERT INTO \"StrFunc\" VALUES (1, 'Copy', NULL);\n"
                          "INSERT INTO \"GN_Terminal\" VALUES (1, 1, NULL, 1, 1);\n"
                          "INSERT INTO \"StrTerminal\" VALUES (1, 'S1', NULL);\n"
                          "INSERT INTO \"GN_MultiStepInfo\" VALUES (1, 1, 1);\n"
                          "INSERT INTO \"GN_ParamEditCheck\" VALUES (1, 0, 1);\n");
    // Versions 2 and 3: 50 changed, 20 added and 10 removed parameters; a few of the rest.
    for (int v : {2, 3}) {
        const int base = Parameters + (v - 2) * 50;
        sql += numbers(50) + QStringLiteral("INSERT INTO \"FirmParam\" SELECT 1, 1, %1, p.* FROM \"GN_Parameter\" "
                                            "AS p WHERE p.\"ParameterID\" IN (SELECT i * 7 + %1 FROM n);\n")
                                 .arg(v)
                                 .replace(QStringLiteral("p.*"),
                                          QStringLiteral("p.\"ParameterID\", p.\"Constant\", p.\"ParamNameID\", "
                                                         "p.\"CategoryNameID\", p.\"SelectID\", p.\"Address\", "
                                                         "p.\"size\", p.\"MinVal\", p.\"MaxVal\" + %1, "
                                                         "p.\"DefVal\", p.\"UnitID\", p.\"Changeflg\", p.\"Dispflg\", "
                                                         "p.\"EditType\", p.\"DispType\", p.\"ControlDisp\", "
                                                         "p.\"PassEdit\", p.\"OffLineEdit\", p.\"UserConst\", "
                                                         "p.\"LimitCheck\", p.\"DispMon\", p.\"DispUser\", "
                                                         "p.\"MotorType\", p.\"DependScript\", p.\"HelpID\", "
                                                         "p.\"fixed_id\"")
                                              .arg(v));
        sql += numbers(20) + QStringLiteral("INSERT INTO \"FirmParam\" (\"ChangeType\", \"InverterID\", \"Version\", "
                                            "\"ParameterID\", \"Constant\", \"ParamNameID\", \"CategoryNameID\", "
                                            "\"MaxVal\", \"ControlDisp\", \"OffLineEdit\") SELECT 2, 1, %1, %2 + i, "
                                            "'J9-' || printf('%02d', %2 - 2000 + i), %2 + i, 10, 100, '333', 1 "
                                            "FROM n;\n")
                                 .arg(v)
                                 .arg(base);
        sql += numbers(10) + QStringLiteral("INSERT INTO \"FirmParam\" (\"ChangeType\", \"InverterID\", \"Version\", "
                                            "\"ParameterID\") SELECT 3, 1, %1, 1000 + i * 3 + %1 FROM n;\n")
                                 .arg(v);
        sql += numbers(20) + QStringLiteral("INSERT INTO \"FirmMon\" (\"ChangeType\", \"InverterID\", \"Version\", "
                                            "\"MonitorID\", \"Constant\", \"MonNameID\") SELECT 1, 1, %1, i * 11, "
                                            "'U' || (1 + (i * 11 - 1) / 100) || '-' || printf('%02d', (i * 11 - 1) % "
                                            "100), %1 + i FROM n;\n")
                                 .arg(v);
        sql += numbers(10) + QStringLiteral("INSERT INTO \"FirmAlarm\" (\"ChangeType\", \"InverterID\", \"Version\", "
                                            "\"AlarmID\", \"AlarmType\") SELECT 3, 1, %1, i * 13 + %1, "
                                            "(i * 13 + %1) % 2 FROM n;\n")
                                 .arg(v);
        sql += numbers(10) + QStringLiteral("INSERT INTO \"FirmAlarm\" (\"ChangeType\", \"InverterID\", \"Version\", "
                                            "\"AlarmID\", \"AlarmNameID\", \"AlarmCode\", \"AlarmType\") SELECT 1, 1, "
                                            "%1, i * 17, i, 'C' || i, (i * 17) % 2 FROM n;\n")
                                 .arg(v);
        sql += numbers(10) + QStringLiteral("INSERT INTO \"FirmParamSelect\" (\"ChangeType\", \"InverterID\", "
                                            "\"Version\", \"ParamSelectID\", \"SelectID\", \"SelectNameID\", \"Val\", "
                                            "\"ControlDisp\") SELECT 2, 1, %1, 5000 + %1 * 100 + i, i, i, '9', '333' "
                                            "FROM n;\n")
                                 .arg(v);
    }
    return sql;
}

QString schema()
{
    QFile f(QStringLiteral(CORVANEL_SOURCE_DIR "/data/schema.sql"));
    if (!f.open(QIODevice::ReadOnly)) {
        std::cerr << "cannot read the schema\n";
        std::exit(1);
    }
    return QString::fromUtf8(f.readAll());
}

// The generated database, opened as the active drive database, with drive 1 on version 3.
class GeneratedDatabase
{
public:
    GeneratedDatabase()
    {
        ExeFolder = dir_.path();
        pristine_ = dir_.filePath(QStringLiteral("pristine.db"));
        const SqlOutcome built = BuildDriveDatabase(pristine_, schema(), {content()});
        if (!built) {
            std::cerr << "generator: " << built.error.toStdString() << '\n';
            std::exit(1);
        }
        Reset();
        Drive_Prm_Array& d = Drive_Net.Drive_Prm_Array_Array[1];
        d.Series_Index = FindSeriesByName(QStringLiteral("GN"));
        d.Version_Index = FindVersion(d.Series_Index, 3);
        d.Model_Index = d.Control_Method_Index = d.Init_Mode_Index = 1;
    }

    // The active file is the generated database without derived tables again.
    void Reset()
    {
        CloseDriveDatabase();
        const QString active = dir_.filePath(QStringLiteral("PLOX_STD.PLOXDATA"));
        QFile::remove(active);
        QFile::copy(pristine_, active);
        ScanDatabaseFiles();
        OpenDriveDatabase(quiet_);
    }

private:
    class Quiet : public Prompter
    {
    public:
        Button ask(Kind, const QString& text, Buttons, const QString&) override
        {
            std::cerr << "message: " << text.toStdString() << '\n';
            return Ok;
        }
    };
    QTemporaryDir dir_;
    QString pristine_;
    Quiet quiet_;
};

GeneratedDatabase& Generated()
{
    static GeneratedDatabase db;
    return db;
}

DerivedTableSet NamesOfVersion3()
{
    DerivedTableSet names;
    names.SetTableNames(QStringLiteral("GN"), 1, 3);
    names.BuildVersionChain(3, {{1, 0}, {2, 1}, {3, 2}});
    return names;
}

void BM_FirstDerivation(benchmark::State& state)
{
    Generated();
    const DerivedTableSet names = NamesOfVersion3();
    for (auto _ : state) {
        state.PauseTiming();
        Generated().Reset();
        state.ResumeTiming();
        if (!TableDerivation(MAINDB(), names, AppPrompter()).Derive())
            state.SkipWithError("derivation failed");
    }
}
BENCHMARK(BM_FirstDerivation)->Unit(benchmark::kMillisecond);

// The baseline: the nineteen base tables copied with CREATE TABLE AS SELECT in one transaction.
void BM_PlainCopyOfTheBaseTables(benchmark::State& state)
{
    Generated();
    const DerivedTableSet names = NamesOfVersion3();
    for (auto _ : state) {
        state.PauseTiming();
        Generated().Reset();
        state.ResumeTiming();
        SqliteTransaction transaction(MAINDB());
        for (const DerivedKind& k : DerivedKinds()) {
            const QString source = k.copiedFromShared ? k.kind : names.BaseTable(k.kind);
            MAINDB().execute(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2")
                                 .arg(SqliteDatabase::quoted(names.DerivedTable(k.kind)),
                                      SqliteDatabase::quoted(source)));
        }
        transaction.commit();
    }
}
BENCHMARK(BM_PlainCopyOfTheBaseTables)->Unit(benchmark::kMillisecond);

// The program's services with the dependency phases left out.
class WithoutPhases : public DriveRecordServices
{
public:
    bool ApplyParameterUnit(Drive_Prm_Array& d, int index, int which) override
    {
        return StandardDriveRecordServices().ApplyParameterUnit(d, index, which);
    }
    bool LoadSelectionList(Drive_Prm_Array& d, int index, int which, Prompter& prompter) override
    {
        return StandardDriveRecordServices().LoadSelectionList(d, index, which, prompter);
    }
    void RebuildUserParameterList(Drive_Prm_Array& d) override
    {
        StandardDriveRecordServices().RebuildUserParameterList(d);
    }
    bool ApplyParameterChange(Drive_Prm_Array&, int, int, int, const QString&) override { return true; }
};

void PrepareOnce()
{
    Generated();
    static bool prepared = PrepareDriveData(1, false);
    if (!prepared)
        std::cerr << "preparation failed\n";
}

void BM_LoadWithoutDependencyPhases(benchmark::State& state)
{
    PrepareOnce();
    WithoutPhases services;
    for (auto _ : state)
        if (!LoadDriveData(1, MAINDB(), services, AppPrompter()))
            state.SkipWithError("load failed");
    state.counters["parameters"] = Drive_Net.Drive_Prm_Array_Array[1].Parameter_Count();
}
BENCHMARK(BM_LoadWithoutDependencyPhases)->Unit(benchmark::kMillisecond);

void BM_LoadWithDependencyPhases(benchmark::State& state)
{
    PrepareOnce();
    for (auto _ : state)
        if (!LoadDriveData(1))
            state.SkipWithError("load failed");
}
BENCHMARK(BM_LoadWithDependencyPhases)->Unit(benchmark::kMillisecond);

// The baseline: SELECT * of the three tables the loader reads, every row read.
void BM_PlainSelectOfTheThreeTables(benchmark::State& state)
{
    PrepareOnce();
    for (auto _ : state) {
        long long cells = 0;
        for (const char* kind : {"Parameter", "Monitor", "Alarm"}) {
            SqliteRows rows = MAINDB().query(QStringLiteral("SELECT * FROM ") +
                                             SqliteDatabase::quoted(QStringLiteral("GN_3_") + QLatin1String(kind)));
            while (rows.next())
                cells += rows.columns().size();
        }
        benchmark::DoNotOptimize(cells);
    }
}
BENCHMARK(BM_PlainSelectOfTheThreeTables)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
