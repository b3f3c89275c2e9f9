#pragma once

#include <cstddef>
#include <vector>

// Column widths that fill a grid's width. Each column gets the width its widest text wants; room
// left over goes to the stretching column. When the room is short the stretching column gives
// first, down to its minimum; then every other column gives in proportion to what it has above its
// minimum. Columns never go below their minimum, so a grid narrower than all minimums scrolls.
std::vector<int> FitColumnWidths(const std::vector<int>& wanted, const std::vector<int>& minimum,
                                 std::size_t stretch, int available);
