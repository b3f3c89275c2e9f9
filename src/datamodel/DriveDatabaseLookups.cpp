#include "datamodel/DriveDatabaseLookups.h"

#include "datamodel/DriveDatabase.h"

#include <algorithm>

namespace {

const QString ChangeParamValFilter =
    QStringLiteral(" WHERE \"ID\" = ? AND \"SetVal\" = ? AND \"GrpVal\" = ?");

} // namespace

QString DriveDatabaseLookups::Table(const QString& kind) const
{
    return SqliteDatabase::quoted(database_.LookupTablePrefix + kind);
}

bool DriveDatabaseLookups::Failed(const QString& error)
{
    lastError_ = error;
    return false;
}

bool DriveDatabaseLookups::CountChangeParamValRows(int id, int setVal, int grpVal, int16_t& count)
{
    SqliteRows rows =
        database_.MAINDB().query(QStringLiteral("SELECT COUNT(*) AS \"N\" FROM ") +
                                     Table(QStringLiteral("_ChangeParamVal")) + ChangeParamValFilter,
                                 {id, setVal, grpVal});
    if (!rows.ok() || !rows.next())
        return Failed(rows.error());
    count = static_cast<int16_t>(std::clamp(rows.integer(QStringLiteral("N")), 0, 32767));
    lastError_.clear();
    return true;
}

bool DriveDatabaseLookups::ReadChangeParamValRows(int id, int setVal, int grpVal, int16_t capacity,
                                                  ChangeParamValRow* rows)
{
    SqliteRows result =
        database_.MAINDB().query(QStringLiteral("SELECT * FROM ") + Table(QStringLiteral("_ChangeParamVal")) +
                                     ChangeParamValFilter + QStringLiteral(" ORDER BY rowid"),
                                 {id, setVal, grpVal});
    if (!result.ok())
        return Failed(result.error());
    const QString defVal = QStringLiteral("DefVal");
    const QString maxVal = QStringLiteral("MaxVal");
    const QString minVal = QStringLiteral("MinVal");
    for (int i = 0; i < capacity && result.next(); ++i) {
        ChangeParamValRow& row = rows[i];
        row.ParameterID = result.integer(QStringLiteral("ParameterID"));
        row.DefVal = result.integer(defVal);
        row.MaxVal = result.integer(maxVal);
        row.MinVal = result.integer(minVal);
        // A flag is only ever raised here; the caller decides what an absent value leaves.
        if (!result.text(defVal).isEmpty())
            row.DefVal_Present = 1;
        if (!result.text(maxVal).isEmpty())
            row.MaxVal_Present = 1;
        if (!result.text(minVal).isEmpty())
            row.MinVal_Present = 1;
    }
    lastError_.clear();
    return true;
}

bool DriveDatabaseLookups::ReadParamSelectRows(int selectId, std::vector<ParamSelectRow>& rows)
{
    SqliteRows result =
        database_.MAINDB().query(QStringLiteral("SELECT * FROM ") + Table(QStringLiteral("_ParamSelect")) +
                                     QStringLiteral(" WHERE \"SelectID\" = ? ORDER BY rowid"),
                                 {selectId});
    if (!result.ok())
        return Failed(result.error());
    rows.clear();
    rows.reserve(static_cast<size_t>(result.count()));
    while (result.next()) {
        rows.push_back({result.text(QStringLiteral("Val")), result.integer(QStringLiteral("ActionType")),
                        result.text(QStringLiteral("SelectName")),
                        result.text(QStringLiteral("ControlDisp"))});
    }
    lastError_.clear();
    return true;
}
