#pragma once

#include "datamodel/SqliteDatabase.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// Writes a drive database file row by row: the schema's shared tables, its series section once
// per series, then rows through bound INSERT statements with explicit column lists, all in one
// transaction. Generators use it where the content is computed rather than read from SQL files.
class DatabaseWriter
{
public:
    using Value = QVariant;

    // Replaces any file at path. False with error() set when the file or the schema fails.
    bool create(const QString& path, const QString& schemaPath, const QStringList& seriesNames);
    bool insert(const QString& table, const QStringList& columns, const std::vector<Value>& values);
    // Commits and closes; false when the commit fails.
    bool finish();
    QString error() const { return error_; }

private:
    bool check(const SqlOutcome& outcome);

    SqliteDatabase db_;
    QString error_;
};
