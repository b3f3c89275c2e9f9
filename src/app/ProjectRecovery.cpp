/*
 * Writes an open, modified project to a recovery file without any user interaction. keep() checks
 * the project's flags, creates the folder, picks a free time-stamped name once per object, then
 * writes through WriteProjectFile with a prompter that never shows anything.
 */
#include "app/ProjectRecovery.h"

#include "datamodel/DriveNetwork.h"
#include "datamodel/Project.h"
#include "datamodel/ProjectFile.h"
#include "platform/Prompter.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Nobody is there to answer: a failure only means that no file is named.
class Unattended : public Prompter
{
public:
    // Every question is answered with NoButton at once, so nothing waits for a user.
    Button ask(Kind, const QString&, Buttons, const QString&) override { return NoButton; }
};

} // namespace

ProjectRecovery::ProjectRecovery(const Project& project, QString folder)
    : project_(project), folder_(std::move(folder))
{}

QString ProjectRecovery::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString ProjectRecovery::keep()
{
    // Modified means the project's own flag or any drive record's flag.
    if (!project_.Project_Active ||
        !(project_.Drive_Net.Project_Modified || IsAnyDriveModified(project_.Drive_Net)))
        return {};
    // An empty folder, or one that cannot be created, gives an empty result.
    if (folder_.isEmpty() || !QDir().mkpath(folder_))
        return {};
    // The name is chosen only once per object, so every later keep() overwrites the same file.
    if (file_.isEmpty()) {
        // A file an earlier run kept in the same second is not replaced.
        const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hhmmss"));
        QString name = QStringLiteral("Recovered %1.PLOXProj").arg(stamp);
        // When "Recovered <stamp>.PLOXProj" exists, "(2)", then "(3)" and so on are tried until a
        // free name turns up.
        for (int n = 2; QFileInfo::exists(QDir(folder_).filePath(name)); ++n)
            name = QStringLiteral("Recovered %1 (%2).PLOXProj").arg(stamp).arg(n);
        file_ = QDir(folder_).filePath(name);
    }
    Unattended unattended;
    // file_ stays set after a failed write, so the next keep() tries the same path.
    return WriteProjectFile(project_.Drive_Net, file_, unattended) ? file_ : QString();
}
