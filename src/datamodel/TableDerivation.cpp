#include "datamodel/TableDerivation.h"

#include "datamodel/DerivedKinds.h"
#include "datamodel/DerivedStatements.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/SqliteDatabase.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDerivation, "corvanel.derivation", QtWarningMsg)

namespace {
const QString DatabaseUnavailable = QStringLiteral("Database unavailable!");
}

TableDerivation::TableDerivation(SqliteDatabase& db, const DerivedTableSet& names, Prompter& prompter)
    : db_(db), names_(names), prompter_(prompter)
{
}

bool TableDerivation::DerivedTablesExist()
{
    const QStringList tables = db_.userTables();
    for (const DerivedKind& kind : DerivedKinds())
        if (!SqliteDatabase::containsTable(tables, names_.DerivedTable(kind.kind)))
            return false;
    return true;
}

bool TableDerivation::DropDerivedTables()
{
    const QStringList tables = db_.userTables();
    for (const QString& kind : DerivedDropOrder()) {
        const QString table = names_.DerivedTable(kind);
        if (SqliteDatabase::containsTable(tables, table))
            run(QStringLiteral("DROP TABLE ") + SqliteDatabase::quoted(table));
    }
    return true;
}

bool TableDerivation::Derive()
{
    if (names_.Version_Chain_Count() == 0)
        return false;
    SqliteTransaction transaction(db_);
    if (!transaction.active()) {
        prompter_.information(DatabaseUnavailable);
        return false;
    }
    int step = 1;
    for (const DerivedKind& kind : DerivedKinds()) {
        if (kind.step != step) {
            StepProgress();
            step = kind.step;
        }
        if (!deriveKind(kind)) {
            qCWarning(lcDerivation) << "derivation of" << names_.Prefix() << "failed:" << error_;
            prompter_.information(DatabaseUnavailable);
            return false; // the transaction rolls back
        }
    }
    StepProgress();
    if (!transaction.commit()) {
        prompter_.information(DatabaseUnavailable);
        return false;
    }
    return true;
}

bool TableDerivation::deriveKind(const DerivedKind& kind)
{
    const QString table = names_.DerivedTable(kind.kind);
    const QString source = kind.copiedFromShared ? kind.kind : names_.BaseTable(kind.kind);
    if (!run(DerivedStatements::Copy(table, source)))
        return false;

    const QString change = DerivedStatements::Change(kind, table);
    const QString add = DerivedStatements::Add(kind, table);
    const QString removeByKey =
        kind.removal == DerivedKind::Removal::ByKey ? DerivedStatements::RemoveByKey(kind, table) : QString();
    for (int version : names_.Version_Chain()) {
        StepProgress();
        const QVariantList chainValues{names_.InverterID(), version};
        if (!change.isEmpty() && !run(change, chainValues))
            return false;
        if (!run(add, chainValues))
            return false;
        const bool removed = kind.removal == DerivedKind::Removal::ByKey ? run(removeByKey, chainValues)
                                                                           : removeRowByRow(kind, table, chainValues);
        if (!removed)
            return false;
        DDBProgress().pump();
    }

    for (const DerivedFill& fill : kind.fills) {
        const QString joinTable = fill.joinDerived ? names_.DerivedTable(fill.joinTable) : fill.joinTable;
        if (!run(DerivedStatements::Fill(fill, table, joinTable)))
            return false;
    }
    const QString index = DerivedStatements::LookupIndex(kind, table);
    return index.isEmpty() || run(index);
}

bool TableDerivation::removeRowByRow(const DerivedKind& kind, const QString& table, const QVariantList& chainValues)
{
    SqliteRows rows = db_.query(DerivedStatements::RemovalRows(kind), chainValues);
    if (!rows.ok()) {
        error_ = rows.error();
        return false;
    }
    const QString remove = DerivedStatements::RemoveRow(kind, table);
    while (rows.next()) {
        QVariantList keys;
        for (const QString& k : kind.keys)
            keys << rows.value(k);
        if (!run(remove, keys))
            return false;
        DDBProgress().pump();
    }
    return true;
}

bool TableDerivation::run(const QString& sql, const QVariantList& values)
{
    const SqlOutcome outcome = db_.execute(sql, values);
    if (!outcome)
        error_ = outcome.error + QStringLiteral(" in: ") + sql;
    return outcome.ok;
}
