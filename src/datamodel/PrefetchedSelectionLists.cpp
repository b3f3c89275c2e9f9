/*
 * Reads one ParamSelect table whole on construction, grouped by SelectID in rowid order. It
 * installs itself as the database's parameter lookups for its lifetime, and the destructor puts
 * back whatever was installed before. Selection lists are answered from memory. ChangeParamVal
 * lookups, and every selection read after a failed prefetch, pass through to the lookups that were
 * active when it was built.
 */
#include "datamodel/PrefetchedSelectionLists.h"

#include "datamodel/DatabaseSchema.h"
#include "datamodel/DriveDatabase.h"

PrefetchedSelectionLists::PrefetchedSelectionLists(DriveDatabase& database, const QString& paramSelectTable)
    : database_(database), replaced_(database.Lookups())
{
    using PS = Schema::ParamSelect;
    const QString selectId = QLatin1String(PS::SelectID);
    const QString val = QLatin1String(PS::Val);
    const QString actionType = QLatin1String(PS::ActionType);
    const QString selectName = QLatin1String(PS::SelectName);
    const QString controlDisp = QLatin1String(PS::ControlDisp);
    QStringList columns;
    for (const QString& c : {selectId, val, actionType, selectName, controlDisp})
        columns << SqliteDatabase::quoted(c);
    SqliteRows rows = database.MAINDB().query(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
            .arg(columns.join(QStringLiteral(", ")), SqliteDatabase::quoted(paramSelectTable)));
    // When the query fails, read_ stays false and every selection read falls back to replaced_.
    read_ = rows.ok();
    while (rows.next())
        lists_[rows.integer(selectId)].push_back(
            {rows.text(val), rows.integer(actionType), rows.text(selectName), rows.text(controlDisp)});
    // The object is installed only after the lists are filled.
    installedBefore_ = database.SetParameterDatabase(this);
}

PrefetchedSelectionLists::~PrefetchedSelectionLists()
{
    // Restoring the earlier lookups means nested instances must be destroyed in reverse order of
    // construction.
    database_.SetParameterDatabase(installedBefore_);
}

bool PrefetchedSelectionLists::CountChangeParamValRows(int id, int setVal, int grpVal, int16_t& count)
{
    return replaced_.CountChangeParamValRows(id, setVal, grpVal, count);
}

bool PrefetchedSelectionLists::ReadChangeParamValRows(int id, int setVal, int grpVal, int16_t capacity,
                                                      ChangeParamValRow* rows)
{
    return replaced_.ReadChangeParamValRows(id, setVal, grpVal, capacity, rows);
}

bool PrefetchedSelectionLists::ReadParamSelectRows(int selectId, std::vector<ParamSelectRow>& rows)
{
    if (!read_)
        return replaced_.ReadParamSelectRows(selectId, rows);
    auto it = lists_.constFind(selectId);
    // An unknown SelectID gives an empty list and true, not a failure.
    if (it == lists_.constEnd())
        rows.clear();
    else
        rows = *it;
    return true;
}
