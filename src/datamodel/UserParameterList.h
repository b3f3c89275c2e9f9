#pragma once

struct Drive_Prm_Array;
struct DropDownList;
struct PRM_Rec;

// The user-parameter list of a drive record names the parameters a user-parameter setting may point
// to, by parameter index and register address. Entry 1 is always (0, 0), shown as "Not Mapped".

// Rebuilds the list: entry 1, then every accessible parameter with UserConst 1 or fixed_id 1, in
// index order, as far as the list's capacity allows. Always true. Accessible as IsParameterAccessible
// decides with the factory-mode preference given.
bool RebuildUserParameterList(Drive_Prm_Array& record, bool factoryModeAccess);

// The first parameter shown in the groups with that register address; -1 none.
int FindUserParameterByAddress(const Drive_Prm_Array& record, int address);

// Lists the drive's user parameters ("Constant ParamName", or "Not Mapped"), each with its register
// address, and returns the 0-based position of the entry the parameter's committed value names
// (0 when none does).
int FillUserParameterList(const Drive_Prm_Array& record, const PRM_Rec& p, DropDownList& list);
