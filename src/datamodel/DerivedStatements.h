#pragma once

#include "datamodel/DerivedKinds.h"

#include <QString>

// The SQL text of the derivation statements of one kind, generated from its row of DerivedKinds.
// Names are quoted; the series id and the version are bound (?1 and ?2), and so are the key values
// of a per-row removal (?1, ?2, ... in key order).
namespace DerivedStatements {

// Copies the source into a new table.
QString Copy(const QString& table, const QString& source);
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
// One fill; joinTable is the table the fill reads (a derived name table is named by the caller).
QString Fill(const DerivedFill& fill, const QString& table, const QString& joinTable);
// The index of the kind's lookup columns; empty for a kind without one.
QString LookupIndex(const DerivedKind& kind, const QString& table);

} // namespace DerivedStatements
