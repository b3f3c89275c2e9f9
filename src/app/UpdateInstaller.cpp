#include "app/UpdateInstaller.h"

#include "app/UpdateFileName.h"
#include "app/UpdateStaging.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace UpdateInstaller {

namespace {

// Every name the installer gives a file of its own starts so; the two it uses are equally long.
const QString SidePrefix = QStringLiteral(".update-");
const QString NewPrefix = QStringLiteral(".update-new.");
const QString BackupPrefix = QStringLiteral(".update-old.");
const QByteArray Committed = "committed";
const QByteArray Outcome = "outcome";
const QByteArray Begun = "begun";
// A journal holds a few lines for each file of an update; anything larger is not one.
constexpr qint64 MaxJournalBytes = 4 * 1024 * 1024;

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString sideName(const QString& target, const QString& prefix)
{
    const QFileInfo info(target);
    return info.path() + QLatin1Char('/') + prefix + info.fileName();
}
QString newName(const QString& target)
{
    return sideName(target, NewPrefix);
}
QString backupName(const QString& target)
{
    return sideName(target, BackupPrefix);
}

std::filesystem::path fsPath(const QString& path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

bool exists(const QString& path)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(fsPath(path), ec));
}

// One rename that puts `from` in the place of `to`, whatever `to` was: the name is never missing.
bool replaceFile(const QString& from, const QString& to, QString* error)
{
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    if (ec)
        return fail(error, QStringLiteral("cannot rename %1: %2")
                               .arg(QFileInfo(from).fileName(), QString::fromStdString(ec.message())));
    return true;
}

bool syncFolder(const QString& folder)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#else
    Q_UNUSED(folder);
    return true;
#endif
}

bool flushToDisk(QFile& file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}

bool copyFlushed(const QString& from, const QString& to, QString* error)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read %1").arg(from));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(error, QStringLiteral("cannot write %1").arg(to));
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() && !in.atEnd())
            return fail(error, QStringLiteral("cannot read %1").arg(from));
        if (out.write(chunk) != chunk.size())
            return fail(error, QStringLiteral("cannot write %1").arg(to));
    }
    if (!flushToDisk(out))
        return fail(error, QStringLiteral("cannot write %1").arg(to));
    return true;
}

// Keeps the old file under its backup name: a second link to it where the file system allows,
// else a copy. Either way on disk before the caller goes on.
bool keepBackup(const QString& target, QString* error)
{
    const QString backup = backupName(target);
    std::error_code ec;
    std::filesystem::create_hard_link(fsPath(target), fsPath(backup), ec);
    if (ec) {
        const auto e = std::errc(ec.value());
        const bool noLinksHere = e == std::errc::cross_device_link ||
                                 e == std::errc::operation_not_permitted ||
                                 e == std::errc::operation_not_supported || e == std::errc::too_many_links ||
                                 e == std::errc::function_not_supported;
        if (!noLinksHere)
            return fail(error, QStringLiteral("cannot keep a backup of %1: %2")
                                   .arg(QFileInfo(target).fileName(), QString::fromStdString(ec.message())));
        if (!copyFlushed(target, backup, error))
            return false;
        QFile::setPermissions(backup, QFileInfo(target).permissions());
    }
    if (!syncFolder(QFileInfo(target).path()))
        return fail(error, QStringLiteral("cannot keep a backup of %1").arg(QFileInfo(target).fileName()));
    return true;
}

// Cut to what a message box can show.
QString bounded(QString text)
{
    if (text.size() <= MaxToldCharacters)
        return text;
    qsizetype keep = MaxToldCharacters;
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    text.truncate(keep);
    return text + QChar(0x2026);
}

// The journal as written: "begun" when the program has written it before starting the installer,
// the program and staging folders, then, for each change, a line before it is made:
//   folder <created folder>
//   file <0|1 had an old copy> <target path>
//   backup-begin <target path>      (a backup of the old file is about to be made)
//   backup <target path>            (it is made and on disk: a roll-back may restore it)
// and, once every file is in place, the line "committed". A settled install that the user must
// hear about is rewritten as "outcome" with its file, reason and whether everything was restored.
struct JournalText
{
    QString program;
    QString staging;
    QString lastFile;
    QSet<QString> backupBegun;
    QSet<QString> backedUp;
    QStringList paths; // of every file, backup and folder line
    bool begun = false;
    bool committed = false;
    std::optional<InstallOutcome> outcome;

    explicit JournalText(const QByteArray& text)
    {
        const QList<QByteArray> lines = text.split('\n');
        if (lines.value(0) == Outcome) {
            InstallOutcome o;
            for (const QByteArray& line : lines) {
                if (line.startsWith("outcome-file "))
                    o.file = bounded(QString::fromUtf8(line.mid(13, 4 * MaxToldCharacters)));
                else if (line.startsWith("outcome-reason "))
                    o.reason = bounded(QString::fromUtf8(line.mid(15, 4 * MaxToldCharacters)));
                else if (line == "outcome-restored 0")
                    o.restored = false;
            }
            outcome = o;
            return;
        }
        begun = lines.value(0) == Begun;
        for (const QByteArray& line : lines) {
            if (line.startsWith("program ")) {
                program = QString::fromUtf8(line.mid(8));
            } else if (line.startsWith("staging ")) {
                staging = QString::fromUtf8(line.mid(8));
            } else if (line.startsWith("file ")) {
                lastFile = QString::fromUtf8(line.mid(7));
                paths << lastFile;
            } else if (line.startsWith("backup-begin ")) {
                backupBegun.insert(QString::fromUtf8(line.mid(13)));
                paths << QString::fromUtf8(line.mid(13));
            } else if (line.startsWith("backup ")) {
                backedUp.insert(QString::fromUtf8(line.mid(7)));
                paths << QString::fromUtf8(line.mid(7));
            } else if (line.startsWith("folder ")) {
                paths << QString::fromUtf8(line.mid(7));
            } else if (line == Committed) {
                committed = true;
            }
        }
    }

    // Why the journal must not be acted on, or empty: every path it names must be the staging
    // folder beside it or lie inside the program folder.
    QString refusal(const QString& journalPath, const QString& programFolder) const
    {
        const QString root = QDir::cleanPath(programFolder);
        auto outside = [&](const QString& path) {
            return QStringLiteral("the update journal %1 names %2, which lies outside the program's folders")
                .arg(journalPath, bounded(path));
        };
        if (!program.isEmpty() && QDir::cleanPath(program) != root)
            return outside(program);
        const QString ownStaging = UpdateStaging::folderIn(QFileInfo(journalPath).absolutePath());
        if (!staging.isEmpty() &&
            (!QDir::isAbsolutePath(staging) || QDir::cleanPath(staging) != QDir::cleanPath(ownStaging)))
            return outside(staging);
        for (const QString& path : paths) {
            // `..` resolved first; then only plain names below the program folder, and no link on
            // the way (the name rule of the update's files), so nothing leads out of it.
            const QString clean = QDir::cleanPath(path);
            if (!QDir::isAbsolutePath(path) || !clean.startsWith(root + QLatin1Char('/')) ||
                UpdateFileName::resolve(root, clean.mid(root.size() + 1)).isEmpty())
                return outside(path);
        }
        return {};
    }

    // A target's name as the user knows it: relative to the program folder.
    QString shown(const QString& target) const
    {
        return program.isEmpty() || target.isEmpty() ? target : QDir(program).relativeFilePath(target);
    }
};

struct Journal
{
    QString path;
    QByteArray text;

    bool add(const QByteArray& line, QString* error)
    {
        text += line + '\n';
        return WriteFileAtomically(path, text, error);
    }
};

// The journal's text; false (with the reason) when it cannot be read or is too large to be one.
bool readJournal(const QString& path, QByteArray* text, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read %1").arg(path));
    *text = file.read(MaxJournalBytes + 1);
    if (text->size() > MaxJournalBytes)
        return fail(error, QStringLiteral("the update journal %1 is too large").arg(path));
    return true;
}

void recordOutcome(const QString& journalPath, const InstallOutcome& outcome)
{
    auto oneLine = [](const QString& text) {
        return bounded(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8();
    };
    const QByteArray text = Outcome + "\noutcome-file " + oneLine(outcome.file) + "\noutcome-reason " +
                            oneLine(outcome.reason) + "\noutcome-restored " + (outcome.restored ? "1" : "0") +
                            '\n';
    WriteFileAtomically(journalPath, text);
}

// Undoes the changes a journal records, newest first, and only with names it recorded: a backup is
// restored only when the journal says it was made and synced. Safe to run again after it was
// itself cut short.
bool rollBack(const QByteArray& text, QString* error)
{
    const JournalText journal(text);
    bool ok = true;
    QList<QByteArray> lines = text.split('\n');
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const QByteArray& line = *it;
        if (line.startsWith("file ")) {
            const bool hadOld = line.mid(5, 1) == "1";
            const QString target = QString::fromUtf8(line.mid(7));
            QFile::remove(newName(target));
            const QString backup = backupName(target);
            if (journal.backedUp.contains(target)) {
                QString why;
                if (exists(backup) && !replaceFile(backup, target, &why)) {
                    ok = false;
                    fail(error, QStringLiteral("cannot restore %1: %2").arg(journal.shown(target), why));
                } else if (exists(backup)) {
                    // Still the same file as the target (the new one was not in place yet): a rename
                    // between two links of one file leaves both.
                    QFile::remove(backup);
                }
            } else {
                // Not replaced yet: the target is still the old file, or a new one of this install.
                if (journal.backupBegun.contains(target))
                    QFile::remove(backup);
                if (!hadOld)
                    QFile::remove(target);
            }
        } else if (line.startsWith("folder ")) {
            QDir().rmdir(QString::fromUtf8(line.mid(7))); // only when empty
        }
    }
    return ok;
}

void removeBackups(const QByteArray& text)
{
    const JournalText journal(text);
    for (const QString& target : journal.backupBegun)
        QFile::remove(backupName(target));
}

// The folders the update's files go to, as far as they exist.
QStringList targetFolders(const QString& programFolder, const std::vector<UpdateFileEntry>& files)
{
    QStringList folders{programFolder};
    for (const UpdateFileEntry& f : files) {
        QString folder = QFileInfo(UpdateFileName::resolve(programFolder, f.name)).path();
        while (!QFileInfo::exists(folder) && folder.size() > programFolder.size())
            folder = QFileInfo(folder).path();
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}

// A name of the installer's own kind that no journal of this install recorded: left by something
// else. It is never touched, and the install does not start beside it.
bool checkNoStrangers(const QString& programFolder, const std::vector<UpdateFileEntry>& files,
                      InstallOutcome* outcome)
{
    for (const QString& folder : targetFolders(programFolder, files)) {
        const QStringList found =
            QDir(folder).entryList({SidePrefix + QLatin1Char('*')},
                                   QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (!found.isEmpty()) {
            outcome->reason =
                QStringLiteral("%1, left by an earlier update, is in the way")
                    .arg(QDir(programFolder).relativeFilePath(folder + QLatin1Char('/') + found.first()));
            return false;
        }
    }
    return true;
}

#ifdef Q_OS_UNIX
// A limit of the file system that holds folder (or, when folder does not exist yet, its nearest
// existing parent); `fallback` where the system names none.
long folderLimit(QString folder, int name, long fallback)
{
    while (!QFileInfo::exists(folder) && QFileInfo(folder).path() != folder)
        folder = QFileInfo(folder).path();
    const long value = ::pathconf(QFile::encodeName(folder).constData(), name);
    return value > 0 ? value : fallback;
}
#endif

} // namespace

QString JournalPath(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("/update-journal");
}

QString DefaultDataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty())
        return {};
    const QString folder = QDir::cleanPath(base + QStringLiteral("/update"));
    if (QFileInfo(folder).isSymLink() || !QDir().mkpath(folder))
        return {};
    if (!QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadUser | QFile::WriteUser | QFile::ExeUser))
        return {};
    return folder;
}

bool CheckNames(const QString& programFolder, const std::vector<UpdateFileEntry>& files, QString* error)
{
    for (const UpdateFileEntry& f : files) {
        const QString target = UpdateFileName::resolve(programFolder, f.name);
        if (target.isEmpty())
            return fail(error, QStringLiteral("bad file name %1").arg(f.name));
        if (QFileInfo(target).isDir())
            return fail(error, QStringLiteral("%1 is a folder in the program folder").arg(f.name));
#ifdef Q_OS_UNIX
        // The longest name the install gives this file is its backup or temporary name.
        const QString side = backupName(target);
        const long nameMax = folderLimit(QFileInfo(target).path(), _PC_NAME_MAX, 255);
        const long pathMax = folderLimit(QFileInfo(target).path(), _PC_PATH_MAX, 4096);
        bool fits = QFile::encodeName(side).size() < pathMax &&
                    QFile::encodeName(QFileInfo(side).fileName()).size() <= nameMax;
        for (const QString& segment : f.name.split(QLatin1Char('/')))
            fits = fits && QFile::encodeName(segment).size() <= nameMax;
        if (!fits)
            return fail(error,
                        QStringLiteral("bad file name %1: too long for the program folder's file system")
                            .arg(f.name));
#endif
    }
    return true;
}

bool CheckWritable(const QString& programFolder, const std::vector<UpdateFileEntry>& files, QString* error)
{
    for (const UpdateFileEntry& f : files)
        if (UpdateFileName::resolve(programFolder, f.name).isEmpty())
            return fail(error, QStringLiteral("bad file name %1").arg(f.name));
    for (const QString& folder : targetFolders(programFolder, files)) {
        // A real file, not the permission bits: only a write shows read-only mounts, access lists
        // and the immutable flag.
        QTemporaryFile probe(folder + QStringLiteral("/.corvanel-probe-XXXXXX"));
        if (!probe.open())
            return fail(error, QStringLiteral("the program folder %1 cannot be written").arg(folder));
    }
    return true;
}

bool Install(const QString& programFolder, const QString& staging, const QString& journalPath, QString* error,
             const Options& options)
{
    // A refusal before anything changes is reported like a failure.
    InstallOutcome refusal;
    std::vector<UpdateFileEntry> files;
    const QString ownStaging = UpdateStaging::folderIn(QFileInfo(journalPath).absolutePath());
    if (QDir::cleanPath(staging) != QDir::cleanPath(ownStaging)) {
        // The journal could not name it: a recovery would refuse the journal.
        refusal.reason = QStringLiteral("the staged update %1 is not beside the journal").arg(staging);
        recordOutcome(journalPath, refusal);
        return fail(error, refusal.reason);
    }
    if (!UpdateStaging::readManifest(staging, &files, &refusal.reason) ||
        !CheckNames(programFolder, files, &refusal.reason) ||
        !CheckWritable(programFolder, files, &refusal.reason) ||
        !checkNoStrangers(programFolder, files, &refusal)) {
        recordOutcome(journalPath, refusal);
        return fail(error, refusal.reason);
    }

    Journal journal{journalPath, {}};
    int step = 0;
    auto stepDone = [&] {
        if (options.afterStep)
            options.afterStep(step);
        ++step;
    };
    auto undo = [&](const QString& file, const QString& why) {
        QString restoreError;
        if (!rollBack(journal.text, &restoreError))
            // The journal stays as it is, so the next start tries the roll-back again.
            return fail(error, why + QStringLiteral("; ") + restoreError);
        recordOutcome(journalPath, {file, why, true});
        return fail(error, why);
    };

    if (options.beforeFirstLine)
        options.beforeFirstLine();
    QString why;
    if (!journal.add("program " + programFolder.toUtf8(), &why) ||
        !journal.add("staging " + staging.toUtf8(), &why))
        return undo(QString(), why);
    for (const UpdateFileEntry& f : files) {
        const QString target = UpdateFileName::resolve(programFolder, f.name);
        if (target.isEmpty() || QFileInfo(target).isDir())
            return undo(f.name, QStringLiteral("it cannot be replaced"));
        // Folders made for new files are recorded first, so a roll-back can remove them again.
        QStringList missing;
        for (QString folder = QFileInfo(target).path(); !QFileInfo::exists(folder);
             folder = QFileInfo(folder).path())
            missing.prepend(folder);
        for (const QString& folder : missing) {
            if (!journal.add("folder " + folder.toUtf8(), &why) || !QDir().mkdir(folder))
                return undo(f.name, QStringLiteral("its folder cannot be created"));
            stepDone();
        }
        const bool hadOld = exists(target);
        if (!journal.add(QByteArray("file ") + (hadOld ? "1 " : "0 ") + target.toUtf8(), &why))
            return undo(f.name, why);
        stepDone();
        const QString fresh = newName(target);
        if (!copyFlushed(UpdateStaging::stagedFile(staging, f.name), fresh, &why))
            return undo(f.name, why);
        if (UpdateStaging::fileSha256(fresh) != f.sha256)
            return undo(f.name, QStringLiteral("it changed while it was installed"));
        if (hadOld) {
            QFile::setPermissions(fresh, QFileInfo(target).permissions());
            if (!journal.add("backup-begin " + target.toUtf8(), &why) || !keepBackup(target, &why))
                return undo(f.name, why);
            stepDone();
            if (!journal.add("backup " + target.toUtf8(), &why))
                return undo(f.name, why);
            stepDone();
        }
        if (!replaceFile(fresh, target, &why))
            return undo(f.name, why);
        syncFolder(QFileInfo(target).path());
        stepDone();
    }
    if (!journal.add(Committed, &why))
        return undo(QString(), why);
    stepDone();
    removeBackups(journal.text);
    UpdateStaging::remove(staging);
    QFile::remove(journalPath);
    return true;
}

bool MarkBegun(const QString& programFolder, const QString& staging, const QString& journalPath,
               QString* error)
{
    if (QFileInfo::exists(journalPath))
        return fail(error, QStringLiteral("an earlier install is not settled yet"));
    return WriteFileAtomically(
        journalPath, Begun + "\nprogram " + programFolder.toUtf8() + "\nstaging " + staging.toUtf8() + '\n',
        error);
}

bool IsOnlyBegun(const QString& journalPath)
{
    QByteArray text;
    return QFileInfo::exists(journalPath) && readJournal(journalPath, &text, nullptr) &&
           JournalText(text).begun;
}

namespace {

enum class Settled
{
    Done,
    NotRestored,
    Refused, // nothing was touched
};

Settled settle(const QString& journalPath, const QString& programFolder, const QString& keepStaging,
               QString* error)
{
    if (!QFileInfo::exists(journalPath)) {
        // Staged files that no install claims: nothing would ever install them.
        if (keepStaging.isEmpty())
            UpdateStaging::remove(UpdateStaging::folderIn(QFileInfo(journalPath).absolutePath()));
        return Settled::Done;
    }
    QByteArray text;
    if (!readJournal(journalPath, &text, error))
        return Settled::Refused;
    const JournalText journal(text);
    if (journal.outcome)
        return Settled::Done; // settled; it waits for the program to report it
    if (const QString why = journal.refusal(journalPath, programFolder); !why.isEmpty()) {
        fail(error, why);
        return Settled::Refused;
    }
    const bool kept =
        !keepStaging.isEmpty() && QDir::cleanPath(journal.staging) == QDir::cleanPath(keepStaging);
    auto removeStaging = [&] {
        if (!kept)
            UpdateStaging::remove(journal.staging);
    };
    if (journal.begun) {
        if (kept)
            return Settled::Done; // the installer that is about to install it
        // The installer ended before it wrote anything: nothing changed.
        removeStaging();
        recordOutcome(journalPath,
                      {QString(), QStringLiteral("the install ended before any file was changed")});
        return Settled::Done;
    }
    if (journal.committed) {
        removeBackups(text);
        removeStaging();
        QFile::remove(journalPath);
        return Settled::Done;
    }
    if (!rollBack(text, error))
        return Settled::NotRestored;
    removeStaging();
    recordOutcome(journalPath,
                  {journal.shown(journal.lastFile), QStringLiteral("the install was interrupted")});
    return Settled::Done;
}

} // namespace

bool RecoverInterruptedInstall(const QString& journalPath, const QString& programFolder, QString* error,
                               const QString& keepStaging)
{
    return settle(journalPath, programFolder, keepStaging, error) == Settled::Done;
}

InstallRun SettleAndInstall(const QString& programFolder, const QString& staging, const QString& journal,
                            QString* error, const Options& options)
{
    QString why;
    // One that cannot be settled is left for the program to report, and nothing goes on top of it.
    if (!RecoverInterruptedInstall(journal, programFolder, &why, staging)) {
        fail(error, QStringLiteral("an earlier install could not be settled: ") + why);
        return InstallRun::Failed;
    }
    if (!IsOnlyBegun(journal) && !UpdateStaging::isStaged(staging))
        return InstallRun::NothingLeft;
    if (Install(programFolder, staging, journal, error, options))
        return InstallRun::Installed;
    UpdateStaging::remove(staging);
    return InstallRun::Failed;
}

std::optional<InstallOutcome> TakeInstallOutcome(const QString& journalPath, const QString& programFolder)
{
    QString why;
    const Settled settled = settle(journalPath, programFolder, {}, &why);
    QByteArray text;
    if (settled != Settled::Done) {
        InstallOutcome outcome{{}, bounded(why), false, settled == Settled::Refused};
        if (!outcome.journalRefused && readJournal(journalPath, &text, nullptr)) {
            const JournalText journal(text);
            outcome.file = bounded(journal.shown(journal.lastFile));
        }
        return outcome;
    }
    if (!QFileInfo::exists(journalPath) || !readJournal(journalPath, &text, nullptr))
        return std::nullopt; // nothing happened, or a completed install was settled just now
    QFile::remove(journalPath);
    return JournalText(text).outcome;
}

QStringList InstallerArguments(const QString& programFolder, const QString& staging, const QString& journal,
                               const QString& lockFile, const QString& restartProgram,
                               const QStringList& restartArguments)
{
    return QStringList{
               QStringLiteral("--program-folder"), programFolder,  QStringLiteral("--staging"), staging,
               QStringLiteral("--journal"),        journal,        QStringLiteral("--lock"),    lockFile,
               QStringLiteral("--restart"),        restartProgram, QStringLiteral("--")} +
           restartArguments;
}

} // namespace UpdateInstaller
