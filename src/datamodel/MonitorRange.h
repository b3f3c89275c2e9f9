#pragma once

struct Drive_Prm_Array;

// Recomputes the display range of monitor index of the drive of a row from the parameters that
// define it: a monitor bound to a parameter by PrmUnitID (and without range tags) takes that
// parameter's range and unit; a monitor with range tags takes the tag parameters' values scaled to
// its own unit. Results stay within the 32-bit range. Nothing happens for a bad row or index.
void UpdateMonitorRange(Drive_Prm_Array& d, int index);
