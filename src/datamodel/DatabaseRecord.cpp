/*
 * Defines the shared database list, active database and progress counters.
 */
#include "datamodel/DatabaseRecord.h"

RecordList<Database_Record> Database_List{100};
QString Active_Database;
QString Active_Database_Name;
bool Database_Current = false;
int Progress_Counter = 0;
int Progress_Total = 0;
