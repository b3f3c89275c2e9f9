#pragma once

// How many times a transfer's or an identification's request goes out before it counts as failed.
// A failure before the last is sent again without a word, so that one lost, late or damaged reply
// decides nothing; after the last, a transfer asks the user (the error dialog) and an
// identification says which register it could not read.
inline constexpr int LinkAttempts = 2;
