/*
 * Checks the calls that store a new raw value into a parameter: SetParameterValue and its scaled,
 * drop-down and user-list forms. Also checks ParseParameterValue, which turns typed text into a
 * raw value. The SetParameterValue fixture gives A1-01 a script that adds one to the hidden Z9-01,
 * so Z9-01's VAL counts how often an applied change ran the script. Results are compared with the
 * Set… and Parse… codes, and stored values through both halves of VAL.
 */
#include "datamodel/ParameterValue.h"

#include "ValueFixture.h"
#include "datamodel/DropDownList.h"

#include <QLocale>

class SetParameterValueTest : public ValueFixture
{
protected:
    void SetUp() override
    {
        ValueFixture::SetUp();
        p = &addParameter(QStringLiteral("A1-01"));
        index = indexOf(*p);
        // A hidden parameter counts the script's runs.
        runs = &addParameter(QStringLiteral("Z9-01"));
        runs->In_Groups = false;
        runs->MAX.Initialise(1000000);
        setScript(*p, {QStringLiteral("SET Z9-01.VAL = VAL Z9-01.VAL + 1")});
    }
    void failScript() { setScript(*p, {QStringLiteral("SET Q9-99.VAL = 1")}); } // no such parameter
    PRM_Rec* p = nullptr;
    PRM_Rec* runs = nullptr;
    int index = 0;
};

TEST_F(SetParameterValueTest, ResultsAndStoredValue)
{
    struct Case
    {
        const char* what;
        int min, max, size, val;
        std::vector<int> entries;
        bool anyValue;
        int value;
        int result;
        int stored;
    };
    // With a negative MIN, a size-2 value with bit 15 set is taken as negative: 65531 − 65536 =
    // -5. Size 1 looks only at the low byte, so 251 − 256 = -5 and 0x1FB keeps just 0xFB. With MIN
    // 0 or size 4 nothing is converted and 65531 is above MAX. Refused rows leave VAL at its
    // earlier value, 20 or 0.
    const Case cases[] = {
        {"accepted", 0, 1000, 2, 0, {}, false, 500, SetOk, 500},
        {"size 2 read from the drive", -100, 100, 2, 0, {}, false, 65531, SetOk, -5},
        {"size 1 read from the drive", -100, 100, 1, 0, {}, false, 251, SetOk, -5},
        {"size 1 keeps bits above the byte out", -100, 100, 1, 0, {}, false, 0x1FB, SetOk, -5},
        {"negative stays", -100, 100, 2, 0, {}, false, -5, SetOk, -5},
        {"positive below the sign bit stays", -100, 100, 2, 0, {}, false, 5, SetOk, 5},
        {"no conversion with MIN 0", 0, 1000, 2, 0, {}, false, 65531, SetAboveMax, 0},
        {"no conversion for size 4", -100, 100, 4, 0, {}, false, 65531, SetAboveMax, 0},
        {"below MIN", 10, 1000, 2, 20, {}, false, 9, SetBelowMin, 20},
        {"above MAX", 0, 1000, 2, 0, {}, false, 1001, SetAboveMax, 0},
        {"not in the list", 0, 10, 2, 0, {0, 1, 2}, false, 3, SetNotInList, 0},
        {"in the list", 0, 10, 2, 0, {0, 1, 2}, false, 2, SetOk, 2},
        {"any value allowed", 0, 10, 2, 0, {0, 1, 2}, true, 3, SetOk, 3},
    };
    for (const Case& c : cases) {
        p->MIN.Initialise(c.min);
        p->MAX.Initialise(c.max);
        p->Size = c.size;
        p->VAL.Initialise(c.val);
        // The entry count is reset before entries are written, so no list from an earlier row
        // survives into a row without one.
        p->Selection.Entry_Count.Initialise(0);
        int i = 0;
        for (int e : c.entries) {
            p->Selection.Entry_Value(++i).Initialise(e);
            p->Selection.Entry_Name(i).Initialise(QStringLiteral("E%1").arg(e));
        }
        p->Selection.Entry_Count.Initialise(i);
        p->Selection.Any_Value_Allowed = c.anyValue;
        EXPECT_EQ(SetParameterValue(session, record(), index, c.value, true), c.result) << c.what;
        EXPECT_EQ(p->VAL.Committed, c.stored) << c.what;
        EXPECT_EQ(p->VAL.Working, c.stored) << c.what;
    }
}

TEST_F(SetParameterValueTest, BadIndex)
{
    // Valid parameter indices start at 1, so both 0 and one past Parameter_Count are refused.
    EXPECT_EQ(SetParameterValue(session, record(), 0, 1, true), SetBadIndex);
    EXPECT_EQ(SetParameterValue(session, record(), record().Parameter_Count() + 1, 1, true), SetBadIndex);
    EXPECT_EQ(SetParameterValueScaled(session, record(), 2001, true, 1.0), SetBadIndex);
    DropDownList list;
    EXPECT_EQ(SetParameterFromSelection(session, record(), -1, true, list), SetBadIndex);
    EXPECT_EQ(SetParameterFromUserList(session, record(), -1, true, list), SetBadIndex);
}

TEST_F(SetParameterValueTest, EqualValueDoesNothingButMarkTheRow)
{
    // p gets special kind 7, which in SpecialParametersMoveTheDriveIdentity moves Model_Index. An
    // unchanged Model_Index here therefore shows the equal value skipped that step.
    makeSpecial(*p, 7);
    addModel(0);
    addModel(37);
    record().Model_Index = 1;
    p->MIN.Initialise(-100);
    p->VAL.Initialise(-5);
    p->Refresh = false;
    EXPECT_EQ(SetParameterValue(session, record(), index, -5, true), SetOk);
    EXPECT_EQ(SetParameterValue(session, record(), index, 65531, true), SetOk); // the same value as read
    // Neither call runs the script, records PREVAL or marks the drive; only the Refresh mark is
    // set.
    EXPECT_EQ(runs->VAL.Committed, 0);
    EXPECT_TRUE(p->Refresh);
    EXPECT_FALSE(record().Drive_Modified);
    EXPECT_EQ(record().Model_Index, 1);
    EXPECT_EQ(p->PREVAL.Committed, 0);
}

TEST_F(SetParameterValueTest, AppliedChangeMarksTheDriveAndKeepsTheMark)
{
    // With confirm false no dialog is asked. The script runs once and the earlier value 0 becomes
    // PREVAL.
    EXPECT_EQ(SetParameterValue(session, record(), index, 7, false), SetOk);
    EXPECT_EQ(runs->VAL.Committed, 1);
    EXPECT_TRUE(p->VAL.Changed);
    EXPECT_EQ(p->PREVAL.Committed, 0);
    EXPECT_TRUE(record().Drive_Modified);

    // A project save clears the flag; a later change sets it again, and a refused change never
    // clears it.
    ClearDriveModified(project.Drive_Net);
    EXPECT_EQ(SetParameterValue(session, record(), index, 8, false), SetOk);
    EXPECT_TRUE(record().Drive_Modified);
    failScript();
    // Each applied change moves the old value into PREVAL, so after 7 then 8 PREVAL is 7. The
    // refused 9 changes neither VAL nor PREVAL.
    EXPECT_EQ(SetParameterValue(session, record(), index, 9, false), SetRefused);
    EXPECT_TRUE(record().Drive_Modified);
    EXPECT_EQ(p->VAL.Committed, 8);
    EXPECT_EQ(p->PREVAL.Committed, 7);
}

TEST_F(SetParameterValueTest, ScriptFailureAndCancelledDialogRefuse)
{
    failScript();
    // A failing script refuses the change before anything is stored.
    EXPECT_EQ(SetParameterValue(session, record(), index, 7, true), SetRefused);
    EXPECT_EQ(p->VAL.Committed, 0);
    EXPECT_FALSE(record().Drive_Modified);

    PRM_Rec& other = addParameter(QStringLiteral("A1-02"));
    setScript(*p, {QStringLiteral("SET A1-02.VAL = 5")});
    // With confirm true and the dialog declining, the change is refused after one showing. The
    // script does not write even the working half of A1-02.
    dialog.accept = false;
    EXPECT_EQ(SetParameterValue(session, record(), index, 7, true), SetRefused);
    EXPECT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(p->VAL.Committed, 0);
    EXPECT_EQ(other.VAL.Working, 0);
    EXPECT_FALSE(record().Drive_Modified);

    // Without confirmation the dialog is not asked.
    EXPECT_EQ(SetParameterValue(session, record(), index, 7, false), SetOk);
    EXPECT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(other.VAL.Committed, 5);
}

TEST_F(SetParameterValueTest, SpecialParametersMoveTheDriveIdentity)
{
    // Catalogue entries are found by value and held by position: models 10 and 20 sit at indices 1
    // and 2, control methods 0 and 2, and init modes 1 and 5. Setting a special parameter to a
    // value moves the matching index to that value's position.
    addModel(10);
    addModel(20);
    addControlMethod(0);
    addControlMethod(2);
    addInitMode(1);
    addInitMode(5);
    record().Model_Index = 1;
    record().Control_Method_Index = 1;
    record().Init_Mode_Index = 1;
    PRM_Rec& model = addParameter(QStringLiteral("O2-04"));
    PRM_Rec& method = addParameter(QStringLiteral("A1-02"), 0x102);
    PRM_Rec& init = addParameter(QStringLiteral("A1-03"));
    PRM_Rec& access = addParameter(QStringLiteral("A1-04"));
    PRM_Rec& user = addParameter(QStringLiteral("B1-01"), 0x201);
    makeSpecial(model, 7);
    makeSpecial(method, 1);
    makeSpecial(init, 6);
    makeSpecial(access, 2);
    access.VAL.Initialise(2);
    user.UserConst = 1;
    user.ControlDisp = QStringLiteral("01"); // only in the second control method

    EXPECT_EQ(SetParameterValue(session, record(), indexOf(model), 20, false), SetOk);
    EXPECT_EQ(record().Model_Index, 2);
    EXPECT_EQ(SetParameterValue(session, record(), indexOf(model), 30, false), SetOk); // not in the catalogue
    EXPECT_EQ(record().Model_Index, 2);
    EXPECT_EQ(SetParameterValue(session, record(), indexOf(init), 5, false), SetOk);
    EXPECT_EQ(record().Init_Mode_Index, 2);

    EXPECT_EQ(SetParameterValue(session, record(), indexOf(method), 2, false), SetOk);
    EXPECT_EQ(record().Control_Method_Index, 2);
    // The user-parameter list follows the new control method: B1-01 is now listed behind the
    // control-method parameter itself.
    ASSERT_EQ(record().User_Parameter_Count(), 3);
    EXPECT_EQ(record().User_Parameter_Address[2], 0x102);
    EXPECT_EQ(record().User_Parameter_Address[3], 0x201);

    // Access level 1 allows only '3': the list shrinks to its first entry.
    EXPECT_EQ(SetParameterValue(session, record(), indexOf(access), 1, false), SetOk);
    EXPECT_EQ(record().User_Parameter_Count(), 1);
}

TEST_F(SetParameterValueTest, ScaledValueIsDividedAndRoundedHalfAway)
{
    // Each row divides the value by the coefficient and rounds half away from zero. So 12.36 / 0.1
    // = 123.6 gives 124, -1.25 / 0.1 = -12.5 gives -13, and 3.0 / -0.5 gives -6. With coefficient
    // 0 the value is taken as raw, so 7.5 gives 8.
    struct Case
    {
        double coef;
        double value;
        int stored;
    };
    // With a negative MIN a size-2 raw value with bit 15 set reads as negative (65000 is -536).
    const Case cases[] = {{0.1, 12.36, 124}, {0.1, -1.25, -13},    {0, 7.5, 8},
                          {-0.5, 3.0, -6},   {0.01, 300.0, 30000}, {0.01, 650.0, -536}};
    // MIN and MAX are widened so no row is refused by range.
    p->MIN.Initialise(-100000);
    p->MAX.Initialise(100000);
    for (const Case& c : cases) {
        p->UnitCoef.Initialise(c.coef);
        EXPECT_EQ(SetParameterValueScaled(session, record(), index, true, c.value), SetOk) << c.value;
        EXPECT_EQ(p->VAL.Committed, c.stored) << c.coef << " " << c.value;
    }
}

TEST_F(SetParameterValueTest, FromDropDownLists)
{
    // Selected is a position among the list's items counted from 0. Before any selection the call
    // returns SetBelowMin, and position 1 stores 4.
    setEntries(*p, {{QStringLiteral("Zero"), 0}, {QStringLiteral("Four"), 4}});
    DropDownList list;
    list.add(QStringLiteral("00:Zero"), 0);
    list.add(QStringLiteral("04:Four"), 4);
    list.add(QStringLiteral("stale"), 9);
    EXPECT_EQ(SetParameterFromSelection(session, record(), index, false, list), SetBelowMin);
    // Position 2 holds an item whose value 9 has no parameter entry. It gets SetAboveMax, like
    // position 5 past the list's end.
    list.Selected = 2;
    EXPECT_EQ(SetParameterFromSelection(session, record(), index, false, list), SetAboveMax);
    list.Selected = 5;
    EXPECT_EQ(SetParameterFromSelection(session, record(), index, false, list), SetAboveMax);
    list.Selected = 1;
    EXPECT_EQ(SetParameterFromSelection(session, record(), index, false, list), SetOk);
    EXPECT_EQ(p->VAL.Committed, 4);

    PRM_Rec& ref = addParameter(QStringLiteral("E1-01"));
    ref.MAX.Initialise(0xFFFF);
    // Two user-parameter slots are appended, address 0 then 0x181. The user list's Selected picks
    // among them, so 1 stores 0x181 and 0 stores 0.
    record().User_Parameter_Index.append(0);
    record().User_Parameter_Address.append(0);
    record().User_Parameter_Index.append(index);
    record().User_Parameter_Address.append(0x181);
    DropDownList users;
    EXPECT_EQ(SetParameterFromUserList(session, record(), indexOf(ref), false, users), SetBelowMin);
    users.Selected = 1;
    EXPECT_EQ(SetParameterFromUserList(session, record(), indexOf(ref), false, users), SetOk);
    EXPECT_EQ(ref.VAL.Committed, 0x181);
    users.Selected = 2; // beyond the drive's list
    EXPECT_EQ(SetParameterFromUserList(session, record(), indexOf(ref), false, users), SetAboveMax);
    users.Selected = 0;
    EXPECT_EQ(SetParameterFromUserList(session, record(), indexOf(ref), false, users), SetOk);
    EXPECT_EQ(ref.VAL.Committed, 0);
}

class ParseParameterValueTest : public ValueFixture
{};

TEST_F(ParseParameterValueTest, TextsAndResults)
{
    PRM_Rec& p = addParameter(QStringLiteral("C1-01"));
    p.UnitCoef.Initialise(0.1);
    p.UnitDigit.Initialise(1);
    p.MIN.Initialise(-50);
    p.MAX.Initialise(600);
    p.PREVAL.Initialise(123);
    // Accepted text is scaled and rounded half away: 12.36 gives 124 and -1.25 gives -13. Also
    // 60.04 gives 600.4, which rounds to 600 and passes, while 60.06 gives 601, above MAX 600. The
    // text comes back with UnitDigit's one decimal. A number outside the range is replaced by the
    // bound it broke, 60.0 or -5.0. Text that is not a number is replaced by PREVAL 123 × 0.1 =
    // 12.3.
    struct Case
    {
        const char* text;
        int result;
        const char* shown;
        int raw; // -1: out untouched
    };
    const Case cases[] = {
        {"12.36", ParseOk, "12.4", 124},      {"-1.25", ParseOk, "-1.3", -13},
        {" 7 ", ParseOk, "7.0", 70},          {"60", ParseOk, "60.0", 600},
        {"60.04", ParseOk, "60.0", 600},      {"60.06", ParseAboveMax, "60.0", -1},
        {"-5.06", ParseBelowMin, "-5.0", -1}, {"abc", ParseNotANumber, "12.3", -1},
        {"", ParseNotANumber, "12.3", -1},    {"12,5", ParseNotANumber, "12.3", -1},
        {"inf", ParseNotANumber, "12.3", -1}, {"nan", ParseNotANumber, "12.3", -1},
        {"1e30", ParseAboveMax, "60.0", -1},
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        TScriptableInteger out;
        out.Initialise(-1);
        EXPECT_EQ(ParseParameterValue(record(), p, text, out), c.result) << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.shown)) << c.text;
        EXPECT_EQ(out.Committed, c.raw) << c.text;
    }
}

TEST_F(ParseParameterValueTest, PointIsTheSeparatorWhateverTheRegion)
{
    PRM_Rec& p = addParameter(QStringLiteral("C1-03"));
    p.UnitCoef.Initialise(0.1);
    p.UnitDigit.Initialise(1);
    // The default locale is saved and put back so the German setting does not reach later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QString text = QStringLiteral("12.5");
    TScriptableInteger out;
    EXPECT_EQ(ParseParameterValue(record(), p, text, out), ParseOk);
    EXPECT_EQ(out.Committed, 125);
    EXPECT_EQ(text, QStringLiteral("12.5"));
    text = QStringLiteral("12,5");
    EXPECT_EQ(ParseParameterValue(record(), p, text, out), ParseNotANumber);
    QLocale::setDefault(saved);
}

TEST_F(ParseParameterValueTest, CoefficientZeroTakesTheNumberAsRaw)
{
    PRM_Rec& p = addParameter(QStringLiteral("C1-02"));
    p.UnitCoef.Initialise(0);
    QString text = QStringLiteral("2.5");
    TScriptableInteger out;
    EXPECT_EQ(ParseParameterValue(record(), p, text, out), ParseOk);
    // With coefficient 0 the number is taken as raw and rounded half away, so 2.5 becomes 3.
    EXPECT_EQ(out.Committed, 3);
}
