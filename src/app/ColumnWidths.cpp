/*
 * Computes grid column widths. Each column starts at the larger of its wanted width and its
 * minimum, and the stretch column absorbs the surplus or deficit down to its minimum. Any overflow
 * left is taken from the other columns in proportion to their room above their minimums. The
 * integer rounding rest is then taken one unit at a time from the widest column that can still
 * give.
 */
#include "app/ColumnWidths.h"

#include <algorithm>
#include <numeric>

std::vector<int> FitColumnWidths(const std::vector<int>& wanted, const std::vector<int>& minimum,
                                 std::size_t stretch, int available)
{
    std::vector<int> widths(wanted.size());
    for (std::size_t i = 0; i < wanted.size(); ++i)
        widths[i] = std::max(wanted[i], i < minimum.size() ? minimum[i] : 0);
    if (widths.empty())
        return widths;
    const auto low = [&](std::size_t i) { return i < minimum.size() ? minimum[i] : 0; };
    int total = std::accumulate(widths.begin(), widths.end(), 0);
    if (stretch < widths.size()) {
        // The stretching column takes the room left over, or gives up to its minimum.
        const int change = std::max(available - total, low(stretch) - widths[stretch]);
        widths[stretch] += change;
        total += change;
    }
    int over = total - available;
    if (over <= 0)
        return widths;
    int spare = 0;
    for (std::size_t i = 0; i < widths.size(); ++i)
        if (i != stretch)
            spare += widths[i] - low(i);
    if (spare <= 0)
        return widths;
    // When the others cannot give all that is over, they stop at their minimums and the result
    // stays wider than available.
    over = std::min(over, spare);
    // Each column gives its share of what is over; the rounding rest comes from the widest.
    int given = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i == stretch)
            continue;
        // Worked example: with 10 over, 30 spare and a column 20 above its minimum, that column
        // gives 10*20/30 = 6; the long long product keeps the multiplication from overflowing int.
        const int share = static_cast<int>(static_cast<long long>(over) * (widths[i] - low(i)) / spare);
        widths[i] -= share;
        given += share;
    }
    while (given < over) {
        std::size_t widest = widths.size();
        for (std::size_t i = 0; i < widths.size(); ++i)
            if (i != stretch && widths[i] > low(i) && (widest == widths.size() || widths[i] > widths[widest]))
                widest = i;
        if (widest == widths.size())
            break;
        --widths[widest];
        ++given;
    }
    return widths;
}
