/*
 * Checks LoadSelectionList, which fills a parameter's selection list from the select rows that a
 * fake database holds under the parameter's SELECTID. The fixture builds one parameter, H1-01,
 * with SELECTID 7 and range 0 to 20. Entries reads back the Working (which 0) or Committed (which
 * 1) list as name, value and access text. The tests cover ordering and range filtering, decimal or
 * hexadecimal reading of Val by display type, and loading one half without touching the other.
 * They also cover refusals that leave the list as it was, a single warning for bad values and the
 * 300-entry cap.
 */
#include "datamodel/SelectionListLoader.h"

#include "datamodel/DriveNetwork.h"
#include "support/FakeParameterDatabase.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct Entry
{
    QString name;
    int value;
    QString access;
    bool operator==(const Entry&) const = default;
};

// The access text is the name with 3 in front of it, which is the third field Entries compares.
ParamSelectRow Row(const char* val, const char* name, int actionType = 0)
{
    return {QString::fromUtf8(val), actionType, QString::fromUtf8(name), QStringLiteral("3%1").arg(name)};
}

class SelectionListLoaderTest : public ::testing::Test
{
protected:
    // The selection list is not loaded here; each test sets its rows under SELECTID 7 and calls
    // Load itself.
    SelectionListLoaderTest()
    {
        p = d.Parameters.add();
        p->Constant = QStringLiteral("H1-01");
        p->SELECTID.Initialise(7);
        p->MIN.Initialise(0);
        p->MAX.Initialise(20);
        p->DISPTYPE.Initialise(1);
    }

    std::vector<Entry> Entries(int which) const
    {
        std::vector<Entry> entries;
        const SelectionPrm& s = p->Selection;
        // The Entry_Count of the same half bounds the loop, so entries beyond it are never read.
        for (int i = 1; i <= s.Entry_Count.Get(which); ++i)
            entries.push_back(
                {s.Entry_Name(i).Get(which), s.Entry_Value(i).Get(which), s.Entry_ControlDisp(i).Get(which)});
        return entries;
    }

    // index is the 1-based position of the parameter in d.Parameters, and which chooses the half
    // to load.
    bool Load(int which, int index = 1) { return LoadSelectionList(d, index, which, database, prompter); }

    Drive_Prm_Array d;
    PRM_Rec* p = nullptr;
    FakeParameterDatabase database;
    ScriptedPrompter prompter;
};

TEST_F(SelectionListLoaderTest, RowsInHexadecimalOrderWithinTheRangeOrAll)
{
    // With LimitCheck left as it is, rows outside 0..20 (25 and -1) are dropped. The row with
    // action type 200 adds no entry but sets Any_Value_Allowed.
    database.selectRows[7] = {Row("10", "ten"), Row("9", "nine"),     Row("25", "too big"),
                              Row("0", "zero"), Row("5", "any", 200), Row("-1", "minus")};
    ASSERT_TRUE(Load(1));
    EXPECT_EQ(Entries(1),
              (std::vector<Entry>{{"zero", 0, "3zero"}, {"nine", 9, "3nine"}, {"ten", 10, "3ten"}}));
    EXPECT_TRUE(p->Selection.Any_Value_Allowed);

    // LimitCheck 1 lists values outside MIN..MAX; a Val that is no hexadecimal text comes first.
    p->LimitCheck = 1;
    // With its action type cleared, the "any" row becomes an ordinary entry and Any_Value_Allowed
    // is cleared.
    database.selectRows[7][4].ActionType = 0;
    ASSERT_TRUE(Load(1));
    EXPECT_EQ(Entries(1), (std::vector<Entry>{{"minus", -1, "3minus"},
                                              {"zero", 0, "3zero"},
                                              {"any", 5, "3any"},
                                              {"nine", 9, "3nine"},
                                              {"ten", 10, "3ten"},
                                              {"too big", 25, "3too big"}}));
    EXPECT_FALSE(p->Selection.Any_Value_Allowed);

    // Action type 201 also allows any value and likewise adds no entry, leaving the list empty.
    database.selectRows[7] = {Row("3", "any", 201)};
    ASSERT_TRUE(Load(1));
    EXPECT_TRUE(Entries(1).empty());
    EXPECT_TRUE(p->Selection.Any_Value_Allowed);
}

TEST_F(SelectionListLoaderTest, ValIsHexadecimalForDisplayTypeFive)
{
    struct Case
    {
        int dispType;
        const char* val;
        int value;
    };
    // Display types 5, 1005 and 2005 read Val as hexadecimal in either letter case, while 1 reads
    // it as decimal. MAX is raised to 1000 so that 255 stays in range.
    for (const Case& c :
         std::vector<Case>{{1005, "1A", 26}, {5, "1a", 26}, {1, "26", 26}, {2005, "FF", 255}}) {
        p->DISPTYPE.Initialise(c.dispType);
        p->MAX.Initialise(1000);
        database.selectRows[7] = {Row(c.val, "x")};
        ASSERT_TRUE(Load(1));
        EXPECT_EQ(Entries(1), (std::vector<Entry>{{"x", c.value, "3x"}})) << c.dispType << " " << c.val;
    }
}

TEST_F(SelectionListLoaderTest, WorkingLoadLeavesTheCommittedListAndClearsOldEntries)
{
    database.selectRows[7] = {Row("1", "a"), Row("2", "b"), Row("3", "c")};
    ASSERT_TRUE(Load(1));
    database.selectRows[8] = {Row("4", "d")};
    p->SELECTID.Working = 8;
    // Range and display type are the committed ones even for the working list.
    p->MAX.Working = 2;
    // The working load takes SELECTID 8 from Working. The range still comes from Committed, so
    // value 4 passes although Working MAX is 2.
    ASSERT_TRUE(Load(0));
    EXPECT_EQ(Entries(0), (std::vector<Entry>{{"d", 4, "3d"}}));
    // The Working slots past the new count of 1 are expected to hold an empty name and 0.
    EXPECT_EQ(p->Selection.Entry_Name(2).Working, QString());
    EXPECT_EQ(p->Selection.Entry_Value(3).Working, 0);
    EXPECT_EQ(Entries(1), (std::vector<Entry>{{"a", 1, "3a"}, {"b", 2, "3b"}, {"c", 3, "3c"}}));
}

TEST_F(SelectionListLoaderTest, RefusedWithTheListUntouched)
{
    database.selectRows[7] = {Row("1", "a")};
    ASSERT_TRUE(Load(1));
    database.selectRows[7] = {Row("2", "b")};
    // Only index 1 names the parameter, so indexes 2 and 0 refuse the load.
    EXPECT_FALSE(Load(1, 2));
    EXPECT_FALSE(Load(1, 0));
    EXPECT_FALSE(Load(2)); // neither half
    // A failing database and a SELECTID of 0 also refuse, and after all of these the committed
    // list still holds the first load.
    database.fail = true;
    EXPECT_FALSE(Load(1));
    database.fail = false;
    p->SELECTID.Initialise(0);
    EXPECT_FALSE(Load(1));
    EXPECT_EQ(Entries(1), (std::vector<Entry>{{"a", 1, "3a"}}));
}

TEST_F(SelectionListLoaderTest, BadValuesAreLeftOutAndReportedOnce)
{
    // "1.5" and "x" are no valid decimal numbers and are dropped, yet only one warning is shown,
    // and it names only the first bad value.
    database.selectRows[7] = {Row("1", "a"), Row("1.5", "b"), Row("x", "c"), Row("2", "d")};
    prompter.allowUnqueuedOk = true;
    ASSERT_TRUE(Load(1));
    EXPECT_EQ(Entries(1), (std::vector<Entry>{{"a", 1, "3a"}, {"d", 2, "3d"}}));
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].kind, Prompter::Kind::Warning);
    EXPECT_EQ(prompter.texts()[0],
              QStringLiteral("The selection list of parameter H1-01 holds the value \"1.5\", "
                             "which is not a valid decimal number. The entry was left out."));
}

TEST_F(SelectionListLoaderTest, KeepsAtMostThreeHundredEntries)
{
    // LimitCheck 1 also lists values above MAX, so all 310 rows pass the range and only the cap
    // limits them. Entry 300 is v299, the last one kept.
    p->LimitCheck = 1;
    auto& rows = database.selectRows[7];
    for (int i = 0; i < 310; ++i)
        rows.push_back({QString::number(i), 0, QStringLiteral("v%1").arg(i), QString()});
    ASSERT_TRUE(Load(1));
    EXPECT_EQ(p->Selection.Entry_Count.Committed, 300);
    EXPECT_EQ(p->Selection.Entry_Name(300).Committed, QStringLiteral("v299"));
}

} // namespace
