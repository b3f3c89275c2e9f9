#pragma once

#include "app/UpdateControlFile.h"

#include <QString>
#include <vector>

// The staging folder holds downloaded, checked update files until the installer puts them in place:
//   <staging>/files/<name>   each file
//   <staging>/manifest       one line per file: SHA-256 (hex), size, name
// It lives below the user's private data folder, never in the program folder.
namespace UpdateStaging {

// The staging folder below the user's data folder (where the journal of installs lives too).
QString folderIn(const QString& dataFolder);
QString filesFolder(const QString& staging);
QString stagedFile(const QString& staging, const QString& name);

bool writeManifest(const QString& staging, const std::vector<UpdateFileEntry>& files, QString* error);
// Reads the manifest back; every name must still be valid and every file present with its size
// and SHA-256, else false with the reason.
bool readManifest(const QString& staging, std::vector<UpdateFileEntry>* files, QString* error);

// Whether a download completed there (its manifest is written last).
bool isStaged(const QString& staging);

// Creates an empty staging folder readable by the user only (an old one is removed first).
bool makeEmpty(const QString& staging, QString* error);
void remove(const QString& staging);

// SHA-256 of a file's contents, empty when it cannot be read.
QByteArray fileSha256(const QString& path);

} // namespace UpdateStaging
