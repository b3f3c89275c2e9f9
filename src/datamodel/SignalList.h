#pragma once

#include <cstdint>
#include <vector>

struct DropDownList;
struct Drive_Prm_Array;

// Chooser item i shows the signal of monitor SignalMap[i]; item 0 ("No Signal Selected") maps to 0.
// Each window keeps its own map, filled with its chooser, so no chooser reads another's monitors.
using SignalMap = std::vector<uint16_t>;

// Lists the drive's monitor signals (monitors of groups 1..7 with a display type below 100 other
// than 6..9) as "Constant MonName" behind "No Signal Selected", and rewrites the map to match.
// Each item's value is its monitor index. Always true.
bool FillSignalList(const Drive_Prm_Array& record, DropDownList& chooser, SignalMap& map);
