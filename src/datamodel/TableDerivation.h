#pragma once

#include "datamodel/DerivedTableSet.h"

#include <QString>
#include <QStringList>

class DriveDatabase;
class Prompter;
class SqliteDatabase;

// Builds the nineteen derived tables of the series and version named by a DerivedTableSet whose
// version chain is built, inside the drive database file; progress shows on the database's.
//
// All or nothing: the tables are built in one transaction, and the first statement that fails
// rolls every one of them back and is reported once, so a half-built set is never mistaken for a
// complete one, not even after a crash.
class TableDerivation
{
public:
    TableDerivation(DriveDatabase& database, const DerivedTableSet& names, Prompter& prompter);

    // True when all nineteen derived tables exist (names compared ignoring letter case).
    bool DerivedTablesExist();
    // Drops every derived table that exists, in the drop order, each on its own.
    bool DropDerivedTables();
    // Runs steps 1 to 7 with progress on the database window: one step per table and version and one
    // per derivation step, 19 x Version_Chain_Count + 7 in all.
    bool Derive();

private:
    bool deriveKind(const struct DerivedKind& kind);
    bool removeRowByRow(const DerivedKind& kind, const QString& table, const QVariantList& chainValues);
    bool run(const QString& sql, const QVariantList& values = {});

    DriveDatabase& database_;
    SqliteDatabase& db_;
    const DerivedTableSet& names_;
    Prompter& prompter_;
    QString error_;
};
