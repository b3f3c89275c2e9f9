#pragma once

struct DropDownList;
struct PRM_Rec;
struct Drive_Prm_Array;

// Lists the parameter's selection entries that the drive's control method and access level allow,
// each as prefix + name with the entry's raw value, and returns the 0-based position of the entry
// holding the committed value (also put into the list's Selected). With no such entry the result is
// 0, or -1 when the list accepts values outside it.
int FillSelectionList(const Drive_Prm_Array& record, const PRM_Rec& p, DropDownList& list);
