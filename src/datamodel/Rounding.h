#pragma once

// Rounds to the nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3). NaN gives 0;
// values beyond the 32-bit range give its nearest end.
int RoundHalfAway(double x);
