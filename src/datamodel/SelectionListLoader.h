#pragma once

class ParameterDatabase;
class Prompter;
struct Drive_Prm_Array;

// (Re)loads one parameter's selection list from its ParamSelect rows, into the working values
// (which 0) or both halves (which 1). The rows come in the order of their Val read as a hexadecimal
// number. Rows with ActionType 200 or 201 add no entry but allow any value; other rows become
// entries when the parameter has LimitCheck 1 or the value lies within the committed MIN..MAX.
// Val is hexadecimal when the committed DISPTYPE modulo 1000 is 5, else decimal.
//
// False, with the list untouched, when the index is not a loaded parameter, its SELECTID is below 1,
// or the query fails. Rows whose Val is not a number are left out and reported once; the list keeps
// at most 300 entries.
bool LoadSelectionList(Drive_Prm_Array& d, int index, int which, ParameterDatabase& database,
                       Prompter& prompter);
