/*
 * Runs the simulator program as a child process for one test, keeping its register map and request
 * log in a temporary directory of its own. start stops any earlier run, appends a --log path to
 * the options, launches the program and waits for its first line of output, which becomes the
 * pseudo-terminal path. fallSilent and goOn pause and resume the process with SIGSTOP and SIGCONT,
 * and stop resumes it before asking it to end. log parses the request log into events, and
 * requests keeps only the REQ events.
 */
#include "support/DriveSim.h"

#include <QFile>
#include <QTextStream>
#include <csignal>
#include <sys/types.h>

DriveSim::~DriveSim()
{
    stop();
}

QString DriveSim::program()
{
    return QStringLiteral(CORVANEL_DRIVESIM);
}

bool DriveSim::startWithMap(const QString& mapText, const QStringList& options)
{
    QFile map(dir_.filePath(QStringLiteral("registers.map")));
    // When the map file cannot be opened or written, false is returned and the simulator is not
    // started.
    if (!map.open(QIODevice::WriteOnly) || map.write(mapText.toUtf8()) < 0)
        return false;
    map.close();
    return start(QStringList{QStringLiteral("--map"), map.fileName()} + options);
}

bool DriveSim::start(const QStringList& options)
{
    stop();
    process_.setProgram(program());
    process_.setArguments(
        options + QStringList{QStringLiteral("--log"), dir_.filePath(QStringLiteral("requests.log"))});
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start();
    // Each wait is capped at 5 seconds, so a program that never prints a whole line makes start
    // return false.
    if (!process_.waitForStarted(5000))
        return false;
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(5000))
            return false;
    }
    // The first line printed names the pseudo-terminal; an empty line counts as a failed start.
    path_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    return !path_.isEmpty();
}

void DriveSim::fallSilent()
{
    if (process_.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP);
}

void DriveSim::goOn()
{
    if (process_.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(process_.processId()), SIGCONT);
}

void DriveSim::stop()
{
    if (process_.state() != QProcess::NotRunning) {
        goOn(); // a held drive would not see the request to end
        process_.terminate();
        // terminate asks the process to end; if it is still running after 3 seconds, kill forces
        // it.
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
}

std::vector<DriveSim::Event> DriveSim::log() const
{
    std::vector<Event> events;
    QFile file(dir_.filePath(QStringLiteral("requests.log")));
    if (!file.open(QIODevice::ReadOnly))
        return events;
    QTextStream in(&file);
    while (!in.atEnd()) {
        // Fields are separated by spaces: the time, the kind, then fields that depend on the kind;
        // lines with fewer than two fields are skipped.
        const QStringList f = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() < 2)
            continue;
        Event e;
        e.time = f[0].toDouble();
        e.kind = f[1];
        if (e.kind == QLatin1String("REQ") && f.size() >= 5) {
            // REQ fields are read as hexadecimal, while the REP and DROP byte counts below are
            // decimal.
            e.function = f[2].toInt(nullptr, 16);
            e.reg = f[3].toInt(nullptr, 16);
            e.value = f[4].toInt(nullptr, 16);
        } else if ((e.kind == QLatin1String("REP") || e.kind == QLatin1String("DROP")) && f.size() >= 3) {
            e.value = f[2].toInt();
        }
        events.push_back(e);
    }
    return events;
}

std::vector<DriveSim::Event> DriveSim::requests() const
{
    std::vector<Event> r;
    for (const Event& e : log())
        if (e.kind == QLatin1String("REQ"))
            r.push_back(e);
    return r;
}
