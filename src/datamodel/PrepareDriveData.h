#pragma once

#include <functional>

class DriveDatabase;
class Prompter;
struct Drive_Prm_Array;

// Loads the drive record once its derived tables exist (LoadDriveData in the program).
using DriveDataLoad = std::function<bool(Drive_Prm_Array& d)>;

// Makes the drive record for its Series_Index and Version_Index in the database's catalogue: derives
// the version's tables inside the database when any of them is missing, then loads. With show set the
// database window shows the progress. True only when the record was loaded; false for a series
// or version index outside its list, a derivation that failed (reported once, nothing of it
// left) or a failed load. The parameter lookups read the new tables from the load on; a failed
// preparation leaves them on the tables of the record prepared before.
bool PrepareDriveData(Drive_Prm_Array& d, bool show, DriveDatabase& database, const DriveDataLoad& load,
                      Prompter& prompter);
// The same with the database's own loader and services.
bool PrepareDriveData(Drive_Prm_Array& d, bool show, DriveDatabase& database, Prompter& prompter);
