/*
 * Builds fixture databases from SQL text in the source tree and sets up a temporary program folder
 * of them, with a DriveDatabase session that is not yet opened. BuildFixtureDatabase joins the
 * named fixture files and any extra SQL, then passes them with the schema text, or an empty
 * schema, to BuildDriveDatabase. FixtureProgramFolder builds its files in the constructor and
 * records in ok_ whether every database was built. Open scans the folder and then opens the
 * database on the fixture's own settings.
 */
#include "support/FixtureDatabases.h"

#include "datamodel/DatabaseBuilder.h"

#include <QFile>
#include <iostream>

QString ReadSourceFile(const QString& relativePath)
{
    QFile f(QStringLiteral(CORVANEL_SOURCE_DIR "/") + relativePath);
    if (!f.open(QIODevice::ReadOnly)) {
        std::cerr << "cannot read " << f.fileName().toStdString() << '\n';
        // An unreadable file prints to stderr and gives an empty string, and the build goes on
        // with that empty text.
        return QString();
    }
    return QString::fromUtf8(f.readAll());
}

SqlOutcome BuildFixtureDatabase(const QString& path, const QStringList& fixtures, const QString& extraSql,
                                bool withSchema)
{
    QStringList content;
    for (const QString& name : fixtures)
        content << ReadSourceFile(QStringLiteral("tests/fixtures/") + name);
    if (!extraSql.isEmpty())
        content << extraSql;
    const QString schema = withSchema ? ReadSourceFile(QStringLiteral("data/schema.sql")) : QString();
    return BuildDriveDatabase(path, schema, content);
}

namespace {

ScriptedPrompter& Quiet(ScriptedPrompter& prompter)
{
    prompter.allowUnqueuedOk = true;
    return prompter;
}

} // namespace

// folder_ and quiet are declared before database, so both exist when the session is built from
// them, and Quiet has already let unqueued OK answers through.
FixtureProgramFolder::FixtureProgramFolder(Files files)
    : database(ProgramFolders{folder_.path(), GetTempFolder()}, Quiet(quiet))
{
    ok_ = folder_.ok();
    if (files == Files::None)
        return;
    // Each build is chained with &&, so once one fails the later databases are not built.
    ok_ = ok_ && addDatabase(QStringLiteral("PLOX_STD.PLOXDATA"), {QStringLiteral("standard.sql")});
    if (files == Files::All) {
        ok_ =
            ok_ && addDatabase(QStringLiteral("second.ploxdata"), {QStringLiteral("second.sql")}, {}, false);
        ok_ =
            ok_ && addDatabase(QStringLiteral("BROKEN.PLOXDATA"), {QStringLiteral("broken.sql")}, {}, false);
        // The result of writing the garbage file is not checked and does not affect ok_.
        addFile(QStringLiteral("GARBAGE.PLOXDATA"),
                QByteArray("This is not a database file at all.\n").repeated(40));
    }
}

FixtureProgramFolder::~FixtureProgramFolder() = default;

DatabaseOpenResult FixtureProgramFolder::Open(Prompter& prompter)
{
    database.ScanDatabaseFiles();
    return database.OpenDriveDatabase(prompter, settings);
}

bool FixtureProgramFolder::Open()
{
    // True only when the result is Opened and the session also has a current database.
    return Open(quiet) == DatabaseOpenResult::Opened && database.Database_Current;
}

bool FixtureProgramFolder::addDatabase(const QString& fileName, const QStringList& fixtures,
                                       const QString& extraSql, bool withSchema)
{
    const SqlOutcome built = BuildFixtureDatabase(folder_.file(fileName), fixtures, extraSql, withSchema);
    if (!built)
        std::cerr << "fixture " << fileName.toStdString() << ": " << built.error.toStdString() << '\n';
    return built.ok;
}
