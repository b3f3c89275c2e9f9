#include "datamodel/DriveDatabase.h"
#include "datamodel/Project.h"
#include "datamodel/ProjectFile.h"
#include "datamodel/ProjectFileFormat.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QSignalBlocker>
#include <optional>
#include <utility>

namespace {

// The information file the reader writes for the information dialog, as it was before the load.
class KeptInfoFile
{
public:
    explicit KeptInfoFile(const QString& folder)
        : path_(folder.isEmpty() ? QString() : folder + QLatin1Char('/') + ProjectFileFormat::InfoTempFile)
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

bool LoadProjectFile(Project& project, DriveDatabase& database, const QString& fileName, Prompter& prompter,
                     Progress& progress)
{
    // The reader works on a copy that takes the project's place; the project itself, with its
    // records at their addresses, waits aside and comes back untouched when the file is refused.
    Drive_network kept = project.Drive_Net;
    std::swap(kept, project.Drive_Net);
    const bool active = project.Project_Active;
    const QString lookupPrefix = database.LookupTablePrefix;
    const DerivedTableSet tables = database.DriveTables;
    const KeptInfoFile infoFile(database.Folders().TempFolder);

    bool read = false;
    {
        // Windows hear of the load once it stands, not of each pass.
        const QSignalBlocker quiet(project);
        read = ReadProjectFile(project, database, fileName, 0, prompter, progress) &&
               ReadProjectFile(project, database, fileName, 1, prompter, progress);
    }
    if (read) {
        if (active)
            emit project.projectClosed();
        project.notifyDriveRecordRebuilt(1);
        project.notifyParameterValuesChanged(1);
        return true;
    }

    project.Drive_Net = std::move(kept);
    project.Project_Active = active;
    database.LookupTablePrefix = lookupPrefix;
    database.DriveTables = tables;
    infoFile.restore();
    return false;
}
