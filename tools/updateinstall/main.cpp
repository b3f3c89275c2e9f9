// corvanel-update --program-folder DIR --staging DIR --journal FILE --lock FILE --restart PROGRAM
//                 [--wait-ms N] [-- PROGRAM ARGUMENTS...]
// corvanel-update --recover [--program-folder DIR] [--journal FILE] [--lock FILE] [--wait-ms N]
//
// The first form waits (at most N ms, default 60000) until the program has ended and released its
// single-instance lock, holds the lock while it settles an earlier install that was cut short and
// installs the staged update (all or nothing), then releases it and starts the program again,
// whether the install succeeded or was rolled back. Installers of one update wait for one another
// on that lock: one that finds the update installed already ends without a word. Exit 0 installed,
// 1 install failed and rolled back (or an earlier one could not be settled), 2 bad usage, 3 the
// program did not end (nothing touched: the program's next start tells of it), 4 nothing left to
// install.
//
// The second form only settles an install that was cut short, for when the program itself cannot
// start: by default the journal of this user's data folder and the program folder this installer
// lies in, under the program's own lock. Exit 0 settled (or nothing to settle), 1 something could
// not be restored or the journal was refused, 2 bad usage, 3 the program runs.
#include "app/UpdateInstaller.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <cstdio>

namespace {

void log(const QString& journal, const QString& line)
{
    QFile file(QFileInfo(journal).path() + QStringLiteral("/update.log"));
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() +
                   " install: " + line.toUtf8() + '\n');
}

int recover(const QString& programFolder, QString journal, QString lockFile, int waitMs)
{
    if (journal.isEmpty()) {
        const QString data = UpdateInstaller::DefaultDataFolder();
        if (data.isEmpty())
            return 2;
        journal = UpdateInstaller::JournalPath(data);
    }
    if (!QFileInfo::exists(journal))
        return 0; // nothing was cut short
    if (lockFile.isEmpty())
        lockFile = SingleInstance(SingleInstance::defaultFolder()).lockPath();
    QLockFile lock(lockFile);
    if (!lock.tryLock(waitMs)) {
        std::fprintf(stderr, "corvanel-update: the program is running; it settles the install itself\n");
        return 3;
    }
    QString error;
    if (!UpdateInstaller::RecoverInterruptedInstall(journal, programFolder, &error)) {
        log(journal, QStringLiteral("could not restore: ") + error);
        std::fprintf(stderr, "corvanel-update: %s\n", qPrintable(error));
        return 1;
    }
    log(journal, QStringLiteral("settled"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The same data folder as the program's.
    QCoreApplication::setOrganizationName(QStringLiteral("Tervane"));
    QCoreApplication::setApplicationName(QStringLiteral("Corvanel"));
    QStringList args = app.arguments().mid(1);
    QStringList restartArguments;
    if (const qsizetype dashes = args.indexOf(QStringLiteral("--")); dashes >= 0) {
        restartArguments = args.mid(dashes + 1);
        args = args.mid(0, dashes);
    }
    const bool recovering = args.removeAll(QStringLiteral("--recover")) > 0;
    QString programFolder, staging, journal, lockFile, restart;
    int waitMs = 60000;
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        const QString& key = args[i];
        const QString& value = args[i + 1];
        if (key == QLatin1String("--program-folder"))
            programFolder = value;
        else if (key == QLatin1String("--staging"))
            staging = value;
        else if (key == QLatin1String("--journal"))
            journal = value;
        else if (key == QLatin1String("--lock"))
            lockFile = value;
        else if (key == QLatin1String("--restart"))
            restart = value;
        else if (key == QLatin1String("--wait-ms"))
            waitMs = value.toInt();
        else
            return 2;
    }
    if (args.size() % 2 != 0)
        return 2;
    if (recovering)
        return staging.isEmpty() && restart.isEmpty()
                   ? recover(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder,
                             journal, lockFile, waitMs)
                   : 2;
    if (programFolder.isEmpty() || staging.isEmpty() || journal.isEmpty() || lockFile.isEmpty() ||
        restart.isEmpty())
        return 2;

    QLockFile lock(lockFile);
    if (!lock.tryLock(waitMs)) {
        // The staged files and the program's mark stay: its next start tells of it and clears them.
        log(journal, QStringLiteral("the program did not end; nothing installed"));
        return 3;
    }
    QString error;
    const UpdateInstaller::InstallRun run =
        UpdateInstaller::SettleAndInstall(programFolder, staging, journal, &error);
    if (run == UpdateInstaller::InstallRun::NothingLeft) {
        // Another installer of this update was first: what it did is all there is to tell.
        log(journal, QStringLiteral("nothing left to install"));
        return 4;
    }
    const bool installed = run == UpdateInstaller::InstallRun::Installed;
    log(journal,
        installed ? QStringLiteral("installed") : QStringLiteral("failed and rolled back: ") + error);
    lock.unlock();
    QProcess::startDetached(restart, restartArguments, programFolder);
    return installed ? 0 : 1;
}
