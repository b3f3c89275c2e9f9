#pragma once

#include <QChar>
#include <QString>
#include <array>
#include <vector>

struct Drive_Prm_Array;

// The columns of the parameter grid, in display order. Most are hidden: they carry what the filter
// and the colour rule read.
enum ParameterColumn
{
    ModifiedChecked,
    ParameterNumber,
    Title,
    WORKVALUE,
    DriveSetting,
    Description,
    Description2,
    PRMNUM,
    CTRLMODE0,
    CTRLMODE7 = CTRLMODE0 + 7,
    PRMSEARCH,
    DEFAULTSETTING,
    MODIFIED_FLAG_PRM_DEF,
    MODIFIED_FLAG_DRV_DEF,
    MODIFIED_FLAG_PRM_DRV,
    PRMDISPLAYFLAG,
    TreeGroupIndex,
    TreeSubGroupIndex,
    ParameterColumnCount
};

// The header caption of a column; empty for the columns without one.
QString ParameterColumnCaption(int column);
// Shown unless the drive setting columns are hidden.
bool IsParameterColumnVisible(int column);

// One cached grid row: the texts of the text columns and the values behind the hidden columns.
struct ParameterRow
{
    std::array<QString, ParameterColumnCount> Cells; // text columns only; see ParameterCellText
    int Index = 0;                                   // the parameter's index in the drive record
    int Display = 0;                                 // committed DISP
    int Group = -1;
    int SubGroup = -1;
    std::array<char, 8> ControlChars{}; // access character per control method ('0' none)
    bool ModifiedFromDefault = false;   // working value against default
    bool DriveFromDefault = false;      // drive value against default
    bool ModifiedFromDrive = false;     // working value against drive value
};

// The text of any column of a row, the hidden ones included.
QString ParameterCellText(const ParameterRow& row, int column);

// The full row of a parameter (committed values); identity columns included.
ParameterRow BuildParameterRow(const Drive_Prm_Array& drive, int parameterIndex);
// Recomputes the value columns of a row already built (the identity columns stay).
void RefreshParameterRow(const Drive_Prm_Array& drive, ParameterRow& row);

// How a cell is drawn.
enum class CellTint
{
    Plain,
    RedWhite,    // working value differs from the default
    YellowBlack, // drive setting differs from the working value
    Grey,        // read-only parameter
    White,       // read-only parameter on a red cell
};
CellTint ParameterCellTint(const ParameterRow& row, int column);

// What the grid shows: a group of the tree, or the overview with an optional search text.
struct ParameterFilterCriteria
{
    enum class Kind
    {
        Everything, // no filter
        Group,
        Overview,
    };
    enum class GroupCondition
    {
        All,      // a top-level group
        SubGroup, // rows whose sub-group index is GroupIndex
        Group,    // rows whose group index is GroupIndex
        Modified, // rows whose flag of ModifiedMode is set
    };
    Kind kind = Kind::Everything;
    QChar Lower = QLatin1Char('1');
    QChar Upper = QLatin1Char('F');
    int ControlMethod = 0; // 1..8 applies the control-method condition; else none
    GroupCondition Condition = GroupCondition::All;
    int GroupIndex = 0;
    int ModifiedMode = 0; // 2 working/default, 3 drive/default, 4 working/drive
    QString Search;       // literal, any letter case; empty: none
};

// The group id of the modified-parameters group.
constexpr int ModifiedParametersGroupId = 29999;

// The filter of a group of the drive record (1-based index) in the given comparison mode.
ParameterFilterCriteria GroupFilter(const Drive_Prm_Array& drive, int groupIndex, int mode,
                                    bool factoryModeAccess);
// Every displayable parameter; with a non-empty search only those whose search text holds it.
ParameterFilterCriteria OverviewFilter(const QString& search);
bool AcceptsParameterRow(const ParameterRow& row, const ParameterFilterCriteria& filter);

// Where a group goes in the tree: under the node of group Parent (0: a root).
struct GroupTreePlacement
{
    int Group = 0;
    int Parent = 0;
};
// The groups that find a place, in the order they are added. A top-level group is a root; any
// other hangs under the first node (depth-first order) whose name equals its parent name in any
// letter case; a group without such a node is left out.
std::vector<GroupTreePlacement> BuildGroupTree(const Drive_Prm_Array& drive);

// The committed values of every parameter, taken before a save so that the write list can tell
// which of them the save changed.
std::vector<int> CommittedValues(const Drive_Prm_Array& drive);
// The parameters a save sends to the drive: the edited one first, then in index order each other
// parameter in the groups, not read-only, available in the active control method, whose committed
// value differs from before.
std::vector<int> BuildWriteList(const Drive_Prm_Array& drive, int edited, const std::vector<int>& before);
