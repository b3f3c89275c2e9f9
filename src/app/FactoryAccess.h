#pragma once

#include "datamodel/OneBasedList.h"

#include <QString>
#include <functional>
#include <optional>

struct Drive_Series_Rec;

// The access code that unlocks factory mode in the preferences. It is a safety interlock against
// changing factory-level parameters by mistake, not security: attempts are unlimited.

// The factory access value of the current drive series; nothing while no series is selected or the
// series is not in the list.
using FactoryAccessValue = std::function<std::optional<int>()>;

// The factory access value (Wizard) of the series at a 1-based index of the list; nothing for an
// index that names no series.
std::optional<int> SeriesFactoryAccessValue(const RecordList<Drive_Series_Rec>& series, int seriesIndex);

// True for the decimal text of the series' factory access value and for the master code. Letter
// case counts.
bool IsFactoryAccessCode(const QString& code, const std::optional<int>& seriesAccessValue);
