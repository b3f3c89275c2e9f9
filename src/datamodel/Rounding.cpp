/*
 * Converts a double to int, rounding halves away from zero, mapping NaN to 0 and saturating at the
 * ends of the int range.
 */
#include "datamodel/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

int RoundHalfAway(double x)
{
    if (std::isnan(x))
        return 0;
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    // The range checks come before the cast, since converting an out-of-range double to int is
    // undefined.
    if (x <= lo)
        return std::numeric_limits<int>::min();
    if (x >= hi)
        return std::numeric_limits<int>::max();
    const double whole = std::trunc(x);
    // The fraction lies in (-1, 1), so doubling and truncating adds ±1 exactly when its size is at
    // least 0.5. For 2.5, that gives 2 + 1 = 3; for 2.49, 2 + 0 = 2; for -2.5, -2 - 1 = -3.
    const double r = whole + std::trunc(2.0 * (x - whole));
    return static_cast<int>(std::clamp(r, lo, hi));
}
