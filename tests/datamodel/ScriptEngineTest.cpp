/*
 * Exercises ScriptEngine::ExecuteScript on an in-memory, 1-based parameter list built from
 * StandardParameters, with FakeParameterDatabase supplying the rows that REF-style commands look
 * up. Each script is CR LF text whose first line is a title. A test puts it on X1-00 or other
 * records, may preset working values, runs it, and checks the returned code, the working
 * attributes and that committed values stay as built. Derived fixtures build chains of parameters
 * to probe the nesting limits of SETDEP, CALL and REFDEP, or load reference rows for REF, DREF and
 * REFINIT. The engine, and so its registers, lives for a whole test, while Build only replaces the
 * parameters.
 */
#include "datamodel/ScriptEngine.h"

#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveRecord.h"
#include "support/FakeParameterDatabase.h"
#include "support/ScriptedPrompter.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Script text from lines joined with "|" (the first line is the title).
QString Lines(const char* text)
{
    // Because every '|' becomes CR LF, script text written this way can never contain a '|'
    // itself.
    return QString::fromUtf8(text).replace(u'|', QStringLiteral("\r\n"));
}

// One record of the built list: its Constant, ParameterID and the starting VAL, MIN, MAX and DEF;
// Build always starts DISP at 1.
struct ParameterRow
{
    const char* constant;
    int id;
    int val, min, max, def;
};

// The record the script cases run against; X1-00 holds the script under test.
const std::vector<ParameterRow> StandardParameters = {
    {"X1-00", 1, 0, 0, 0, 0},          {"A1-01", 101, 0, 0, 10, 0},   {"b1-01", 201, 1, 0, 10, 1},
    {"C1-01", 301, 100, 0, 1000, 100}, {"C1-02", 302, 0, 0, 1000, 0}, {"E1-01", 401, 0, 0, 100, 0},
    {"E1-02", 402, 0, 0, 100, 0},      {"H1-01", 99999, 1, 0, 2, 1},  {"H1-02", 100000, 1, 0, 2, 1},
    {"H1-03", 150000, 1, 0, 2, 1},
};

class ScriptEngineTest : public ::testing::Test
{
protected:
    // The standard list is ready before any test body runs; tests that need another list call
    // Build again.
    ScriptEngineTest() { Build(StandardParameters); }

    // Clears the list and adds rows in order, so for the standard list X1-00 gets index 1 and
    // C1-01 index 4; every attribute is started through Initialise.
    void Build(const std::vector<ParameterRow>& rows)
    {
        d.Parameters.clear();
        for (const ParameterRow& s : rows) {
            PRM_Rec* p = d.Parameters.add();
            p->Constant = QString::fromUtf8(s.constant);
            p->ParameterID = s.id;
            p->VAL.Initialise(s.val);
            p->MIN.Initialise(s.min);
            p->MAX.Initialise(s.max);
            p->DEF.Initialise(s.def);
            p->DISP.Initialise(1);
        }
    }

    // Indices run from 1 to Parameter_Count(). A missing constant records a test failure but still
    // returns 1, so the caller gets a usable record instead of an out-of-range index.
    int IndexOf(const QString& constant) const
    {
        for (int i = 1; i <= d.Parameter_Count(); ++i)
            if (d.Parameters[i].Constant == constant)
                return i;
        ADD_FAILURE() << "no parameter " << constant.toStdString();
        return 1;
    }
    PRM_Rec& P(const char* constant) { return d.Parameters[IndexOf(QString::fromUtf8(constant))]; }

    // Has_Script follows the text, so an empty script leaves the record marked as having none.
    void SetScript(const char* constant, const char* lines)
    {
        PRM_Rec& p = P(constant);
        p.DependScript = Lines(lines);
        p.Has_Script = !p.DependScript.isEmpty();
    }

    // The working value of "C.ATTR".
    int Working(const char* constantDotAttribute)
    {
        // The part before the first '.' names the record and the rest names the attribute; an
        // unknown attribute fails the test and reads 0.
        const QString s = QString::fromUtf8(constantDotAttribute);
        PRM_Rec& p = P(s.section(u'.', 0, 0).toUtf8().constData());
        const QString a = s.section(u'.', 1);
        if (a == u"VAL")
            return p.VAL.Working;
        if (a == u"MIN")
            return p.MIN.Working;
        if (a == u"MAX")
            return p.MAX.Working;
        if (a == u"DEF")
            return p.DEF.Working;
        if (a == u"DISP")
            return p.DISP.Working;
        if (a == u"UNITID")
            return p.UNITID.Working;
        if (a == u"PREVAL")
            return p.PREVAL.Working;
        if (a == u"SELECTID")
            return p.SELECTID.Working;
        if (a == u"DISPTYPE")
            return p.DISPTYPE.Working;
        ADD_FAILURE() << "no attribute " << constantDotAttribute;
        return 0;
    }

    // Runs the named record's script over the full list; tests that need another count or index
    // call ExecuteScript directly.
    int Run(const char* constant = "X1-00")
    {
        return engine.ExecuteScript(d.Parameters, d.Parameter_Count(), progress,
                                    IndexOf(QString::fromUtf8(constant)));
    }

    Drive_Prm_Array d;
    FakeParameterDatabase database;
    // Members are built in declaration order, so database must stay above engine, which is
    // constructed from it.
    ScriptEngine engine{database};
    std::vector<QString> titles;
    // Collects every title passed to progress; a test may replace the callable before calling Run.
    ScriptProgress progress = [this](const QString& title) { titles.push_back(title); };
};

// A case that leaves out code expects ScriptOk; start may only preset VAL, which the loop asserts.
struct ScriptCase
{
    const char* name;
    const char* script;                                // of X1-00, lines separated by "|"
    std::vector<std::pair<const char*, int>> expected; // working values afterwards
    int code = ScriptOk;
    std::vector<std::pair<const char*, int>> start = {}; // working values before the run
};

// Nothing a script does is committed: every committed value is as it was built.
void ExpectNothingCommitted(const Drive_Prm_Array& d)
{
    // Records are matched to StandardParameters by Constant, so parameters added by the chain
    // fixtures are not checked.
    for (int i = 1; i <= d.Parameter_Count(); ++i) {
        const PRM_Rec& p = d.Parameters[i];
        for (const ParameterRow& s : StandardParameters) {
            if (p.Constant != QString::fromUtf8(s.constant))
                continue;
            EXPECT_EQ(p.VAL.Committed, s.val) << s.constant;
            EXPECT_EQ(p.MIN.Committed, s.min) << s.constant;
            EXPECT_EQ(p.MAX.Committed, s.max) << s.constant;
            EXPECT_EQ(p.DEF.Committed, s.def) << s.constant;
            EXPECT_EQ(p.DISP.Committed, 1) << s.constant;
        }
    }
}

TEST_F(ScriptEngineTest, ScriptCases)
{
    // Expressions run strictly left to right, so 2 + 3 * 4 is (2 + 3) * 4 = 20 while ( 3 * 4 ) + 2
    // = 14. ALLVAL (C1-01 * 2) turns VAL 100, MIN 0, MAX 1000, DEF 100 into 200, 0, 2000, 200.
    // Division truncates: 100 / 3 = 33, 1000 / 3 = 333 and -7 / 2 = -3. Under ALLDISP REF, A1-01
    // (ID 101) and H1-01 (ID 99999) get DISP 2, while H1-02 (ID 100000) and H1-03 (ID 150000) keep
    // 1.
    const std::vector<ScriptCase> cases = {
        {"the only line is the title", "SET C1-02.VAL = 5", {{"C1-02.VAL", 0}}},
        {"set", "T|SET C1-02.VAL = 5", {{"C1-02.VAL", 5}}},
        {"dset and any word in place of =", "T|DSET C1-02.MAX TO 7", {{"C1-02.MAX", 7}}},
        {"every attribute",
         "T|SET C1-02.MIN = 1|SET C1-02.DEF = 2|SET C1-02.UNITID = 3|SET C1-02.DISP = 0|SET C1-02.PREVAL = 4|"
         "SET C1-02.SELECTID = 5|SET C1-02.DISPTYPE = 1005",
         {{"C1-02.MIN", 1},
          {"C1-02.DEF", 2},
          {"C1-02.UNITID", 3},
          {"C1-02.DISP", 0},
          {"C1-02.PREVAL", 4},
          {"C1-02.SELECTID", 5},
          {"C1-02.DISPTYPE", 1005}}},
        {"constants ignore letter case", "t|set b1-01.val = val c1-01.val + 1", {{"b1-01.VAL", 101}}},
        {"left to right",
         "T|SET C1-02.VAL = 2 + 3 * 4|SET E1-01.VAL = ( 3 * 4 ) + 2",
         {{"C1-02.VAL", 20}, {"E1-01.VAL", 14}}},
        {"an expression error still sets the value reached", "T|SET C1-02.VAL = 5 + (", {{"C1-02.VAL", 5}}},
        {"unknown parameter: later lines still run",
         "T|SET Q9-99.VAL = 1|SET C1-02.VAL = 7",
         {{"C1-02.VAL", 7}},
         ScriptSetFailed},
        {"unknown attribute",
         "T|SET C1-02.FOO = 1|SET C1-02 = 1|SET E1-01.VAL = 1",
         {{"E1-01.VAL", 1}},
         ScriptSetFailed},
        {"unknown words are ignored with their line",
         "T|FOO SET C1-02.VAL = 1|   |SET E1-01.VAL = 2",
         {{"C1-02.VAL", 0}, {"E1-01.VAL", 2}}},
        {"if true",
         "T|IF VAL A1-01.VAL == 0 THEN|SET C1-02.VAL = 1|ENDIF|SET E1-01.VAL = 2",
         {{"C1-02.VAL", 1}, {"E1-01.VAL", 2}}},
        {"if false",
         "T|IF VAL A1-01.VAL == 0 THEN|SET C1-02.VAL = 1|ENDIF|SET E1-01.VAL = 2",
         {{"C1-02.VAL", 0}, {"E1-01.VAL", 2}},
         ScriptOk,
         {{"A1-01.VAL", 1}}},
        {"statement behind THEN, block runs to the end without ENDIF",
         "T|IF VAL A1-01.VAL == 2 THEN SET C1-02.VAL = 5|SET E1-01.VAL = 6",
         {{"C1-02.VAL", 5}, {"E1-01.VAL", 6}},
         ScriptOk,
         {{"A1-01.VAL", 2}}},
        {"statement behind THEN skipped with its block",
         "T|IF VAL A1-01.VAL == 2 THEN SET C1-02.VAL = 5|SET E1-01.VAL = 6",
         {{"C1-02.VAL", 0}, {"E1-01.VAL", 0}},
         ScriptOk,
         {{"A1-01.VAL", 3}}},
        {"condition spanning lines",
         "T|IF VAL A1-01.VAL|== 4 THEN SET C1-02.VAL = 1|ENDIF|SET E1-01.VAL = 2",
         {{"C1-02.VAL", 1}, {"E1-01.VAL", 2}},
         ScriptOk,
         {{"A1-01.VAL", 4}}},
        {"THEN alone on the next line",
         "T|IF 0|THEN|SET C1-02.VAL = 1|ENDIF|SET E1-01.VAL = 2",
         {{"C1-02.VAL", 0}, {"E1-01.VAL", 2}}},
        {"condition 2 stops", "T|IF 2 THEN|ENDIF|SET C1-02.VAL = 1", {{"C1-02.VAL", 0}}, ScriptBadCondition},
        {"failing condition stops",
         "T|IF 1 * ( THEN|ENDIF|SET C1-02.VAL = 1",
         {{"C1-02.VAL", 0}},
         ScriptBadCondition},
        {"missing THEN stops",
         "T|SET C1-02.VAL = 1|IF 1|SET E1-01.VAL = 1|ENDIF",
         {{"C1-02.VAL", 1}, {"E1-01.VAL", 0}},
         ScriptIfWithoutThen},
        {"else",
         "T|IF 0 THEN|SET C1-02.VAL = 1|ELSE|SET E1-01.VAL = 2|ENDIF|SET E1-02.VAL = 3",
         {{"C1-02.VAL", 0}, {"E1-01.VAL", 2}, {"E1-02.VAL", 3}}},
        {"else skipped",
         "T|IF 1 THEN|SET C1-02.VAL = 1|ELSE|SET E1-01.VAL = 2|ENDIF|SET E1-02.VAL = 3",
         {{"C1-02.VAL", 1}, {"E1-01.VAL", 0}, {"E1-02.VAL", 3}}},
        {"rest of an ELSE line is ignored",
         "T|IF 0 THEN|ELSE SET C1-02.VAL = 1|SET E1-01.VAL = 2|ENDIF",
         {{"C1-02.VAL", 0}, {"E1-01.VAL", 2}}},
        {"else if: middle branch, one ENDIF closes the chain",
         "T|IF VAL A1-01.VAL == 1 THEN|SET C1-02.VAL = 1|ELSE IF VAL A1-01.VAL == 2 THEN|SET C1-02.VAL = 2|"
         "ELSE|SET C1-02.VAL = 3|ENDIF|SET E1-01.VAL = 9",
         {{"C1-02.VAL", 2}, {"E1-01.VAL", 9}},
         ScriptOk,
         {{"A1-01.VAL", 2}}},
        {"else if: first branch",
         "T|IF VAL A1-01.VAL == 1 THEN|SET C1-02.VAL = 1|ELSE IF VAL A1-01.VAL == 2 THEN|SET C1-02.VAL = 2|"
         "ELSE|SET C1-02.VAL = 3|ENDIF|SET E1-01.VAL = 9",
         {{"C1-02.VAL", 1}, {"E1-01.VAL", 9}},
         ScriptOk,
         {{"A1-01.VAL", 1}}},
        {"else if: last branch",
         "T|IF VAL A1-01.VAL == 1 THEN|SET C1-02.VAL = 1|ELSE IF VAL A1-01.VAL == 2 THEN|SET C1-02.VAL = 2|"
         "ELSE|SET C1-02.VAL = 3|ENDIF|SET E1-01.VAL = 9",
         {{"C1-02.VAL", 3}, {"E1-01.VAL", 9}},
         ScriptOk,
         {{"A1-01.VAL", 5}}},
        {"else if with its statement behind THEN, first branch taken",
         "T|IF 1 THEN|SET C1-02.VAL = 1|ELSE IF 1 THEN SET C1-02.VAL = 2|ELSE|SET C1-02.VAL = 3|ENDIF|"
         "SET E1-01.VAL = 9",
         {{"C1-02.VAL", 1}, {"E1-01.VAL", 9}}},
        {"nested blocks inside a skipped block are consumed",
         "T|IF 0 THEN|IF 1 THEN|SET C1-02.VAL = 1|ELSE|SET C1-02.VAL = 2|ENDIF|SET E1-01.VAL = 1|ENDIF|"
         "SET E1-02.VAL = 1",
         {{"C1-02.VAL", 0}, {"E1-01.VAL", 0}, {"E1-02.VAL", 1}}},
        {"nested blocks run",
         "T|IF 1 THEN|IF 0 THEN|SET C1-02.VAL = 1|ELSE|SET C1-02.VAL = 2|ENDIF|ENDIF",
         {{"C1-02.VAL", 2}}},
        {"ELSE outside a block ends the script",
         "T|SET C1-02.VAL = 1|ELSE|SET E1-01.VAL = 1|ENDIF|SET E1-02.VAL = 1",
         {{"C1-02.VAL", 1}, {"E1-01.VAL", 0}, {"E1-02.VAL", 0}}},
        {"ENDCAL ends the script from inside a block",
         "T|IF 1 THEN|ENDCAL|ENDIF|SET C1-02.VAL = 1",
         {{"C1-02.VAL", 0}}},
        {"ENDCAL ends the script even in a skipped block",
         "T|IF 0 THEN|ENDCAL|ENDIF|SET C1-02.VAL = 1",
         {{"C1-02.VAL", 0}}},
        {"an error inside a block stops the enclosing list",
         "T|IF 1 THEN|SET Q9-99.VAL = 1|SET C1-02.VAL = 1|ENDIF|SET E1-01.VAL = 1",
         {{"C1-02.VAL", 1}, {"E1-01.VAL", 0}},
         ScriptSetFailed},
        {"a later success does not clear an error",
         "T|SET Q9-99.VAL = 1|IF 1 THEN|SET C1-02.VAL = 1|ENDIF",
         {{"C1-02.VAL", 1}},
         ScriptSetFailed},
        {"allval *",
         "T|ALLVAL (C1-01 * 2)",
         {{"C1-01.VAL", 200}, {"C1-01.MIN", 0}, {"C1-01.MAX", 2000}, {"C1-01.DEF", 200}}},
        {"allval / truncates toward zero",
         "T|ALLVAL (C1-01 / 3)|ALLVAL (C1-02 / 2)",
         {{"C1-01.VAL", 33}, {"C1-01.MAX", 333}, {"C1-02.VAL", -3}},
         ScriptOk,
         {{"C1-02.VAL", -7}}},
        {"allval / 0 changes nothing", "T|ALLVAL (C1-01 / 0)", {{"C1-01.VAL", 100}, {"C1-01.MAX", 1000}}},
        {"allval expression",
         "T|ALLVAL (C1-01 * VAL A1-01.VAL + 1)",
         {{"C1-01.VAL", 300}},
         ScriptOk,
         {{"A1-01.VAL", 2}}},
        {"allval unknown operator",
         "T|ALLVAL (C1-01 + 2)|SET C1-02.VAL = 1",
         {{"C1-01.VAL", 100}, {"C1-02.VAL", 1}},
         ScriptAllValFailed},
        {"allval unknown parameter", "T|ALLVAL (Q9-99 * 2)", {}},
        {"alldisp ref",
         "T|ALLDISP REF",
         {{"A1-01.DISP", 2}, {"H1-01.DISP", 2}, {"H1-02.DISP", 1}, {"H1-03.DISP", 1}}},
        {"alldisp nondisp",
         "T|ALLDISP NONDISP",
         {{"A1-01.DISP", 0}, {"H1-01.DISP", 0}, {"H1-02.DISP", 1}, {"H1-03.DISP", 1}}},
        {"alldisp other word",
         "T|SET A1-01.DISP = 0|SET H1-02.DISP = 0|ALLDISP ALL",
         {{"A1-01.DISP", 1}, {"H1-01.DISP", 1}, {"H1-02.DISP", 0}}},
        {"access unknown parameter",
         "T|ACCESS (Q9-99 000)|SET C1-02.VAL = 1",
         {{"C1-02.VAL", 1}},
         ScriptAccessFailed},
        {"registers",
         "T|REG R1|REGSET R1 = 5|REG R1|SET C1-02.VAL = REGVAL R1 + 1|DREGSET R1 = 2 * 4|"
         "SET E1-01.VAL = REGVAL R1",
         {{"C1-02.VAL", 6}, {"E1-01.VAL", 8}}},
        {"regset of an undeclared register",
         "T|REGSET NOSUCH = 5|SET C1-02.VAL = REGVAL NOSUCH + 1",
         {{"C1-02.VAL", 1}},
         ScriptSetFailed},
        {"val of unknown names reads 0",
         "T|SET C1-02.VAL = VAL Q9-99.VAL + VAL C1-01.FOO + 4",
         {{"C1-02.VAL", 4}}},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the built values, but the engine's registers are not reset, so a
        // register declared in one case stays visible to the cases after it.
        Build(StandardParameters);
        SetScript("X1-00", c.script);
        for (const auto& [attribute, value] : c.start) {
            const QString s = QString::fromUtf8(attribute);
            PRM_Rec& p = P(s.section(u'.', 0, 0).toUtf8().constData());
            ASSERT_EQ(s.section(u'.', 1), QStringLiteral("VAL"));
            p.VAL.Working = value;
        }
        const int result = Run();
        EXPECT_EQ(result, c.code) << std::hex << result;
        for (const auto& [attribute, value] : c.expected)
            EXPECT_EQ(Working(attribute), value) << attribute;
        // Scripts change working values only; every case checks that no committed value moved.
        ExpectNothingCommitted(d);
    }
}

// C1-01.VAL is set to the 100 it already holds and stays unmarked; C1-02.MAX moves from 1000 to 5
// and is marked.
TEST_F(ScriptEngineTest, ScriptChangedMarksOnlyChangedParameters)
{
    SetScript("X1-00", "T|SET C1-01.VAL = 100|SET C1-02.MAX = 5");
    EXPECT_EQ(Run(), ScriptOk);
    EXPECT_FALSE(P("C1-01").Script_Changed); // set to the value it had
    EXPECT_TRUE(P("C1-02").Script_Changed);
    EXPECT_FALSE(P("A1-01").Script_Changed);
}

TEST_F(ScriptEngineTest, NoScriptOrNoParameterRunsNothing)
{
    SetScript("X1-00", "T|SET C1-02.VAL = 1");
    // With Has_Script false nothing runs and no title reaches progress.
    P("X1-00").Has_Script = false;
    EXPECT_EQ(Run(), ScriptOk);
    EXPECT_EQ(Working("C1-02.VAL"), 0);
    EXPECT_TRUE(titles.empty());
    P("X1-00").Has_Script = true;
    // Indices 0, -1 and one past the end are out of range and still return ScriptOk.
    for (int index : {0, -1, d.Parameter_Count() + 1})
        EXPECT_EQ(engine.ExecuteScript(d.Parameters, d.Parameter_Count(), progress, index), ScriptOk);
    // A count beyond the list is bounded by it; a smaller count hides the parameters beyond it.
    EXPECT_EQ(engine.ExecuteScript(d.Parameters, 5000, progress, 1), ScriptOk);
    EXPECT_EQ(Working("C1-02.VAL"), 1);
    SetScript("X1-00", "T|SET C1-02.VAL = 2");
    // The count is C1-01's index, 4, so C1-02 at index 5 is out of reach: the SET fails and the
    // value stays at the 1 from the run before.
    EXPECT_EQ(engine.ExecuteScript(d.Parameters, IndexOf(QStringLiteral("C1-01")), progress, 1),
              ScriptSetFailed);
    EXPECT_EQ(Working("C1-02.VAL"), 1);
}

// ACCESS takes the constant in any letter case and stores the code upper-cased straight into
// ControlDisp, without marking Script_Changed.
TEST_F(ScriptEngineTest, AccessChangesControlDispAtOnce)
{
    P("C1-02").ControlDisp = QStringLiteral("333");
    SetScript("X1-00", "T|ACCESS (c1-02 0a1)");
    EXPECT_EQ(Run(), ScriptOk);
    EXPECT_EQ(P("C1-02").ControlDisp, QStringLiteral("0A1"));
    EXPECT_FALSE(P("C1-02").Script_Changed);
}

TEST_F(ScriptEngineTest, RegistersLiveAcrossRunsAndOverflowAfterForty)
{
    QString declare = QStringLiteral("T");
    // Declares R1 to R40, sets R40 and then declares a 41st name, which lands in the overflow slot
    // instead of a numbered one.
    for (int i = 1; i <= 40; ++i)
        declare += QStringLiteral("\r\nREG R%1").arg(i);
    declare += QStringLiteral("\r\nREGSET R40 = 40\r\nREG R41");
    P("X1-00").DependScript = declare;
    P("X1-00").Has_Script = true;
    EXPECT_EQ(Run(), ScriptOk);
    EXPECT_EQ(engine.Registers().At(40).Name, QStringLiteral("R40"));
    EXPECT_EQ(engine.Registers().Overflow().Name, QStringLiteral("R41"));

    // A later run still sees the registers; the 41st name is found by nothing.
    SetScript("X1-00", "T|SET C1-02.VAL = REGVAL R40|REGSET R41 = 3|SET E1-01.VAL = REGVAL R41 + 1");
    // REGVAL R40 still reads 40 from the first run. REGSET R41 fails because the overflow name
    // cannot be found, and REGVAL R41 reads 0, so E1-01 becomes 0 + 1.
    EXPECT_EQ(Run(), ScriptSetFailed);
    EXPECT_EQ(Working("C1-02.VAL"), 40);
    EXPECT_EQ(Working("E1-01.VAL"), 1);
}

TEST_F(ScriptEngineTest, ProgressGetsEveryScriptTitle)
{
    // Titles reach progress in the order the scripts start: the main script, the CALLed one, then
    // the one run by SETDEP. Each title is upper-cased with its blanks kept.
    SetScript("X1-00", "Main title|CALL E1-01|SETDEP E1-02.VAL = 1");
    SetScript("E1-01", "  Called  |SET C1-02.VAL = 1");
    SetScript("E1-02", "Dependent|SET C1-02.MAX = 9");
    EXPECT_EQ(Run(), ScriptOk);
    EXPECT_EQ(titles, (std::vector<QString>{QStringLiteral("MAIN TITLE"), QStringLiteral("  CALLED  "),
                                            QStringLiteral("DEPENDENT")}));
}

TEST_F(ScriptEngineTest, CallRunsTheCalleeAndIgnoresItsResult)
{
    // E1-01 hits an unknown parameter, yet the CALL in X1-00 still counts as a success.
    SetScript("X1-00", "T|CALL E1-01|SET E1-02.VAL = 3");
    SetScript("E1-01", "T|SET Q9-99.VAL = 1|SET C1-02.VAL = 1|ENDCAL|SET C1-02.VAL = 2");
    EXPECT_EQ(Run(), ScriptOk);
    EXPECT_EQ(Working("C1-02.VAL"), 1); // ENDCAL ended the called script only
    EXPECT_EQ(Working("E1-02.VAL"), 3);

    // A CALL naming an unknown parameter is an error that stops the caller, so E1-02 keeps the 3
    // from before.
    SetScript("X1-00", "T|CALL Q9-99|SET E1-02.VAL = 4");
    EXPECT_EQ(Run(), ScriptCallFailed);
    EXPECT_EQ(Working("E1-02.VAL"), 3);
}

class ScriptChainTest : public ScriptEngineTest
{
protected:
    // Parameters N01..Nn; X1-00 uses N01 with the command, N01 uses N02, ...; the last one sets
    // C1-02. In the command %1 stands for the target's Constant and %2 for its number.
    void MakeChain(int n, const QString& command, const QString& prefix = {})
    {
        // Chain records start with ID 0, VAL 0 and MAX 100; their IDs 5001 upwards are given after
        // Build.
        std::vector<ParameterRow> rows = StandardParameters;
        std::vector<QByteArray> names;
        for (int i = 1; i <= n; ++i)
            names.push_back(QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')).toUtf8());
        for (const QByteArray& name : names)
            rows.push_back({name.constData(), 0, 0, 0, 100, 0});
        Build(rows);
        // use(k) fills in the command for the k-th chain record: %1 becomes its name and %2 its
        // number k.
        auto use = [&](int k) {
            return QString(command)
                .replace(QStringLiteral("%1"), QString::fromUtf8(names[static_cast<size_t>(k - 1)]))
                .replace(QStringLiteral("%2"), QString::number(k));
        };
        P("X1-00").DependScript = QStringLiteral("T\r\n") + prefix + use(1);
        P("X1-00").Has_Script = true;
        // Record i runs the command on record i + 1, and only the last one sets C1-02, so
        // C1-02.VAL = 1 shows that the whole chain ran.
        for (int i = 0; i < n; ++i) {
            PRM_Rec& p = P(names[static_cast<size_t>(i)].constData());
            p.ParameterID = 5000 + i + 1;
            p.DependScript =
                QStringLiteral("T\r\n") + (i + 1 < n ? use(i + 2) : QStringLiteral("SET C1-02.VAL = 1"));
        }
    }
};

TEST_F(ScriptChainTest, TwelveDependentScriptsNestAndTheThirteenthFails)
{
    // With twelve links, N12's script runs as the twelfth nested dependent script and sets C1-02;
    // with thirteen, N13's script would be the thirteenth and the run fails instead.
    MakeChain(12, QStringLiteral("SETDEP %1.VAL = 1"));
    EXPECT_EQ(Run(), ScriptOk);
    EXPECT_EQ(Working("C1-02.VAL"), 1);
    EXPECT_EQ(Working("N12.VAL"), 1);

    MakeChain(13, QStringLiteral("SETDEP %1.VAL = 1"));
    EXPECT_EQ(Run(), ScriptSetFailed);
    EXPECT_EQ(Working("C1-02.VAL"), 0);
    EXPECT_EQ(Working("N13.VAL"), 1); // SETDEP sets the value even when the dependent script fails
}

TEST_F(ScriptChainTest, FailedDependentScriptKeepsTheDepthRaisedForTheRestOfTheRun)
{
    // E1-01's script fails, which leaves the depth one higher: a chain of 12 then fails.
    MakeChain(12, QStringLiteral("SETDEP %1.VAL = 1"), QStringLiteral("SETDEP E1-01.VAL = 1\r\n"));
    // IF 2 THEN is a bad condition, so E1-01's dependent run fails before the chain starts.
    SetScript("E1-01", "T|IF 2 THEN");
    EXPECT_EQ(Run(), ScriptSetFailed);
    EXPECT_EQ(Working("C1-02.VAL"), 0);

    // The next run starts again at the bottom.
    MakeChain(12, QStringLiteral("SETDEP %1.VAL = 1"), QStringLiteral("SETDEP E1-01.VAL = 1\r\n"));
    EXPECT_EQ(Run(), ScriptOk);
    EXPECT_EQ(Working("C1-02.VAL"), 1);
}

TEST_F(ScriptChainTest, RefDepChainFailsAtTheThirteenth)
{
    for (int n : {12, 13}) {
        SCOPED_TRACE(n);
        // REFDEP (k 0 Nk) reads one row that gives Nk (ParameterID 5000 + k) a new default.
        MakeChain(n, QStringLiteral("REFDEP (%2 0 %1)"));
        // Rows are keyed by {first number, value of the named parameter, second number}. Each
        // REFDEP (k 0 Nk) therefore finds a row giving Nk the default 5, which differs from its
        // working 0 and so runs Nk's script.
        database.changeRows.clear();
        for (int k = 1; k <= n; ++k)
            database.changeRows[{k, 0, 0}] = {{5000 + k, 5, std::nullopt, std::nullopt}};
        EXPECT_EQ(Run(), n == 12 ? ScriptOk : ScriptRefDepFailed);
    }
}

TEST_F(ScriptChainTest, CallsNestTwelveDeep)
{
    // CALL nests twelve deep like SETDEP; the thirteenth call fails and C1-02 is never set.
    MakeChain(12, QStringLiteral("CALL %1"));
    EXPECT_EQ(Run(), ScriptOk);
    EXPECT_EQ(Working("C1-02.VAL"), 1);

    MakeChain(13, QStringLiteral("CALL %1"));
    EXPECT_EQ(Run(), ScriptCallFailed);
    EXPECT_EQ(Working("C1-02.VAL"), 0);
}

TEST_F(ScriptEngineTest, CallCycleEndsWithAnError)
{
    // E1-01 and E1-02 call each other until the call depth limit is reached, which ends the run
    // with ScriptCallFailed.
    SetScript("X1-00", "T|CALL E1-01");
    SetScript("E1-01", "T|SET C1-02.VAL = VAL C1-02.VAL + 1|CALL E1-02");
    SetScript("E1-02", "T|CALL E1-01");
    EXPECT_EQ(Run(), ScriptCallFailed);
    EXPECT_EQ(Working("C1-02.VAL"), 6); // E1-01 ran at call depths 1, 3, 5, 7, 9 and 11
}

TEST_F(ScriptEngineTest, SetDepRunsTheTargetsScriptBeforeSettingTheValue)
{
    // The first SETDEP moves E1-01.VAL from 0 to 7 and runs E1-01's script beforehand, giving
    // C1-02.VAL = 0 + 10 and C1-02.MAX = 1000 + 1. The repeated 7 and the MAX target run nothing
    // more.
    SetScript("X1-00", "T|SETDEP E1-01.VAL = 7|SETDEP E1-01.VAL = 7|SETDEP E1-01.MAX = 50");
    SetScript("E1-01", "T|SET C1-02.VAL = VAL E1-01.VAL + 10|SET C1-02.MAX = VAL C1-02.MAX + 1");
    EXPECT_EQ(Run(), ScriptOk);
    EXPECT_EQ(Working("E1-01.VAL"), 7);
    EXPECT_EQ(Working("E1-01.MAX"), 50);
    EXPECT_EQ(Working("C1-02.VAL"), 10);   // saw the old value 0
    EXPECT_EQ(Working("C1-02.MAX"), 1001); // ran once: not for the same value, not for MAX
}

class ScriptRefTest : public ScriptEngineTest
{
protected:
    // Rows are keyed by {ID, value of the named parameter, GrpVal} and hold {ParameterID, default,
    // maximum, minimum}; an absent field is left alone. The row for A1-01 = 4 names C1-01 but
    // changes nothing.
    ScriptRefTest()
    {
        // ID 1, GrpVal 2, for A1-01 = 3: C1-01 gets all three, C1-02 only a maximum, 999 is not loaded.
        database.changeRows[{1, 3, 2}] = {
            {301, 50, 60, 10}, {999, 1, 1, 1}, {302, std::nullopt, 70, std::nullopt}};
        database.changeRows[{1, 4, 2}] = {{301, std::nullopt, std::nullopt, std::nullopt}};
    }
};

TEST_F(ScriptRefTest, RefCommands)
{
    struct Case
    {
        const char* script;
        std::vector<std::pair<const char*, int>> expected;
        int code = ScriptOk;
    };
    // REF sets VAL and DEF from the default 50, while REFINIT sets only DEF, MIN and MAX and
    // leaves VAL at 100. DREF evaluates its arguments, (0 + 1) = 1 and (4 / 2) = 2, and accepts a
    // lower-case constant. A REF with two arguments, a REF without parentheses, or a REFDEP naming
    // an unknown parameter fails with ScriptRefFailed and stops the script.
    const std::vector<Case> cases = {
        {"T|SET A1-01.VAL = 3|REF (1 2 A1-01)",
         {{"C1-01.VAL", 50},
          {"C1-01.DEF", 50},
          {"C1-01.MIN", 10},
          {"C1-01.MAX", 60},
          {"C1-02.MAX", 70},
          {"C1-02.MIN", 0},
          {"C1-02.VAL", 0}}},
        {"T|SET A1-01.VAL = 3|DREF ((0 + 1) (4 / 2) a1-01)", {{"C1-01.VAL", 50}, {"C1-02.MAX", 70}}},
        {"T|SET A1-01.VAL = 3|REFINIT (1 2 A1-01)",
         {{"C1-01.VAL", 100}, {"C1-01.DEF", 50}, {"C1-01.MIN", 10}, {"C1-01.MAX", 60}}},
        {"T|SET A1-01.VAL = 4|REF (1 2 A1-01)", {{"C1-01.VAL", 100}, {"C1-01.MAX", 1000}}}, // nothing present
        {"T|REF (1 2 A1-01)|SET C1-02.VAL = 1", {{"C1-01.VAL", 100}, {"C1-02.VAL", 1}}},    // no rows
        {"T|REF (1 2)|SET C1-02.VAL = 1", {{"C1-02.VAL", 0}}, ScriptRefFailed},
        {"T|REF 1 2 A1-01|SET C1-02.VAL = 1", {{"C1-02.VAL", 0}}, ScriptRefFailed},
        {"T|REFDEP (1 2 Q9-99)|SET C1-02.VAL = 1", {{"C1-02.VAL", 0}}, ScriptRefFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Build(StandardParameters);
        SetScript("X1-00", c.script);
        EXPECT_EQ(Run(), c.code);
        for (const auto& [attribute, value] : c.expected)
            EXPECT_EQ(Working(attribute), value) << attribute;
        // Values written by REF leave X1-00 itself unmarked.
        EXPECT_FALSE(P("X1-00").Script_Changed);
        ExpectNothingCommitted(d);
    }
}

TEST_F(ScriptRefTest, FailedQueryCountsAsNoRows)
{
    // A failing query is treated like an empty result: the script carries on and returns ScriptOk.
    database.fail = true;
    SetScript("X1-00", "T|SET A1-01.VAL = 3|REF (1 2 A1-01)|SET C1-02.VAL = 1");
    EXPECT_EQ(Run(), ScriptOk);
    EXPECT_EQ(Working("C1-01.VAL"), 100);
    EXPECT_EQ(Working("C1-02.VAL"), 1);
}

TEST_F(ScriptRefTest, RefDepRunsTheTargetsScriptFirstWhenTheDefaultDiffers)
{
    // C1-01's default 50 differs from its working 100, so its script runs before the value changes
    // and copies the old 100 into E1-01.
    SetScript("X1-00", "T|SET A1-01.VAL = 3|REFDEP (1 2 A1-01)|SET E1-02.VAL = 1");
    SetScript("C1-01", "T|SET E1-01.VAL = VAL C1-01.VAL");
    EXPECT_EQ(Run(), ScriptOk);
    EXPECT_EQ(Working("E1-01.VAL"), 100); // ran before C1-01 took the value 50
    EXPECT_EQ(Working("C1-01.VAL"), 50);

    Build(StandardParameters);
    SetScript("X1-00", "T|SET A1-01.VAL = 3|REFDEP (1 2 A1-01)|SET E1-02.VAL = 1");
    // A failing dependent script gives ScriptRefDepFailed, leaves C1-01 at 100 and stops X1-00
    // before E1-02 is set.
    SetScript("C1-01", "T|IF 5 THEN");
    EXPECT_EQ(Run(), ScriptRefDepFailed);
    EXPECT_EQ(Working("C1-01.VAL"), 100);
    EXPECT_EQ(Working("E1-02.VAL"), 0);

    // The same default as the working value: no dependent run, so no failure.
    Build(StandardParameters);
    P("C1-01").VAL.Working = 50;
    SetScript("X1-00", "T|SET A1-01.VAL = 3|REFDEP (1 2 A1-01)");
    SetScript("C1-01", "T|IF 5 THEN");
    EXPECT_EQ(Run(), ScriptOk);
}

TEST_F(ScriptEngineTest, DebugLinesGoToTheInterpreterCategory)
{
    // QtMessageHandler is a plain function pointer, so the lambda cannot capture and writes into a
    // static vector instead.
    static std::vector<QString> messages;
    messages.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (QByteArray(context.category) == "corvanel.script")
                messages.push_back(text);
        });
    SetScript("X1-00", "T|SET C1-02.VAL = 1");
    Run();
    EXPECT_TRUE(messages.empty()); // off by default
    // Debug output of the script category stays off until a filter rule turns it on. The rules and
    // the previous handler are restored before the last check, so a failing expectation leaves
    // neither behind.
    QLoggingCategory::setFilterRules(QStringLiteral("corvanel.script.debug=true"));
    Run();
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    EXPECT_EQ(messages, (std::vector<QString>{QStringLiteral("*** executescript_sta"),
                                              QStringLiteral("*** executescript_stp")}));
}

TEST_F(ScriptEngineTest, TheDatabaseInterpreterFollowsTheLookupsSetOnIt)
{
    database.changeRows[{1, 3, 2}] = {{301, 50, std::nullopt, std::nullopt}};
    ScriptedPrompter prompter;
    // The engine returned by Scripts() uses the parameter database set on the session, here with
    // one row for C1-01, and accepts an empty progress callable.
    DriveDatabase session(ProgramFolders{}, prompter);
    session.SetParameterDatabase(&database);
    SetScript("X1-00", "T|SET A1-01.VAL = 3|REF (1 2 A1-01)");
    EXPECT_EQ(session.Scripts().ExecuteScript(d.Parameters, d.Parameter_Count(), {}, 1), ScriptOk);
    EXPECT_EQ(Working("C1-01.VAL"), 50);
}

} // namespace

namespace {

TEST_F(ScriptEngineTest, ScriptsThatCallAndSetEachOtherEndWithAnError)
{
    // Every SETDEP gives E1-01 another value, so each one runs E1-01's script, which calls X1-00
    // again: three branches at every level, far beyond any budget of work within the nesting limits.
    SetScript("X1-00", "T|SETDEP E1-01.VAL = 1|SETDEP E1-01.VAL = 2|SETDEP E1-01.VAL = 3|SET C1-02.VAL = 1");
    SetScript("E1-01", "T|CALL X1-00");
    int started = 0;
    // Counts script starts instead of collecting titles; the engine stops starting scripts at
    // StartLimit, so the count ends exactly there.
    progress = [&started](const QString&) { ++started; };
    EXPECT_EQ(Run(), ScriptSetFailed);
    EXPECT_EQ(started, ScriptEngine::StartLimit);
    // At least one run of X1-00 still reaches its last line, so C1-02.VAL ends at 1 even though
    // the whole run fails.
    EXPECT_EQ(Working("C1-02.VAL"), 1);
}

} // namespace
