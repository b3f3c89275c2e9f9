#pragma once

#include <QString>

class DriveRecordServices;
class Prompter;
class SqliteRows;
struct Drive_Prm_Array;
struct PRM_Rec;

// Appends the parameter of the current row of a derived Parameter table to the drive record,
// with its unit, selection list, special slot and group decision. False, with nothing appended,
// for a row that cannot be read (a group number that is not digits, a selection list that cannot
// be read). The caller checks the capacity first; rowMessages takes the selection list's messages.
bool ReadParameterRow(Drive_Prm_Array& d, const SqliteRows& row, DriveRecordServices& services,
                      Prompter& rowMessages);

// The group decision of a parameter from its Constant, ControlDisp and OfflineEdit. False when
// its group number cannot be read.
bool DecideParameterGroup(PRM_Rec& p);

// A ControlDisp that makes a parameter (or monitor) visible in some control method: it holds a
// character in '3'..'9', 'A'..'Z' or 'a'..'z'.
bool ShownInAnyControlMethod(const QString& controlDisp);
