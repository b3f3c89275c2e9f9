#pragma once

#include "datamodel/DerivedKinds.h"

#include <QString>
#include <QStringList>
#include <functional>

// The SQL text of the derivation statements of one kind, generated from its row of DerivedKinds.
// Names are quoted; the series id and the version are bound (?1 and ?2), and so are the key values
// of a per-row removal (?1, ?2, ... in key order).
//
// The fills (names, units and help paths looked up by the row's identifiers) read only tables that
// are final when the kind is built, and only the version changes alter a row's identifiers. So the
// copy fills every row as it copies, and after the changes only the rows that a change or add row
// touched are filled again: the effect of filling the finished table, without rewriting it.
namespace DerivedStatements {

// The table a fill reads (the caller resolves a derived name table to its name).
using JoinTableName = std::function<QString(const DerivedFill&)>;
// Whether a derived table read by a fill holds each key at most once: it is then joined directly
// (through its index), else by its first row per key.
using UniqueKey = std::function<bool(const QString& table, const QString& key)>;

// Copies the source (whose columns are given, in order) into a new table, filled.
QString Copy(const DerivedKind& kind, const QString& table, const QString& source, const QStringList& columns,
             const JoinTableName& joinTable, const UniqueKey& uniqueKey);
// The change rows of type 1; empty for a kind without changed columns.
QString Change(const DerivedKind& kind, const QString& table);
// The add rows of type 2.
QString Add(const DerivedKind& kind, const QString& table);
// The removal rows of type 3 of a kind removed by its one key.
QString RemoveByKey(const DerivedKind& kind, const QString& table);
// The key values of the removal rows of a kind removed row by row.
QString RemovalRows(const DerivedKind& kind);
// Removes the rows that match one removal row's key values.
QString RemoveRow(const DerivedKind& kind, const QString& table);
// Fills again the rows that a change or add row of the chain's versions (bound ?2 onwards, one per
// version) touched; empty for a kind without fills.
QString Refill(const DerivedKind& kind, const QString& table, int chainLength, const JoinTableName& joinTable,
               const UniqueKey& uniqueKey);
// Whether a table holds a key more than once (one row when it does).
QString RepeatedKeys(const QString& table, const QString& key);
// Which change types and versions the change table holds for the series (?1).
QString ChangeTypesPresent(const DerivedKind& kind);
// The index of the kind's key columns, by which the changes, the removals and the fills that read
// the table find its rows.
QString KeyIndex(const DerivedKind& kind, const QString& table);
// The index of the kind's lookup columns; empty for a kind without one.
QString LookupIndex(const DerivedKind& kind, const QString& table);

} // namespace DerivedStatements
