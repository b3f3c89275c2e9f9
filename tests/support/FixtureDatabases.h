#pragma once

#include "datamodel/DriveDatabase.h"
#include "datamodel/SqliteDatabase.h"
#include "platform/SettingsBackend.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolder.h"

#include <QString>
#include <QStringList>

// The fixture databases of the tests: SQL text in tests/fixtures, built on data/schema.sql into
// PLOXDATA files.

// The text of a file of the source tree, by its path below the source root.
QString ReadSourceFile(const QString& relativePath);

// Builds a database file from fixture files (names in tests/fixtures) followed by extra SQL; on the
// schema unless withSchema is false.
SqlOutcome BuildFixtureDatabase(const QString& path, const QStringList& fixtures,
                                const QString& extraSql = {}, bool withSchema = true);

// A temporary program folder holding database files, with the drive database session on it (not
// yet opened; its messages pass unasked) and a settings store of its own.
class FixtureProgramFolder
{
public:
    enum class Files
    {
        None,         // an empty folder
        StandardOnly, // PLOX_STD.PLOXDATA
        All // PLOX_STD.PLOXDATA, second.ploxdata (REV only), BROKEN.PLOXDATA (no REV), GARBAGE.PLOXDATA
    };
    explicit FixtureProgramFolder(Files files = Files::All);
    ~FixtureProgramFolder();
    FixtureProgramFolder(const FixtureProgramFolder&) = delete;
    FixtureProgramFolder& operator=(const FixtureProgramFolder&) = delete;

    // True when every file was built.
    bool ok() const { return ok_; }
    QString path() const { return folder_.path(); }
    QString file(const QString& name) const { return folder_.file(name); }

    // Adds one more database file; false (and the engine's error printed) when it fails to build.
    bool addDatabase(const QString& fileName, const QStringList& fixtures, const QString& extraSql = {},
                     bool withSchema = true);
    // Scans the folder and opens the active database on the fixture's settings.
    DatabaseOpenResult Open(Prompter& prompter);
    // The same with OK passing unasked; true when the database is connected and current.
    bool Open();

    // Adds a file of bytes.
    QString addFile(const QString& fileName, const QByteArray& bytes)
    {
        return folder_.write(fileName, bytes);
    }

private:
    TempFolder folder_;
    bool ok_ = true;

public:
    MemorySettingsBackend settings;
    ScriptedPrompter quiet;
    DriveDatabase database;
};
