#pragma once

#include "datamodel/OneBasedList.h"

#include <QString>

// One installed drive database file.
struct Database_Record
{
    int Index = 0; // 1-based position of the file in the scan
    QString Revision_Number;
    QString DBDisplayName; // the name under which the database is shown
    QString Description;
    QString File_Name; // without folder, as the file search found it
    QString UpdateFileMain;
    QString UpdateFileDB;
    QString UpdateInfoFile;
    bool Valid = false; // passed the REV check
};

// The database files found in the program folder (at most 100; after opening only the valid ones).
extern RecordList<Database_Record> Database_List;
inline int Database_Count()
{
    return Database_List.count();
}
extern QString Active_Database;      // File_Name of the active database
extern QString Active_Database_Name; // DBDisplayName of the active database
extern bool Database_Current;        // the active database is connected and its series table is open
// Step counter and maximum of the current progress phase of derivation and loading.
extern int Progress_Counter;
extern int Progress_Total;
