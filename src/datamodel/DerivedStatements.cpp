#include "datamodel/DerivedStatements.h"

#include "datamodel/SqliteDatabase.h"

#include <QStringList>

namespace {

QString q(const QString& identifier)
{
    return SqliteDatabase::quoted(identifier);
}

QString col(const QString& table, const QString& column)
{
    return q(table) + QLatin1Char('.') + q(column);
}

// The rows of one change type of this series and version in the change table.
QString changeRows(const QString& changeTable, int changeType, bool qualified)
{
    const QString prefix = qualified ? q(changeTable) + QLatin1Char('.') : QString();
    return QStringLiteral("%1\"ChangeType\" = %2 AND %1\"InverterID\" = ?1 AND %1\"Version\" = ?2")
        .arg(prefix)
        .arg(changeType);
}

} // namespace

namespace DerivedStatements {

QString Copy(const QString& table, const QString& source)
{
    return QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2").arg(q(table), q(source));
}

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
        .arg(q(table), sets.join(QStringLiteral(", ")), q(kind.changeTable), where.join(QStringLiteral(" AND ")));
}

QString Add(const DerivedKind& kind, const QString& table)
{
    QStringList targets;
    QStringList sources;
    for (const QString& c : kind.added) {
        targets << q(c);
        sources << col(kind.changeTable, c);
    }
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE %5")
        .arg(q(table), targets.join(QStringLiteral(", ")), sources.join(QStringLiteral(", ")), q(kind.changeTable),
             changeRows(kind.changeTable, 2, true));
}

QString RemoveByKey(const DerivedKind& kind, const QString& table)
{
    const QString& key = kind.keys.front();
    return QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %3 FROM %4 WHERE %5)")
        .arg(q(table), q(key), col(kind.changeTable, key), q(kind.changeTable), changeRows(kind.changeTable, 3, true));
}

QString RemovalRows(const DerivedKind& kind)
{
    QStringList keys;
    for (const QString& k : kind.keys)
        keys << q(k);
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3")
        .arg(keys.join(QStringLiteral(", ")), q(kind.changeTable), changeRows(kind.changeTable, 3, false));
}

QString RemoveRow(const DerivedKind& kind, const QString& table)
{
    QStringList where;
    int n = 0;
    for (const QString& k : kind.keys)
        where << q(k) + QStringLiteral(" = ?") + QString::number(++n);
    return QStringLiteral("DELETE FROM %1 WHERE %2").arg(q(table), where.join(QStringLiteral(" AND ")));
}

QString Fill(const DerivedFill& fill, const QString& table, const QString& joinTable)
{
    QStringList sets;
    for (const auto& [target, source] : fill.assignments)
        sets << q(target) + QStringLiteral(" = ") + col(joinTable, source);
    QString where = col(table, fill.localKey) + QStringLiteral(" = ") + col(joinTable, fill.joinKey);
    if (fill.onlyWhereDefLangNull)
        where += QStringLiteral(" AND ") + col(joinTable, QStringLiteral("DefLang")) + QStringLiteral(" IS NULL");
    return QStringLiteral("UPDATE %1 SET %2 FROM %3 WHERE %4")
        .arg(q(table), sets.join(QStringLiteral(", ")), q(joinTable), where);
}

QString LookupIndex(const DerivedKind& kind, const QString& table)
{
    if (kind.lookupColumns.empty())
        return {};
    QStringList columns;
    for (const QString& c : kind.lookupColumns)
        columns << q(c);
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(q(table + QStringLiteral("_Lookup")), q(table), columns.join(QStringLiteral(", ")));
}

} // namespace DerivedStatements
