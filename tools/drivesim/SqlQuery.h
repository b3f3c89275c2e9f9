#pragma once

#include <initializer_list>
#include <sqlite3.h>
#include <string>

// A small RAII statement with bound text values. Columns are read by position, or by name for a
// "SELECT *" over a table whose older files may lack a column: a missing one reads as empty.
class SqlQuery
{
public:
    SqlQuery(sqlite3* db, const std::string& sql)
    {
        ok_ = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) == SQLITE_OK;
    }
    ~SqlQuery() { sqlite3_finalize(stmt_); }
    SqlQuery(const SqlQuery&) = delete;
    SqlQuery& operator=(const SqlQuery&) = delete;

    bool ok() const { return ok_; }
    void bind(int i, const std::string& text)
    {
        sqlite3_bind_text(stmt_, i, text.c_str(), -1, SQLITE_TRANSIENT);
    }
    bool next() { return ok_ && sqlite3_step(stmt_) == SQLITE_ROW; }

    long integer(int column) const { return static_cast<long>(sqlite3_column_int64(stmt_, column)); }
    double real(int column) const { return sqlite3_column_double(stmt_, column); }
    std::string text(int column) const
    {
        const auto* t = column >= 0 ? sqlite3_column_text(stmt_, column) : nullptr;
        return t ? reinterpret_cast<const char*>(t) : "";
    }

    // The position of a result column, -1 when the statement has none of that name.
    int column(const char* name) const
    {
        for (int i = 0; ok_ && i < sqlite3_column_count(stmt_); ++i)
            if (sqlite3_stricmp(sqlite3_column_name(stmt_, i), name) == 0)
                return i;
        return -1;
    }
    long integer(const char* name) const
    {
        const int i = column(name);
        return i < 0 ? 0 : integer(i);
    }
    std::string text(const char* name) const { return text(column(name)); }

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = false;
};

inline std::string SqlQuoted(const std::string& identifier)
{
    std::string q = "\"";
    for (char c : identifier)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// The identifiers quoted and separated by commas.
inline std::string SqlQuotedList(std::initializer_list<const char*> identifiers)
{
    std::string out;
    for (const char* identifier : identifiers)
        out += (out.empty() ? "" : ", ") + SqlQuoted(identifier);
    return out;
}

inline bool SqlTableExists(sqlite3* db, const std::string& name)
{
    SqlQuery q(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE");
    q.bind(1, name);
    return q.next();
}
