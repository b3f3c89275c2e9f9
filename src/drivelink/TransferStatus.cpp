/*
 * Turns steps done into a 0..100 bar percentage: 2 of 3 gives 67.
 */
#include "drivelink/TransferStatus.h"

#include "datamodel/Rounding.h"

#include <algorithm>

int TransferBarPosition(int done, int total)
{
    if (total <= 0)
        return 0;
    return std::clamp(RoundHalfAway(static_cast<double>(done) / total * 100.0), 0, 100);
}
