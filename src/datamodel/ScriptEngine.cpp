/*
 * Interprets a parameter's dependency script: a title line followed by statements that change
 * attributes of the parameter records in the table. ExecuteScript resets the per-run state and
 * runs one script through RunScriptOf. RunList walks its statements and nested IF lists, and
 * RunCommand hands each word to its handler. CALL, SETDEP and REFDEP start further scripts through
 * RunScriptOf; started_, callDepth_ and depth_ bound that recursion. Every attribute change goes
 * through SetAttribute, which marks the record as script-changed. EvaluateExpression receives the
 * engine itself; AttributeValue and RegisterValue return a working value, or 0 when the name is
 * unknown.
 */
#include "datamodel/ScriptEngine.h"

#include "datamodel/ParameterLookups.h"

#include <QLoggingCategory>
#include <algorithm>
#include <vector>

// The interpreter's debugger output; enable with QT_LOGGING_RULES="corvanel.script.debug=true".
Q_LOGGING_CATEGORY(lcScriptEngine, "corvanel.script", QtInfoMsg)

struct ScriptEngine::Outcome
{
    // Go continues the list. Record stores code as the list's result and continues. Stop leaves
    // the list at once with code. Nest opens a nested statement list in mode.
    enum Kind
    {
        Go,
        Record,
        Stop,
        Nest
    };
    Kind kind = Go;
    int code = 0;
    Mode mode = Mode::Run; // of the nested list, for Nest

    static Outcome record(int code) { return {Record, code, Mode::Run}; }
    static Outcome stop(int code) { return {Stop, code, Mode::Run}; }
};

// parameterIndex is 1-based and checked against the count clamped to the table size; for example,
// 500 parameters asked for over 300 records gives 300. An out-of-range index, or a parameter
// without a script, returns ScriptOk and leaves the engine untouched.
int ScriptEngine::ExecuteScript(RecordList<PRM_Rec>& parameters, int parameterCount,
                                const ScriptProgress& progress, int parameterIndex)
{
    const int count = std::clamp(parameterCount, 0, parameters.count());
    if (parameterIndex < 1 || parameterIndex > count)
        return ScriptOk;
    const PRM_Rec& p = parameters[parameterIndex];
    if (!p.Has_Script)
        return ScriptOk;
    table_.Take(parameters, count);
    progress_ = progress;
    // depth_ starts at -1, so the first dependent script runs at depth 0. Every limit counter and
    // the latched limit flag are reset for each run.
    depth_ = -1;
    callDepth_ = 0;
    callLimitReached_ = false;
    started_ = 0;
    qCDebug(lcScriptEngine, "*** executescript_sta");
    const int result = RunScriptOf(p);
    qCDebug(lcScriptEngine, "*** executescript_stp");
    // The callback is cleared so that nothing reports progress between runs.
    progress_ = nullptr;
    return result;
}

// Once started_ reaches StartLimit the flag latches: every later start in this run is refused
// until ExecuteScript resets it.
bool ScriptEngine::MayStart()
{
    if (started_ >= StartLimit)
        callLimitReached_ = true;
    return !callLimitReached_;
}

int ScriptEngine::RunScriptOf(const PRM_Rec& p)
{
    // Counted here, so the top-level script, called scripts and dependent scripts all count
    // against StartLimit.
    ++started_;
    // The first line is the script's title: shown as progress, never executed.
    ScriptText text(ScriptUpperCase(p.DependScript));
    const QStringView title = text.takeLine();
    // progress_ may be unset, for example when ExecuteScript was given no callback.
    if (progress_)
        progress_(title.toString());
    return RunList(text, Mode::Run);
}

int ScriptEngine::RunList(ScriptText& text, Mode mode)
{
    // Each IF block is a nested statement list. They are kept on an explicit stack so that deeply
    // nested input cannot exhaust the call stack. A list opened by an IF in mode run hands a
    // non-zero result on: the list that holds the IF stops with it.
    struct List
    {
        Mode mode;
        int result;
        bool resultStops;
    };
    // The bottom entry is the script's own list; popping it returns from RunList. result keeps the
    // last code that a Record outcome left in that list.
    std::vector<List> lists{{mode, ScriptOk, false}};
    for (;;) {
        List& list = lists.back();
        bool leave = false;
        int code = ScriptOk;
        // At the end of the text, each open list unwinds in turn with its own result.
        if (text.isEmpty()) {
            leave = true;
            code = list.result;
        } else {
            QStringView line = text.takeLine();
            const QStringView word = TakeWord(line).text;
            // ENDCAL empties the remaining text, so the next passes unwind every open list and the
            // script ends.
            if (word == u"ENDCAL") {
                text.clear();
                leave = true;
                code = list.result;
            } else if (word == u"ENDIF") {
                leave = true;
                code = list.result;
            } else if (word == u"ELSE") {
                // A list still waiting for ELSE (false condition) now runs. A list that ran or was
                // already skipping now skips to ENDIF. For example, "IF 0 THEN a ELSE b ENDIF"
                // skips a and runs b.
                list.mode = list.mode == Mode::SkipElse ? Mode::Run : Mode::SkipEndif;
                // For ELSE IF, the IF is put back to be read next. A chain that now runs leaves
                // this list, so the enclosing list runs the IF and opens its list. A skipped chain
                // drops the condition through THEN, so this list stays open and one ENDIF closes
                // it.
                if (PeekWord(line) == u"IF") {
                    text.putBackLine(line);
                    if (list.mode == Mode::Run) {
                        // The enclosing list meets this IF next, so one ENDIF closes the chain.
                        leave = true;
                        code = list.result;
                    } else {
                        text.dropThrough(u"THEN");
                    }
                }
            } else if (list.mode != Mode::Run) {
                // A nested IF in a skipped part still opens a skipping list, so that its own ELSE
                // and ENDIF do not act on the enclosing list.
                if (word == u"IF")
                    lists.push_back({Mode::SkipEndif, ScriptOk, false});
            } else {
                const Outcome o = word == u"IF" ? RunIf(line, text) : RunCommand(word, line);
                switch (o.kind) {
                case Outcome::Go:
                    break;
                case Outcome::Record:
                    list.result = o.code;
                    break;
                case Outcome::Stop:
                    leave = true;
                    code = o.code;
                    break;
                case Outcome::Nest:
                    // resultStops is true only for lists opened by a running IF: a non-zero result
                    // there ends the enclosing lists too.
                    lists.push_back({o.mode, ScriptOk, true});
                    break;
                }
            }
        }
        if (!leave)
            continue;
        // Pops the finished list. While the popped list hands on results and the code is not
        // ScriptOk, its parents are popped as well. For example, a Stop inside two running IFs
        // pops all three lists and returns the code.
        for (;;) {
            const bool stops = lists.back().resultStops;
            lists.pop_back();
            if (lists.empty())
                return code;
            if (!stops || code == ScriptOk)
                break;
        }
    }
}

ScriptEngine::Outcome ScriptEngine::RunIf(QStringView rest, ScriptText& text)
{
    // The rest of the IF line goes back in front of the text; the condition is everything up to the
    // first THEN, which may lie on a later line.
    QString joined;
    QStringView condition;
    QStringView after;
    qsizetype joinedThen = -1;
    // With THEN on the same line, the condition is what comes before it and the statements are
    // what come after.
    const qsizetype then = rest.indexOf(u"THEN");
    if (then >= 0) {
        condition = rest.first(then);
        after = rest.sliced(then + 4);
    } else {
        joined.reserve(rest.size() + 3 + text.rest().size());
        // Without THEN on the line, the rest of the text is appended after a line break and a
        // space. If no THEN appears anywhere, the list stops with ScriptIfWithoutThen.
        joined.append(rest).append(u"\r\n ").append(text.rest());
        joinedThen = joined.indexOf(u"THEN");
        if (joinedThen < 0)
            return Outcome::stop(ScriptIfWithoutThen);
        condition = QStringView(joined).first(joinedThen);
    }
    QString unbroken;
    // Line breaks inside a condition that spans several lines are removed before evaluation; the
    // added space keeps the words on either side apart.
    if (condition.contains(u'\r') || condition.contains(u'\n')) {
        unbroken = condition.toString();
        unbroken.remove(u'\r');
        unbroken.remove(u'\n');
        condition = unbroken;
    }
    const ScriptValue v = EvaluateExpression(condition, *this);
    // The condition must evaluate without error to exactly 0 or 1; any other value, such as 2,
    // stops the list with ScriptBadCondition.
    if (v.error != 0 || (v.value != 0 && v.value != 1))
        return Outcome::stop(ScriptBadCondition);
    if (then >= 0) {
        // Statements may follow THEN on the same line. A blank remainder would be an empty line,
        // which does nothing.
        if (!TrimScript(after).isEmpty())
            text.putBackLine(after);
    } else {
        // The joined text after THEN replaces the remaining script text, so the lines used up by
        // the condition are gone.
        text.assign(joined.sliced(joinedThen + 4));
    }
    // A true condition runs the nested list. A false one skips it until ELSE or ENDIF.
    return {Outcome::Nest, ScriptOk, v.value == 1 ? Mode::Run : Mode::SkipElse};
}

// DSET, DREF and DREGSET act like SET, REF and REGSET. REF sets values and defaults, REFINIT only
// defaults and limits, and REFDEP also runs dependent scripts. ALLDISP never changes the result.
ScriptEngine::Outcome ScriptEngine::RunCommand(QStringView command, QStringView args)
{
    if (command == u"SET" || command == u"DSET")
        return Set(args, false);
    if (command == u"SETDEP")
        return Set(args, true);
    if (command == u"REF" || command == u"DREF")
        return Ref(args, true, false);
    if (command == u"REFINIT")
        return Ref(args, false, false);
    if (command == u"REFDEP")
        return Ref(args, true, true);
    if (command == u"CALL")
        return Call(args);
    // REG declares the register named by the next word; the rest of the line is ignored.
    if (command == u"REG") {
        registers_.Declare(TakeWord(args).text);
        return {};
    }
    if (command == u"REGSET" || command == u"DREGSET")
        return RegisterSet(args);
    if (command == u"ALLVAL")
        return AllVal(args);
    if (command == u"ACCESS")
        return Access(args);
    if (command == u"ALLDISP")
        AllDisp(args);
    // Any other word is ignored with the rest of its line.
    return {};
}

// An unknown parameter stops the list with ScriptCallFailed, unlike a refused call, which only
// records the failure and continues.
ScriptEngine::Outcome ScriptEngine::Call(QStringView args)
{
    const PRM_Rec* p = FindParameter(TakeWord(args).text);
    if (!p)
        return Outcome::stop(ScriptCallFailed);
    // Scripts that call each other in a cycle would never end: past the limit the CALL is refused,
    // and every CALL that led there reports it too, so the whole change fails. The run has failed
    // then, so later CALLs are refused as well rather than repeat the cycle from every level.
    if (callDepth_ >= CallLimit || !MayStart()) {
        callLimitReached_ = true;
        return Outcome::record(ScriptCallFailed);
    }
    ++callDepth_;
    RunScriptOf(*p); // the callee's own result does not matter
    --callDepth_;
    // If the limit was reached anywhere inside the callee, this CALL records the failure as well,
    // so the failure shows at every CALL level on the way up.
    return callLimitReached_ ? Outcome::record(ScriptCallFailed) : Outcome{};
}

// For "SET A.VAL = 5", the target is "A.VAL", the second word is skipped, and the rest is
// evaluated.
ScriptEngine::Outcome ScriptEngine::Set(QStringView args, bool dependent)
{
    const QStringView target = TakeWord(args).text;
    TakeWord(args);                       // normally "="
    const int32_t value = Evaluate(args); // an expression error still gives a value
    PRM_Rec* p = nullptr;
    TScriptableInteger* attribute = FindAttribute(target, &p);
    if (!attribute)
        return Outcome::record(ScriptSetFailed);
    Outcome o;
    // Only SETDEP on VAL with a changed value runs the target's own script first, while the old
    // value is still in place. If that script fails, the failure is recorded but the new value is
    // still set.
    if (dependent && attribute == &p->VAL && value != attribute->Working && !RunDependent(*p))
        o = Outcome::record(ScriptSetFailed);
    SetAttribute(*p, *attribute, value);
    return o;
}

ScriptEngine::Outcome ScriptEngine::RegisterSet(QStringView args)
{
    const QStringView name = TakeWord(args).text;
    TakeWord(args); // normally "="
    const int32_t value = Evaluate(args);
    ScriptRegisters::Register* r = registers_.Find(name);
    // An unknown register records ScriptSetFailed and changes nothing; registers are not records,
    // so no Script_Changed flag is set.
    if (!r)
        return Outcome::record(ScriptSetFailed);
    r->Value = value;
    return {};
}

ScriptEngine::Outcome ScriptEngine::AllVal(QStringView args)
{
    // The first word holds the constant, the operator and the operand, taken in that order.
    QStringView inner = TakeWord(args).text;
    const QStringView constant = TakeWord(inner).text;
    const QStringView op = TakeWord(inner).text;
    int error = 0;
    const int32_t value = Evaluate(inner, &error);
    // An expression error, or an operator other than * or /, records ScriptAllValFailed.
    if (error != 0 || (op != u"*" && op != u"/"))
        return Outcome::record(ScriptAllValFailed);
    PRM_Rec* p = FindParameter(constant);
    // An unknown constant or a division by zero does nothing and reports no failure.
    if (!p || (op == u"/" && value == 0))
        return {};
    // VAL, MIN, MAX and DEF are each scaled by the same operand.
    for (TScriptableInteger* a : {&p->VAL, &p->MIN, &p->MAX, &p->DEF})
        SetAttribute(*p, *a, ApplyScriptOperator(op, a->Working, value));
    return {};
}

ScriptEngine::Outcome ScriptEngine::Access(QStringView args)
{
    // ControlDisp receives whatever follows the constant inside the first word.
    QStringView inner = TakeWord(args).text;
    PRM_Rec* p = FindParameter(TakeWord(inner).text);
    if (!p)
        return Outcome::record(ScriptAccessFailed);
    p->ControlDisp = inner.toString(); // not scriptable: stays when the change is refused
    return {};
}

void ScriptEngine::AllDisp(QStringView args)
{
    const QStringView word = TakeWord(args).text;
    // REF gives 2 and NONDISP gives 0; any other word, including an empty one, gives 1.
    const int32_t disp = word == u"REF" ? 2 : word == u"NONDISP" ? 0 : 1;
    for (int i = 1; i <= table_.Count(); ++i) {
        PRM_Rec* p = table_.At(i);
        // Only records with ParameterID below 100000 are changed.
        if (p->ParameterID < 100000)
            SetAttribute(*p, p->DISP, disp);
    }
}

ScriptEngine::Outcome ScriptEngine::Ref(QStringView args, bool setValue, bool dependent)
{
    // The first word holds the id, the group and the source constant. If any is missing, or the
    // constant is unknown, the list stops with ScriptRefFailed.
    QStringView inner = TakeWord(args).text;
    const QStringView idWord = TakeWord(inner).text;
    const QStringView groupWord = TakeWord(inner).text;
    const QStringView constant = TakeWord(inner).text;
    if (idWord.isEmpty() || groupWord.isEmpty() || constant.isEmpty())
        return Outcome::stop(ScriptRefFailed);
    const PRM_Rec* source = FindParameter(constant);
    if (!source)
        return Outcome::stop(ScriptRefFailed);
    const int32_t id = Evaluate(idWord);
    const int32_t group = Evaluate(groupWord);
    // The source's working value, together with the evaluated id and group, selects the change
    // rows.
    const int32_t setVal = source->VAL.Working;

    // A failed query counts as no rows.
    int16_t count = 0;
    if (!database_->CountChangeParamValRows(id, setVal, group, count)) {
        qCDebug(lcScriptEngine) << "change rows unavailable:" << database_->LastError();
        return {};
    }
    if (count <= 0)
        return {};
    // count is a positive int16_t here, so at most 32767 rows are read.
    std::vector<ChangeParamValRow> rows(static_cast<size_t>(count));
    if (!database_->ReadChangeParamValRows(id, setVal, group, count, rows.data())) {
        qCDebug(lcScriptEngine) << "change rows unavailable:" << database_->LastError();
        return {};
    }
    for (const ChangeParamValRow& row : rows) {
        // Each row names its target by ParameterID; a row whose target is not in the table is
        // skipped.
        PRM_Rec* target = table_.At(table_.FindParameterID(row.ParameterID));
        if (!target)
            continue;
        // For REFDEP, a changed default value first runs the target's script. A failure stops at
        // once, and the rows already applied stay applied.
        if (dependent && row.DefVal_Present && row.DefVal != target->VAL.Working && !RunDependent(*target))
            return Outcome::stop(ScriptRefDepFailed);
        if (row.DefVal_Present) {
            // A present default always sets DEF; only REF and REFDEP also copy it into VAL.
            if (setValue)
                SetAttribute(*target, target->VAL, row.DefVal);
            SetAttribute(*target, target->DEF, row.DefVal);
        }
        if (row.MinVal_Present)
            SetAttribute(*target, target->MIN, row.MinVal);
        if (row.MaxVal_Present)
            SetAttribute(*target, target->MAX, row.MaxVal);
    }
    return {};
}

// A parameter with no script counts as success. A start is allowed while depth_ is between -1 and
// Depth_Limit, so a limit of 2 admits depths -1 to 2: four nested dependent runs.
bool ScriptEngine::RunDependent(const PRM_Rec& p)
{
    if (p.DependScript.isEmpty())
        return true;
    if (depth_ < -1 || depth_ > Depth_Limit || !MayStart())
        return false;
    ++depth_;
    if (RunScriptOf(p) != ScriptOk)
        return false; // the depth stays raised until the next run starts
    --depth_;
    return true;
}

PRM_Rec* ScriptEngine::FindParameter(QStringView constant) const
{
    // Callers treat a null result as an unknown constant.
    return table_.At(table_.FindConstant(constant));
}

// Splits at the first dot and matches the attribute name exactly; "A.MAX" gives &p->MAX. owner is
// set whenever the constant is found, even if the attribute name is unknown.
TScriptableInteger* ScriptEngine::FindAttribute(QStringView constantDotAttribute, PRM_Rec** owner) const
{
    const qsizetype dot = constantDotAttribute.indexOf(u'.');
    if (dot < 0)
        return nullptr;
    PRM_Rec* p = FindParameter(constantDotAttribute.first(dot));
    if (!p)
        return nullptr;
    *owner = p;
    const QStringView a = constantDotAttribute.sliced(dot + 1);
    if (a == u"VAL")
        return &p->VAL;
    if (a == u"MIN")
        return &p->MIN;
    if (a == u"MAX")
        return &p->MAX;
    if (a == u"DEF")
        return &p->DEF;
    if (a == u"UNITID")
        return &p->UNITID;
    if (a == u"DISP")
        return &p->DISP;
    if (a == u"PREVAL")
        return &p->PREVAL;
    if (a == u"SELECTID")
        return &p->SELECTID;
    if (a == u"DISPTYPE")
        return &p->DISPTYPE;
    return nullptr;
}

void ScriptEngine::SetAttribute(PRM_Rec& p, TScriptableInteger& attribute, int32_t value)
{
    // Writing the value the attribute already holds is a no-op and leaves Script_Changed alone.
    if (attribute.Working == value)
        return;
    attribute.Set(0, value);
    p.Script_Changed = true;
}

int32_t ScriptEngine::Evaluate(QStringView expression, int* error)
{
    // The value is returned even when the expression reports an error; error may be null when the
    // caller does not need it.
    const ScriptValue v = EvaluateExpression(expression, *this);
    if (error)
        *error = v.error;
    return v.value;
}

int32_t ScriptEngine::AttributeValue(QStringView constantDotAttribute)
{
    PRM_Rec* p = nullptr;
    const TScriptableInteger* a = FindAttribute(constantDotAttribute, &p);
    // An unknown attribute reads as 0, the same as a genuine zero.
    return a ? a->Working : 0;
}

int32_t ScriptEngine::RegisterValue(QStringView name)
{
    const ScriptRegisters::Register* r = registers_.Find(name);
    // An unknown register reads as 0.
    return r ? r->Value : 0;
}
