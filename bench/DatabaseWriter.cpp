/*
 * Builds a drive database file from a schema text and computed rows. create reads the schema,
 * recreates the file, opens a transaction and runs the shared table script and then one series
 * script per name. insert adds rows while that transaction stays open, and finish commits and
 * closes. Every database step passes through check, which keeps the latest failure text in error_
 * for error() to return.
 */
#include "DatabaseWriter.h"

#include "datamodel/DatabaseBuilder.h"

#include <QFile>

bool DatabaseWriter::create(const QString& path, const QString& schemaPath, const QStringList& seriesNames)
{
    QFile schemaFile(schemaPath);
    if (!schemaFile.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("cannot read the schema ") + schemaPath;
        return false;
    }
    const QString schema = QString::fromUtf8(schemaFile.readAll());
    // The remove result is ignored, so a path with no file yet is not an error; removing first
    // means Create starts from an empty file.
    QFile::remove(path);
    // The transaction begun here stays open across every later insert until finish commits it.
    if (!check(db_.open(path, SqliteDatabase::Mode::Create)) || !check(db_.begin()) ||
        !check(db_.executeScript(SharedTablesSql(schema))))
        return false;
    for (const QString& name : seriesNames)
        if (!check(db_.executeScript(SeriesTablesSql(schema, name))))
            return false;
    return true;
}

bool DatabaseWriter::insert(const QString& table, const QStringList& columns,
                            const std::vector<Value>& values)
{
    // A count mismatch is caught before any SQL is built. For example, 3 values for 4 columns
    // fails with "T: 3 values for 4 columns".
    if (columns.size() != qsizetype(values.size())) {
        error_ =
            QStringLiteral("%1: %2 values for %3 columns").arg(table).arg(values.size()).arg(columns.size());
        return false;
    }
    QStringList names;
    QStringList marks;
    for (const QString& c : columns) {
        names << SqliteDatabase::quoted(c);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(SqliteDatabase::quoted(table), names.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")));
    // The values bind to the ? marks by position, so their order must follow columns.
    return check(db_.execute(sql, QVariantList(values.begin(), values.end())));
}

bool DatabaseWriter::finish()
{
    const bool ok = check(db_.commit());
    db_.close();
    return ok;
}

bool DatabaseWriter::check(const SqlOutcome& outcome)
{
    if (!outcome)
        error_ = outcome.error;
    return outcome.ok;
}
