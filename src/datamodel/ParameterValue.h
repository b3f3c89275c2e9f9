#pragma once

#include "datamodel/ScriptableValue.h"

#include <QString>

class DriveDatabase;
struct Drive_Prm_Array;
struct DropDownList;
struct PRM_Rec;

// Results of SetParameterValue and its variants. Callers test for SetOk.
enum SetParameterResult
{
    SetOk = 0,        // accepted, or equal to the current value
    SetBelowMin = 1,  // also: nothing selected in a drop-down list
    SetAboveMax = 2,  // also: a drop-down position beyond the list
    SetNotInList = 3, // not in the selection list
    SetBadIndex = 4,  // not a loaded parameter
    SetRefused = -1,  // the dependency script failed or the user cancelled the dialog
};

// A register value read from the drive as the parameter holds it: a parameter with a negative
// range reads it as a two's-complement number of its size.
int ValueFromDrive(const PRM_Rec& p, int value);

// The validating set of a raw value, with the dependency script on the database and, when confirm
// is set, the "Related Parameters" dialog.
int SetParameterValue(DriveDatabase& database, Drive_Prm_Array& record, int parameterIndex, int value,
                      bool confirm);
// Sets an engineering value: divided by the committed UnitCoef (unless 0) and rounded.
int SetParameterValueScaled(DriveDatabase& database, Drive_Prm_Array& record, int parameterIndex,
                            bool confirm, double value);
// Sets the value of the item chosen in the parameter's selection drop-down list.
int SetParameterFromSelection(DriveDatabase& database, Drive_Prm_Array& record, int parameterIndex,
                              bool confirm, const DropDownList& list);
// Sets the register address of the user parameter chosen in the parameter's drop-down list.
int SetParameterFromUserList(DriveDatabase& database, Drive_Prm_Array& record, int parameterIndex,
                             bool confirm, const DropDownList& list);

// Results of ParseParameterValue.
enum ParseParameterResult
{
    ParseOk = 0,
    ParseBelowMin = 1,
    ParseAboveMax = 2,
    ParseNotANumber = 4,
};

// Converts a typed engineering value (point as decimal separator) to raw and checks its range.
// The text is replaced by what stands: the formatted value, the range end it broke, or the
// previous value's text when it is not a number. On success out is initialised with the raw value.
int ParseParameterValue(const Drive_Prm_Array& record, const PRM_Rec& p, QString& text,
                        TScriptableInteger& out);
