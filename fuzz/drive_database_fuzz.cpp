// Feeds arbitrary bytes to the program as its only drive database file: the file is opened and
// validated, its catalogue and units are read, and for the first series and software versions it
// names the derived tables are built and the drive record is loaded with its dependency scripts.
// Every outcome is fine except a crash, a hang or undefined behaviour; a file the program refuses
// is refused with a message (the prompter takes it).
#include "datamodel/DatabaseRecord.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/PrepareDriveData.h"
#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"
#include "datamodel/Variables.h"
#include "platform/Prompter.h"
#include "platform/SettingsBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Answers every box with its safest button, so a question never waits.
class SilentPrompter : public Prompter
{
public:
    Button ask(Kind, const QString&, Buttons buttons, const QString&) override
    {
        for (Button b : {Ok, Cancel, No, Abort})
            if (buttons.testFlag(b))
                return b;
        return NoButton;
    }
};

// A hostile catalogue may list many series and versions; a few of each show every code path
// without letting one input run for long.
constexpr int MaxSeries = 2;
constexpr int MaxVersions = 2;

SilentPrompter prompter;
QTemporaryDir* folder = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    folder = new QTemporaryDir;
    InitialiseVariables();
    ExeFolder = folder->path();
    SetAppPrompter(&prompter);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CloseDriveDatabase();
    const QString path = QDir(folder->path()).filePath(QString::fromLatin1(StandardDatabaseFile));
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    f.close();

    ScanDatabaseFiles();
    MemorySettingsBackend settingsStore;
    if (OpenDriveDatabase(prompter, settingsStore) != DatabaseOpenResult::Opened || !Database_Current)
        return 0;
    Project project;
    Drive_Prm_Array& d = project.record(1);
    for (int series = 1; series <= std::min(Series_Count(), MaxSeries); ++series) {
        const Drive_Series_Rec& s = Series_List[series];
        for (int version = 1; version <= std::min(s.Version_Count(), MaxVersions); ++version) {
            d.Series_Index = series;
            d.Version_Index = version;
            d.Model_Index = d.Control_Method_Index = 1;
            d.Init_Mode_Index = s.Init_Mode_Count() > 0 ? 1 : 0;
            PrepareDriveData(d, false, MAINDB(), prompter);
        }
    }
    CloseDriveDatabase();
    return 0;
}
