/*
 * Checks ApplyParameterUnit, which copies a unit's name, text, coefficient and digits from the
 * catalogue's unit list into a parameter chosen by index. Also checks FindUnitData, which reads
 * those four values for a unit id. SetUp gives id 5 twice and id 7 once, so both a duplicate id
 * and a negative digit count are covered.
 */
#include "datamodel/ParameterUnit.h"

#include "ValueFixture.h"

class ParameterUnitTest : public ValueFixture
{
protected:
    void SetUp() override
    {
        ValueFixture::SetUp();
        addUnit(5, QStringLiteral("Hz"), QStringLiteral("Hertz"), 0.01, 2);
        addUnit(5, QStringLiteral("second"), QStringLiteral("duplicate"), 1, 0);
        addUnit(7, QStringLiteral("s"), QStringLiteral("seconds"), 0.1, -1);
        p = &addParameter(QStringLiteral("C1-01"));
        index = indexOf(*p);
    }
    PRM_Rec* p = nullptr;
    int index = 0;
};

TEST_F(ParameterUnitTest, WorkingHalfOrBothHalves)
{
    // UNITID is 5 committed and 7 working. Last argument 0 applies the unit of the working id to
    // the working halves only, so the committed name stays empty.
    p->UNITID.Initialise(5);
    p->UNITID.Set(0, 7);
    EXPECT_TRUE(ApplyParameterUnit(session.Catalogue.Unit_List, record(), index, 0));
    EXPECT_EQ(p->UnitName.Working, QStringLiteral("s"));
    EXPECT_EQ(p->Unit.Working, QStringLiteral("seconds"));
    EXPECT_DOUBLE_EQ(p->UnitCoef.Working, 0.1);
    EXPECT_EQ(p->UnitDigit.Working, -1);
    EXPECT_EQ(p->UnitName.Committed, QString());

    p->Refresh = false;
    // Argument 1 uses the committed id 5, writes both halves and sets Refresh again.
    EXPECT_TRUE(ApplyParameterUnit(session.Catalogue.Unit_List, record(), index,
                                   1)); // the first unit with the id wins
    EXPECT_EQ(p->UnitName.Committed, QStringLiteral("Hz"));
    EXPECT_EQ(p->UnitName.Working, QStringLiteral("Hz"));
    EXPECT_DOUBLE_EQ(p->UnitCoef.Committed, 0.01);
    EXPECT_TRUE(p->Refresh);
}

TEST_F(ParameterUnitTest, UnknownUnitOrIndexChangesNothing)
{
    p->UNITID.Initialise(99);
    p->UnitName.Initialise(QStringLiteral("old"));
    EXPECT_FALSE(ApplyParameterUnit(session.Catalogue.Unit_List, record(), index, 1));
    EXPECT_EQ(p->UnitName.Committed, QStringLiteral("old"));
    EXPECT_FALSE(ApplyParameterUnit(session.Catalogue.Unit_List, record(), index + 1, 1));

    QString name, text;
    double coef = -1;
    int digits = -1;
    // A failed lookup leaves every output untouched, which coef keeping -1 shows.
    EXPECT_FALSE(FindUnitData(session.Catalogue.Unit_List, 99, &name, &text, &coef, &digits));
    EXPECT_DOUBLE_EQ(coef, -1);
    EXPECT_TRUE(FindUnitData(session.Catalogue.Unit_List, 7, &name, &text, &coef, &digits));
    EXPECT_EQ(name, QStringLiteral("s"));
    EXPECT_EQ(text, QStringLiteral("seconds"));
    EXPECT_DOUBLE_EQ(coef, 0.1);
    EXPECT_EQ(digits, -1);
}
