#pragma once

#include <QString>
#include <functional>

class LoadReport;
class SqliteDatabase;
struct Drive_Prm_Array;

// Looks a sub-group's name up by its letter-and-digit code; false when the lookup failed.
using CategoryLookup = std::function<bool(const QString& code, QString& name)>;

// Builds the group tree of a loaded drive record in two passes over its parameters: the root
// ("Parameter Groups " + the series' display name), one group per category in the order first
// met, "Modified Parameters" (29999), then a sub-group per letter-and-digit code under the
// category whose name begins with its letter; and sets every parameter's tree indexes.
// False when a sub-group name could not be looked up.
bool BuildParameterGroups(Drive_Prm_Array& d, const QString& displayName, const CategoryLookup& lookup,
                          LoadReport& report);

// The name of a sub-group from StrCategory_Main: the one row of the series with that code, else
// the first row of the series, version and code, else the code itself. False on a query error.
bool GetCategoryName(SqliteDatabase& db, int inverterId, int version, const QString& code, QString& name);
