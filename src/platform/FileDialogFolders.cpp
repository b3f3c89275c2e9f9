/*
 * Keeps the last chosen folder in memory and works out the start folder on each call, so a project
 * opened or saved later is picked up at once.
 */
#include "platform/FileDialogFolders.h"

#include <QDir>
#include <QFileInfo>

FileDialogFolders::FileDialogFolders(std::function<QString()> projectFile, QString documentsFolder)
    : projectFile_(std::move(projectFile)), documents_(std::move(documentsFolder))
{}

QString FileDialogFolders::startFolder() const
{
    const QString project = projectFile_ ? projectFile_() : QString();
    if (!project.isEmpty()) {
        const QFileInfo file(project);
        if (file.absoluteDir().exists())
            return file.absolutePath();
    }
    if (!lastUsed_.isEmpty() && QDir(lastUsed_).exists())
        return lastUsed_;
    return !documents_.isEmpty() && QDir(documents_).exists() ? documents_ : QDir::homePath();
}

QString FileDialogFolders::proposal(const QString& fileName) const
{
    if (fileName.isEmpty())
        return startFolder();
    if (QFileInfo(fileName).isAbsolute())
        return fileName;
    // A bare name joins the start folder: "trend.csv" with start folder /data gives
    // /data/trend.csv.
    return QDir(startFolder()).filePath(fileName);
}

void FileDialogFolders::chosen(const QString& path)
{
    // Only the folder is kept, not the file name.
    if (!path.isEmpty())
        lastUsed_ = QFileInfo(path).absolutePath();
}
