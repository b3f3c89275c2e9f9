#include "DatabaseWriter.h"

#include <QFile>
#include <sqlite3.h>

namespace {

const char* const SeriesBegin = "-- @series-tables-begin";
const char* const SeriesEnd = "-- @series-tables-end";

QString quoted(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace

DatabaseWriter::~DatabaseWriter()
{
    close();
}

bool DatabaseWriter::create(const QString& path, const QString& schemaPath, const QStringList& seriesNames)
{
    close();
    QFile::remove(path);
    QFile schemaFile(schemaPath);
    if (!schemaFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read the schema ") + schemaPath);
    const QString schema = QString::fromUtf8(schemaFile.readAll());
    const qsizetype begin = schema.indexOf(QLatin1String(SeriesBegin));
    const qsizetype end = schema.indexOf(QLatin1String(SeriesEnd));
    if (begin < 0 || end < begin)
        return fail(QStringLiteral("the schema has no series section"));
    const QString shared = schema.left(begin) + schema.mid(end + qsizetype(qstrlen(SeriesEnd)));
    const QString series = schema.mid(begin, end - begin);

    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        return fail(QStringLiteral("cannot create ") + path);
    if (!exec(QStringLiteral("BEGIN")) || !exec(shared))
        return false;
    for (const QString& name : seriesNames) {
        QString tables = series;
        if (!exec(tables.replace(QStringLiteral("@S@"), name)))
            return false;
    }
    return true;
}

bool DatabaseWriter::insert(const QString& table, const QStringList& columns,
                            const std::vector<Value>& values)
{
    if (!db_)
        return fail(QStringLiteral("no database"));
    if (columns.size() != qsizetype(values.size()))
        return fail(
            QStringLiteral("%1: %2 values for %3 columns").arg(table).arg(values.size()).arg(columns.size()));
    QStringList names;
    QStringList marks;
    for (const QString& c : columns) {
        names << quoted(c);
        marks << QStringLiteral("?");
    }
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quoted(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    sqlite3_stmt*& stmt = statements_[sql];
    if (!stmt && sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return fail(sql);
    sqlite3_reset(stmt);
    for (int i = 0; i < int(values.size()); ++i) {
        const Value& v = values[size_t(i)];
        if (const auto* n = std::get_if<std::int64_t>(&v))
            sqlite3_bind_int64(stmt, i + 1, *n);
        else if (const auto* d = std::get_if<double>(&v))
            sqlite3_bind_double(stmt, i + 1, *d);
        else if (const auto* s = std::get_if<QString>(&v)) {
            const QByteArray text = s->toUtf8();
            sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else
            sqlite3_bind_null(stmt, i + 1);
    }
    if (sqlite3_step(stmt) != SQLITE_DONE)
        return fail(sql);
    return true;
}

bool DatabaseWriter::finish()
{
    const bool ok = db_ && exec(QStringLiteral("COMMIT"));
    close();
    return ok;
}

bool DatabaseWriter::exec(const QString& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error_ = QString::fromUtf8(message ? message : "unknown error");
    sqlite3_free(message);
    close();
    return false;
}

bool DatabaseWriter::fail(const QString& what)
{
    error_ = what + (db_ ? QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db_)) : QString());
    close();
    return false;
}

void DatabaseWriter::close()
{
    for (auto& entry : statements_)
        sqlite3_finalize(entry.second);
    statements_.clear();
    if (db_)
        sqlite3_close(db_);
    db_ = nullptr;
}
