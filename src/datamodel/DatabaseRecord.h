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
