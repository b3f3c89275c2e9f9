#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Writes a drive database file from the schema: the statements outside the schema's series
// section once, the series section once per series name, then rows through bound INSERT
// statements with explicit column lists, all in one transaction.
class DatabaseWriter
{
public:
    using Value = std::variant<std::monostate, std::int64_t, double, QString>;

    DatabaseWriter() = default;
    ~DatabaseWriter();
    DatabaseWriter(const DatabaseWriter&) = delete;
    DatabaseWriter& operator=(const DatabaseWriter&) = delete;

    // Replaces any file at path. False with error() set when the file or the schema fails.
    bool create(const QString& path, const QString& schemaPath, const QStringList& seriesNames);
    bool insert(const QString& table, const QStringList& columns, const std::vector<Value>& values);
    // Commits and closes; false when the commit fails.
    bool finish();
    QString error() const { return error_; }

private:
    bool exec(const QString& sql);
    bool fail(const QString& what);
    void close();

    sqlite3* db_ = nullptr;
    std::map<QString, sqlite3_stmt*> statements_;
    QString error_;
};
