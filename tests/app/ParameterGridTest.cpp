/*
 * Tests the parameter grid's filtering, cell texts, row model, group tree, write list and edit
 * helpers against small in-memory drives. The helpers in the anonymous namespace build a drive:
 * Add appends numbered parameter records, AddGroups the four groups, and SetAccess an optional
 * access-level parameter. GroupFilter turns a drive and a group into criteria, and
 * AcceptsParameterRow applies them to rows made by BuildParameterRow or by Row.
 * ParameterTableModel::update must redraw only the rows whose records carry a Refresh flag. It
 * must clear every flag and reset the model when the row set no longer matches.
 */
#include "app/ParameterGrid.h"

#include "app/ParameterEditing.h"
#include "app/ParameterTableModel.h"
#include "datamodel/DriveRecord.h"

#include <gtest/gtest.h>

namespace {

// Defaults describe a shown (display 1), accessible (access '1') parameter in sub-group 2 with
// value and default 0. The tests override single fields with designated initialisers.
struct Param
{
    QString access = QStringLiteral("1");
    int disp = 1;
    int val = 0;
    int def = 0;
    int subGroup = 2;
    int fixedId = 0;
    bool inGroups = true;
};

// Numbers each record by the drive's count after adding, so the first is "P1" / "Name 1". Every
// record sits in tree group 1 and shows whole numbers with coefficient 1 and unit "Hz". Its
// Compare_Value, which feeds the drive-setting column, starts equal to the working value.
PRM_Rec* Add(Drive_Prm_Array& drive, const Param& p)
{
    PRM_Rec* r = drive.Parameters.add();
    const int n = drive.Parameter_Count();
    r->Constant = QStringLiteral("P%1").arg(n);
    r->ParamName = QStringLiteral("Name %1").arg(n);
    r->In_Groups = p.inGroups;
    r->TreeGroupIndex = 1;
    r->TreeSubGroupIndex = p.subGroup;
    r->ControlDisp = p.access;
    r->fixed_id = p.fixedId;
    r->DISP.Initialise(p.disp);
    r->VAL.Initialise(p.val);
    r->DEF.Initialise(p.def);
    r->UnitDigit.Initialise(0);
    r->UnitCoef.Initialise(1.0);
    r->MAX.Initialise(1000);
    r->UnitName.Initialise(QStringLiteral("Hz"));
    r->Compare_Value = p.val;
    return r;
}

// Groups: 1 root, 2 sub-group, 3 "Modified Parameters", 4 plain category.
void AddGroups(Drive_Prm_Array& drive)
{
    // Every group gets the parent name "Root". Group 4 has id 7, which differs from its position;
    // GroupKindChoosesTheCondition expects the position 4 in GroupIndex.
    auto add = [&](const char* name, bool top, bool sub, int id) {
        Parameter_Group_Item* g = drive.Groups.add();
        g->Name = QString::fromLatin1(name);
        g->Parent_Name = QStringLiteral("Root");
        g->Top_Level = top;
        g->Sub_Group = sub;
        g->GroupID = id;
    };
    add("Root", true, false, 1);
    add("A1 Sub", false, true, 2);
    add("Modified Parameters", false, false, ModifiedParametersGroupId);
    add("Category", false, false, 7);
}

// The drive's access level: a parameter with fixed_id 2 holding the value (none: no such parameter).
void SetAccess(Drive_Prm_Array& drive, std::optional<int> value)
{
    // With no value the drive has no access-level parameter; the bounds test expects that to widen
    // the range to '1'..'F'.
    if (!value)
        return;
    // The access-level parameter gets fixed_id 2 and access '4'. It is then registered as special
    // parameter 2 under its 1-based index, which is the current count.
    PRM_Rec* p = Add(drive, {.access = QStringLiteral("4"), .val = *value, .fixedId = 2});
    drive.SetSpecialParameter(2, drive.Parameter_Count());
    (void)p;
}

// Builds a row directly, bypassing BuildParameterRow. The access text fills the eight
// control-method characters, padded with '0', so Row("11") reads '0' for method 3. Only
// DriveFromDefault is set among the modified marks, which the modified-mode cases rely on.
ParameterRow Row(const QString& access, int disp = 1, int group = 1, int subGroup = 2)
{
    ParameterRow r;
    r.Display = disp;
    r.Group = group;
    r.SubGroup = subGroup;
    for (int n = 0; n < 8; ++n)
        r.ControlChars[static_cast<size_t>(n)] = n < access.size() ? access[n].toLatin1() : '0';
    r.DriveFromDefault = true;
    return r;
}

} // namespace

TEST(ParameterGrid, AccessBoundsFollowTheAccessLevelAndTheGroup)
{
    struct Case
    {
        std::optional<int> access; // committed value of the access-level parameter; none: absent
        int group;                 // 1 root, 3 modified parameters
        char lower, upper;
    };
    // Access level 0 narrows the root group to exactly '4', level 1 to '1'..'4', and level 2 or
    // more (7 too) to '1'..'B'. The modified-parameters group, and any drive without the access
    // parameter, get '1'..'F'.
    const Case cases[] = {
        {0, 1, '4', '4'},
        {0, 3, '1', 'F'},
        {1, 1, '1', '4'},
        {1, 3, '1', 'F'},
        {2, 1, '1', 'B'},
        {7, 1, '1', 'B'},
        {std::nullopt, 1, '1', 'F'},
        {std::nullopt, 3, '1', 'F'},
    };
    for (const Case& c : cases) {
        Drive_Prm_Array drive;
        AddGroups(drive);
        SetAccess(drive, c.access);
        // The third argument becomes ModifiedMode, as GroupKindChoosesTheCondition shows for group
        // 3.
        const ParameterFilterCriteria f = GroupFilter(drive, c.group, 2, false);
        SCOPED_TRACE(testing::Message() << "access " << c.access.value_or(-1) << " group " << c.group);
        EXPECT_EQ(f.Lower, QLatin1Char(c.lower));
        EXPECT_EQ(f.Upper, QLatin1Char(c.upper));
        EXPECT_EQ(f.ControlMethod, 1); // no control-method parameter: method 1
    }
}

TEST(ParameterGrid, GroupFilterAcceptsByAccessControlMethodDisplayAndGroup)
{
    // Builds Group-kind criteria by hand, so each case exercises AcceptsParameterRow alone,
    // without GroupFilter.
    auto group = [](char lower, char upper, int method, ParameterFilterCriteria::GroupCondition condition,
                    int index = 0, int mode = 0) {
        ParameterFilterCriteria f;
        f.kind = ParameterFilterCriteria::Kind::Group;
        f.Lower = QLatin1Char(lower);
        f.Upper = QLatin1Char(upper);
        f.ControlMethod = method;
        f.Condition = condition;
        f.GroupIndex = index;
        f.ModifiedMode = mode;
        return f;
    };
    using C = ParameterFilterCriteria::GroupCondition;
    struct Case
    {
        const char* what;
        ParameterRow row;
        ParameterFilterCriteria filter;
        bool accepted;
    };
    // The selected method's access character must lie within Lower..Upper, with letters above
    // digits. For example, Row("11111119") under method 8 reads '9', above '4', and is rejected.
    // Methods outside 1..8 skip that check. Display 0 hides a row, while display 2 still shows it.
    // In the modified group, modes 2 and 4 reject a row whose only mark is DriveFromDefault, mode
    // 3 accepts it, and mode 0 shows nothing.
    const Case cases[] = {
        {"at the upper bound", Row("4"), group('1', '4', 1, C::All), true},
        {"just above the upper bound", Row("5"), group('1', '4', 1, C::All), false},
        {"at the lower bound", Row("1"), group('1', '4', 1, C::All), true},
        {"not available: '0' below the lower bound", Row("0"), group('1', 'F', 1, C::All), false},
        {"letters order above digits", Row("B"), group('1', 'B', 1, C::All), true},
        {"just above B", Row("C"), group('1', 'B', 1, C::All), false},
        {"level X: only '4'", Row("3"), group('4', '4', 1, C::All), false},
        {"eighth method read", Row("11111119"), group('1', '4', 8, C::All), false},
        {"short access text reads '0'", Row("11"), group('1', 'F', 3, C::All), false},
        {"method 0: no method condition", Row("0"), group('1', '4', 0, C::All), true},
        {"method -1: no method condition", Row("0"), group('1', '4', -1, C::All), true},
        {"method 9: no method condition", Row("00000000"), group('1', '4', 9, C::All), true},
        {"hidden parameter", Row("1", 0), group('1', 'F', 1, C::All), false},
        {"read-only parameter shown", Row("1", 2), group('1', 'F', 1, C::All), true},
        {"sub-group matches", Row("1", 1, 1, 2), group('1', 'F', 1, C::SubGroup, 2), true},
        {"other sub-group", Row("1", 1, 2, 3), group('1', 'F', 1, C::SubGroup, 2), false},
        {"category matches", Row("1", 1, 4, 2), group('1', 'F', 1, C::Group, 4), true},
        {"other category", Row("1", 1, 1, 4), group('1', 'F', 1, C::Group, 4), false},
        {"mode 2 reads working against default", Row("1"), group('1', 'F', 1, C::Modified, 3, 2), false},
        {"mode 3 reads drive against default", Row("1"), group('1', 'F', 1, C::Modified, 3, 3), true},
        {"mode 4 reads working against drive", Row("1"), group('1', 'F', 1, C::Modified, 3, 4), false},
        {"mode 0 in the modified group shows nothing", Row("1"), group('1', 'F', 1, C::Modified, 3, 0),
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AcceptsParameterRow(c.row, c.filter), c.accepted) << c.what;
}

TEST(ParameterGrid, GroupKindChoosesTheCondition)
{
    Drive_Prm_Array drive;
    AddGroups(drive);
    using C = ParameterFilterCriteria::GroupCondition;
    // The root group (top level) selects All and the sub-group selects SubGroup. The
    // modified-parameters id selects Modified, with the third argument as mode. A plain category
    // selects Group, with its position as index.
    EXPECT_EQ(GroupFilter(drive, 1, 0, false).Condition, C::All);
    EXPECT_EQ(GroupFilter(drive, 2, 0, false).Condition, C::SubGroup);
    EXPECT_EQ(GroupFilter(drive, 3, 4, false).Condition, C::Modified);
    EXPECT_EQ(GroupFilter(drive, 3, 4, false).ModifiedMode, 4);
    EXPECT_EQ(GroupFilter(drive, 4, 0, false).Condition, C::Group);
    EXPECT_EQ(GroupFilter(drive, 4, 0, false).GroupIndex, 4);
}

TEST(ParameterGrid, SearchIsLiteralAndIgnoresLetterCase)
{
    Drive_Prm_Array drive;
    Add(drive, {})->ParamName = QStringLiteral("Output 100% level");
    Add(drive, {})->ParamName = QStringLiteral("Motor_speed");
    Add(drive, {.disp = 0})->ParamName = QStringLiteral("Hidden motor");
    Add(drive, {.access = QStringLiteral("0")})->ParamName = QStringLiteral("motorspeed other method");
    std::vector<ParameterRow> rows;
    for (int i = 1; i <= drive.Parameter_Count(); ++i)
        rows.push_back(BuildParameterRow(drive, i));
    struct Case
    {
        QString search;
        std::vector<int> shown;
    };
    // The overview filter looks for the text anywhere in the row's search text, ignoring letter
    // case; "%" and "_" match only themselves. The search text is the number, name and value with
    // unit, as in "P2 Motor_speed 0 Hz ", so "p2 " cannot hit a longer number. The hidden
    // parameter 3 never shows. Parameter 4 still shows although its access is '0', so access plays
    // no part here.
    const Case cases[] = {
        {QStringLiteral("%"), {1}},
        {QStringLiteral("_"), {2}},
        {QStringLiteral("MOTOR"), {2, 4}},
        {QStringLiteral("motor_s"), {2}},
        {QStringLiteral("p2 "), {2}},        // the number
        {QStringLiteral("0 hz"), {1, 2, 4}}, // the value with its unit
        {QString(), {1, 2, 4}},
        {QStringLiteral("no such text"), {}},
    };
    for (const Case& c : cases) {
        std::vector<int> shown;
        for (const ParameterRow& r : rows)
            if (AcceptsParameterRow(r, OverviewFilter(c.search)))
                shown.push_back(r.Index);
        EXPECT_EQ(shown, c.shown) << c.search.toStdString();
    }
}

TEST(ParameterGrid, RowTextsAndColours)
{
    Drive_Prm_Array drive;
    Add(drive, {.val = 5, .def = 5});            // unchanged
    Add(drive, {.val = 7, .def = 5});            // working value differs from the default
    Add(drive, {.disp = 2, .val = 7, .def = 5}); // read-only
    Add(drive, {.access = QStringLiteral("3"), .val = 5, .def = 5, .fixedId = 3});
    // Parameters is indexed from 1, so this is parameter 1, whose drive value 9 now differs from
    // its working value 5.
    drive.Parameters[1].Compare_Value = 9; // the drive holds another value

    const ParameterRow same = BuildParameterRow(drive, 1);
    EXPECT_EQ(ParameterCellText(same, ParameterNumber), QStringLiteral("P1"));
    EXPECT_EQ(ParameterCellText(same, WORKVALUE), QStringLiteral("5 Hz"));
    EXPECT_EQ(ParameterCellText(same, DriveSetting), QStringLiteral("9 Hz"));
    EXPECT_EQ(ParameterCellText(same, DEFAULTSETTING), QStringLiteral("5 Hz"));
    EXPECT_EQ(ParameterCellText(same, PRMNUM), QStringLiteral("1"));
    EXPECT_EQ(ParameterCellText(same, PRMSEARCH), QStringLiteral("P1 Name 1 5 Hz "));
    EXPECT_EQ(ParameterCellText(same, CTRLMODE0), QStringLiteral("1"));
    EXPECT_EQ(ParameterCellText(same, CTRLMODE0 + 1), QStringLiteral("0"));
    // The three marks compare working against default (5 and 5 give 0), drive against default (9
    // and 5 give 1), and working against drive (5 and 9 give 1).
    EXPECT_EQ(ParameterCellText(same, MODIFIED_FLAG_PRM_DEF) +
                  ParameterCellText(same, MODIFIED_FLAG_DRV_DEF) +
                  ParameterCellText(same, MODIFIED_FLAG_PRM_DRV),
              QStringLiteral("011"));
    // A drive value that differs from the working value tints the drive cell yellow on black,
    // while the working cell stays plain.
    EXPECT_EQ(ParameterCellTint(same, WORKVALUE), CellTint::Plain);
    EXPECT_EQ(ParameterCellTint(same, DriveSetting), CellTint::YellowBlack);

    const ParameterRow changed = BuildParameterRow(drive, 2);
    EXPECT_EQ(ParameterCellText(changed, MODIFIED_FLAG_PRM_DEF), QStringLiteral("1"));
    // Working 7 against default 5 tints the working cell red on white. The drive cell stays plain
    // because Compare_Value was also set to 7.
    EXPECT_EQ(ParameterCellTint(changed, WORKVALUE), CellTint::RedWhite);
    EXPECT_EQ(ParameterCellTint(changed, DriveSetting), CellTint::Plain);
    EXPECT_EQ(ParameterCellTint(changed, Title), CellTint::Plain);

    const ParameterRow readOnly = BuildParameterRow(drive, 3);
    // The read-only parameter shows "--" for its default, and all three marks read 0 even though 7
    // differs from 5.
    EXPECT_EQ(ParameterCellText(readOnly, DEFAULTSETTING), QStringLiteral("--"));
    EXPECT_EQ(ParameterCellText(readOnly, MODIFIED_FLAG_PRM_DEF) +
                  ParameterCellText(readOnly, MODIFIED_FLAG_DRV_DEF) +
                  ParameterCellText(readOnly, MODIFIED_FLAG_PRM_DRV),
              QStringLiteral("000"));
    for (int column : {ParameterNumber, Title, WORKVALUE})
        EXPECT_EQ(ParameterCellTint(readOnly, column), CellTint::Grey) << column;

    const ParameterRow both = BuildParameterRow(drive, 4);
    // With fixed_id 3 and access text "3", all eight method columns are expected to read "4", not
    // the access text.
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(ParameterCellText(both, CTRLMODE0 + n), QStringLiteral("4"));
}

TEST(ParameterGrid, UpdateRedrawsOnlyFlaggedRows)
{
    Drive_Prm_Array drive;
    // Parameter i+1 gets value i. Parameter 2 is outside the groups, so only four rows exist: row
    // 1 is parameter 3, and row 3 is parameter 5.
    for (int i = 0; i < 5; ++i)
        Add(drive, {.val = i, .inGroups = i != 1});
    ParameterTableModel model;
    // The first update, called with true, builds the rows and leaves no Refresh flag set.
    model.update(drive, true);
    ASSERT_EQ(model.rowCount(), 4);
    for (const PRM_Rec& p : drive.Parameters)
        EXPECT_FALSE(p.Refresh);

    std::vector<std::pair<int, int>> changed;
    QObject::connect(
        &model, &QAbstractItemModel::dataChanged,
        [&](const QModelIndex& a, const QModelIndex& b) { changed.emplace_back(a.row(), b.row()); });
    bool reset = false;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { reset = true; });

    drive.Parameters[3].VAL.Initialise(30); // flags parameter 3 (row 1)
    drive.Parameters[5].VAL.Initialise(50); // flags parameter 5 (row 3)
    drive.Parameters[4].VAL.Committed = 40; // changed without its flag: the row keeps its text
    drive.Parameters[2].Refresh = true;     // not in the groups: flag cleared, no row
    // A later update with false must send one dataChanged per flagged row and no reset. It must
    // also clear the stray flag on parameter 2, which has no row.
    model.update(drive, false);

    EXPECT_FALSE(reset);
    EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{1, 1}, {3, 3}}));
    EXPECT_EQ(ParameterCellText(model.parameterRow(1), WORKVALUE), QStringLiteral("30 Hz"));
    // Row 2 (parameter 4) still shows "3 Hz" although its committed value became 40, since nothing
    // flagged it.
    EXPECT_EQ(ParameterCellText(model.parameterRow(2), WORKVALUE), QStringLiteral("3 Hz"));
    EXPECT_EQ(ParameterCellText(model.parameterRow(3), WORKVALUE), QStringLiteral("50 Hz"));
    for (const PRM_Rec& p : drive.Parameters)
        EXPECT_FALSE(p.Refresh);

    // A record whose rows no longer match (a parameter left the groups) is rebuilt, not misread.
    drive.Parameters[3].In_Groups = false;
    // Parameter 3 leaving the groups makes the stored rows mismatch, so this update resets the
    // model. Three rows remain, and row 1 now holds parameter 4.
    model.update(drive, false);
    EXPECT_TRUE(reset);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.parameterRow(1).Index, 4);
}

TEST(ParameterGrid, TreePlacesGroupsUnderTheFirstMatchingNodeAndLeavesOrphansOut)
{
    Drive_Prm_Array drive;
    auto add = [&](const char* name, const char* parent, bool top) {
        Parameter_Group_Item* g = drive.Groups.add();
        g->Name = QString::fromLatin1(name);
        g->Parent_Name = QString::fromLatin1(parent);
        g->Top_Level = top;
    };
    add("R1", "", true);        // 1
    add("R2", "", true);        // 2
    add("X", "r2", false);      // 3: under R2, parent name in other letter case
    add("X", "R1", false);      // 4: under R1, so first in node order
    add("Y", "x", false);       // 5: under group 4, the first "X" in node order
    add("Lost", "None", false); // 6: orphan
    add("Z", "Lost", false);    // 7: child of an orphan
    add("W", "Y", false);       // 8: deeper

    // Each group goes under the first node, in tree order, whose name equals its parent name
    // ignoring case. R1's subtree comes before R2's, so "Y" lands under group 4 rather than group
    // 3. Top-level groups get parent 0. The orphan 6 and its child 7 are left out, and results
    // come in group-index order.
    const std::vector<GroupTreePlacement> placed = BuildGroupTree(drive);
    std::vector<std::pair<int, int>> got;
    for (const auto& p : placed)
        got.emplace_back(p.Group, p.Parent);
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 2}, {4, 1}, {5, 4}, {8, 5}}));
    EXPECT_TRUE(BuildGroupTree(Drive_Prm_Array{}).empty());
}

TEST(ParameterGrid, WriteListHoldsTheEditedParameterOnceAndWhatTheSaveChanged)
{
    Drive_Prm_Array drive;
    for (int i = 0; i < 7; ++i)
        Add(drive, {.val = i});
    // A snapshot of the committed values before the edit, against which BuildWriteList finds what
    // the save changed.
    const std::vector<int> before = CommittedValues(drive);

    drive.Parameters[4].VAL.Initialise(44); // the edited parameter
    drive.Parameters[6].VAL.Initialise(66); // changed by the dependency script
    drive.Parameters[2].VAL.Initialise(22); // changed too, earlier in index order
    drive.Parameters[1].Refresh = true;     // a stale flag: not changed by this save
    drive.Parameters[3].VAL.Initialise(33);
    drive.Parameters[3].DISP.Initialise(2); // read-only
    drive.Parameters[5].VAL.Initialise(55);
    drive.Parameters[5].In_Groups = false;
    drive.Parameters[7].VAL.Initialise(77);
    drive.Parameters[7].ControlDisp = QStringLiteral("0"); // not in this control method

    // The edited parameter comes first. Then, in index order, comes every other parameter whose
    // value changed and that is shown, not read-only, in the groups and accessible under the
    // current method. That drops parameters 3, 5 and 7. Parameter 1's stale Refresh flag alone
    // does not add it.
    EXPECT_EQ(BuildWriteList(drive, 4, before), (std::vector<int>{4, 2, 6}));
    // The edited parameter stays first even when its value did not change.
    EXPECT_EQ(BuildWriteList(drive, 1, before), (std::vector<int>{1, 2, 4, 6}));
}

TEST(ParameterEditing, EditKindFollowsTheEditTypeAndTheSelectionId)
{
    using K = ParameterEditKind;
    struct Case
    {
        int editType;
        int selectId;
        bool initialize;
        K::Control control;
        bool other;
    };
    // Edit type 1 or 1001 gives a number and 2 a selection list, both with other unset; type 3
    // gives a user list. Type 6 gives a selection list when SELECTID is nonzero or when
    // initialising, and sets other except in the initialising case. An unknown type 0 chooses by
    // SELECTID with other set; type 4 with SELECTID -1 while initialising gives a number with
    // other set.
    const Case cases[] = {
        {1, 5, false, K::Number, false},        {1001, 0, false, K::Number, false},
        {2, 0, false, K::SelectionList, false}, {3, 0, false, K::UserList, false},
        {6, 0, false, K::Number, true},         {6, 4, false, K::SelectionList, true},
        {6, 0, true, K::SelectionList, false},  {0, 1, false, K::SelectionList, true},
        {0, 0, false, K::Number, true},         {4, -1, true, K::Number, true},
    };
    for (const Case& c : cases) {
        PRM_Rec p;
        p.EditType = c.editType;
        p.SELECTID.Initialise(c.selectId);
        const ParameterEditKind kind = EditKindOf(p, c.initialize);
        EXPECT_EQ(kind.control, c.control) << c.editType << " " << c.selectId;
        EXPECT_EQ(kind.other, c.other) << c.editType << " " << c.selectId;
    }
}

TEST(ParameterEditing, KeylockAndEditLength)
{
    // Only ASCII digits, '-', '.' and backspace pass. Letters (including 'e'), space, ',', '+',
    // '/', ':' and the non-ASCII digit U+0663 are refused.
    for (QChar c : QStringLiteral("0123456789-.\b"))
        EXPECT_TRUE(KeylockAccepts(c)) << int(c.unicode());
    for (QChar c : QStringLiteral("aZ ,+e/:\u0663"))
        EXPECT_FALSE(KeylockAccepts(c)) << int(c.unicode());
    // In these cases the length equals the longer text's length, but never less than 6. "60.0" has
    // 4 characters and gives 6, while "65535.00" has 8 and gives 8.
    EXPECT_EQ(NumberEditLength(QStringLiteral("0"), QStringLiteral("60.0")), 6);
    EXPECT_EQ(NumberEditLength(QStringLiteral("-100.0"), QStringLiteral("100.0")), 6);
    EXPECT_EQ(NumberEditLength(QStringLiteral("-100.00"), QStringLiteral("100.00")), 7);
    EXPECT_EQ(NumberEditLength(QStringLiteral("0"), QStringLiteral("65535.00")), 8);
}
