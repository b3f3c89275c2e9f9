/*
 * Turns a drive record into cached parameter-grid rows and decides which rows a grid view shows.
 * BuildParameterRow fills the identity cells once, and RefreshParameterRow recomputes the value
 * cells and flags from the working, drive and default infos. ParameterCellText and
 * ParameterCellTint then read only the cached row. GroupFilter and OverviewFilter produce criteria
 * that AcceptsParameterRow applies per row. BuildGroupTree places the groups into a tree, and
 * CommittedValues with BuildWriteList pick what a save sends to the drive.
 */
#include "app/ParameterGrid.h"

#include "datamodel/DriveRecord.h"
#include "datamodel/ParameterAccess.h"
#include "datamodel/ParameterInfo.h"

#include <QStringBuilder>
#include <functional>

namespace {

// Shared one-character and small-number texts: a rebuild of 2000 rows then allocates only the
// texts that really differ between rows.
QString CharText(QChar c)
{
    // Built once on the first call; characters from 128 upward get a new string on each call.
    static const std::array<QString, 128> texts = [] {
        std::array<QString, 128> t;
        for (int i = 0; i < 128; ++i)
            t[static_cast<size_t>(i)] = QString(QChar(i));
        return t;
    }();
    return c.unicode() < 128 ? texts[c.unicode()] : QString(c);
}

// The value text followed by the unit text; shares the text of same when they are equal.
QString ValueWithUnit(const parameter_info& info, const parameter_info& same, const QString& sameText)
{
    // Returning sameText lets equal cells share one string, which also keeps the DriveSetting
    // against WORKVALUE tint comparison cheap.
    if (info.Value_Text == same.Value_Text && info.Unit_Suffix == same.Unit_Suffix)
        return sameText;
    return info.Unit_Suffix.isEmpty() ? info.Value_Text : info.Value_Text % info.Unit_Suffix;
}

QString NumberText(int n)
{
    // The 2002 entries cover -1 to 2000 at index n + 1: n = -1 reads texts[0] ("-1"), n = 2000
    // reads texts[2001].
    static const std::array<QString, 2002> texts = [] {
        std::array<QString, 2002> t;
        for (int i = 0; i < 2002; ++i)
            t[static_cast<size_t>(i)] = QString::number(i - 1);
        return t;
    }();
    return n >= -1 && n <= 2000 ? texts[static_cast<size_t>(n + 1)] : QString::number(n);
}

} // namespace

QString ParameterColumnCaption(int column)
{
    switch (column) {
    case ParameterNumber:
        return QStringLiteral("No.");
    case Title:
        return QStringLiteral("Parameter");
    case WORKVALUE:
        return QStringLiteral("Working Value");
    case DriveSetting:
        return QStringLiteral("Drive Setting");
    case Description:
        return QStringLiteral("Info (Working Value)");
    case Description2:
        return QStringLiteral("Info (Drive)");
    case DEFAULTSETTING:
        return QStringLiteral("Default");
    case MODIFIED_FLAG_PRM_DEF:
        return QStringLiteral("Modified");
    default:
        return {};
    }
}

bool IsParameterColumnVisible(int column)
{
    // Seven columns are shown; every other column returns false, including the Modified flag
    // column even though it has a caption.
    switch (column) {
    case ParameterNumber:
    case Title:
    case WORKVALUE:
    case DriveSetting:
    case Description:
    case Description2:
    case DEFAULTSETTING:
        return true;
    default:
        return false;
    }
}

ParameterRow BuildParameterRow(const Drive_Prm_Array& drive, int parameterIndex)
{
    ParameterRow row;
    row.Index = parameterIndex;
    const PRM_Rec& p = drive.Parameters[parameterIndex];
    // The number and name are set only here; RefreshParameterRow leaves them untouched.
    row.Cells[ParameterNumber] = p.Constant;
    row.Cells[Title] = p.ParamName;
    RefreshParameterRow(drive, row);
    return row;
}

void RefreshParameterRow(const Drive_Prm_Array& drive, ParameterRow& row)
{
    const PRM_Rec& p = drive.Parameters[row.Index];
    // The same parameter is read three ways: working value, value on the drive, and default.
    const parameter_info value = GetParameterInfo(drive, p, InfoValue, 0, 1);
    const parameter_info onDrive = GetParameterInfo(drive, p, InfoCompareValue, 0, 1);
    const parameter_info def = GetParameterInfo(drive, p, InfoDefault, 0, 1);
    auto& c = row.Cells;
    c[WORKVALUE] = value.Unit_Suffix.isEmpty() ? value.Value_Text : value.Value_Text % value.Unit_Suffix;
    // When the drive text equals the working text, this cell shares the WORKVALUE string.
    c[DriveSetting] = ValueWithUnit(onDrive, value, c[WORKVALUE]);
    c[Description] = value.Info_Text;
    c[Description2] = onDrive.Info_Text;
    // Edit type fixed_id 2 or 3 shows '4' for all eight control methods, ignoring ControlDisp;
    // with access 'X' the filter range is exactly '4', so these rows still pass.
    const bool bothAccess = p.fixed_id == 2 || p.fixed_id == 3;
    for (int n = 0; n < 8; ++n)
        row.ControlChars[static_cast<size_t>(n)] =
            bothAccess ? '4' : GetControlDispChar(n + 1, p.ControlDisp).toLatin1();
    // The overview search runs over this text; the value and unit are joined without a space, so
    // "10" with "ms" searches as "10ms".
    c[PRMSEARCH] = p.Constant % QLatin1Char(' ') % p.ParamName % QLatin1Char(' ') % value.Value_Text %
                   value.Unit_Suffix % QLatin1Char(' ') % value.Info_Text;
    const int disp = p.DISP.Committed;
    // DISP 2 marks read-only: the default shows "--" and all three difference flags stay false.
    const bool readOnly = disp == 2;
    c[DEFAULTSETTING] = readOnly ? QStringLiteral("--") : ValueWithUnit(def, value, c[WORKVALUE]);
    // The flags compare value texts only; units play no part.
    row.ModifiedFromDefault = !readOnly && def.Value_Text != value.Value_Text;
    row.DriveFromDefault = !readOnly && def.Value_Text != onDrive.Value_Text;
    row.ModifiedFromDrive = !readOnly && value.Value_Text != onDrive.Value_Text;
    row.Display = disp;
    row.Group = p.TreeGroupIndex;
    row.SubGroup = p.TreeSubGroupIndex;
}

QString ParameterCellText(const ParameterRow& row, int column)
{
    auto flag = [](bool set) { return CharText(QLatin1Char(set ? '1' : '0')); };
    // CTRLMODE0 to CTRLMODE7 read ControlChars 0 to 7.
    if (column >= CTRLMODE0 && column <= CTRLMODE7)
        return CharText(QLatin1Char(row.ControlChars[static_cast<size_t>(column - CTRLMODE0)]));
    switch (column) {
    // The hidden numeric and flag columns are formatted from the row's fields on each call rather
    // than stored in Cells.
    case PRMNUM:
        return NumberText(row.Index);
    case MODIFIED_FLAG_PRM_DEF:
        return flag(row.ModifiedFromDefault);
    case MODIFIED_FLAG_DRV_DEF:
        return flag(row.DriveFromDefault);
    case MODIFIED_FLAG_PRM_DRV:
        return flag(row.ModifiedFromDrive);
    case PRMDISPLAYFLAG:
        return NumberText(row.Display);
    case TreeGroupIndex:
        return NumberText(row.Group);
    case TreeSubGroupIndex:
        return NumberText(row.SubGroup);
    default:
        // Cells entries that no builder sets, such as ModifiedChecked, return empty.
        return column >= 0 && column < ParameterColumnCount ? row.Cells[static_cast<size_t>(column)]
                                                            : QString();
    }
}

CellTint ParameterCellTint(const ParameterRow& row, int column)
{
    const auto& c = row.Cells;
    const bool readOnly = row.Display == 2;
    switch (column) {
    case WORKVALUE:
        // For a row built by RefreshParameterRow, a read-only parameter never has this flag, so it
        // falls through to Grey.
        if (row.ModifiedFromDefault)
            return CellTint::RedWhite;
        return readOnly ? CellTint::Grey : CellTint::Plain;
    case DriveSetting:
        // Compares the full cell texts, units included.
        return c[DriveSetting] != c[WORKVALUE] ? CellTint::YellowBlack : CellTint::Plain;
    case ParameterNumber:
    case Title:
        return readOnly ? CellTint::Grey : CellTint::Plain;
    default:
        return CellTint::Plain;
    }
}

ParameterFilterCriteria GroupFilter(const Drive_Prm_Array& drive, int groupIndex, int mode,
                                    bool factoryModeAccess)
{
    ParameterFilterCriteria f;
    f.kind = ParameterFilterCriteria::Kind::Group;
    f.GroupIndex = groupIndex;
    // Group indices are 1-based; an out-of-range index gives no group, which later selects
    // GroupCondition::All.
    const Parameter_Group_Item* group =
        groupIndex >= 1 && groupIndex <= drive.Group_Count() ? &drive.Groups[groupIndex] : nullptr;
    const bool modified = group && group->GroupID == ModifiedParametersGroupId;
    const QChar access = GetAccessLevelChar(drive, factoryModeAccess);
    if (access.isNull() || modified) {
        // A drive without an access-level parameter may edit everything, so it sees everything.
        f.Lower = QLatin1Char('1');
        f.Upper = QLatin1Char('F');
    } else if (access == QLatin1Char('X') || access == QLatin1Char('x')) {
        f.Lower = f.Upper = QLatin1Char('4');
    } else {
        // The range is compared in character-code order, so access '3' admits '1' to '3' and
        // rejects '0'.
        f.Lower = QLatin1Char('1');
        f.Upper = access;
    }
    const int method = GetControlMethodNumber(drive);
    // Any method outside 1 to 8 becomes 0, which AcceptsParameterRow treats as no control-method
    // condition.
    f.ControlMethod = method >= 1 && method <= 8 ? method : 0;
    if (modified) {
        f.Condition = ParameterFilterCriteria::GroupCondition::Modified;
        f.ModifiedMode = mode;
    } else if (!group || group->Top_Level) {
        f.Condition = ParameterFilterCriteria::GroupCondition::All;
    } else if (group->Sub_Group) {
        f.Condition = ParameterFilterCriteria::GroupCondition::SubGroup;
    } else {
        f.Condition = ParameterFilterCriteria::GroupCondition::Group;
    }
    return f;
}

ParameterFilterCriteria OverviewFilter(const QString& search)
{
    ParameterFilterCriteria f;
    f.kind = ParameterFilterCriteria::Kind::Overview;
    f.Search = search;
    return f;
}

bool AcceptsParameterRow(const ParameterRow& row, const ParameterFilterCriteria& f)
{
    using Kind = ParameterFilterCriteria::Kind;
    using Condition = ParameterFilterCriteria::GroupCondition;
    // Everything is the only kind that also accepts rows with DISP 0 or below.
    if (f.kind == Kind::Everything)
        return true;
    if (row.Display <= 0)
        return false;
    if (f.kind == Kind::Overview)
        return f.Search.isEmpty() || row.Cells[PRMSEARCH].contains(f.Search, Qt::CaseInsensitive);
    if (f.ControlMethod >= 1 && f.ControlMethod <= 8) {
        const QChar c = QLatin1Char(row.ControlChars[static_cast<size_t>(f.ControlMethod - 1)]);
        // A control character of '0' is always below Lower ('1' or '4'), so such rows are
        // rejected.
        if (c < f.Lower || c > f.Upper)
            return false;
    }
    switch (f.Condition) {
    case Condition::All:
        return true;
    case Condition::SubGroup:
        return row.SubGroup == f.GroupIndex;
    case Condition::Group:
        return row.Group == f.GroupIndex;
    case Condition::Modified: {
        // Modes other than 2, 3 and 4 accept no row.
        switch (f.ModifiedMode) {
        case 2:
            return row.ModifiedFromDefault;
        case 3:
            return row.DriveFromDefault;
        case 4:
            return row.ModifiedFromDrive;
        default:
            return false;
        }
    }
    }
    // Reached only if Condition holds a value outside its enumerators.
    return false;
}

std::vector<GroupTreePlacement> BuildGroupTree(const Drive_Prm_Array& drive)
{
    struct Node
    {
        int group;
        std::vector<int> children; // positions in nodes
    };
    std::vector<Node> nodes;
    std::vector<int> roots;
    std::vector<GroupTreePlacement> placed;
    // Depth-first pre-order search from node position at; std::function lets the lambda call
    // itself. It returns the node position, or -1.
    const std::function<int(int, const QString&)> find = [&](int at, const QString& name) -> int {
        if (drive.Groups[nodes[static_cast<size_t>(at)].group].Name.compare(name, Qt::CaseInsensitive) == 0)
            return at;
        for (int child : nodes[static_cast<size_t>(at)].children)
            if (const int hit = find(child, name); hit >= 0)
                return hit;
        return -1;
    };
    // Groups are visited in index order, so a group whose parent appears at a higher index finds
    // no node and is left out.
    for (int i = 1; i <= drive.Group_Count(); ++i) {
        const Parameter_Group_Item& g = drive.Groups[i];
        if (g.Top_Level) {
            roots.push_back(static_cast<int>(nodes.size()));
            nodes.push_back({i, {}});
            placed.push_back({i, 0});
            continue;
        }
        int parent = -1;
        // Roots are tried in the order they were added; the first hit wins.
        for (int root : roots)
            if ((parent = find(root, g.Parent_Name)) >= 0)
                break;
        if (parent < 0)
            continue;
        const int at = static_cast<int>(nodes.size());
        nodes.push_back({i, {}});
        nodes[static_cast<size_t>(parent)].children.push_back(at);
        // Parent records the parent's group index, not its node position.
        placed.push_back({i, nodes[static_cast<size_t>(parent)].group});
    }
    return placed;
}

std::vector<int> CommittedValues(const Drive_Prm_Array& drive)
{
    std::vector<int> values;
    values.reserve(static_cast<size_t>(drive.Parameter_Count()));
    // One entry per element of drive.Parameters, in their order.
    for (const PRM_Rec& p : drive.Parameters)
        values.push_back(p.VAL.Committed);
    return values;
}

std::vector<int> BuildWriteList(const Drive_Prm_Array& drive, int edited, const std::vector<int>& before)
{
    // The edited parameter always comes first, whether or not its value changed; skipping i ==
    // edited keeps it from appearing twice.
    std::vector<int> list{edited};
    const int method = GetControlMethodNumber(drive);
    for (int i = 1; i <= drive.Parameter_Count(); ++i) {
        // Indices past the snapshot's size are skipped, so before is never read past its end.
        if (i == edited || static_cast<size_t>(i) > before.size())
            continue;
        const PRM_Rec& p = drive.Parameters[i];
        if (p.VAL.Committed == before[static_cast<size_t>(i - 1)])
            continue;
        // A changed parameter is sent only if it is in the groups, not read-only (DISP 2), and
        // available in the active control method.
        if (p.In_Groups && p.DISP.Committed != 2 && IsAvailableInControlMethod(method, p.ControlDisp))
            list.push_back(i);
    }
    return list;
}
