// Applying the values of a read-all to a full drive record (2000 parameters, every fourth with a
// dependency script that changes its neighbour), and building the grid texts of every parameter.
#include "datamodel/DriveDatabase.h"
#include "datamodel/ParameterInfo.h"
#include "datamodel/ParameterValue.h"
#include "datamodel/Project.h"
#include "platform/Prompter.h"

#include <benchmark/benchmark.h>

namespace {

// The values are set through an unopened drive database (the scripts read no table).
DriveDatabase& Session()
{
    // Answers Ok to every question, so nothing stops to wait for input during a timed loop.
    class Silent : public Prompter
    {
    public:
        Button ask(Kind, const QString&, Buttons, const QString&) override { return Ok; }
    };
    static Silent silent;
    // Built once with default folders and never opened; all calls share it.
    static DriveDatabase database(ProgramFolders{}, silent);
    return database;
}

Drive_Prm_Array& PrepareDrive()
{
    static Project project;
    Drive_Prm_Array& d = project.record(1);
    // Every call resets record 1 of the one static project before adding parameters.
    ResetDriveRecord(d);
    d.Control_Method_Index = 1;
    for (int i = 0; i < Drive_Prm_Array::MaxParameters; ++i) {
        PRM_Rec& p = *d.Parameters.add();
        // The Constant is a letter, a digit and two digits: for i = 1234 the letter is 'A' + 12 =
        // 'M', then 3, then 34, giving "M3-34".
        p.Constant = QStringLiteral("%1%2-%3")
                         .arg(QChar(u'A' + i / 100 % 26))
                         .arg(i / 10 % 10)
                         .arg(i % 100, 2, 10, QLatin1Char('0'));
        p.ParamName = QStringLiteral("Parameter %1").arg(i);
        p.Size = 2;
        p.In_Groups = true;
        p.ControlDisp = QStringLiteral("1111");
        p.MIN.Initialise(-1000);
        p.MAX.Initialise(30000);
        p.UnitCoef.Initialise(0.01);
        p.UnitDigit.Initialise(2);
        p.DISPTYPE.Initialise(1);
        p.UnitName.Initialise(QStringLiteral("Hz"));
        // Every fourth parameter that has a successor gets a script testing its own VAL against
        // 100 and setting the successor's MAX to 20000 or 30000.
        if (i % 4 == 0 && i + 1 < Drive_Prm_Array::MaxParameters) {
            p.DependScript =
                QStringLiteral("TITLE\r\nIF VAL %1.VAL > 100 THEN\r\nSET NEXT.MAX = 20000\r\nELSE\r\n"
                               "SET NEXT.MAX = 30000\r\nENDIF")
                    .arg(p.Constant);
            p.Has_Script = true;
        }
    }
    // Each script works on the parameter after its own.
    for (int i = 1; i < d.Parameter_Count(); ++i)
        d.Parameters[i].DependScript.replace(QStringLiteral("NEXT"), d.Parameters[i + 1].Constant);
    return d;
}

void BM_ApplyReadValues(benchmark::State& state)
{
    Drive_Prm_Array& d = PrepareDrive();
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 1; i <= d.Parameter_Count(); ++i)
            benchmark::DoNotOptimize(SetParameterValue(Session(), d, i, (i * 7 + round) % 2000, false));
    }
    state.SetItemsProcessed(state.iterations() * d.Parameter_Count());
}
BENCHMARK(BM_ApplyReadValues)->Unit(benchmark::kMillisecond);

// Only the value text of each parameter is built, one GetParameterInfo call per parameter.
void BM_GridTexts(benchmark::State& state)
{
    Drive_Prm_Array& d = PrepareDrive();
    for (auto _ : state)
        for (const PRM_Rec& p : d.Parameters)
            benchmark::DoNotOptimize(GetParameterInfo(d, p, InfoValue, 0, 1));
    state.SetItemsProcessed(state.iterations() * d.Parameter_Count());
}
BENCHMARK(BM_GridTexts)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
