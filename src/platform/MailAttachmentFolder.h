#pragma once

#include <QString>

// A new private folder (owner-only) below the temporary folder for one e-mail's attachments. Mail
// programs read the files after the hand-over has returned, so the folders stay until the next
// start. Empty when it could not be made (*error says why).
QString NewMailAttachmentFolder(const QString& tempFolder, QString* error);

// Removes the attachment folders earlier runs left (at start-up).
void RemoveMailAttachmentFolders(const QString& tempFolder);
