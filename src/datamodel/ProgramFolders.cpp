/*
 * Finds the program's folders: the executable's folder from the application object, and a per-user
 * working folder under the platform's writable data location, restricted to its owner.
 */
#include "datamodel/ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString withoutTrailingSeparator(QString path)
{
    // A size above 1 keeps a root such as "/" intact; only one trailing separator is removed.
    if (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

} // namespace

ProgramFolders LocateProgramFolders()
{
    ProgramFolders folders;
    if (QCoreApplication::instance())
        folders.ExeFolder = withoutTrailingSeparator(QCoreApplication::applicationDirPath());
    folders.TempFolder = GetTempFolder();
    return folders;
}

QString GetTempFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // Falls back to the generic data location with a fixed subfolder when no application-specific
    // location is known.
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               QStringLiteral("/Corvanel");
    const QString folder = QDir::cleanPath(base + QStringLiteral("/temp"));
    const QFileInfo info(folder);
    if (info.isSymLink())
        return {}; // never follow a planted link to somebody else's folder
    if (!QDir().mkpath(folder))
        return {};
    // Only owner read, write and execute are set; when they cannot be set the function gives an
    // empty path, so callers see no folder.
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                           QFile::WriteUser | QFile::ExeUser;
    if (!QFile::setPermissions(folder, ownerOnly))
        return {};
    return withoutTrailingSeparator(folder);
}
