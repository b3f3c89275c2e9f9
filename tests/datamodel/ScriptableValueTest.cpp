/*
 * Checks the two-halved scriptable values. Set with which 0 changes Working, Set with which 1
 * changes Committed, and any other which is ignored on Set and reads as an empty value or 0 on
 * Get. Owner_Flag points at a flag that Initialise and a real Commit raise. Commit copies Working
 * into Committed only when the halves differ, and RollBack goes back without raising the flag. The
 * PRM_Rec tests check that copies point their values at their own Refresh flag and that the
 * selection list is committed or rolled back with the rest.
 */
#include "datamodel/ScriptableValue.h"

#include "datamodel/PrmRec.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(ScriptableValue, InitialiseMarksOwnerEvenForTheSameValue)
{
    bool refresh = false;
    TScriptableInteger v;
    v.Owner_Flag = &refresh;
    // Initialise sets both halves and raises the owner flag even though the value stays 0.
    v.Initialise(0);
    EXPECT_TRUE(refresh);
    EXPECT_EQ(v.Committed, 0);
    EXPECT_EQ(v.Working, 0);
}

TEST(ScriptableValue, SetAndGetByWhich)
{
    TScriptableString v;
    v.Set(1, QStringLiteral("Hz"));
    v.Set(0, QStringLiteral("rpm"));
    v.Set(2, QStringLiteral("ignored"));
    EXPECT_EQ(v.Get(1), QStringLiteral("Hz"));
    EXPECT_EQ(v.Get(0), QStringLiteral("rpm"));
    EXPECT_EQ(v.Get(2), QString());
    TScriptableInteger i;
    i.Set(1, 7);
    EXPECT_EQ(i.Get(2), 0);
}

TEST(ScriptableValue, CommitMarksOnlyWhenTheHalvesDiffer)
{
    bool refresh = false;
    TScriptableInteger v;
    v.Owner_Flag = &refresh;
    v.Initialise(5);
    refresh = false;

    v.Commit(true); // equal halves: nothing happens
    EXPECT_FALSE(refresh);
    EXPECT_FALSE(v.Changed);

    v.Set(0, 6);
    v.Commit(false);
    EXPECT_TRUE(refresh);
    EXPECT_FALSE(v.Changed);
    EXPECT_EQ(v.Committed, 6);

    v.Set(0, 7);
    // The argument of Commit decides whether Changed is set; with false the value is still
    // committed and the flag raised.
    v.Commit(true);
    EXPECT_TRUE(v.Changed);

    // Changed is never cleared again.
    v.Set(0, 8);
    v.Commit(false);
    EXPECT_TRUE(v.Changed);
}

TEST(ScriptableValue, RollBackRestoresWithoutMarking)
{
    bool refresh = false;
    TScriptableDouble v;
    v.Owner_Flag = &refresh;
    v.Initialise(0.5);
    refresh = false;
    v.Set(0, 1.5);
    EXPECT_TRUE(v.Differs());
    v.RollBack();
    EXPECT_EQ(v.Working, 0.5);
    EXPECT_FALSE(refresh);
}

TEST(ScriptableValue, CommitOrRollBack)
{
    TScriptableInteger v;
    v.Initialise(1);
    v.Set(0, 2);
    // With false first, the Working value 2 is rolled back to the committed 1, and Changed stays
    // false even though the second argument is true.
    v.CommitOrRollBack(false, true);
    EXPECT_EQ(v.Committed, 1);
    EXPECT_EQ(v.Working, 1);
    EXPECT_FALSE(v.Changed);
    v.Set(0, 3);
    v.CommitOrRollBack(true, true);
    EXPECT_EQ(v.Committed, 3);
    EXPECT_TRUE(v.Changed);
}

TEST(ScriptableValue, DiffersIsExactAndTreatsTwoNaNsAsEqual)
{
    TScriptableDouble d;
    // Two NaNs count as equal, so a value initialised to NaN does not differ from itself.
    d.Initialise(std::nan(""));
    EXPECT_FALSE(d.Differs());
    d.Set(0, 1.0);
    EXPECT_TRUE(d.Differs());
    d.Initialise(0.1 + 0.2);
    d.Set(0, 0.3);
    EXPECT_TRUE(d.Differs()); // exact comparison

    TScriptableString s;
    s.Initialise(QStringLiteral("hz"));
    s.Set(0, QStringLiteral("Hz"));
    EXPECT_TRUE(s.Differs()); // case-sensitive
}

TEST(PrmRec, ScriptableValuesMarkTheirOwnRecordAfterCopy)
{
    PRM_Rec a;
    a.VAL.Initialise(10);
    a.Selection.Entry_Value(3).Initialise(4);
    a.Refresh = false;

    // Copy construction, and copy assignment further down, must leave b's values marking
    // b.Refresh, selection entries included. Entry 299 was never set in a, so entries untouched
    // before the copy are covered too.
    PRM_Rec b(a);
    b.Refresh = false;
    b.VAL.Initialise(11);
    b.Selection.Entry_Value(3).Initialise(5);
    b.Selection.Entry_Name(299).Initialise(QStringLiteral("new"));
    EXPECT_TRUE(b.Refresh);
    EXPECT_FALSE(a.Refresh); // the copy never writes into its source
    EXPECT_EQ(a.VAL.Committed, 10);

    PRM_Rec c;
    c = b;
    c.Refresh = false;
    c.MAX.Initialise(1);
    EXPECT_TRUE(c.Refresh);
}

TEST(PrmRec, CommitOrRollBackAllCoversTheSelectionList)
{
    PRM_Rec p;
    // Entries 1 and 2 are set up, then the count, entry 3 and UnitName are changed in Working
    // only, so AnyDiffers sees differences outside the committed count.
    p.Selection.Entry_Count.Initialise(2);
    p.Selection.Entry_Value(1).Initialise(0);
    p.Selection.Entry_Value(2).Initialise(1);
    p.Selection.Entry_Count.Set(0, 3);
    p.Selection.Entry_Value(3).Set(0, 9);
    p.UnitName.Set(0, QStringLiteral("Hz"));
    EXPECT_TRUE(p.AnyDiffers());

    // Rolling back reaches entry 3 even though the committed count is only 2, so its Working goes
    // back to 0.
    p.CommitOrRollBackAll(false, true);
    EXPECT_FALSE(p.AnyDiffers());
    EXPECT_EQ(p.Selection.Entry_Count.Working, 2);
    EXPECT_EQ(p.Selection.Entry_Value(3).Working, 0);

    p.Selection.Entry_Count.Set(0, 3);
    p.Selection.Entry_Value(3).Set(0, 9);
    p.CommitOrRollBackAll(true, false);
    EXPECT_EQ(p.Selection.Entry_Count.Committed, 3);
    EXPECT_EQ(p.Selection.Entry_Value(3).Committed, 9);
}

TEST(PrmRec, SelectionListCapacityIsChecked)
{
    PRM_Rec p;
    EXPECT_NO_THROW(p.Selection.Entry_Name(300));
    // Entries are numbered 1 to 300; 0 and 301 throw std::out_of_range.
    EXPECT_THROW(p.Selection.Entry_Name(301), std::out_of_range);
    EXPECT_THROW(p.Selection.Entry_Name(0), std::out_of_range);
    const PRM_Rec& cp = p;
    // The const accessor reads an untouched entry as 0.
    EXPECT_EQ(cp.Selection.Entry_Value(250).Committed, 0);
}
