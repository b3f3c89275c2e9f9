/*
 * Tests SqliteDatabase, which opens a database file in a chosen mode, runs statements and scripts
 * with bound parameters, and hands query results back as SqliteRows read by column name. Calls
 * report through SqlOutcome, whose ok flag and error text carry failures, and a closed or failed
 * database answers with a failure. The tests also cover table listing, identifier quoting,
 * rollback by SqliteTransaction at scope exit, and case-insensitive ordering of parameter numbers.
 * Each test builds its file in a fresh TempFolder through CreateDatabase.
 */
#include "datamodel/SqliteDatabase.h"

#include "support/TempFolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions returning
// void; a failed step shows up in the caller's later checks.
SqliteDatabase CreateDatabase(const TempFolder& folder, const QString& sql)
{
    SqliteDatabase db;
    EXPECT_TRUE(db.open(folder.file(QStringLiteral("t.PLOXDATA")), SqliteDatabase::Mode::Create).ok);
    EXPECT_TRUE(db.executeScript(sql).ok);
    return db;
}

} // namespace

TEST(SqliteDatabase, OpenNeverCreatesAndRejectsGarbage)
{
    TempFolder folder;
    SqliteDatabase db;
    const QString missing = folder.file(QStringLiteral("missing.PLOXDATA"));
    // Neither ReadOnly nor ReadWrite may make a new file, which the check after the loop confirms.
    for (auto mode : {SqliteDatabase::Mode::ReadOnly, SqliteDatabase::Mode::ReadWrite}) {
        EXPECT_FALSE(db.open(missing, mode).ok);
        EXPECT_FALSE(db.isOpen());
    }
    EXPECT_FALSE(QFile::exists(missing));

    // 4096 bytes of one repeated letter are not a database, so opening must fail with error text
    // and leave the object closed.
    const QString garbage = folder.write(QStringLiteral("garbage.PLOXDATA"), QByteArray(4096, 'x'));
    const SqlOutcome opened = db.open(garbage, SqliteDatabase::Mode::ReadOnly);
    EXPECT_FALSE(opened.ok);
    EXPECT_FALSE(opened.error.isEmpty());
    EXPECT_FALSE(db.isOpen());
}

TEST(SqliteDatabase, ReadOnlyRefusesWrites)
{
    TempFolder folder;
    {
        // The creating database goes out of scope at the end of this block, so the file can be
        // reopened read-only.
        SqliteDatabase db = CreateDatabase(folder, QStringLiteral("CREATE TABLE t (a INTEGER);"));
    }
    SqliteDatabase db;
    ASSERT_TRUE(db.open(folder.file(QStringLiteral("t.PLOXDATA")), SqliteDatabase::Mode::ReadOnly).ok);
    EXPECT_TRUE(db.isReadOnly());
    const SqlOutcome write = db.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    EXPECT_FALSE(write.ok);
    EXPECT_FALSE(write.error.isEmpty());
}

TEST(SqliteDatabase, ValuesAreBoundNeverPasted)
{
    TempFolder folder;
    SqliteDatabase db =
        CreateDatabase(folder, QStringLiteral("CREATE TABLE t (a INTEGER, b TEXT, c REAL, d BLOB);"));
    // Pasted into the SQL, this text would end the statement and drop the table; bound as a
    // parameter, it is stored as ordinary text.
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --");
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?)"),
                           {42, hostile, 0.25, QByteArray("\x00\x01", 2)})
                    .ok);
    // Null QVariants bind as SQL NULL, giving a second row whose columns read back as 0, 0.0 and
    // an empty string.
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?)"),
                           {QVariant(), QVariant(), QVariant(), QVariant()})
                    .ok);
    SqliteRows rows =
        db.query(QStringLiteral("SELECT * FROM t WHERE b = ? OR b IS NULL ORDER BY rowid"), {hostile});
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows.count(), 2);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.integer(QStringLiteral("A")), 42);
    EXPECT_EQ(rows.text(QStringLiteral("b")), hostile);
    EXPECT_DOUBLE_EQ(rows.real(QStringLiteral("C")), 0.25);
    // The blob holds a zero byte and must come back with both bytes.
    EXPECT_EQ(rows.value(QStringLiteral("d")).toByteArray(), QByteArray("\x00\x01", 2));
    EXPECT_FALSE(rows.isNull(QStringLiteral("a")));
    ASSERT_TRUE(rows.next());
    EXPECT_TRUE(rows.isNull(QStringLiteral("a")));
    EXPECT_EQ(rows.integer(QStringLiteral("a")), 0);
    EXPECT_EQ(rows.real(QStringLiteral("c")), 0.0);
    EXPECT_EQ(rows.text(QStringLiteral("b")), QString());
    EXPECT_FALSE(rows.next());
}

TEST(SqliteDatabase, ColumnsByNameIgnoringCase)
{
    TempFolder folder;
    SqliteDatabase db =
        CreateDatabase(folder, QStringLiteral("CREATE TABLE t (OffLineEdit INTEGER, Val TEXT);"
                                              "INSERT INTO t VALUES (1, ' 26');"));
    SqliteRows rows = db.query(QStringLiteral("SELECT * FROM t"));
    ASSERT_TRUE(rows.next());
    EXPECT_TRUE(rows.hasColumn(QStringLiteral("OfflineEdit")));
    EXPECT_EQ(rows.integer(QStringLiteral("OFFLINEEDIT")), 1);
    EXPECT_EQ(rows.integer(QStringLiteral("Val")), 26); // numbers stored as text read as numbers
    EXPECT_FALSE(rows.hasColumn(QStringLiteral("Missing")));
    // A missing column reads as 0 or an empty string instead of failing, so hasColumn is how to
    // tell it apart from a real zero.
    EXPECT_EQ(rows.integer(QStringLiteral("Missing")), 0);
    EXPECT_EQ(rows.text(QStringLiteral("Missing")), QString());
}

TEST(SqliteDatabase, StatementFailuresCarryTheEngineText)
{
    TempFolder folder;
    SqliteDatabase db = CreateDatabase(folder, QStringLiteral("CREATE TABLE t (a INTEGER);"));
    const SqlOutcome bad = db.execute(QStringLiteral("INSERT INTO nowhere VALUES (1)"));
    EXPECT_FALSE(bad.ok);
    // The error text comes from the engine, so it names the missing table.
    EXPECT_TRUE(bad.error.contains(QStringLiteral("nowhere"))) << bad.error.toStdString();
    // A statement of only blanks counts as a failure, not as a no-op.
    EXPECT_FALSE(db.execute(QStringLiteral("   ")).ok);
    SqliteRows rows = db.query(QStringLiteral("SELECT * FROM nowhere"));
    EXPECT_FALSE(rows.ok());
    EXPECT_EQ(rows.count(), 0);
    EXPECT_FALSE(rows.next());

    // A database that was never opened fails every statement and lists no tables.
    SqliteDatabase closed;
    EXPECT_FALSE(closed.execute(QStringLiteral("SELECT 1")).ok);
    EXPECT_FALSE(closed.query(QStringLiteral("SELECT 1")).ok());
    EXPECT_TRUE(closed.userTables().isEmpty());
}

TEST(SqliteDatabase, UserTablesLeaveOutEngineTablesAndCompareIgnoringCase)
{
    TempFolder folder;
    // The AUTOINCREMENT key plus one insert makes the engine add its own sqlite_sequence table,
    // and the view is a schema object that is not a table; userTables must leave both out.
    SqliteDatabase db = CreateDatabase(
        folder, QStringLiteral("CREATE TABLE \"AX_Parameter\" (id INTEGER PRIMARY KEY AUTOINCREMENT);"
                               "INSERT INTO \"AX_Parameter\" DEFAULT VALUES;"
                               "CREATE TABLE \"Inverters\" (a INTEGER);"
                               "CREATE VIEW v AS SELECT 1;"));
    const QStringList tables = db.userTables();
    EXPECT_EQ(tables, (QStringList{QStringLiteral("AX_Parameter"), QStringLiteral("Inverters")}));
    EXPECT_TRUE(db.hasTable(QStringLiteral("ax_parameter")));
    // containsTable works on a list already fetched, with the same case-insensitive match that
    // hasTable uses.
    EXPECT_TRUE(SqliteDatabase::containsTable(tables, QStringLiteral("INVERTERS")));
    EXPECT_FALSE(db.hasTable(QStringLiteral("v")));
    EXPECT_FALSE(db.hasTable(QStringLiteral("sqlite_sequence")));
}

TEST(SqliteDatabase, QuotedIdentifiersTakeKeywordsAndQuotes)
{
    TempFolder folder;
    SqliteDatabase db = CreateDatabase(folder, QString());
    // quoted wraps a name in double quotes and doubles any quote inside it, so a"b becomes "a""b"
    // and keywords such as Order can serve as names.
    EXPECT_EQ(SqliteDatabase::quoted(QStringLiteral("Order")), QStringLiteral("\"Order\""));
    EXPECT_EQ(SqliteDatabase::quoted(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    const QString table = SqliteDatabase::quoted(QStringLiteral("X\"Y_Monitor"));
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE ") + table +
                           QStringLiteral(" (\"Order\" INTEGER, \"Key\" INTEGER)"))
                    .ok);
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" VALUES (1, 2)")).ok);
    SqliteRows rows = db.query(QStringLiteral("SELECT \"Order\", \"Key\" FROM ") + table);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.integer(QStringLiteral("order")), 1);
    EXPECT_EQ(rows.integer(QStringLiteral("key")), 2);
    // hasTable takes the bare name, embedded quote included, and still ignores case.
    EXPECT_TRUE(db.hasTable(QStringLiteral("x\"y_monitor")));
}

TEST(SqliteDatabase, TransactionRollsBackUnlessCommitted)
{
    TempFolder folder;
    SqliteDatabase db = CreateDatabase(folder, QStringLiteral("CREATE TABLE t (a INTEGER);"));
    {
        // The transaction is destroyed without a commit at the end of this block, so the insert is
        // rolled back and the count below is 0.
        SqliteTransaction tx(db);
        ASSERT_TRUE(tx.active());
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t VALUES (1)")).ok);
    }
    EXPECT_EQ(db.query(QStringLiteral("SELECT * FROM t")).count(), 0);
    {
        SqliteTransaction tx(db);
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO t VALUES (2)")).ok);
        EXPECT_TRUE(tx.commit().ok);
        // A second commit fails because the first one already ended the transaction.
        EXPECT_FALSE(tx.commit().ok);
    }
    EXPECT_EQ(db.query(QStringLiteral("SELECT * FROM t")).count(), 1);
}

// Parameter numbers sort ignoring letter case, as the drive database always ordered them: this
// decides the order of parameters, groups and the grid. Tables copied with CREATE TABLE ... AS
// lose the column's collation, so the ORDER BY names it.
TEST(SqliteDatabase, ConstantsSortIgnoringCase)
{
    TempFolder folder;
    SqliteDatabase db = CreateDatabase(
        folder,
        QStringLiteral(
            "CREATE TABLE base (\"Constant\" TEXT COLLATE NOCASE);"
            "INSERT INTO base VALUES ('b1-01'), ('C1-01'), ('A1-00'), ('o2-04'), ('E1-04'), ('a1-01');"
            "CREATE TABLE copied AS SELECT * FROM base;"));
    // A binary comparison would put capitals first, giving A1-00, C1-01, E1-04, a1-01, b1-01,
    // o2-04; ignoring case interleaves them as listed here.
    const QStringList expected{QStringLiteral("A1-00"), QStringLiteral("a1-01"), QStringLiteral("b1-01"),
                               QStringLiteral("C1-01"), QStringLiteral("E1-04"), QStringLiteral("o2-04")};
    // Both queries must yield this one order, whether the collation comes from the column or from
    // the ORDER BY.
    for (const char* sql : {"SELECT * FROM base ORDER BY \"Constant\"",
                            "SELECT * FROM copied ORDER BY \"Constant\" COLLATE NOCASE"}) {
        SqliteRows rows = db.query(QString::fromLatin1(sql));
        QStringList order;
        while (rows.next())
            order << rows.text(QStringLiteral("Constant"));
        EXPECT_EQ(order, expected) << sql;
    }
}
