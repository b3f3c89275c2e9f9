#pragma once

#include <QString>
#include <functional>
#include <optional>

// The access code that unlocks factory mode in the preferences. It is a safety interlock against
// changing factory-level parameters by mistake, not security: attempts are unlimited.

// An accepted code was entered in the last access-code dialog (false at start-up).
extern bool PasswordAccepted;
// Ticking "Factory Mode Access" asks for the code only while this is on; the preferences window
// turns it off while it loads the box from the settings.
extern bool PasswordPrompt;

// The factory access value of a drive series (1-based index into the series list); nothing when
// the index names no series.
using SeriesAccessValue = std::function<std::optional<int>(int seriesIndex)>;
// Replaces the lookup (tests); an empty function returns to the series list.
void SetSeriesAccessValue(SeriesAccessValue lookup);

// True for the decimal text of the current drive series' factory access value (only while a series
// is selected) and for the master code. Letter case counts.
bool IsFactoryAccessCode(const QString& code);
