/*
 * Reads the derived lookup tables of a drive database through its main connection. Each query
 * names a table built from the database's LookupTablePrefix and a kind. On failure a method stores
 * the query's error in lastError_ and returns false; on success it clears lastError_ and returns
 * true, so LastError only describes the latest call. CountChangeParamValRows and
 * ReadChangeParamValRows share one filter on ID, SetVal and GrpVal, so a caller can size a buffer
 * from the count and then fill it.
 */
#include "datamodel/DriveDatabaseLookups.h"

#include "datamodel/DatabaseSchema.h"
#include "datamodel/DriveDatabase.h"

#include <algorithm>

namespace {

using C = Schema::ChangeParamVal;
using PS = Schema::ParamSelect;

// The three placeholders are bound in the order id, setVal, grpVal, and each column name is
// quoted.
const QString ChangeParamValFilter =
    QStringLiteral(" WHERE %1 = ? AND %2 = ? AND %3 = ?")
        .arg(SqliteDatabase::quoted(C::ID), SqliteDatabase::quoted(C::SetVal),
             SqliteDatabase::quoted(C::GrpVal));

} // namespace

QString DriveDatabaseLookups::Table(const char* kind) const
{
    // The prefix and kind are joined by an underscore and the whole name is quoted, so prefix P
    // and kind K give the quoted name P_K.
    return SqliteDatabase::quoted(database_.LookupTablePrefix + QLatin1Char('_') + QLatin1String(kind));
}

bool DriveDatabaseLookups::Failed(const QString& error)
{
    lastError_ = error;
    return false;
}

bool DriveDatabaseLookups::CountChangeParamValRows(int id, int setVal, int grpVal, int16_t& count)
{
    SqliteRows rows = database_.MAINDB().query(QStringLiteral("SELECT COUNT(*) AS \"N\" FROM ") +
                                                   Table(C::Kind) + ChangeParamValFilter,
                                               {id, setVal, grpVal});
    if (!rows.ok() || !rows.next())
        return Failed(rows.error());
    // The count is clamped to 0..32767 so it fits an int16_t, and any larger count reads as 32767.
    count = static_cast<int16_t>(std::clamp(rows.integer(QStringLiteral("N")), 0, 32767));
    lastError_.clear();
    return true;
}

bool DriveDatabaseLookups::ReadChangeParamValRows(int id, int setVal, int grpVal, int16_t capacity,
                                                  ChangeParamValRow* rows)
{
    SqliteRows result = database_.MAINDB().query(QStringLiteral("SELECT * FROM ") + Table(C::Kind) +
                                                     ChangeParamValFilter + QStringLiteral(" ORDER BY rowid"),
                                                 {id, setVal, grpVal});
    if (!result.ok())
        return Failed(result.error());
    const QString defVal = QLatin1String(C::DefVal);
    const QString maxVal = QLatin1String(C::MaxVal);
    const QString minVal = QLatin1String(C::MinVal);
    // At most capacity rows are filled, and the loop stops early when the result runs out. Entries
    // of rows past the last one filled keep whatever they held. ORDER BY rowid keeps the order the
    // same from call to call.
    for (int i = 0; i < capacity && result.next(); ++i) {
        ChangeParamValRow& row = rows[i];
        row.ParameterID = result.integer(QLatin1String(C::ParameterID));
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
    SqliteRows result = database_.MAINDB().query(
        QStringLiteral("SELECT * FROM ") + Table(PS::Kind) +
            QStringLiteral(" WHERE %1 = ? ORDER BY rowid").arg(SqliteDatabase::quoted(PS::SelectID)),
        {selectId});
    if (!result.ok())
        return Failed(result.error());
    // The vector is only cleared after the query has succeeded, so a failed query leaves the
    // caller's previous rows in place.
    rows.clear();
    // The reserve is only a capacity hint; the vector still grows by one push_back for each row
    // that next() returns.
    rows.reserve(static_cast<size_t>(result.count()));
    while (result.next()) {
        rows.push_back({result.text(QLatin1String(PS::Val)), result.integer(QLatin1String(PS::ActionType)),
                        result.text(QLatin1String(PS::SelectName)),
                        result.text(QLatin1String(PS::ControlDisp))});
    }
    lastError_.clear();
    return true;
}
