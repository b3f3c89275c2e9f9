/*
 * Cuts a schema script into a shared part and a series part marked by two comment lines, repeats
 * the series part once per series named in the content scripts, and builds a database file from
 * the pieces. SeriesSection finds the markers for SeriesTablesSql and SharedTablesSql.
 * BuildDriveDatabase runs the shared SQL, each series' SQL, then every content script in one
 * transaction on a side file, and renames that file onto the target only after the commit.
 */
#include "datamodel/DatabaseBuilder.h"

#include <QFile>
#include <QRegularExpression>

namespace {

const QString SeriesBegin = QStringLiteral("-- @series-tables-begin");
const QString SeriesEnd = QStringLiteral("-- @series-tables-end");

// Start and end offsets of the series section's body; (-1, -1) when the schema has none.
std::pair<qsizetype, qsizetype> SeriesSection(const QString& schemaSql)
{
    // A marker counts only as a whole line: it may be followed only by spaces, tabs and a CR, so a
    // marker inside other text is not found.
    const QRegularExpression begin(QStringLiteral("^") + QRegularExpression::escape(SeriesBegin) +
                                       QStringLiteral("[ \\t]*\\r?$"),
                                   QRegularExpression::MultilineOption);
    const QRegularExpression end(QStringLiteral("^") + QRegularExpression::escape(SeriesEnd) +
                                     QStringLiteral("[ \\t]*\\r?$"),
                                 QRegularExpression::MultilineOption);
    const QRegularExpressionMatch b = begin.match(schemaSql);
    if (!b.hasMatch())
        return {-1, -1};
    // The end marker is searched only after the begin marker; with no end marker the section runs
    // to the end of the text.
    const QRegularExpressionMatch e = end.match(schemaSql, b.capturedEnd());
    // In multiline mode $ matches before the newline, so the body starts with the begin line's
    // newline and stops at the start of the end marker line.
    return {b.capturedEnd(), e.hasMatch() ? e.capturedStart() : schemaSql.size()};
}

} // namespace

QString SeriesTablesSql(const QString& schemaSql, const QString& seriesName)
{
    const auto [from, to] = SeriesSection(schemaSql);
    if (from < 0)
        return QString();
    QString name = seriesName;
    // E.g. a"b becomes a""b.
    name.replace(QLatin1Char('"'), QLatin1String("\"\"")); // the names stand inside double quotes
    return schemaSql.mid(from, to - from).replace(QStringLiteral("@S@"), name);
}

QString SharedTablesSql(const QString& schemaSql)
{
    const auto [from, to] = SeriesSection(schemaSql);
    if (from < 0)
        return schemaSql;
    // Both markers stay, joined on one line as a single SQL comment: "-- @series-tables-begin--
    // @series-tables-end".
    return schemaSql.left(from) + schemaSql.mid(to);
}

QStringList NamedSeries(const QStringList& contentSql)
{
    static const QRegularExpression line(QStringLiteral("^--[ \\t]*@series[ \\t]+(\\S+)[ \\t]*\\r?$"),
                                         QRegularExpression::MultilineOption);
    QStringList names;
    for (const QString& sql : contentSql) {
        for (const QRegularExpressionMatch& m : line.globalMatch(sql)) {
            const QString name = m.captured(1);
            // Duplicates are dropped and first appearance sets the order; "-- @series AX" in two
            // scripts yields just AX.
            if (!names.contains(name))
                names << name;
        }
    }
    return names;
}

SqlOutcome BuildDriveDatabase(const QString& path, const QString& schemaSql, const QStringList& contentSql)
{
    const QString partial = path + QStringLiteral(".part");
    // Clears a stale side file left by an earlier failed build.
    QFile::remove(partial);
    SqlOutcome outcome;
    {
        SqliteDatabase db;
        outcome = db.open(partial, SqliteDatabase::Mode::Create);
        if (outcome) {
            SqliteTransaction transaction(db);
            outcome = db.executeScript(SharedTablesSql(schemaSql));
            for (const QString& series : NamedSeries(contentSql)) {
                // Stops at the first failing script, keeping its outcome as the result.
                if (!outcome)
                    break;
                outcome = db.executeScript(SeriesTablesSql(schemaSql, series));
            }
            for (const QString& sql : contentSql) {
                if (!outcome)
                    break;
                outcome = db.executeScript(sql);
            }
            if (outcome)
                outcome = transaction.commit();
        }
    }
    if (outcome) {
        // QFile::rename does not overwrite an existing file, so the old target is removed first.
        QFile::remove(path);
        if (!QFile::rename(partial, path))
            outcome = {false, QStringLiteral("cannot write ") + path};
    }
    // A failure at any step leaves no .part file behind.
    if (!outcome)
        QFile::remove(partial);
    return outcome;
}
