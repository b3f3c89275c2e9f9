/*
 * Wraps the SQLite C API. SqliteDatabase owns one connection and runs statements with positional
 * values. A query reads every result row into an SqliteRows, which is then walked with next() and
 * read by column name with type conversion. Failures come back as an outcome or as an error stored
 * in the rows, never as exceptions. SqliteTransaction begins a transaction on construction and
 * rolls it back on destruction unless commit succeeded.
 */
#include "datamodel/SqliteDatabase.h"

#include <sqlite3.h>
#include <utility>

namespace {

QString engineError(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("database not open");
}

SqlOutcome failure(QString error)
{
    return {false, std::move(error)};
}

// Binds the values in order to the statement's "?" parameters.
bool bindValues(sqlite3_stmt* stmt, const QVariantList& values)
{
    // Values bind to parameters 1, 2, … in list order. Placeholders left without a value stay
    // NULL, and a value beyond the statement's parameter count makes binding fail.
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        const int at = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(stmt, at);
        } else {
            // Every integer type, including bool, binds as a 64-bit integer. Any type not listed
            // is bound as its string form in UTF-8.
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::ULong:
                rc = sqlite3_bind_int64(stmt, at, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, at, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b is
                // destroyed at the break.
                rc = sqlite3_bind_blob64(stmt, at, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                                         SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text64(stmt, at, t.constData(), static_cast<sqlite3_uint64>(t.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

QVariant columnValue(sqlite3_stmt* stmt, int column)
{
    // A NULL column gives an invalid QVariant, which the readers below treat as null.
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT:
        // The byte count is passed so text containing NUL characters is kept whole.
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                          sqlite3_column_bytes(stmt, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                                   sqlite3_column_bytes(stmt, column)));
    default:
        return QVariant();
    }
}

// Owns a prepared statement.
class Statement
{
public:
    Statement(sqlite3* db, const QString& sql)
    {
        const QByteArray text = sql.toUtf8();
        rc_ = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &stmt_, nullptr);
    }
    // Also used when prepare failed; finalizing a null statement does nothing.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepared() const { return rc_ == SQLITE_OK && stmt_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

} // namespace

// ---- SqliteRows

bool SqliteRows::next()
{
    // Once past the end, current_ stays at count(), so further calls keep returning false and
    // value() yields null.
    if (current_ + 1 >= count()) {
        current_ = count();
        return false;
    }
    ++current_;
    return true;
}

int SqliteRows::columnIndex(const QString& name) const
{
    // No lower-casing per call: the loaders look up every column of every row.
    for (qsizetype i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QVariant SqliteRows::value(const QString& name) const
{
    const int c = columnIndex(name);
    // An unknown column or a position outside the rows gives a null value, which integer, real and
    // text turn into 0, 0.0 or empty text.
    if (c < 0 || current_ < 0 || current_ >= count())
        return QVariant();
    return rows_[static_cast<size_t>(current_)][c];
}

bool SqliteRows::isNull(const QString& name) const
{
    return value(name).isNull();
}

int SqliteRows::integer(const QString& name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return 0;
    // Text is trimmed and parsed; text that is not an integer, such as "12.7" or "abc", gives 0.
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toInt();
    return static_cast<int>(v.toLongLong());
}

double SqliteRows::real(const QString& name) const
{
    const QVariant v = value(name);
    return v.isNull() ? 0.0 : v.toDouble();
}

QString SqliteRows::text(const QString& name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return QString();
    // Fifteen significant digits keep 0.1 as "0.1" instead of showing binary rounding noise.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// ---- SqliteDatabase

SqliteDatabase::~SqliteDatabase()
{
    close();
}

// The source is left without a connection, so its destructor closes nothing.
SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), path_(std::move(other.path_))
{}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept
{
    // Without this check, a self-move would close the connection it is about to keep.
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

SqlOutcome SqliteDatabase::open(const QString& path, Mode mode)
{
    // Closing first means a failed open leaves no connection behind.
    close();
    int flags = SQLITE_OPEN_READONLY;
    if (mode == Mode::ReadWrite)
        flags = SQLITE_OPEN_READWRITE;
    else if (mode == Mode::Create)
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    // SQLite may return a handle even on failure, and that handle must still be closed.
    if (rc != SQLITE_OK) {
        SqlOutcome out = failure(engineError(db));
        sqlite3_close_v2(db);
        return out;
    }
    db_ = db;
    path_ = path;
    sqlite3_extended_result_codes(db_, 1);
    // Opening is lazy in SQLite; reading the schema here makes a file of garbage fail now.
    Statement probe(db_, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!probe.prepared() || sqlite3_step(probe.get()) != SQLITE_ROW) {
        SqlOutcome out = failure(engineError(db_));
        // close_v2 defers the real close until probe is finalized at the end of this scope.
        close();
        return out;
    }
    return {true, {}};
}

void SqliteDatabase::close()
{
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    path_.clear();
}

bool SqliteDatabase::isReadOnly() const
{
    return db_ && sqlite3_db_readonly(db_, "main") == 1;
}

SqlOutcome SqliteDatabase::notOpen() const
{
    return failure(QStringLiteral("database not open"));
}

SqlOutcome SqliteDatabase::execute(const QString& sql, const QVariantList& values)
{
    if (!db_)
        return notOpen();
    // Blank SQL fails with empty error text.
    if (sql.trimmed().isEmpty())
        return failure(QString());
    Statement stmt(db_, sql);
    if (!stmt.prepared())
        return failure(engineError(db_));
    if (!bindValues(stmt.get(), values))
        return failure(engineError(db_));
    int rc;
    // Any rows produced are stepped through and discarded; only the final status matters.
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        return failure(engineError(db_));
    return {true, {}};
}

SqlOutcome SqliteDatabase::executeScript(const QString& sql)
{
    if (!db_)
        return notOpen();
    char* message = nullptr;
    // Runs every statement in the text in turn. The message is allocated by SQLite and freed
    // below.
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        SqlOutcome out = failure(message ? QString::fromUtf8(message) : engineError(db_));
        sqlite3_free(message);
        return out;
    }
    return {true, {}};
}

SqliteRows SqliteDatabase::query(const QString& sql, const QVariantList& values)
{
    SqliteRows rows;
    if (!db_) {
        rows.error_ = notOpen().error;
        return rows;
    }
    Statement stmt(db_, sql);
    if (!stmt.prepared() || !bindValues(stmt.get(), values)) {
        rows.error_ = engineError(db_);
        return rows;
    }
    // Column names are kept as SQLite reports them, so aliases in the SQL become the lookup names.
    const int columns = sqlite3_column_count(stmt.get());
    for (int c = 0; c < columns; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt.get(), c));
        rows.columns_ << name;
    }
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << columnValue(stmt.get(), c);
        rows.rows_.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        rows.error_ = engineError(db_);
        // Rows read before a mid-query error are dropped, so a failed result is always empty.
        rows.rows_.clear();
        return rows;
    }
    rows.ok_ = true;
    return rows;
}

QStringList SqliteDatabase::userTables()
{
    QStringList names;
    // In LIKE, "_" is a wildcard; ESCAPE makes it literal, so only names starting with "sqlite_"
    // are excluded.
    SqliteRows rows = query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                           "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    while (rows.next())
        names << rows.text(QStringLiteral("name"));
    return names;
}

bool SqliteDatabase::containsTable(const QStringList& tables, const QString& name)
{
    return tables.contains(name, Qt::CaseInsensitive);
}

SqlOutcome SqliteDatabase::begin()
{
    return execute(QStringLiteral("BEGIN"));
}

SqlOutcome SqliteDatabase::commit()
{
    return execute(QStringLiteral("COMMIT"));
}

SqlOutcome SqliteDatabase::rollback()
{
    return execute(QStringLiteral("ROLLBACK"));
}

QString SqliteDatabase::quoted(const QString& identifier)
{
    QString q = identifier;
    // Doubling embedded quotes keeps the name a single identifier; for example, a"b becomes
    // "a""b".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// ---- SqliteTransaction

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : db_(db)
{
    // Marked active only when BEGIN succeeded, so a failed begin never triggers a rollback in the
    // destructor.
    active_ = db_.begin().ok;
}

SqliteTransaction::~SqliteTransaction()
{
    if (active_)
        db_.rollback();
}

SqlOutcome SqliteTransaction::commit()
{
    if (!active_)
        return {false, QStringLiteral("no transaction")};
    SqlOutcome out = db_.commit();
    // A failed commit leaves the transaction active, so the destructor still rolls it back.
    if (out)
        active_ = false;
    return out;
}
