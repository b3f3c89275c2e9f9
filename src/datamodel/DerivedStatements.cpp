/*
 * Turns a DerivedKind into SQLite statement text. Copy creates a version's table with the fills
 * computed inline. Change, Add, and RemoveByKey (or RemovalRows plus RemoveRow) then apply one
 * version's change rows. Refill recomputes the fills for rows touched across a chain of versions.
 * Most statements bind ?1 to the inverter and ?2 to the version. Refill binds the chain's versions
 * as ?2 onward, and RemoveRow binds one removal row's key values in key order. Callers supply
 * JoinTableName, which resolves a fill's join table, and UniqueKey, which says whether a join key
 * repeats.
 */
#include "datamodel/DerivedStatements.h"

#include "datamodel/DatabaseSchema.h"
#include "datamodel/SqliteDatabase.h"

#include <map>

namespace {

// Every identifier in the generated SQL passes through here.
QString q(const QString& identifier)
{
    return SqliteDatabase::quoted(identifier);
}

QString col(const QString& table, const QString& column)
{
    return q(table) + QLatin1Char('.') + q(column);
}

using Change = Schema::Change;
const QString ChangeTypeColumn = q(QLatin1String(Change::ChangeType));
const QString InverterColumn = q(QLatin1String(Change::InverterID));
const QString VersionColumn = q(QLatin1String(Change::Version));
// Every name table has it.
const QString DefLang = QLatin1String(Schema::StrParameter::DefLang);

// The rows of one change type of this series and version in the change table.
QString changeRows(const QString& changeTable, int changeType, bool qualified)
{
    // The change table is qualified where it shares the statement with the target table, whose
    // column names could clash. With qualified set, type 2 gives "C"."ChangeType" = 2 AND
    // "C"."InverterID" = ?1 AND "C"."Version" = ?2 for a change table C. The type codes are 1 for
    // change, 2 for add and 3 for removal.
    const QString prefix = qualified ? q(changeTable) + QLatin1Char('.') : QString();
    return QStringLiteral("%1%3 = %2 AND %1%4 = ?1 AND %1%5 = ?2")
        .arg(prefix)
        .arg(changeType)
        .arg(ChangeTypeColumn, InverterColumn, VersionColumn);
}

// The alias of the source or target row in Copy and Refill; the join conditions and ELSE branches
// refer to it.
const QString Row = QStringLiteral("r");

// The index name is the table name plus the suffix, for example CREATE INDEX "T_Key" ON "T" ("a",
// "b").
QString index(const QString& table, const QString& suffix, const std::vector<QString>& columns)
{
    QStringList quoted;
    for (const QString& c : columns)
        quoted << q(c);
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(q(table + suffix), q(table), quoted.join(QStringLiteral(", ")));
}

// The fills of a kind as expressions over a row "r" and one left join per table and keys read.
// Running the fills one after the other gives a target the value of the last fill that applies to
// the row (its join matched and, for a fallback, the default-language name is missing), else
// leaves it as it was.
struct FillExpressions
{
    QString joins;
    // The map keeps targets sorted by name, so the columns Copy appends and Refill sets follow
    // that order.
    std::map<QString, QString> valueOf; // target column -> expression
};

// The first pass merges fills that share a table and both keys into one join and records, in fill
// order, each (target, condition, value). The second pass writes the joins and folds the records
// into one CASE per target.
FillExpressions fillExpressions(const DerivedKind& kind, const DerivedStatements::JoinTableName& joinTable,
                                const DerivedStatements::UniqueKey& uniqueKey)
{
    struct Join
    {
        QString table, localKey, joinKey;
        bool unique;
        QStringList columns; // besides the key
    };
    std::vector<Join> joins;
    std::vector<std::tuple<QString, QString, QString>> applied; // (target, condition, value)
    for (const DerivedFill& f : kind.fills) {
        const QString table = joinTable(f);
        size_t n = 0;
        while (n < joins.size() &&
               !(joins[n].table == table && joins[n].localKey == f.localKey && joins[n].joinKey == f.joinKey))
            ++n;
        if (n == joins.size())
            joins.push_back({table, f.localKey, f.joinKey, f.joinDerived && uniqueKey(table, f.joinKey), {}});
        Join& j = joins[n];
        // The alias is the join's position, so fills that share a join share the alias.
        const QString alias = QStringLiteral("j%1").arg(n);
        auto use = [&j](const QString& c) {
            if (!j.columns.contains(c))
                j.columns << c;
        };
        // A direct join has matched when the joined rowid is not NULL. A grouped subquery carries
        // a constant m of 1, which is NULL when nothing matched.
        QString condition = (j.unique ? alias + QStringLiteral(".rowid") : col(alias, QStringLiteral("m"))) +
                            QStringLiteral(" IS NOT NULL");
        // Adds DefLang to the joined columns so the subquery exposes it for the test.
        if (f.onlyWhereDefLangNull) {
            use(DefLang);
            condition += QStringLiteral(" AND ") + col(alias, DefLang) + QStringLiteral(" IS NULL");
        }
        for (const auto& [target, source] : f.assignments) {
            use(source);
            applied.emplace_back(target, condition, col(alias, source));
        }
    }

    FillExpressions out;
    for (size_t n = 0; n < joins.size(); ++n) {
        const Join& j = joins[n];
        const QString alias = q(QStringLiteral("j%1").arg(n));
        if (j.unique) {
            // Indexed by a key that repeats nowhere: joined as it is.
            out.joins += QStringLiteral(" LEFT JOIN %1 AS %2 ON %3 = %2.%4")
                             .arg(q(j.table), alias, col(Row, j.localKey), q(j.joinKey));
            continue;
        }
        // Besides the key and m, the subquery selects only the columns the fills read. Under GROUP
        // BY, SQLite takes those bare columns from some row of the group.
        QStringList selected{q(j.joinKey), QStringLiteral("1 AS \"m\"")};
        for (const QString& c : j.columns)
            selected << q(c);
        // One row per key, so that a shared table with a repeated identifier cannot repeat rows.
        out.joins += QStringLiteral(" LEFT JOIN (SELECT %1 FROM %2 GROUP BY %3) AS %4 ON %5 = %4.%3")
                         .arg(selected.join(QStringLiteral(", ")), q(j.table), q(j.joinKey), alias,
                              col(Row, j.localKey));
    }
    // The records are walked backwards because CASE takes the first WHEN that holds. For a name
    // with a plain fill and a fallback, this gives CASE WHEN m IS NOT NULL AND DefLang IS NULL
    // THEN j0.Lang1 WHEN m IS NOT NULL THEN j0.DefLang ELSE r.name END.
    for (auto it = applied.rbegin(); it != applied.rend(); ++it) {
        const auto& [target, condition, value] = *it;
        QString& expr = out.valueOf[target];
        if (expr.isEmpty())
            expr = QStringLiteral("CASE");
        expr += QStringLiteral(" WHEN %1 THEN %2").arg(condition, value);
    }
    // When no condition holds, the row keeps its own value.
    for (auto& [target, expr] : out.valueOf)
        expr += QStringLiteral(" ELSE %1 END").arg(col(Row, target));
    return out;
}

} // namespace

namespace DerivedStatements {

// Without fills, the table is a plain copy of the source. With fills, columns keeps its order, and
// each filled column is replaced by its CASE under the same name.
QString Copy(const DerivedKind& kind, const QString& table, const QString& source, const QStringList& columns,
             const JoinTableName& joinTable, const UniqueKey& uniqueKey)
{
    if (kind.fills.empty())
        return QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2").arg(q(table), q(source));
    const FillExpressions fills = fillExpressions(kind, joinTable, uniqueKey);
    QStringList selected;
    for (const QString& c : columns) {
        auto filled = fills.valueOf.find(c);
        selected << (filled == fills.valueOf.end() ? col(Row, c)
                                                   : filled->second + QStringLiteral(" AS ") + q(c));
    }
    // A target the source lacks fails the statement, as filling it would.
    for (const auto& [target, expr] : fills.valueOf)
        if (!columns.contains(target))
            selected << col(Row, target);
    return QStringLiteral("CREATE TABLE %1 AS SELECT %2 FROM %3 AS %4%5")
        .arg(q(table), selected.join(QStringLiteral(", ")), q(source), q(Row), fills.joins);
}

// Returns an empty string for kinds without changed columns, and the caller must not run it. Each
// changed column takes the value from the type-1 row whose keys all equal the row's keys.
QString Change(const DerivedKind& kind, const QString& table)
{
    if (kind.changed.empty())
        return {};
    QStringList sets;
    for (const QString& c : kind.changed)
        sets << q(c) + QStringLiteral(" = ") + col(kind.changeTable, c);
    QStringList where;
    for (const QString& k : kind.keys)
        where << col(table, k) + QStringLiteral(" = ") + col(kind.changeTable, k);
    where << changeRows(kind.changeTable, 1, true);
    return QStringLiteral("UPDATE %1 SET %2 FROM %3 WHERE %4")
        .arg(q(table), sets.join(QStringLiteral(", ")), q(kind.changeTable),
             where.join(QStringLiteral(" AND ")));
}

// Columns absent from added get their defaults in the new row.
QString Add(const DerivedKind& kind, const QString& table)
{
    QStringList targets;
    QStringList sources;
    for (const QString& c : kind.added) {
        targets << q(c);
        sources << col(kind.changeTable, c);
    }
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE %5")
        .arg(q(table), targets.join(QStringLiteral(", ")), sources.join(QStringLiteral(", ")),
             q(kind.changeTable), changeRows(kind.changeTable, 2, true));
}

// Only the first key is compared. PerRow kinds use RemovalRows and RemoveRow instead.
QString RemoveByKey(const DerivedKind& kind, const QString& table)
{
    const QString& key = kind.keys.front();
    return QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %3 FROM %4 WHERE %5)")
        .arg(q(table), q(key), col(kind.changeTable, key), q(kind.changeTable),
             changeRows(kind.changeTable, 3, true));
}

// The change table is alone here, so its columns are left unqualified. The keys come back in
// kind.keys order, which RemoveRow's parameters follow.
QString RemovalRows(const DerivedKind& kind)
{
    QStringList keys;
    for (const QString& k : kind.keys)
        keys << q(k);
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3")
        .arg(keys.join(QStringLiteral(", ")), q(kind.changeTable), changeRows(kind.changeTable, 3, false));
}

// Keys (a, b) give DELETE FROM "T" WHERE "a" = ?1 AND "b" = ?2. A NULL bound key matches no row
// under =.
QString RemoveRow(const DerivedKind& kind, const QString& table)
{
    QStringList where;
    int n = 0;
    for (const QString& k : kind.keys)
        where << q(k) + QStringLiteral(" = ?") + QString::number(++n);
    return QStringLiteral("DELETE FROM %1 WHERE %2").arg(q(table), where.join(QStringLiteral(" AND ")));
}

// Returns an empty string without fills or without versions. A chainLength of 3 gives Version IN
// (?2, ?3, ?4), with the inverter still in ?1.
QString Refill(const DerivedKind& kind, const QString& table, int chainLength, const JoinTableName& joinTable,
               const UniqueKey& uniqueKey)
{
    if (kind.fills.empty() || chainLength < 1)
        return {};
    const FillExpressions fills = fillExpressions(kind, joinTable, uniqueKey);
    // The computed rows carry each target row's rowid, so the outer UPDATE writes back to exactly
    // those rows.
    QStringList values{QStringLiteral("%1.rowid AS \"rid\"").arg(q(Row))};
    QStringList sets;
    for (const auto& [target, expr] : fills.valueOf) {
        values << expr + QStringLiteral(" AS ") + q(target);
        sets << q(target) + QStringLiteral(" = \"f\".") + q(target);
    }
    QStringList versions;
    for (int i = 0; i < chainLength; ++i)
        versions << QStringLiteral("?%1").arg(i + 2);
    QStringList keys;
    QStringList matched;
    for (const QString& k : kind.keys) {
        keys << q(k);
        matched << col(QStringLiteral("c"), k) + QStringLiteral(" = ") + col(Row, k);
    }
    // The touched keys drive the join, so the table is not scanned once per change row.
    const QString touched =
        QStringLiteral("(SELECT DISTINCT %1 FROM %2 WHERE %4 IN (1, 2) AND %5 = ?1 AND %6 IN (%3)) AS \"c\"")
            .arg(keys.join(QStringLiteral(", ")), q(kind.changeTable), versions.join(QStringLiteral(", ")),
                 ChangeTypeColumn, InverterColumn, VersionColumn);
    return QStringLiteral(
               "UPDATE %1 SET %2 FROM (SELECT %3 FROM %4 JOIN %1 AS %5 ON %6%7) AS \"f\" WHERE %1.rowid = "
               "\"f\".\"rid\"")
        .arg(q(table), sets.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), touched, q(Row),
             matched.join(QStringLiteral(" AND ")), fills.joins);
}

// Returns a row as soon as one key value appears twice. GROUP BY puts NULLs together, so two NULL
// keys count as repeated.
QString RepeatedKeys(const QString& table, const QString& key)
{
    return QStringLiteral("SELECT 1 FROM %1 GROUP BY %2 HAVING COUNT(*) > 1 LIMIT 1").arg(q(table), q(key));
}

// Lists every (type, version) pair the inverter has in the change table, across all versions.
QString ChangeTypesPresent(const DerivedKind& kind)
{
    return QStringLiteral("SELECT DISTINCT %2, %3 FROM %1 WHERE %4 = ?1")
        .arg(q(kind.changeTable), ChangeTypeColumn, VersionColumn, InverterColumn);
}

// A plain, non-unique index over all key columns in key order.
QString KeyIndex(const DerivedKind& kind, const QString& table)
{
    return index(table, QStringLiteral("_Key"), kind.keys);
}

// Returns an empty string when the kind has no lookup columns.
QString LookupIndex(const DerivedKind& kind, const QString& table)
{
    return kind.lookupColumns.empty() ? QString()
                                      : index(table, QStringLiteral("_Lookup"), kind.lookupColumns);
}

} // namespace DerivedStatements
