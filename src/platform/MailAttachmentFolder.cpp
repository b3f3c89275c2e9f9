/*
 * Creates uniquely named "mail-" folders under the temporary folder and, at start-up, deletes
 * every folder with that prefix.
 */
#include "platform/MailAttachmentFolder.h"

#include <QDir>
#include <QTemporaryDir>

namespace {
const QString Prefix = QStringLiteral("mail-");
}

QString NewMailAttachmentFolder(const QString& tempFolder, QString* error)
{
    if (tempFolder.isEmpty() || !QDir().mkpath(tempFolder)) {
        if (error)
            *error = QStringLiteral("the temporary folder \"%1\" is not available").arg(tempFolder);
        return {};
    }
    // QTemporaryDir creates the folder with owner-only access.
    QTemporaryDir folder(tempFolder + QLatin1Char('/') + Prefix + QStringLiteral("XXXXXX"));
    if (!folder.isValid()) {
        if (error)
            *error = folder.errorString();
        return {};
    }
    // Without this, the QTemporaryDir would delete the folder when it goes out of scope here.
    folder.setAutoRemove(false);
    return folder.path();
}

void RemoveMailAttachmentFolders(const QString& tempFolder)
{
    if (tempFolder.isEmpty())
        return;
    const QDir dir(tempFolder);
    // Removes every directory named mail-* with its contents, whoever created it.
    for (const QString& name : dir.entryList({Prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(dir.filePath(name)).removeRecursively();
}
