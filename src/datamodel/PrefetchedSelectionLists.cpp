#include "datamodel/PrefetchedSelectionLists.h"

#include "datamodel/DriveDatabase.h"

PrefetchedSelectionLists::PrefetchedSelectionLists(DriveDatabase& database, const QString& paramSelectTable)
    : database_(database), replaced_(database.Lookups())
{
    SqliteRows rows = database.MAINDB().query(
        QStringLiteral("SELECT \"SelectID\", \"Val\", \"ActionType\", \"SelectName\", "
                       "\"ControlDisp\" FROM %1 ORDER BY rowid")
            .arg(SqliteDatabase::quoted(paramSelectTable)));
    read_ = rows.ok();
    const QString selectId = QStringLiteral("SelectID");
    const QString val = QStringLiteral("Val");
    const QString actionType = QStringLiteral("ActionType");
    const QString selectName = QStringLiteral("SelectName");
    const QString controlDisp = QStringLiteral("ControlDisp");
    while (rows.next())
        lists_[rows.integer(selectId)].push_back(
            {rows.text(val), rows.integer(actionType), rows.text(selectName), rows.text(controlDisp)});
    installedBefore_ = database.SetParameterDatabase(this);
}

PrefetchedSelectionLists::~PrefetchedSelectionLists()
{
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
    if (it == lists_.constEnd())
        rows.clear();
    else
        rows = *it;
    return true;
}
