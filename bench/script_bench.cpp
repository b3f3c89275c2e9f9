// Script lines executed per second on a 2000-parameter drive record, with a typical mix of IF
// blocks on VAL conditions, SET and REF. REF reads its rows from an in-memory table, so the figure is
// the interpreter's own.
#include "datamodel/DriveRecord.h"
#include "datamodel/ParameterLookups.h"
#include "datamodel/ScriptEngine.h"

#include <benchmark/benchmark.h>

namespace {

class MemoryChangeRows : public ParameterDatabase
{
public:
    bool CountChangeParamValRows(int, int, int, int16_t& count) override
    {
        count = 3;
        return true;
    }
    bool ReadChangeParamValRows(int id, int setVal, int, int16_t capacity, ChangeParamValRow* rows) override
    {
        for (int i = 0; i < capacity; ++i)
            rows[i] = {1000 + id * 100 + i, setVal * 2 + i, 1, 5000, 1, 0, 1};
        return true;
    }
    bool ReadParamSelectRows(int, std::vector<ParamSelectRow>&) override { return true; }
    QString LastError() const override { return {}; }
};

// Parameter numbers as drives show them: letter, digit, "-", two digits; every seventh in lower case.
QString Constant(int i)
{
    const QChar letter(static_cast<char16_t>((i % 7 == 0 ? u'a' : u'A') + i / 100));
    return QStringLiteral("%1%2-%3").arg(letter).arg((i / 10) % 10).arg(i % 10, 2, 10, QLatin1Char('0'));
}

// The script with each @n replaced by the Constant of parameter n; 25 lines after the title, with
// parameters from all over the table.
QString Script()
{
    QString s = QStringLiteral("Typical dependency script\r\n"
                               "IF VAL @12.VAL == 0 THEN\r\n"
                               "  SET @210.VAL = VAL @211.VAL + 1\r\n"
                               "  SET @212.MAX = 400\r\n"
                               "ELSE IF VAL @12.VAL == 1 THEN\r\n"
                               "  SET @210.VAL = 5\r\n"
                               "ELSE\r\n"
                               "  SET @210.VAL = 7\r\n"
                               "  SET @212.MAX = 300\r\n"
                               "ENDIF\r\n"
                               "REF (1 0 @12)\r\n"
                               "IF VAL @1899.VAL > 3 AND VAL @450.VAL < 10 THEN SET @451.DEF = 2\r\n"
                               "ENDIF\r\n"
                               "SET @620.MIN = VAL @621.MIN * 2\r\n"
                               "SET @622.DISP = 1\r\n"
                               "IF VAL @14.VAL != 0 THEN\r\n"
                               "  SET @770.VAL = 0\r\n"
                               "  SET @771.VAL = 0\r\n"
                               "ENDIF\r\n"
                               "REFINIT (2 1 @12)\r\n"
                               "IF VAL @1912.VAL == 1 THEN\r\n"
                               "  SET @1913.UNITID = 4\r\n"
                               "ELSE\r\n"
                               "  SET @1913.UNITID = 5\r\n"
                               "ENDIF\r\n"
                               "SET @1995.SELECTID = 12\r\n");
    for (int n = 2000; n >= 1; --n)
        s.replace(QLatin1Char('@') + QString::number(n), Constant(n));
    return s;
}
constexpr int ScriptLines = 25;

void BM_ScriptLines(benchmark::State& state)
{
    Drive_Prm_Array d;
    for (int i = 1; i <= Drive_Prm_Array::MaxParameters; ++i) {
        PRM_Rec* p = d.Parameters.add();
        p->Constant = Constant(i);
        p->ParameterID = 1000 + i;
        p->VAL.Initialise(i % 3);
        p->MAX.Initialise(1000);
    }
    PRM_Rec& holder = d.Parameters[1];
    holder.DependScript = Script();
    holder.Has_Script = true;
    MemoryChangeRows rows;
    ScriptEngine engine(rows);
    if (engine.ExecuteScript(d.Parameters, d.Parameter_Count(), {}, 1) != ScriptOk) {
        state.SkipWithError("the script failed");
        return;
    }
    int toggle = 0;
    for (auto _ : state) {
        // Take each branch in turn, as edits of the controlling parameter would.
        d.Parameters[12].VAL.Working = toggle;
        toggle = (toggle + 1) % 3;
        benchmark::DoNotOptimize(engine.ExecuteScript(d.Parameters, d.Parameter_Count(), {}, 1));
    }
    state.SetItemsProcessed(state.iterations() * ScriptLines);
}
BENCHMARK(BM_ScriptLines);

} // namespace

BENCHMARK_MAIN();
