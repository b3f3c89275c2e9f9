// Reading a parameter table of 2000 rows the way the loader does: one query, read whole, then
// every column fetched by name.
#include "datamodel/SqliteDatabase.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The 25 columns fetched by name on every row; the table adds a HelpPath column after them that
// stays NULL.
const char* const Columns[] = {"ParameterID",    "Constant",  "ParamName",   "UnitID",       "CategoryName",
                               "CategoryNameID", "Address",   "NewAddress",  "DependScript", "EditType",
                               "Dispflg",        "MinVal",    "MaxVal",      "UnitCoef",     "size",
                               "LimitCheck",     "DefVal",    "ControlDisp", "DispType",     "UnitDigit",
                               "OffLineEdit",    "UserConst", "fixed_id",    "Changeflg",    "SelectID"};

void PrepareTable(SqliteDatabase& db, int rows)
{
    // Columns are declared without types, so each keeps the type of the value bound to it.
    QString create = QStringLiteral("CREATE TABLE \"AX_100_Parameter\" (");
    for (const char* c : Columns)
        create += QLatin1Char('"') + QLatin1String(c) + QStringLiteral("\" ,");
    create += QStringLiteral("\"HelpPath\" TEXT)");
    db.execute(create);
    // One transaction around all inserts, so setup does not commit row by row.
    db.begin();
    for (int i = 0; i < rows; ++i) {
        QVariantList values;
        for (const char* c : Columns) {
            const QString name = QLatin1String(c);
            // Constants vary by letter, digit and two-digit suffix, e.g. i = 27 gives "B1-27";
            // names ending in "Name" get text, while CategoryNameID stays an integer.
            if (name == QLatin1String("Constant"))
                values << QStringLiteral("%1%2-%3")
                              .arg(QChar(u'A' + i % 26))
                              .arg(i % 9 + 1)
                              .arg(i % 100, 2, 10, QLatin1Char('0'));
            else if (name == QLatin1String("DependScript") || name == QLatin1String("ControlDisp") ||
                     name.endsWith(QLatin1String("Name")))
                values << QStringLiteral("text of %1").arg(i);
            else
                values << i;
        }
        // One placeholder per listed column, then a literal NULL for HelpPath.
        QString insert = QStringLiteral("INSERT INTO \"AX_100_Parameter\" VALUES (");
        for (size_t k = 0; k < std::size(Columns); ++k)
            insert += QStringLiteral("?, ");
        insert += QStringLiteral("NULL)");
        db.execute(insert, values);
    }
    db.commit();
}

void BM_ReadParameterTable(benchmark::State& state)
{
    // The database is declared after the directory, so it is closed before the directory is
    // removed.
    QTemporaryDir dir;
    SqliteDatabase db;
    db.open(dir.filePath(QStringLiteral("b.PLOXDATA")), SqliteDatabase::Mode::Create);
    PrepareTable(db, static_cast<int>(state.range(0)));
    // The case-insensitive sort is part of every timed query.
    const QString sql =
        QStringLiteral("SELECT * FROM \"AX_100_Parameter\" ORDER BY \"Constant\" COLLATE NOCASE");
    for (auto _ : state) {
        SqliteRows rows = db.query(sql);
        long long sum = 0;
        while (rows.next()) {
            for (const char* c : Columns)
                sum += rows.integer(QLatin1String(c));
            sum += rows.text(QStringLiteral("Constant")).size();
        }
        benchmark::DoNotOptimize(sum);
    }
    // Items are rows, so the rate reads as rows per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadParameterTable)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
