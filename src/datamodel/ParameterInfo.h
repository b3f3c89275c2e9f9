#pragma once

#include <QString>

struct PRM_Rec;
struct Drive_Prm_Array;

// Every text the grid, the dialogs and the report show for one value of a parameter.
struct parameter_info
{
    QString Constant;
    QString ParamName;
    int Disp = 0; // committed DISP
    QString Value_Text;
    QString Info_Text; // the matching selection entry's name, or the referenced user parameter's
    QString Unit_Text;
    QString Unit_Suffix;      // " " + unit text; empty when there is none
    QString Raw_Text;         // the raw value as a decimal integer
    int Selection_Index = -1; // 1-based index of the matching selection entry; -1 none
    QString Min_Text;
    QString Max_Text;
};

// Modes of GetParameterInfo: which value is described.
enum ParameterInfoMode
{
    InfoValue = 0,         // VAL
    InfoPreviousValue = 1, // PREVAL
    InfoGivenValue = 2,    // the value handed in
    InfoCompareValue = 3,  // the drive value taken over by the last compare
    InfoDefault = 4,       // DEF
};

// The texts a window shows for one value of the parameter. which = 1 reads committed attributes,
// 0 the working ones; an unknown mode shows the value 0. A reference to a user parameter is looked
// up in the record passed, the parameter's own drive.
parameter_info GetParameterInfo(const Drive_Prm_Array& record, const PRM_Rec& p, int mode, int value,
                                int which);

// 1-based position of the first selection entry (read with which) whose value equals the raw value;
// -1 none. Entry values are raw register values, so the match is made on raw values.
int FindSelectionEntry(const PRM_Rec& p, int rawValue, int which);
