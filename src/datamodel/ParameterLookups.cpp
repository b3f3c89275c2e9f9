/*
 * Routes ChangeParamVal lookups to an installed ParameterDatabase. When none is installed, a
 * DriveDatabaseLookups made on first use answers them.
 */
#include "datamodel/ParameterLookups.h"

#include "datamodel/DriveDatabaseLookups.h"

namespace {

// This pointer is not owned; null means the built-in lookups answer.
ParameterDatabase* installed = nullptr;

} // namespace

ParameterDatabase& ActiveParameterDatabase()
{
    static DriveDatabaseLookups driveDatabase;
    return installed ? *installed : driveDatabase;
}

void SetParameterDatabase(ParameterDatabase* database)
{
    // Passing nullptr brings the built-in lookups back.
    installed = database;
}

bool CountChangeParamValRows(int id, int setVal, int grpVal, int16_t& count)
{
    return ActiveParameterDatabase().CountChangeParamValRows(id, setVal, grpVal, count);
}

bool ReadChangeParamValRows(int id, int setVal, int grpVal, int16_t capacity, ChangeParamValRow* rows)
{
    return ActiveParameterDatabase().ReadChangeParamValRows(id, setVal, grpVal, capacity, rows);
}
