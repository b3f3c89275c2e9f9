#pragma once

#include <QtGlobal>

// The resident memory of this test process (Linux): reset() starts a new peak at what is in use
// now, peakBytes() reads the peak since, residentBytes() what is in use.
namespace PeakMemory {

// False where the system cannot start a new peak; peakBytes() then covers the whole run.
bool reset();
// 0 where the system does not tell.
qint64 peakBytes();
qint64 residentBytes();

} // namespace PeakMemory
