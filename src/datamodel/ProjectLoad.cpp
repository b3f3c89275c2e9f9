#include "datamodel/DerivedTableSet.h"
#include "datamodel/DriveDatabaseLookups.h"
#include "datamodel/DriveNetwork.h"
#include "datamodel/ProjectFile.h"
#include "datamodel/ProjectFileFormat.h"
#include "datamodel/Variables.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <optional>
#include <utility>

namespace {

// The information file the reader writes for the information dialog, as it was before the load.
class KeptInfoFile
{
public:
    KeptInfoFile()
        : path_(TempFolder.isEmpty() ? QString()
                                     : TempFolder + QLatin1Char('/') + ProjectFileFormat::InfoTempFile)
    {
        QFile f(path_);
        if (!path_.isEmpty() && f.open(QIODevice::ReadOnly))
            bytes_ = f.readAll();
    }

    void restore() const
    {
        if (path_.isEmpty())
            return;
        if (bytes_)
            WriteFileAtomically(path_, *bytes_);
        else
            QFile::remove(path_);
    }

private:
    QString path_;
    std::optional<QByteArray> bytes_;
};

} // namespace

bool LoadProjectFile(const QString& fileName, Prompter& prompter, Progress& progress)
{
    // The reader works on a copy that takes the project's place; the project itself, with its
    // records at their addresses, waits aside and comes back untouched when the file is refused.
    Drive_network kept = Drive_Net;
    std::swap(kept, Drive_Net);
    const bool active = Project_Active;
    const QString lookupPrefix = LookupTablePrefix();
    const DerivedTableSet tables = DriveTables();
    const KeptInfoFile infoFile;

    if (ReadProjectFile(fileName, 0, prompter, progress) && ReadProjectFile(fileName, 1, prompter, progress))
        return true;

    Drive_Net = std::move(kept);
    Project_Active = active;
    SetLookupTablePrefix(lookupPrefix);
    DriveTables() = tables;
    infoFile.restore();
    return false;
}
