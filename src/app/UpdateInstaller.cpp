#include "app/UpdateInstaller.h"

#include "app/UpdateFileName.h"
#include "app/UpdateStaging.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace UpdateInstaller {

namespace {

const QByteArray Committed = "committed";

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString sideName(const QString& target, const char* prefix)
{
    const QFileInfo info(target);
    return info.path() + QLatin1Char('/') + QLatin1String(prefix) + info.fileName();
}
QString newName(const QString& target)
{
    return sideName(target, ".update-new.");
}
QString backupName(const QString& target)
{
    return sideName(target, ".update-old.");
}

// The journal: the program and staging folders, then one line per change about to be made:
//   file <0|1 had an old copy> <target path>
//   folder <created folder>
// and, once every file is in place, the line "committed".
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

// Undoes the changes a journal records, newest first. Idempotent: safe to run again after it
// was itself cut short.
bool rollBack(const QByteArray& text, QString* error)
{
    bool ok = true;
    QList<QByteArray> lines = text.split('\n');
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const QByteArray& line = *it;
        if (line.startsWith("file ")) {
            const bool hadOld = line.mid(5, 1) == "1";
            const QString target = QString::fromUtf8(line.mid(7));
            QFile::remove(newName(target));
            const QString backup = backupName(target);
            if (QFileInfo::exists(backup)) {
                QFile::remove(target);
                if (!QFile::rename(backup, target)) {
                    ok = false;
                    fail(error, QStringLiteral("cannot restore %1").arg(target));
                }
            } else if (!hadOld) {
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
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith("file "))
            QFile::remove(backupName(QString::fromUtf8(line.mid(7))));
}

QString stagingOf(const QByteArray& text)
{
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith("staging "))
            return QString::fromUtf8(line.mid(8));
    return {};
}

} // namespace

QString JournalPath(const QString& dataFolder)
{
    return dataFolder + QStringLiteral("/update-journal");
}

bool CheckWritable(const QString& programFolder, const std::vector<UpdateFileEntry>& files, QString* error)
{
    QStringList folders{programFolder};
    for (const UpdateFileEntry& f : files) {
        const QString target = UpdateFileName::resolve(programFolder, f.name);
        if (target.isEmpty())
            return fail(error, QStringLiteral("bad file name %1").arg(f.name));
        if (QFileInfo(target).isDir())
            return fail(error, QStringLiteral("%1 is a folder").arg(f.name));
        // The nearest folder that exists is the one that must take the new file (or folder).
        QString folder = QFileInfo(target).path();
        while (!QFileInfo::exists(folder) && folder.size() > programFolder.size())
            folder = QFileInfo(folder).path();
        if (!folders.contains(folder))
            folders << folder;
    }
    for (const QString& folder : folders) {
        QTemporaryFile probe(folder + QStringLiteral("/.update-probe-XXXXXX"));
        if (!probe.open())
            return fail(error, QStringLiteral("the program folder %1 cannot be written").arg(folder));
    }
    return true;
}

bool Install(const QString& programFolder, const QString& staging, const QString& journalPath, QString* error,
             const Options& options)
{
    std::vector<UpdateFileEntry> files;
    if (!UpdateStaging::readManifest(staging, &files, error))
        return false;
    if (!CheckWritable(programFolder, files, error))
        return false;

    Journal journal{journalPath, {}};
    int step = 0;
    auto stepDone = [&] {
        if (options.afterStep)
            options.afterStep(step);
        ++step;
    };
    auto undo = [&](const QString& why) {
        QString restoreError;
        rollBack(journal.text, &restoreError);
        QFile::remove(journalPath);
        return fail(error, restoreError.isEmpty() ? why : why + QStringLiteral("; ") + restoreError);
    };

    if (!journal.add("program " + programFolder.toUtf8(), error) ||
        !journal.add("staging " + staging.toUtf8(), error))
        return undo(error ? *error : QString());
    for (const UpdateFileEntry& f : files) {
        const QString target = UpdateFileName::resolve(programFolder, f.name);
        QString why;
        if (target.isEmpty() || QFileInfo(target).isDir())
            return undo(QStringLiteral("cannot replace %1").arg(f.name));
        // Folders made for new files are recorded first, so a roll-back can remove them again.
        QStringList missing;
        for (QString folder = QFileInfo(target).path(); !QFileInfo::exists(folder);
             folder = QFileInfo(folder).path())
            missing.prepend(folder);
        for (const QString& folder : missing) {
            if (!journal.add("folder " + folder.toUtf8(), &why) || !QDir().mkdir(folder))
                return undo(QStringLiteral("cannot create the folder of %1").arg(f.name));
            stepDone();
        }
        const bool hadOld = QFileInfo::exists(target);
        if (!journal.add(QByteArray("file ") + (hadOld ? "1 " : "0 ") + target.toUtf8(), &why))
            return undo(why);
        stepDone();
        const QString fresh = newName(target);
        if (!copyFlushed(UpdateStaging::stagedFile(staging, f.name), fresh, &why))
            return undo(why);
        if (UpdateStaging::fileSha256(fresh) != f.sha256)
            return undo(QStringLiteral("%1 changed while it was installed").arg(f.name));
        if (hadOld) {
            QFile::setPermissions(fresh, QFileInfo(target).permissions());
            if (!QFile::rename(target, backupName(target)))
                return undo(QStringLiteral("cannot replace %1").arg(f.name));
            stepDone();
        }
        if (!QFile::rename(fresh, target))
            return undo(QStringLiteral("cannot replace %1").arg(f.name));
        stepDone();
    }
    QString why;
    if (!journal.add(Committed, &why))
        return undo(why);
    stepDone();
    removeBackups(journal.text);
    UpdateStaging::remove(staging);
    QFile::remove(journalPath);
    return true;
}

bool RecoverInterruptedInstall(const QString& journalPath, QString* error)
{
    QFile file(journalPath);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read %1").arg(journalPath));
    const QByteArray text = file.read(4 * 1024 * 1024);
    file.close();
    bool ok = true;
    if (text.split('\n').contains(Committed))
        removeBackups(text);
    else
        ok = rollBack(text, error);
    if (ok) {
        UpdateStaging::remove(stagingOf(text));
        QFile::remove(journalPath);
    }
    return ok;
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
