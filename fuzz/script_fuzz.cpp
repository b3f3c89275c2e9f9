// Arbitrary script text against a small drive record. The input is split at NUL bytes into the
// scripts of the first parameters, so CALL, SETDEP and REFDEP run fuzzed scripts too; a line feed
// stands for a CR LF to reach multi-line scripts sooner.
#include "datamodel/DriveRecord.h"
#include "datamodel/ParameterLookups.h"
#include "datamodel/ScriptEngine.h"

#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace {

// Every REF finds rows: (id + setVal + grpVal) modulo 4 rows naming parameters 1..6 and one
// that is not loaded, with the columns present by turns.
class RowsForEveryQuery : public ParameterDatabase
{
public:
    bool CountChangeParamValRows(int id, int setVal, int grpVal, int16_t& count) override
    {
        count = static_cast<int16_t>(
            (static_cast<unsigned>(id) + static_cast<unsigned>(setVal) + static_cast<unsigned>(grpVal)) % 4);
        return true;
    }
    bool ReadChangeParamValRows(int id, int, int, int16_t capacity, ChangeParamValRow* rows) override
    {
        for (int i = 0; i < capacity; ++i) {
            rows[i].ParameterID = (static_cast<unsigned>(id) + static_cast<unsigned>(i)) % 7 + 1;
            rows[i].DefVal = id * 3 + i;
            rows[i].MinVal = -i;
            rows[i].MaxVal = id + 100;
            rows[i].DefVal_Present = static_cast<int16_t>(i % 2);
            rows[i].MinVal_Present = static_cast<int16_t>(i % 3 == 0);
            rows[i].MaxVal_Present = 1;
        }
        return true;
    }
    bool ReadParamSelectRows(int, std::vector<ParamSelectRow>& rows) override
    {
        rows.clear();
        return true;
    }
    QString LastError() const override { return {}; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const char* constants[] = {"A1-01", "a1-02", "B1-01", "C1-01", "D1-01", "H1-01"};
    QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QStringList scripts = text.split(QChar(u'\0'));

    Drive_Prm_Array d;
    for (int i = 0; i < 6; ++i) {
        PRM_Rec* p = d.Parameters.add();
        p->Constant = QString::fromLatin1(constants[i]);
        p->ParameterID = i == 5 ? 100000 : i + 1;
        p->VAL.Initialise(i);
        p->MAX.Initialise(100);
        if (i < scripts.size()) {
            p->DependScript = scripts[i];
            p->Has_Script = !scripts[i].isEmpty();
        }
    }
    RowsForEveryQuery database;
    ScriptEngine engine(database);
    engine.ExecuteScript(
        d.Parameters, d.Parameter_Count(), [](const QString&) {}, 1);
    // The registers outlive a run: a second run starts from what the first one left.
    engine.ExecuteScript(d.Parameters, d.Parameter_Count(), {}, 2);
    return 0;
}
