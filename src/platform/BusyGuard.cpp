/*
 * Only the guard that found the flag clear sets it, and only that guard clears it.
 */
#include "platform/BusyGuard.h"

namespace {
bool busy = false;
}

BusyGuard::BusyGuard() : acquired_(!busy)
{
    if (acquired_)
        busy = true;
}

BusyGuard::~BusyGuard()
{
    if (acquired_)
        busy = false;
}

bool BusyGuard::isBusy()
{
    return busy;
}
