#include "datamodel/DatabaseBuilder.h"

#include "datamodel/DatabaseSchema.h"
#include "datamodel/SeriesCatalogue.h"
#include "support/FixtureDatabases.h"
#include "support/TempFolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Binds the table name as a parameter and returns its columns in declared order. A table that does
// not exist yields no rows and so an empty list, which the non-empty checks below rely on.
QStringList Columns(SqliteDatabase& db, const QString& table)
{
    QStringList names;
    SqliteRows rows = db.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (rows.next())
        names << rows.text(QStringLiteral("name"));
    return names;
}

// The schema's tables with one series "AX", built in the folder and opened.
void OpenSchemaTables(TempFolder& folder, SqliteDatabase& db)
{
    const QString path = folder.file(QStringLiteral("s.PLOXDATA"));
    // The only data script just declares the series AX, so the series tables are created once with
    // the AX_ prefix.
    ASSERT_TRUE(BuildFixtureDatabase(path, {}, QStringLiteral("-- @series AX\n")).ok);
    ASSERT_TRUE(db.open(path, SqliteDatabase::Mode::ReadOnly).ok);
}

// A shared table, a marked block of series tables using the placeholder @S@, and a shared table
// after the block.
const QString TinySchema = QStringLiteral("CREATE TABLE shared (a INTEGER);\n"
                                          "-- @series-tables-begin\n"
                                          "CREATE TABLE \"@S@_Version\" (v INTEGER);\n"
                                          "-- @series-tables-end\n"
                                          "CREATE TABLE tail (b INTEGER);\n");

} // namespace

TEST(DatabaseBuilder, SplitsTheSchemaAndNamesTheSeries)
{
    // The marker lines drop out and @S@ becomes the series name. A quote in the name is doubled as
    // SQL quoting requires, so A"X gives "A""X_Version".
    EXPECT_EQ(SeriesTablesSql(TinySchema, QStringLiteral("AX")),
              QStringLiteral("\nCREATE TABLE \"AX_Version\" (v INTEGER);\n"));
    EXPECT_EQ(SeriesTablesSql(TinySchema, QStringLiteral("A\"X")),
              QStringLiteral("\nCREATE TABLE \"A\"\"X_Version\" (v INTEGER);\n"));
    // The shared part keeps what lies before and after the marked block, without the placeholder.
    EXPECT_FALSE(SharedTablesSql(TinySchema).contains(QStringLiteral("@S@")));
    EXPECT_TRUE(SharedTablesSql(TinySchema).contains(QStringLiteral("tail")));
    // A schema without the markers has no series part at all.
    EXPECT_EQ(SeriesTablesSql(QStringLiteral("CREATE TABLE x (a);"), QStringLiteral("AX")), QString());
    // Series names are taken in first-seen order, without repeats. The CRLF line end, the missing
    // space in --@series and the trailing spaces after EX are all accepted. The begin marker is
    // not a series, and neither is the indented CX line after it nor the DX inside a string
    // literal.
    EXPECT_EQ(
        NamedSeries({QStringLiteral("-- @series AX\r\nINSERT ...;\n--@series BX\n-- @series AX\n"
                                    "-- @series-tables-begin\n  -- @series CX\nSELECT '-- @series DX';"),
                     QStringLiteral("-- @series EX  \n")}),
        (QStringList{"AX", "BX", "EX"}));
}

// Builds a file with one row, then rebuilds to the same path with a data script that fails.
TEST(DatabaseBuilder, BuildsWholeOrNotAtAll)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("x.PLOXDATA"));
    ASSERT_TRUE(BuildDriveDatabase(path, TinySchema,
                                   {QStringLiteral("-- @series AX\nINSERT INTO \"AX_Version\" VALUES (1);")})
                    .ok);
    {
        SqliteDatabase db;
        ASSERT_TRUE(db.open(path, SqliteDatabase::Mode::ReadOnly).ok);
        // The shared tables come first, in schema order, and the series table after them.
        EXPECT_EQ(db.userTables(), (QStringList{"shared", "tail", "AX_Version"}));
    }
    const SqlOutcome failed =
        BuildDriveDatabase(path, TinySchema, {QStringLiteral("INSERT INTO nowhere VALUES (1);")});
    // The failure is reported with SQLite's message naming the missing table.
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.error.contains(QStringLiteral("nowhere")));
    // The .part file beside the target must not remain after the failed build.
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
    // The earlier file is still there, whole.
    SqliteDatabase db;
    ASSERT_TRUE(db.open(path, SqliteDatabase::Mode::ReadOnly).ok);
    // The first build's single row is still readable, so the failure did not overwrite the file.
    EXPECT_EQ(db.query(QStringLiteral("SELECT * FROM \"AX_Version\"")).count(), 1);
}

// Every column that a change statement sets or adds must exist in the table it changes, and every
// change table carries the three selection columns: a gap here makes the derivation fail for every
// database.
TEST(DatabaseBuilder, ChangeTablesMatchTheTablesTheyChange)
{
    TempFolder folder;
    SqliteDatabase db;
    ASSERT_NO_FATAL_FAILURE(OpenSchemaTables(folder, db));
    // Every series table kind exists under the AX_ prefix.
    for (const char* kind : Schema::SeriesTableKinds)
        EXPECT_TRUE(db.hasTable(QStringLiteral("AX_") + QLatin1String(kind))) << kind;

    // Each change table is paired with the table it changes: AX_ targets are series tables, the
    // others shared ones.
    const std::pair<const char*, const char*> changes[] = {
        {"FirmStrParam", "StrParameter"},
        {"FirmStrParamSelect", "StrParamSelect"},
        {"FirmParam", "AX_Parameter"},
        {"FirmParamSelect", "AX_ParamSelect"},
        {"FirmParamEditCheck", "AX_ParamEditCheck"},
        {"FirmStrAlarm", "StrAlarm"},
        {"FirmAlarm", "AX_Alarm"},
        {"FirmChangeParamVal", "AX_ChangeParamVal"},
        {"FirmStrFunc", "StrFunc"},
        {"FirmFunc", "AX_Func"},
        {"FirmStrMon", "StrMonitor"},
        {"FirmStrMonBit", "StrMonBit"},
        {"FirmStrTerminal", "StrTerminal"},
        {"FirmStrVisualMonitor", "StrVisualMonitor"},
        {"FirmMon", "AX_Monitor"},
        {"FirmVisualMonItem", "AX_VisualMonItem"},
        {"FirmTerminal", "AX_Terminal"},
        {"FirmMultiStepInfo", "AX_MultiStepInfo"},
        {"FirmInvForm", "AX_InvForm"},
    };
    // Each change table must begin with these three columns, in this order.
    const QStringList selection{"ChangeType", "InverterID", "Version"};
    for (const auto& [firm, target] : changes) {
        const QStringList firmColumns = Columns(db, QLatin1String(firm));
        const QStringList targetColumns = Columns(db, QLatin1String(target));
        ASSERT_FALSE(firmColumns.isEmpty()) << firm;
        ASSERT_FALSE(targetColumns.isEmpty()) << target;
        // Past the first three, each change column must also be a column of its target table.
        EXPECT_EQ(firmColumns.mid(0, 3), selection) << firm;
        for (const QString& c : firmColumns.mid(3))
            EXPECT_TRUE(targetColumns.contains(c)) << firm << " " << c.toStdString();
    }
    // The columns the fills write and the loader reads.
    const std::pair<const char*, QStringList> reads[] = {
        {"AX_Parameter",
         {"CategoryName", "ParamName", "PName", "UnitName", "Unit", "UnitCoef", "UnitDigit", "HelpPath",
          "NewAddress", "fixed_id"}},
        {"AX_ParamSelect", {"SelectName", "SName"}},
        {"AX_Alarm", {"AlarmName", "AName", "HelpPath"}},
        {"AX_Func", {"FuncName"}},
        {"AX_Monitor",
         {"MonName", "MName", "OnBitName", "OnBName", "OffBitName", "OffBName", "UnitName", "Unit",
          "UnitCoef", "UnitDigit", "HelpPath", "MinTag", "MaxTag", "MinRange", "MaxRange"}},
        {"AX_Version", {"InverterID", "Version", "BaseVer", "Model"}},
        {"StrCategory_Main", {"InvID", "Version", "CategoryNameID", "DefLang"}},
        {"UNITS", {"UnitID", "UnitNameID", "UnitName", "Unit", "UnitCoef", "UnitDigit"}},
    };
    // Each table must contain at least the listed columns. Other columns may exist too.
    for (const auto& [table, needed] : reads) {
        const QStringList columns = Columns(db, QLatin1String(table));
        for (const QString& c : needed)
            EXPECT_TRUE(columns.contains(c)) << table << " " << c.toStdString();
    }
}

// The names the program reads and writes by are the schema's: each table's column list matches
// its table in the schema, name for name and in order.
TEST(DatabaseBuilder, SchemaNamesAreTheSchemasColumns)
{
    TempFolder folder;
    SqliteDatabase db;
    ASSERT_NO_FATAL_FAILURE(OpenSchemaTables(folder, db));
    // Compares a table's full column list with the given names, in order, so an extra, missing or
    // moved column fails.
    const auto expect = [&](const QString& table, const auto& names) {
        QStringList listed;
        for (const char* n : names)
            listed << QLatin1String(n);
        EXPECT_EQ(Columns(db, table), listed) << table.toStdString();
    };
    namespace S = ::Schema;
    // Shared tables are looked up by their own table name, series tables by AX_ followed by their
    // kind.
    const auto shared = [&](const auto& t) { expect(QLatin1String(t.Table), t.Columns); };
    const auto series = [&](const auto& t) {
        expect(QStringLiteral("AX_") + QLatin1String(t.Kind), t.Columns);
    };
    shared(S::Rev{});
    shared(S::Inverters{});
    shared(S::InvControlInit{});
    shared(S::InvLocalInit{});
    shared(S::Units{});
    shared(S::StrCategory{});
    shared(S::StrCategoryMain{});
    shared(S::StrHelp{});
    shared(S::StrParameter{});
    shared(S::StrParamSelect{});
    shared(S::StrAlarm{});
    shared(S::StrFunc{});
    shared(S::StrMonitor{});
    shared(S::StrMonBit{});
    shared(S::StrTerminal{});
    shared(S::StrVisualMonitor{});
    series(S::Versions{});
    series(S::InvForm{});
    series(S::Parameter{});
    series(S::ParamSelect{});
    series(S::ParamEditCheck{});
    series(S::Alarm{});
    series(S::ChangeParamVal{});
    series(S::Func{});
    series(S::Monitor{});
    series(S::VisualMonItem{});
    series(S::Terminal{});
    series(S::MultiStepInfo{});
}
