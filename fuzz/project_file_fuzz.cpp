// Feeds arbitrary bytes to the project file reader, both passes, against the fixture drive
// database. Every outcome is fine except a crash, a hang or undefined behaviour.
#include "datamodel/DatabaseBuilder.h"
#include "datamodel/DatabaseRecord.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveNetwork.h"
#include "datamodel/Project.h"
#include "datamodel/ProjectFile.h"
#include "datamodel/Variables.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"
#include "platform/SettingsBackend.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

class SilentPrompter : public Prompter
{
public:
    Button ask(Kind, const QString&, Buttons buttons, const QString&) override
    {
        return buttons.testFlag(Ok) ? Ok : Cancel;
    }
};

QString sourceText(const char* relative)
{
    QFile f(QStringLiteral(CORVANEL_SOURCE_DIR "/") + QString::fromLatin1(relative));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

SilentPrompter prompter;
SilentProgress progress;
Project* project = nullptr;
QTemporaryDir* folder = nullptr;
QString projectPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    folder = new QTemporaryDir;
    InitialiseVariables();
    project = new Project;
    ExeFolder = folder->path();
    const SqlOutcome built =
        BuildDriveDatabase(folder->filePath(QStringLiteral("PLOX_STD.PLOXDATA")),
                           sourceText("data/schema.sql"), {sourceText("tests/fixtures/standard.sql")});
    if (!built.ok)
        qFatal("fixture database: %s", qPrintable(built.error));
    ScanDatabaseFiles();
    MemorySettingsBackend settingsStore;
    OpenDriveDatabase(prompter, settingsStore);
    if (!Database_Current)
        qFatal("fixture database did not open");
    SetAppPrompter(&prompter);
    projectPath = folder->filePath(QStringLiteral("fuzz.PLOXProj"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QFile f(projectPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    f.close();
    // Opened as the program opens a file: both passes, and the project put back when it is refused.
    LoadProjectFile(*project, projectPath, prompter, progress);
    return 0;
}
