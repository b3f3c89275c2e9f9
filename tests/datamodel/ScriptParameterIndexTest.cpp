/*
 * Checks that ScriptParameterIndex finds parameters by constant, ignoring case and taking the
 * first match, and by parameter ID. Both return 1-based positions, with 0 for not found. It also
 * checks, through the Builds counter, that Take rebuilds only when the records, their constants or
 * their IDs change.
 */
#include "datamodel/ScriptParameterIndex.h"

#include <gtest/gtest.h>

namespace {

// Builds a parameter table with one record per pair, in the given order, so the positions in the
// expectations are list positions counted from 1.
RecordList<PRM_Rec> Table(std::initializer_list<std::pair<const char*, int>> parameters)
{
    RecordList<PRM_Rec> list(2000);
    for (const auto& [constant, id] : parameters) {
        PRM_Rec* p = list.add();
        p->Constant = QString::fromUtf8(constant);
        p->ParameterID = id;
    }
    return list;
}

TEST(ScriptParameterIndex, FindsIgnoringCaseAndTheFirstMatchWins)
{
    RecordList<PRM_Rec> list =
        Table({{"a1-01", 10}, {"B1-01", 20}, {"A1-01", 30}, {"Ä1-01", 10}, {"C1-01", 40}});
    ScriptParameterIndex index;
    index.Take(list, list.count());
    EXPECT_EQ(index.FindConstant(u"A1-01"), 1);
    EXPECT_EQ(index.FindConstant(u"b1-01"), 2);
    // Case folding covers Ä as well, so ä1-01 finds record 4 rather than failing.
    EXPECT_EQ(index.FindConstant(u"ä1-01"), 4);
    EXPECT_EQ(index.FindConstant(u"A1-0"), 0);
    EXPECT_EQ(index.FindParameterID(10), 1);
    EXPECT_EQ(index.FindParameterID(30), 3);
    EXPECT_EQ(index.FindParameterID(99), 0);

    // Only the parameters within the count are found.
    index.Take(list, 3);
    EXPECT_EQ(index.FindConstant(u"C1-01"), 0);
    // Take with a count of 3 leaves record 4 out of the index, so At gives null for it.
    EXPECT_EQ(index.At(4), nullptr);
    EXPECT_EQ(index.FindParameterID(40), 0);
}

TEST(ScriptParameterIndex, RebuiltOnlyWhenTheTableChanged)
{
    RecordList<PRM_Rec> list = Table({{"A1-01", 1}, {"A1-02", 2}});
    ScriptParameterIndex index;
    index.Take(list, 2);
    index.Take(list, 2);
    EXPECT_EQ(index.Builds(), 1);

    // Editing a constant in place, without adding or removing records, still forces a rebuild on
    // the next Take, and the old text is no longer found.
    list[2].Constant[3] = u'9'; // changed in place
    index.Take(list, 2);
    EXPECT_EQ(index.Builds(), 2);
    EXPECT_EQ(index.FindConstant(u"A1-92"), 2);
    EXPECT_EQ(index.FindConstant(u"A1-02"), 0);

    list[1].ParameterID = 7;
    index.Take(list, 2);
    EXPECT_EQ(index.FindParameterID(7), 1);

    list.add()->Constant = QStringLiteral("A1-03");
    index.Take(list, 3);
    EXPECT_EQ(index.FindConstant(u"a1-03"), 3);

    RecordList<PRM_Rec> copy = list; // other records, same texts
    index.Take(copy, 3);
    // The copy holds the same texts in other records, and Take still rebuilds so that At points
    // into the copy. The five builds are the first one, the in-place edit, the ID change, the
    // added record and the copy.
    EXPECT_EQ(index.At(1), &copy[1]);
    EXPECT_EQ(index.Builds(), 5);
}

} // namespace
