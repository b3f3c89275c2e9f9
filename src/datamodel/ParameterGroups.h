#pragma once

#include <QString>
#include <functional>

class DriveDatabase;
class LoadReport;
class SqliteDatabase;
struct Drive_Prm_Array;

// Looks a sub-group's name up by its letter-and-digit code; false when the lookup failed.
using CategoryLookup = std::function<bool(const QString& code, QString& name)>;

// Makes the tree of groups for a loaded record, walking its parameters twice. First come the root
// ("Parameter Groups " + the series' display name), the categories as they first appear and
// "Modified Parameters" (29999); below the categories hang sub-groups, one for each letter-digit
// prefix, under the category starting with that letter. Each parameter learns its tree indexes.
// False when a sub-group name could not be looked up. Progress shows on the database's.
bool BuildParameterGroups(Drive_Prm_Array& d, const QString& displayName, const CategoryLookup& lookup,
                          LoadReport& report, DriveDatabase& progress);

// The name of a sub-group from StrCategory_Main: the one row of the series with that code, else
// the first row of the series, version and code, else the code itself. False on a query error.
bool GetCategoryName(SqliteDatabase& db, int inverterId, int version, const QString& code, QString& name);
