#pragma once

#include <functional>

class Prompter;
class SqliteDatabase;

// Loads the drive record of a row once its derived tables exist (LoadDriveData in the program).
using DriveDataLoad = std::function<bool(int row)>;

// Makes the drive record of a row (1 or 2) for its Series_Index and Version_Index: derives the
// version's tables inside the database when any of them is missing, then loads. With show set the
// database window shows the progress. True only when the record was loaded; false for a series
// or version index outside its list, a derivation that failed (reported once, nothing of it
// left) or a failed load. The parameter lookups read the new tables from the load on; a failed
// preparation leaves them on the tables of the record prepared before.
bool PrepareDriveData(int row, bool show, SqliteDatabase& db, const DriveDataLoad& load, Prompter& prompter);
bool PrepareDriveData(int row, bool show);
