#pragma once

#include "app/UpdateControlFile.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Puts a staged update into the program folder, all of it or none of it. Each file is copied to a
// temporary name beside its target and flushed; the old file is kept as a backup and the new one
// renamed into place. A journal beside the staging folder records, before each change, what the
// change will be, so an install cut short (power loss, a killed process) is rolled back the next
// time the program starts. Temporary and backup names start with "." and so never clash with the
// names an update may use.
namespace UpdateInstaller {

// Where the journal of installs from this data folder lives.
QString JournalPath(const QString& dataFolder);

// Refuses (before the program closes) a program folder, or a folder an update file goes to, that
// cannot be written, and a target that is a folder.
bool CheckWritable(const QString& programFolder, const std::vector<UpdateFileEntry>& files, QString* error);

struct Options
{
    // Called after each recorded step with its number (0, 1, ...): lets a test stop the install
    // the way a power cut would, by throwing.
    std::function<void(int step)> afterStep;
};

// Installs the staged update (its manifest is checked again first). On failure every file is put
// back as it was and the result is false with the reason. Success removes the backups, the staging
// folder and the journal.
bool Install(const QString& programFolder, const QString& staging, const QString& journal, QString* error,
             const Options& options = {});

// Run first at start-up: when a journal is left, finishes a completed install's clean-up or rolls
// an interrupted one back, and removes the journal and the staging folder. False (with the reason)
// only when something could not be restored.
bool RecoverInterruptedInstall(const QString& journal, QString* error = nullptr);

// The arguments of the installer program (tools/updateinstall), which waits until the running
// program has released its single-instance lock, installs, and starts the program again.
QStringList InstallerArguments(const QString& programFolder, const QString& staging, const QString& journal,
                               const QString& lockFile, const QString& restartProgram,
                               const QStringList& restartArguments = {});

} // namespace UpdateInstaller
