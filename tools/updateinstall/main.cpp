// corvanel-update --program-folder DIR --staging DIR --journal FILE --lock FILE --restart PROGRAM
//                 [--wait-ms N] [-- PROGRAM ARGUMENTS...]
//
// Waits (at most N ms, default 60000) until the program has ended and released its
// single-instance lock, holds the lock while it installs the staged update (all or nothing), then
// releases it and starts the program again, whether the install succeeded or was rolled back.
// Exit 0 installed, 1 install failed and rolled back, 2 bad usage, 3 the program did not end.
#include "app/UpdateInstaller.h"
#include "app/UpdateStaging.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>

namespace {

void log(const QString& journal, const QString& line)
{
    QFile file(QFileInfo(journal).path() + QStringLiteral("/update.log"));
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() +
                   " install: " + line.toUtf8() + '\n');
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QStringList restartArguments;
    if (const qsizetype dashes = args.indexOf(QStringLiteral("--")); dashes >= 0) {
        restartArguments = args.mid(dashes + 1);
        args = args.mid(0, dashes);
    }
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
    if (args.size() % 2 != 0 || programFolder.isEmpty() || staging.isEmpty() || journal.isEmpty() ||
        lockFile.isEmpty() || restart.isEmpty())
        return 2;

    QLockFile lock(lockFile);
    if (!lock.tryLock(waitMs)) {
        log(journal, QStringLiteral("the program did not end; nothing installed"));
        UpdateStaging::remove(staging);
        return 3;
    }
    QString error;
    bool installed = false;
    if (QFileInfo::exists(journal)) {
        // An earlier install was cut short; the program settles it when it starts, before anything
        // else, so this one is not started on top of it.
        error = QStringLiteral("an earlier install is not settled");
    } else {
        installed = UpdateInstaller::Install(programFolder, staging, journal, &error);
    }
    if (!installed)
        UpdateStaging::remove(staging);
    log(journal,
        installed ? QStringLiteral("installed") : QStringLiteral("failed and rolled back: ") + error);
    lock.unlock();
    QProcess::startDetached(restart, restartArguments, programFolder);
    return installed ? 0 : 1;
}
