#pragma once

#include "datamodel/OneBasedList.h"
#include "datamodel/PrmRec.h"
#include "datamodel/ScriptExpression.h"
#include "datamodel/ScriptParameterIndex.h"
#include "datamodel/ScriptRegisters.h"
#include "datamodel/ScriptText.h"

#include <QString>
#include <QStringView>
#include <functional>

class ParameterDatabase;

// Result codes of a script run.
constexpr int ScriptOk = 0;
constexpr int ScriptIfWithoutThen = 0x25000011;
constexpr int ScriptBadCondition = 0x25000012; // not 0 or 1, or the expression failed
constexpr int ScriptCallFailed = 0x25000013;   // unknown parameter, CALLs nested too deep, or too many starts
constexpr int ScriptSetFailed = 0x25000014;    // SET, DSET, SETDEP, REGSET, DREGSET
constexpr int ScriptAllValFailed = 0x25000015; // bad operator or expression
constexpr int ScriptRefFailed = 0x25000016;    // malformed arguments or unknown parameter
constexpr int ScriptRefDepFailed = 0x25000017; // a dependent script failed
constexpr int ScriptAccessFailed = 0x25000018; // unknown parameter

// Called with a script's title line each time a script text starts.
using ScriptProgress = std::function<void(const QString& title)>;

// The interpreter of the parameters' dependency scripts. It changes only working values (and
// Script_Changed marks), never commits, except ACCESS, which sets ControlDisp for good. One run at a
// time; the registers keep their names and values from run to run.
class ScriptEngine : private ScriptOperands
{
public:
    static constexpr int DefaultDepthLimit = 10; // so at most 12 dependent scripts nest
    static constexpr int CallLimit = 12;         // nested CALLs
    // Script texts one run may start (its own, called and dependent ones). Scripts that call and
    // set each other can branch at every level and take exponential time within the two nesting
    // limits; past this budget the run fails as a CALL cycle does.
    static constexpr int StartLimit = 10000;

    // database: where REF commands read their rows.
    explicit ScriptEngine(ParameterDatabase& database) : database_(&database) {}
    void SetDatabase(ParameterDatabase& database) { database_ = &database; }

    // Runs the script of parameter parameterIndex against parameters 1..parameterCount. 0 when the
    // script ran without error, has no script, or the index is not one of those parameters.
    int ExecuteScript(RecordList<PRM_Rec>& parameters, int parameterCount, const ScriptProgress& progress,
                      int parameterIndex);

    ScriptRegisters& Registers() { return registers_; }
    int Depth_Limit = DefaultDepthLimit;

private:
    enum class Mode
    {
        Run,
        SkipElse,
        SkipEndif
    };
    struct Outcome;

    int RunScriptOf(const PRM_Rec& p);
    // False when the run may start no further script: the CALL limit or the start budget was hit.
    bool MayStart();
    int RunList(ScriptText& text, Mode mode);
    Outcome RunIf(QStringView rest, ScriptText& text);
    Outcome RunCommand(QStringView command, QStringView args);
    bool RunDependent(const PRM_Rec& p);

    Outcome Call(QStringView args);
    Outcome Set(QStringView args, bool dependent);
    Outcome RegisterSet(QStringView args);
    Outcome AllVal(QStringView args);
    Outcome Access(QStringView args);
    void AllDisp(QStringView args);
    Outcome Ref(QStringView args, bool setValue, bool dependent);

    PRM_Rec* FindParameter(QStringView constant) const;
    // C.ATTR split at the first "."; nullptr when C or ATTR is unknown.
    TScriptableInteger* FindAttribute(QStringView constantDotAttribute, PRM_Rec** owner) const;
    static void SetAttribute(PRM_Rec& p, TScriptableInteger& attribute, int32_t value);
    int32_t Evaluate(QStringView expression, int* error = nullptr);

    int32_t AttributeValue(QStringView constantDotAttribute) override;
    int32_t RegisterValue(QStringView name) override;

    ParameterDatabase* database_;
    ScriptParameterIndex table_;
    ScriptRegisters registers_;
    ScriptProgress progress_;
    int depth_ = -1;
    int callDepth_ = 0;
    bool callLimitReached_ = false;
    int started_ = 0; // script texts started in this run
};
