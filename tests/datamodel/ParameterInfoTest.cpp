/*
 * Checks GetParameterInfo, which turns one parameter of a drive record into display texts. A mode
 * argument picks which stored value is shown, and the last argument picks the committed or the
 * working half. The record passed in decides where user-parameter references are looked up. Each
 * test builds parameters through the fixture's addParameter, sets their scriptable fields, and
 * compares fields of the returned parameter_info.
 */
#include "datamodel/ParameterInfo.h"

#include "ValueFixture.h"

class ParameterInfoTest : public ValueFixture
{};

TEST_F(ParameterInfoTest, ValueTextByDisplayType)
{
    struct Case
    {
        int dispType;
        double coef;
        int digits;
        int max;
        int val;
        const char* text;
    };
    // The rows trace the scaling: 123 × 0.1 shows as 12.3, -5 × 0.01 with two digits as -0.05, 5 ×
    // 0.5 = 2.5 as 3, and a coefficient of 0 gives 0.0. Under 1005 the hexadecimal width follows
    // MAX: two digits for 255 and four for 256. Under 5 with coefficient 0.1, the value 255
    // becomes 1A, which is 26, the product 25.5 rounded up.
    const Case cases[] = {
        {1, 0.1, -1, 1000, 123, "12.3"}, {2, 0.1, -1, 1000, -123, "12"},   {4, 0.1, -1, 1000, -123, "12.3"},
        {0, 0.01, 2, 1000, -5, "-0.05"}, {3, 1, 0, 1000, 7, "7"},          {1005, 1, 0, 255, 10, "0A"},
        {1005, 1, 0, 256, 10, "000A"},   {5, 1, 0, 65535, 0xBEEF, "BEEF"}, {1002, 0.5, 0, 1000, 5, "3"},
        {6, 1, 3, 1000, 2, "2.000"},     {1, 0, 1, 1000, 77, "0.0"},       {5, 0.1, 0, 255, 255, "1A"},
    };
    PRM_Rec& p = addParameter(QStringLiteral("A1-01"));
    for (const Case& c : cases) {
        p.DISPTYPE.Initialise(c.dispType);
        p.UnitCoef.Initialise(c.coef);
        p.UnitDigit.Initialise(c.digits);
        p.MAX.Initialise(c.max);
        p.MIN.Initialise(-1000);
        p.VAL.Initialise(c.val);
        const parameter_info info = GetParameterInfo(record(), p, InfoValue, 0, 1);
        EXPECT_EQ(info.Value_Text, QString::fromLatin1(c.text))
            << "DISPTYPE " << c.dispType << " VAL " << c.val;
        // Raw_Text ignores display type and coefficient and is the plain decimal VAL, even for the
        // hexadecimal rows.
        EXPECT_EQ(info.Raw_Text, QString::number(c.val));
    }
}

TEST_F(ParameterInfoTest, ModesPickTheValueAndWhichPicksTheHalf)
{
    PRM_Rec& p = addParameter(QStringLiteral("A1-02"));
    p.VAL.Initialise(10);
    p.PREVAL.Initialise(20);
    p.DEF.Initialise(30);
    p.Compare_Value = 40;
    p.UnitCoef.Initialise(0.5);
    p.UnitDigit.Initialise(1);
    // Initialise fills both halves and Set(0, …) then changes only the working half. VAL is
    // therefore 10 committed and 11 working, and UnitCoef 0.5 committed and 2 working.
    p.VAL.Set(0, 11);
    p.UnitCoef.Set(0, 2);
    // Last argument 1 reads the committed half, 10 × 0.5 = 5.0, while argument 0 reads the working
    // half, 11 × 2 = 22.0.
    EXPECT_EQ(GetParameterInfo(record(), p, InfoValue, 0, 1).Value_Text, QStringLiteral("5.0"));
    EXPECT_EQ(GetParameterInfo(record(), p, InfoValue, 0, 0).Value_Text, QStringLiteral("22.0"));
    // The other modes scale by the committed coefficient too: PREVAL 20 gives 10.0, the given
    // value 7 gives 3.5, Compare_Value 40 gives 20.0 and DEF 30 gives 15.0.
    EXPECT_EQ(GetParameterInfo(record(), p, InfoPreviousValue, 0, 1).Value_Text, QStringLiteral("10.0"));
    EXPECT_EQ(GetParameterInfo(record(), p, InfoGivenValue, 7, 1).Value_Text, QStringLiteral("3.5"));
    EXPECT_EQ(GetParameterInfo(record(), p, InfoCompareValue, 0, 1).Value_Text, QStringLiteral("20.0"));
    EXPECT_EQ(GetParameterInfo(record(), p, InfoDefault, 0, 1).Value_Text, QStringLiteral("15.0"));
    // Mode 9 yields the value 0 in both texts, 0.0 scaled and 0 raw.
    const parameter_info other = GetParameterInfo(record(), p, 9, 0, 1);
    EXPECT_EQ(other.Value_Text, QStringLiteral("0.0"));
    EXPECT_EQ(other.Raw_Text, QStringLiteral("0"));
}

TEST_F(ParameterInfoTest, FixedFieldsRangeTextsAndUnit)
{
    PRM_Rec& p = addParameter(QStringLiteral("B2-03"));
    p.MIN.Initialise(-50);
    p.MAX.Initialise(4000);
    p.UnitCoef.Initialise(0.01);
    // UnitDigit -2 shows two decimals, so MIN -50 × 0.01 reads -0.50 and MAX 4000 × 0.01 reads
    // 40.00.
    p.UnitDigit.Initialise(-2);
    p.DISP.Initialise(2);
    p.UnitName.Initialise(QStringLiteral("Hz"));
    const parameter_info info = GetParameterInfo(record(), p, InfoValue, 0, 1);
    EXPECT_EQ(info.Constant, QStringLiteral("B2-03"));
    EXPECT_EQ(info.ParamName, QStringLiteral("Name of B2-03"));
    EXPECT_EQ(info.Disp, 2);
    EXPECT_EQ(info.Min_Text, QStringLiteral("-0.50"));
    EXPECT_EQ(info.Max_Text, QStringLiteral("40.00"));
    EXPECT_EQ(info.Unit_Text, QStringLiteral("Hz"));
    // Unit_Suffix is the unit name behind one space, ready to append to a value; with no unit name
    // it is empty rather than a lone space.
    EXPECT_EQ(info.Unit_Suffix, QStringLiteral(" Hz"));
    p.UnitName.Initialise(QString());
    EXPECT_EQ(GetParameterInfo(record(), p, InfoValue, 0, 1).Unit_Suffix, QString());
}

TEST_F(ParameterInfoTest, SelectionEntryMatchesTheRawValueForAnyCoefficient)
{
    PRM_Rec& p = addParameter(QStringLiteral("C1-01"));
    // Entry values are raw values. With coefficient 0.1 the raw VAL 10 is shown as 1.0 yet still
    // matches Run, because matching uses the raw number and Selection_Index counts from 1.
    setEntries(p, {{QStringLiteral("Stop"), 0}, {QStringLiteral("Run"), 10}, {QStringLiteral("Jog"), 20}});
    p.UnitCoef.Initialise(0.1);
    p.VAL.Initialise(10);
    parameter_info info = GetParameterInfo(record(), p, InfoValue, 0, 1);
    EXPECT_EQ(info.Selection_Index, 2);
    EXPECT_EQ(info.Info_Text, QStringLiteral("Run"));
    info = GetParameterInfo(record(), p, InfoGivenValue, 1, 1); // engineering 0.1, raw 1: no entry
    EXPECT_EQ(info.Selection_Index, -1);
    EXPECT_EQ(info.Info_Text, QString());
}

TEST_F(ParameterInfoTest, UserParameterReference)
{
    PRM_Rec& target = addParameter(QStringLiteral("D1-01"), 0x0180);
    PRM_Rec& hidden = addParameter(QStringLiteral("D1-02"), 0x0190);
    hidden.In_Groups = false;
    PRM_Rec& ref = addParameter(QStringLiteral("E1-01"));
    ref.DISPTYPE.Initialise(2005);
    ref.MAX.Initialise(0xFFFF);

    // Address 0 gives Not Mapped. An address held only by a parameter outside the groups gives Not
    // Found. A match gives the target's Constant as the value and its ParamName as the info.
    ref.VAL.Initialise(0);
    EXPECT_EQ(GetParameterInfo(record(), ref, InfoValue, 0, 1).Value_Text, QStringLiteral("Not Mapped"));
    ref.VAL.Initialise(0x0190); // only a hidden parameter has it
    EXPECT_EQ(GetParameterInfo(record(), ref, InfoValue, 0, 1).Value_Text, QStringLiteral("Not Found"));
    ref.VAL.Initialise(0x0180);
    // Judged on VAL whatever the mode.
    const parameter_info info = GetParameterInfo(record(), ref, InfoDefault, 0, 1);
    EXPECT_EQ(info.Value_Text, target.Constant);
    EXPECT_EQ(info.Info_Text, target.ParamName);
}

// A view of drive 2 names drive 2's parameters, whichever drive the windows are working on.
TEST_F(ParameterInfoTest, UserParameterReferenceOfDriveTwoResolvesOnDriveTwo)
{
    addParameter(QStringLiteral("D1-01"), 0x0180);
    PRM_Rec& ref = addParameter(QStringLiteral("E1-01"));
    ref.DISPTYPE.Initialise(2005);
    ref.MAX.Initialise(0xFFFF);
    ref.VAL.Initialise(0x0180);
    // Drive 2's record starts as a copy of drive 1's. Its parameter 1 then becomes D9-09 at
    // 0x0180, while drive 1's moves to 0x0181, so the two records disagree on who owns 0x0180.
    Drive_Prm_Array& second = project.record(2);
    second = record();
    second.Parameters[1].Constant = QStringLiteral("D9-09");
    second.Parameters[1].ParamName = QStringLiteral("Drive two's own");
    second.Parameters[1].Address = 0x0180;
    record().Parameters[1].Address = 0x0181; // drive 1 has nothing at that address

    // Whichever drive is current, the lookup follows the record passed in: drive 2's reference
    // finds D9-09 and drive 1's finds nothing.
    for (int current : {1, 2}) {
        project.setCurrentDrive(current);
        const parameter_info two = GetParameterInfo(second, second.Parameters[2], InfoValue, 0, 1);
        EXPECT_EQ(two.Value_Text, QStringLiteral("D9-09")) << "current drive " << current;
        EXPECT_EQ(two.Info_Text, QStringLiteral("Drive two's own")) << "current drive " << current;
        EXPECT_EQ(GetParameterInfo(record(), record().Parameters[2], InfoValue, 0, 1).Value_Text,
                  QStringLiteral("Not Found"))
            << "current drive " << current;
    }
}
