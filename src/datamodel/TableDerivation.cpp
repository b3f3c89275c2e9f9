/*
 * Builds each derived table of a series by copying its base or shared table and then replaying the
 * change rows of every version in the chain: type 1 changes, type 2 adds, type 3 removals. It then
 * refills joined columns and adds a lookup index. Derive runs every kind inside one
 * SqliteTransaction. run() records the first failing statement in error_, and the failing kind
 * returns false, so the transaction object rolls everything back as it goes out of scope. Progress
 * comes from DriveDatabase: one step at each derivation-step boundary and one per version of each
 * kind.
 */
#include "datamodel/TableDerivation.h"

#include "datamodel/DatabaseSchema.h"
#include "datamodel/DerivedKinds.h"
#include "datamodel/DerivedStatements.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/SqliteDatabase.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <QLoggingCategory>
#include <set>

Q_LOGGING_CATEGORY(lcDerivation, "corvanel.derivation", QtWarningMsg)

namespace {
const QString DatabaseUnavailable = QStringLiteral("Database unavailable!");
}

TableDerivation::TableDerivation(DriveDatabase& database, const DerivedTableSet& names, Prompter& prompter)
    : database_(database), db_(database.MAINDB()), names_(names), prompter_(prompter)
{}

bool TableDerivation::DerivedTablesExist()
{
    // The table list is read once; any kind whose derived table is missing makes the answer false.
    const QStringList tables = db_.userTables();
    for (const DerivedKind& kind : DerivedKinds())
        if (!SqliteDatabase::containsTable(tables, names_.DerivedTable(kind.kind)))
            return false;
    return true;
}

bool TableDerivation::DropDerivedTables()
{
    const QStringList tables = db_.userTables();
    // A failed DROP is recorded in error_ but does not stop the loop, and the result is true in
    // every case.
    for (const QString& kind : DerivedDropOrder()) {
        const QString table = names_.DerivedTable(kind);
        if (SqliteDatabase::containsTable(tables, table))
            run(QStringLiteral("DROP TABLE ") + SqliteDatabase::quoted(table));
    }
    return true;
}

bool TableDerivation::Derive()
{
    // With no versions there is nothing to replay, so this fails before any transaction is opened.
    if (names_.Version_Chain_Count() == 0)
        return false;
    SqliteTransaction transaction(db_);
    if (!transaction.active()) {
        prompter_.information(DatabaseUnavailable);
        return false;
    }
    // StepProgress fires whenever kind.step changes and once after the loop: kinds with steps 1,
    // 1, 2, 3 give calls at 2 and at 3, then the final one, three in all.
    int step = 1;
    for (const DerivedKind& kind : DerivedKinds()) {
        if (kind.step != step) {
            database_.StepProgress();
            step = kind.step;
        }
        if (!deriveKind(kind)) {
            qCWarning(lcDerivation) << "derivation of" << names_.Prefix() << "failed:" << error_;
            prompter_.information(DatabaseUnavailable);
            return false; // the transaction rolls back
        }
    }
    database_.StepProgress();
    // A failed commit leaves nothing built, the same as a failed kind.
    if (!transaction.commit()) {
        prompter_.information(DatabaseUnavailable);
        return false;
    }
    return true;
}

bool TableDerivation::deriveKind(const DerivedKind& kind)
{
    const QString table = names_.DerivedTable(kind.kind);
    // A kind copied from the shared data reads the table named by the kind itself; otherwise it
    // reads this series' base table.
    const QString source = kind.copiedFromShared ? kind.kind : names_.BaseTable(kind.kind);
    // A fill joins either another derived table of this set (name mapped through names_) or a
    // table named as it is.
    const auto joinTable = [this](const DerivedFill& f) {
        return f.joinDerived ? names_.DerivedTable(f.joinTable) : f.joinTable;
    };
    // A key counts as unique only when the check query succeeded and found no repeats; a failing
    // query counts as not unique.
    const auto uniqueKey = [this](const QString& joined, const QString& key) {
        SqliteRows repeated = db_.query(DerivedStatements::RepeatedKeys(joined, key));
        return repeated.ok() && repeated.count() == 0;
    };

    QStringList columns;
    // The table name is bound, not pasted. An unknown table gives no rows, so an empty column list
    // is how a missing source is detected.
    SqliteRows sourceColumns =
        db_.query(QStringLiteral("SELECT \"name\" FROM pragma_table_info(?1)"), QVariantList{source});
    while (sourceColumns.next())
        columns << sourceColumns.text(QStringLiteral("name"));
    if (columns.isEmpty()) {
        error_ = QStringLiteral("no such table: ") + source;
        return false;
    }
    // The copy must exist before its key index; a failure of either has already set error_ through
    // run().
    if (!run(DerivedStatements::Copy(kind, table, source, columns, joinTable, uniqueKey)) ||
        !run(DerivedStatements::KeyIndex(kind, table)))
        return false;

    // Most versions change few kinds: statements for change types without rows are left out.
    std::set<std::pair<int, int>> present; // (change type, version)
    // Collects the (change type, version) pairs that actually have rows for this inverter, so the
    // loop below issues only statements with work to do.
    SqliteRows types =
        db_.query(DerivedStatements::ChangeTypesPresent(kind), QVariantList{names_.InverterID()});
    if (!types.ok()) {
        error_ = types.error();
        return false;
    }
    while (types.next())
        present.emplace(types.integer(QLatin1String(Schema::Change::ChangeType)),
                        types.integer(QLatin1String(Schema::Change::Version)));

    const QString change = DerivedStatements::Change(kind, table);
    bool touched = false;
    // Starts with the inverter id and gains each version in chain order for Refill: inverter 7
    // with versions 3 and 5 binds {7, 3, 5}.
    QVariantList chain{names_.InverterID()};
    for (int version : names_.Version_Chain()) {
        database_.StepProgress();
        chain << version;
        const QVariantList chainValues{names_.InverterID(), version};
        // An empty change text means the kind has no change statement, so type 1 rows are then
        // ignored.
        const bool changes = present.count({1, version}) > 0 && !change.isEmpty();
        const bool adds = present.count({2, version}) > 0;
        // Removals alone leave touched false, so a version chain with only removals never triggers
        // Refill.
        touched = touched || changes || adds;
        if (changes && !run(change, chainValues))
            return false;
        if (adds && !run(DerivedStatements::Add(kind, table), chainValues))
            return false;
        // Type 3 rows are removed either by one keyed statement or one statement per row, as the
        // kind declares.
        if (present.count({3, version})) {
            const bool removed = kind.removal == DerivedKind::Removal::ByKey
                                     ? run(DerivedStatements::RemoveByKey(kind, table), chainValues)
                                     : removeRowByRow(kind, table, chainValues);
            if (!removed)
                return false;
        }
        // Lets the window repaint and take input between versions.
        database_.DDBProgress().pump();
    }

    // Refill runs only when rows were changed or added and the kind has columns to fill.
    if (touched && !kind.fills.empty() &&
        !run(DerivedStatements::Refill(kind, table, names_.Version_Chain_Count(), joinTable, uniqueKey),
             chain))
        return false;
    const QString index = DerivedStatements::LookupIndex(kind, table);
    // An empty index text means the kind needs no lookup index, which counts as success.
    return index.isEmpty() || run(index);
}

bool TableDerivation::removeRowByRow(const DerivedKind& kind, const QString& table,
                                     const QVariantList& chainValues)
{
    // Each row selected here holds the key columns of one row to delete; they are bound in
    // kind.keys order.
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
        database_.DDBProgress().pump();
    }
    return true;
}

bool TableDerivation::run(const QString& sql, const QVariantList& values)
{
    // error_ is overwritten on every failure and keeps the statement text, so Derive logs the last
    // failing statement.
    const SqlOutcome outcome = db_.execute(sql, values);
    if (!outcome)
        error_ = outcome.error + QStringLiteral(" in: ") + sql;
    return outcome.ok;
}
