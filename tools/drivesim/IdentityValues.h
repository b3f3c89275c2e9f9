#pragma once

#include "RegisterMap.h"

#include <sqlite3.h>
#include <string>

// The values a drive holds for its model and region: the program gives a drive record of a model
// its rated current, voltage and power through the model parameter's dependency script, which
// takes them from the change table by the model's value; the simulated drive holds the same, so a
// 400 V model reads 400 V values wherever the program reads them back. The initialization-mode
// (region) parameter's script comes first and the model's last, as the program applies them.
// Only the lines that take values from the change table (REF, REFDEP, DREF) are followed.
void ApplyIdentityValues(sqlite3* db, const std::string& parameterTable, const std::string& changeTable,
                         RegisterMap& map);
