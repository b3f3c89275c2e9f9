#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <vector>

struct sqlite3;

// Success of a statement, and the engine's error text when it failed.
struct SqlOutcome
{
    bool ok = false;
    QString error;
    explicit operator bool() const { return ok; }
};

// The rows of a query, read whole, so their count is known before iterating (the loaders size
// their progress from it). Start with next(); columns are found by name ignoring letter case;
// NULL and a missing column read as 0, 0.0 or "".
class SqliteRows
{
public:
    bool ok() const { return ok_; }
    const QString& error() const { return error_; }

    int count() const { return static_cast<int>(rows_.size()); }
    // Moves to the next row (the first one on the first call); false past the last.
    bool next();
    // Goes back to before the first row.
    void rewind() { current_ = -1; }

    bool hasColumn(const QString& name) const { return columnIndex(name) >= 0; }
    const QStringList& columns() const { return columns_; }
    bool isNull(const QString& name) const;
    int integer(const QString& name) const;
    double real(const QString& name) const;
    QString text(const QString& name) const;
    QVariant value(const QString& name) const;

private:
    friend class SqliteDatabase;
    int columnIndex(const QString& name) const;

    bool ok_ = false;
    QString error_;
    QStringList columns_;
    std::vector<QVariantList> rows_;
    int current_ = -1;
};

// One SQLite database file, closed when the object goes. Values are always bound (a QVariant of
// null, integer, floating point, text or bytes per "?"); identifiers pasted into statements go
// through quoted().
class SqliteDatabase
{
public:
    enum class Mode
    {
        ReadOnly,
        ReadWrite,
        Create
    };

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    SqliteDatabase(SqliteDatabase&& other) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;

    // Closes what was open first. ReadOnly and ReadWrite never create a file; a file that is not
    // an SQLite database fails here, not at the first query.
    SqlOutcome open(const QString& path, Mode mode);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const QString& path() const { return path_; }
    bool isReadOnly() const;

    // Runs one statement that returns no rows. An empty or blank text fails with an empty error.
    SqlOutcome execute(const QString& sql, const QVariantList& values = {});
    // Runs several statements separated by ";" without values (building databases from SQL text).
    SqlOutcome executeScript(const QString& sql);
    SqliteRows query(const QString& sql, const QVariantList& values = {});

    // The names of the user tables (engine tables left out), in creation order.
    QStringList userTables();
    // Whether a name is in a table list, ignoring letter case.
    static bool containsTable(const QStringList& tables, const QString& name);
    bool hasTable(const QString& name) { return containsTable(userTables(), name); }

    SqlOutcome begin();
    SqlOutcome commit();
    SqlOutcome rollback();

    // The identifier in double quotes, inner quotes doubled: "Order", "AX_Parameter".
    static QString quoted(const QString& identifier);
    static QString quoted(const char* identifier) { return quoted(QString::fromLatin1(identifier)); }

private:
    SqlOutcome notOpen() const;
    sqlite3* db_ = nullptr;
    QString path_;
};

// A transaction that rolls back unless committed.
class SqliteTransaction
{
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    bool active() const { return active_; }
    SqlOutcome commit();

private:
    SqliteDatabase& db_;
    bool active_ = false;
};
