#pragma once

#include "app/UpdateControlFile.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// Puts a staged update into the program folder, all of it or none of it. Each new file is copied
// beside its target under a temporary name and flushed; the old file is kept as a backup by a hard
// link (a copy where the file system has no links) and synced; then one rename puts the new file
// over the old, so no file of the program, the program itself included, is ever missing. A journal
// in the user's data folder records each change before it is made, so an install cut short (power
// loss, a killed process) is rolled back the next time the program or the installer starts.
// Temporary and backup names start with ".update-"; an install refuses to start where such a name
// is already present, and a roll-back touches only the names its own journal recorded.
//
// Whatever the install ends with is left in the journal until the program has told the user: a
// failed or rolled-back install is reported once, at the next start. The program marks an install
// as begun before it starts the installer, so an installer that ends before its first journal line
// is reported too.
//
// A journal is acted on only when every path it names is the staging folder beside it or lies inside
// the program folder (plain names, no link on the way): one that names anything else is refused
// whole, nothing is touched, and it is reported at every start until it is removed.
namespace UpdateInstaller {

// Where the journal of installs from this data folder lives.
QString JournalPath(const QString& dataFolder);

// The user's private data folder for the update (staging, journal, "update.log"), made private when
// needed; empty when it cannot be.
QString DefaultDataFolder();

// Refuses a name that is not a plain name, a target that is a folder, and a name whose temporary or
// backup name would not fit the file system of the program folder (NAME_MAX, PATH_MAX).
bool CheckNames(const QString& programFolder, const std::vector<UpdateFileEntry>& files, QString* error);

// Refuses a program folder, or a folder an update file goes to, that this user cannot write.
bool CheckWritable(const QString& programFolder, const std::vector<UpdateFileEntry>& files, QString* error);

struct Options
{
    // Called after each recorded step with its number (0, 1, ...): lets a test stop the install
    // the way a power cut would, by throwing.
    std::function<void(int step)> afterStep;
    // Called once the staged files are checked, just before the journal's first line.
    std::function<void()> beforeFirstLine;
};

// Written by the program just before it starts the installer: the install of `staging` has begun.
// False (with the reason) while the journal still holds an earlier install.
bool MarkBegun(const QString& programFolder, const QString& staging, const QString& journal, QString* error);

// Whether the journal holds only that mark: no installer has written to it yet.
bool IsOnlyBegun(const QString& journal);

// Installs the staged update (its manifest is checked again first); the staging folder must be the
// one beside the journal. On failure every file is put back as it was, the outcome is left in the
// journal for the program to report, and the result is false with the reason. Success removes the
// backups, the staging folder and the journal.
bool Install(const QString& programFolder, const QString& staging, const QString& journal, QString* error,
             const Options& options = {});

// How the installer program's run ended.
enum class InstallRun
{
    Installed,
    Failed,      // rolled back, or an earlier install could not be settled (error says which)
    NothingLeft, // another installer of this update was first
};

// What the installer program does once it holds the program's lock: settles an earlier install cut
// short (keeping the staging it is about to install), then installs the staged update unless
// another installer of it was first. A failed install's staged files are removed.
InstallRun SettleAndInstall(const QString& programFolder, const QString& staging, const QString& journal,
                            QString* error, const Options& options = {});

// Run first at start-up (by the program, or by the installer on its own): when an install was cut
// short, finishes a completed install's clean-up or rolls an interrupted one back, removes its
// staging folder (unless it is keepStaging, which holds the next install's files) and leaves the
// outcome for the report. Staged files that no install claims are removed. False (with the reason)
// when something could not be restored or the journal is refused; the journal then stays.
bool RecoverInterruptedInstall(const QString& journal, const QString& programFolder, QString* error = nullptr,
                               const QString& keepStaging = {});

// What the last install left to tell the user: which file it stopped at, why, and whether the
// previous version is complete again.
struct InstallOutcome
{
    QString file; // the program file concerned, relative to the program folder; may be empty
    QString reason;
    bool restored = true;
    bool journalRefused = false; // it named a path outside the program's folders: nothing was done
};

// Texts taken from a journal are cut to this many characters.
constexpr int MaxToldCharacters = 300;

// Settles the journal if it still needs it and returns the outcome of a failed or rolled-back
// install, once: a settled outcome is removed when it is taken. An install whose roll-back could not
// be completed stays and is returned again at every call.
std::optional<InstallOutcome> TakeInstallOutcome(const QString& journal, const QString& programFolder);

// The arguments of the installer program (tools/updateinstall), which waits until the running
// program has released its single-instance lock, installs, and starts the program again.
QStringList InstallerArguments(const QString& programFolder, const QString& staging, const QString& journal,
                               const QString& lockFile, const QString& restartProgram,
                               const QStringList& restartArguments = {});

} // namespace UpdateInstaller
