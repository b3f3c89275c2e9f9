/*
 * Tests the rules that decide which parameters and selection entries are offered. These rules use
 * the ControlDisp character at the current control method's position, the access-level parameter
 * made special with 2, and the factory-mode preference. The same rules feed the selection lists,
 * whose items carry value prefixes, and the user-parameter list with its mapping drop-down. The
 * fixture adds an access-level parameter and probes which ControlDisp characters
 * IsParameterAccessible accepts, and the two derived fixtures reuse these helpers for the list
 * functions.
 */
#include "datamodel/ParameterAccess.h"

#include "ValueFixture.h"
#include "datamodel/DropDownList.h"
#include "datamodel/ParameterValue.h"
#include "datamodel/SelectionChoices.h"
#include "datamodel/UserParameterList.h"

class ParameterAccessTest : public ValueFixture
{
protected:
    // An access-level parameter at the given value; the series' factory value is 9.
    PRM_Rec& accessLevel(int value)
    {
        PRM_Rec& a = addParameter(QStringLiteral("A1-01"));
        // The access level is found through the special slots, so clearing them, as one test below
        // does, removes it.
        makeSpecial(a, 2);
        a.VAL.Initialise(value);
        return a;
    }
    // Which characters of 0..9, A..Z, a..f the parameter check accepts in control method 2.
    QString acceptedCharacters()
    {
        // Each call adds one more parameter, so callers reset the record between probes.
        PRM_Rec& p = addParameter(QStringLiteral("Z9-99"));
        const int index = indexOf(p);
        QString accepted;
        for (const QChar c : QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef")) {
            // The leading "0" fills position 1, so under control method 2 the probed character is
            // the second one.
            p.ControlDisp = QStringLiteral("0") + c;
            if (IsParameterAccessible(record(), index, factoryMode))
                accepted += c;
        }
        return accepted;
    }
};

TEST_F(ParameterAccessTest, ControlDispCharAndAvailability)
{
    // The character is taken at the 1-based position given by the control method. A position of 0
    // or one past the text's end gives '0'.
    EXPECT_EQ(GetControlDispChar(3, QStringLiteral("12")), QLatin1Char('0'));
    EXPECT_EQ(GetControlDispChar(0, QStringLiteral("12")), QLatin1Char('0'));
    EXPECT_EQ(GetControlDispChar(2, QStringLiteral("1B")), QLatin1Char('B'));
    QString available;
    for (const QChar c : QStringLiteral("0123456789ABCDEFGZab-"))
        if (IsAvailableInControlMethod(1, QString(c)))
            available += c;
    // Method 1 accepts '1' to '9' and 'A' to 'F'. '0', 'G', 'Z', lowercase letters and '-' are
    // refused, as are method 0 and a method past a one-character text.
    EXPECT_EQ(available, QStringLiteral("123456789ABCDEF"));
    EXPECT_FALSE(IsAvailableInControlMethod(0, QStringLiteral("1")));
    EXPECT_FALSE(IsAvailableInControlMethod(2, QStringLiteral("1")));
}

TEST_F(ParameterAccessTest, AllowedCharactersByAccessLevel)
{
    record().Control_Method_Index = 2;
    struct Case
    {
        int access; // -1: no access-level parameter
        bool factoryMode;
        const char* accepted;
    };
    // Without an access level, '1' to '9' and 'A' to 'Z' pass. Access 9 admits up to 'F' only with
    // factory mode and up to 'E' without it, 0 admits only '4', 1 only '3', and 2 the same set as
    // 9 without factory mode.
    const Case cases[] = {
        {-1, false, "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
        {9, true, "123456789ABCDEF"},
        {9, false, "123456789ABCDE"},
        {0, false, "4"},
        {1, false, "3"},
        {2, false, "123456789ABCDE"},
        {0, true, "4"}, // factory mode alone raises nothing
    };
    for (const Case& c : cases) {
        // SetUp and TearDown are called by hand so each case starts from a fresh record, since
        // acceptedCharacters and accessLevel both add parameters.
        SetUp();
        record().Control_Method_Index = 2;
        if (c.access >= 0)
            accessLevel(c.access);
        factoryMode = c.factoryMode;
        EXPECT_EQ(acceptedCharacters(), QString::fromLatin1(c.accepted)) << c.access << " " << c.factoryMode;
        TearDown();
    }
}

TEST_F(ParameterAccessTest, AccessCheckGuards)
{
    PRM_Rec& p = addParameter(QStringLiteral("B1-01"));
    const int index = indexOf(p);
    EXPECT_TRUE(IsParameterAccessible(record(), index, factoryMode));
    // Index 0 and the index after the last loaded parameter are refused.
    EXPECT_FALSE(IsParameterAccessible(record(), 0, factoryMode));
    EXPECT_FALSE(IsParameterAccessible(record(), index + 1, factoryMode));
    record().Control_Method_Index = 5; // beyond the access text
    EXPECT_FALSE(IsParameterAccessible(record(), index, factoryMode));
    p.fixed_id = 3;
    // With fixed_id 3 the parameter passes although the control method lies past its access text,
    // and clearing In_Groups refuses it again.
    EXPECT_TRUE(IsParameterAccessible(record(), index, factoryMode));
    p.In_Groups = false;
    EXPECT_FALSE(IsParameterAccessible(record(), index, factoryMode));
}

TEST_F(ParameterAccessTest, AccessLevelCharacter)
{
    // Without an access-level parameter the result is a null QChar.
    EXPECT_EQ(GetAccessLevelChar(record(), factoryMode), QChar());
    PRM_Rec& a = accessLevel(0);
    // Access values map to characters: 0 to 'X', 1 to '4', and both 2 and 9 to 'B'.
    const std::pair<int, char> cases[] = {{0, 'X'}, {1, '4'}, {2, 'B'}, {9, 'B'}};
    for (const auto& [value, expected] : cases) {
        a.VAL.Initialise(value);
        EXPECT_EQ(GetAccessLevelChar(record(), factoryMode), QLatin1Char(expected)) << value;
    }
    factoryMode = true;
    // With factory mode on and the value left at 9 by the loop, the character becomes 'F'.
    EXPECT_EQ(GetAccessLevelChar(record(), factoryMode), QLatin1Char('F'));
}

TEST_F(ParameterAccessTest, ControlMethodNumberIsThePositionInTheList)
{
    // With no control-method parameter the number is 1.
    EXPECT_EQ(GetControlMethodNumber(record()), 1);
    PRM_Rec& m = addParameter(QStringLiteral("A1-02"));
    makeSpecial(m, 1);
    setEntries(m, {{QStringLiteral("V/f"), 0}, {QStringLiteral("OLV"), 2}, {QStringLiteral("CLV"), 3}});
    m.VAL.Initialise(3);
    // The result is the 1-based position of the entry whose value equals VAL, so value 3 is the
    // third entry. A value with no entry, such as 1, gives -1.
    EXPECT_EQ(GetControlMethodNumber(record()), 3);
    m.VAL.Initialise(1);
    EXPECT_EQ(GetControlMethodNumber(record()), -1);
}

class SelectionListTest : public ParameterAccessTest
{};

TEST_F(SelectionListTest, PrefixesByDisplayTypeAndRange)
{
    PRM_Rec& p = addParameter(QStringLiteral("C1-01"));
    setEntries(p, {{QStringLiteral("Off"), 0}, {QStringLiteral("On"), 10}, {QStringLiteral("Neg"), -1}});
    struct Case
    {
        int dispType;
        int max;
        std::vector<QString> texts;
    };
    // Display type 1 pads decimal prefixes to two digits for a maximum of 100 but not for 101.
    // 1005 with a maximum of 255 gives two hex digits, 5 with 256 gives four, and negative values
    // wrap, so -1 shows as FF or FFFF. 2005 gives no prefix, and Value always stays the raw entry
    // value.
    const Case cases[] = {
        {1, 100, {"00:Off", "10:On", "-1:Neg"}},    {1, 101, {"0:Off", "10:On", "-1:Neg"}},
        {1005, 255, {"00:Off", "0A:On", "FF:Neg"}}, {5, 256, {"0000:Off", "000A:On", "FFFF:Neg"}},
        {2005, 100, {"Off", "On", "Neg"}},
    };
    for (const Case& c : cases) {
        p.DISPTYPE.Initialise(c.dispType);
        p.MAX.Initialise(c.max);
        DropDownList list;
        FillSelectionList(record(), p, list);
        std::vector<QString> texts;
        for (const DropDownItem& item : list.Items)
            texts.push_back(item.Text);
        EXPECT_EQ(texts, c.texts) << c.dispType << " " << c.max;
        ASSERT_EQ(list.count(), 3);
        EXPECT_EQ(list.Items[1].Value, 10);
    }
}

TEST_F(SelectionListTest, EntriesFilteredByControlMethodAndAccessLevel)
{
    record().Control_Method_Index = 2;
    PRM_Rec& access = accessLevel(2);
    PRM_Rec& p = addParameter(QStringLiteral("C1-02"));
    // The third field is each entry's access text, read at position 2. That gives '1' for Basic,
    // 'E' for Expert, 'e' for Lower, 'F' for Factory and '0' for Never, while Short has no second
    // character.
    setEntries(p, {{QStringLiteral("Basic"), 0, QStringLiteral("11")},
                   {QStringLiteral("Expert"), 1, QStringLiteral("0E")},
                   {QStringLiteral("Lower"), 2, QStringLiteral("0e")},
                   {QStringLiteral("Factory"), 3, QStringLiteral("1F")},
                   {QStringLiteral("Short"), 4, QStringLiteral("1")},
                   {QStringLiteral("Never"), 5, QStringLiteral("10")}});
    auto names = [&] {
        DropDownList list;
        FillSelectionList(record(), p, list);
        QStringList n;
        for (const DropDownItem& item : list.Items)
            n << item.Text.section(QLatin1Char(':'), 1);
        return n.join(QLatin1Char(','));
    };
    // At access level 2 only Basic, Expert and Lower are offered.
    EXPECT_EQ(names(), QStringLiteral("Basic,Expert,Lower"));
    access.VAL.Initialise(9); // the factory access value opens F even without the preference
    EXPECT_EQ(names(), QStringLiteral("Basic,Expert,Lower,Factory"));
    // Factory mode adds nothing beyond what access value 9 already opened.
    factoryMode = true;
    EXPECT_EQ(names(), QStringLiteral("Basic,Expert,Lower,Factory"));

    // Without an access-level parameter the normal level's entries are offered.
    record().Special_Parameter.fill(-1);
    EXPECT_EQ(names(), QStringLiteral("Basic,Expert,Lower"));
    record().Control_Method_Index = 0;
    // Control method 0 leaves the list empty.
    EXPECT_EQ(names(), QString());
}

TEST_F(SelectionListTest, ResultIsThePositionOfTheCurrentValue)
{
    record().Control_Method_Index = 2;
    PRM_Rec& p = addParameter(QStringLiteral("C1-03"));
    setEntries(p, {{QStringLiteral("Hidden"), 0, QStringLiteral("10")},
                   {QStringLiteral("A"), 5, QStringLiteral("11")},
                   {QStringLiteral("B"), 7, QStringLiteral("11")}});
    p.UnitCoef.Initialise(0.1); // raw values are matched whatever the coefficient
    p.VAL.Initialise(7);
    DropDownList list;
    // Hidden is filtered out by its '0', so B holds position 1 of the list and is returned and
    // selected. A value matching no offered entry gives 0, or -1 once any value is allowed.
    EXPECT_EQ(FillSelectionList(record(), p, list), 1);
    EXPECT_EQ(list.Selected, 1);
    p.VAL.Initialise(6);
    EXPECT_EQ(FillSelectionList(record(), p, list), 0);
    p.Selection.Any_Value_Allowed = true;
    EXPECT_EQ(FillSelectionList(record(), p, list), -1);
}

class UserParameterListTest : public ParameterAccessTest
{};

TEST_F(UserParameterListTest, RebuildListsAccessibleUserParameters)
{
    // The second argument is the parameter's address, which the user-parameter list stores beside
    // the index.
    PRM_Rec& u1 = addParameter(QStringLiteral("B1-01"), 0x101);
    u1.UserConst = 1;
    PRM_Rec& plain = addParameter(QStringLiteral("B1-02"), 0x102);
    (void)plain;
    PRM_Rec& method = addParameter(QStringLiteral("B1-03"), 0x103);
    method.fixed_id = 1;
    PRM_Rec& locked = addParameter(QStringLiteral("B1-04"), 0x104);
    locked.UserConst = 1;
    locked.ControlDisp = QStringLiteral("0");
    // Slot 1 is always the unmapped entry with index and address 0. B1-01 passes through UserConst
    // and B1-03 through fixed_id 1. B1-02 has neither, and B1-04's "0" access text locks it out.
    EXPECT_TRUE(RebuildUserParameterList(record(), false));
    ASSERT_EQ(record().User_Parameter_Count(), 3);
    EXPECT_EQ(record().User_Parameter_Index[1], 0);
    EXPECT_EQ(record().User_Parameter_Address[1], 0);
    EXPECT_EQ(record().User_Parameter_Index[2], indexOf(u1));
    EXPECT_EQ(record().User_Parameter_Address[3], 0x103);

    PRM_Rec& ref = addParameter(QStringLiteral("E1-01"));
    ref.DISPTYPE.Initialise(2005);
    ref.VAL.Initialise(0x103);
    DropDownList list;
    // The result is the position of the entry whose address equals ref's value, 0x103 at position
    // 2, and an unknown address falls back to 0, "Not Mapped".
    EXPECT_EQ(FillUserParameterList(record(), ref, list), 2);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.Items[0].Text, QStringLiteral("Not Mapped"));
    EXPECT_EQ(list.Items[1].Text, QStringLiteral("B1-01 Name of B1-01"));
    EXPECT_EQ(list.Items[2].Value, 0x103);
    ref.VAL.Initialise(0x999);
    EXPECT_EQ(FillUserParameterList(record(), ref, list), 0);
}

TEST_F(UserParameterListTest, RebuildStopsAtTheListCapacity)
{
    for (int i = 0; i < Drive_Prm_Array::MaxParameters; ++i)
        addParameter(QStringLiteral("P%1").arg(i), i + 1).UserConst = 1;
    RebuildUserParameterList(record(), false);
    EXPECT_EQ(record().User_Parameter_Count(), Drive_Prm_Array::MaxUserParameters);
    // Slot 1 is the unmapped entry, so each parameter sits one slot after its own index and the
    // last slot holds index 1999.
    EXPECT_EQ(record().User_Parameter_Index[Drive_Prm_Array::MaxUserParameters], 1999);
}

// Setting the access level to the series' factory value rebuilds the list; a factory-only user
// parameter joins it only while the factory-mode preference is on.
TEST_F(UserParameterListTest, FactoryOnlyParametersFollowTheFactoryModePreference)
{
    PRM_Rec& access = addParameter(QStringLiteral("A1-01"), 0x101);
    makeSpecial(access, 2);
    PRM_Rec& factoryOnly = addParameter(QStringLiteral("B1-01"), 0x102);
    factoryOnly.UserConst = 1;
    factoryOnly.ControlDisp = QStringLiteral("F");
    for (const bool factory : {false, true}) {
        SCOPED_TRACE(factory);
        // VAL is reset to 0 each round so that setting it to 9 is a real change that triggers the
        // rebuild.
        access.VAL.Initialise(0);
        // The preference is read through this callback at the time of the rebuild.
        session.FactoryModeAccess = [factory] { return factory; };
        ASSERT_EQ(SetParameterValue(session, record(), indexOf(access), 9, false), SetOk);
        // The count includes the unmapped slot, so 2 means B1-01 joined.
        EXPECT_EQ(record().User_Parameter_Count(), factory ? 2 : 1);
    }
}
