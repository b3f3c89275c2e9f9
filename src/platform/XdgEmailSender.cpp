/*
 * Hands a mail request to the desktop's mail program in two asynchronous steps. First xdg-mime is
 * asked for the default handler of mailto addresses, and only when it names one is xdg-email
 * started with the arguments Arguments builds. Both programs are looked up on the PATH of the
 * stored environment, which each child process also gets. run reports the outcome of exit, failure
 * to start or time-out through a report that a shared flag lets through only once, whichever comes
 * first.
 */
#include "platform/XdgEmailSender.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <memory>

XdgEmailSender::XdgEmailSender(QProcessEnvironment environment, int timeoutMs, QObject* parent)
    : QObject(parent), environment_(std::move(environment)), timeoutMs_(timeoutMs)
{}

QStringList XdgEmailSender::Arguments(const MailRequest& request)
{
    // --utf8 leads and the mailto address trails; options between them appear only for a non-empty
    // subject or body, and --attach repeats once per file in the request's order.
    QStringList arguments{QStringLiteral("--utf8")};
    if (!request.subject.isEmpty())
        arguments << QStringLiteral("--subject") << request.subject;
    if (!request.body.isEmpty())
        arguments << QStringLiteral("--body") << request.body;
    for (const QString& file : request.attachments)
        arguments << QStringLiteral("--attach") << file;
    const QString to = request.to.trimmed();
    if (!to.isEmpty())
        arguments << QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(to, "@,"));
    return arguments;
}

QString XdgEmailSender::find(const QString& program) const
{
    // This is the stored environment's PATH, not the program's own. When it is empty or missing
    // the list is empty, and QStandardPaths then searches the system PATH instead; the result is
    // empty when the program is not found.
    const QStringList path =
        environment_.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return QStandardPaths::findExecutable(program, path);
}

void XdgEmailSender::run(const QString& program, const QStringList& arguments,
                         std::function<void(Run, int, const QString&, const QString&)> then)
{
    // The process is a child of the sender and the timer a child of the process, so a timer still
    // pending is deleted with its process.
    auto* process = new QProcess(this);
    auto* timer = new QTimer(process);
    auto reported = std::make_shared<bool>(false);
    // Both output streams are read when the report is made, so for StillRunning they hold only
    // what was printed up to the time-out.
    auto report = [process, reported, then](Run run, int exitCode) {
        if (*reported)
            return;
        *reported = true;
        const QString output = QString::fromUtf8(process->readAllStandardOutput());
        const QString errors = QString::fromUtf8(process->readAllStandardError());
        then(run, exitCode, output, errors);
    };
    process->setProcessEnvironment(environment_);
    connect(process, &QProcess::finished, process,
            [process, report](int exitCode, QProcess::ExitStatus status) {
                // A crash exit is reported as NotStarted, with the exit code as given.
                report(status == QProcess::NormalExit ? Run::Ended : Run::NotStarted, exitCode);
                process->deleteLater();
            });
    connect(process, &QProcess::errorOccurred, process, [process, report](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            report(Run::NotStarted, -1);
            process->deleteLater();
        }
    });
    timer->setSingleShot(true);
    // Not killed: its mail program may be showing the message. It is deleted when it ends.
    connect(timer, &QTimer::timeout, process, [report] { report(Run::StillRunning, -1); });
    timer->start(timeoutMs_);
    // The process is started only after every signal is connected, so no early failure goes
    // unreported.
    process->start(program, arguments);
}

void XdgEmailSender::send(const MailRequest& request, std::function<void(const MailOutcome&)> done)
{
    const QString email = find(QStringLiteral("xdg-email"));
    const QString mime = find(QStringLiteral("xdg-mime"));
    if (email.isEmpty() || mime.isEmpty()) {
        done({MailHandOver::NoMailProgram, QStringLiteral("xdg-email is not installed")});
        return;
    }
    const QStringList arguments = Arguments(request);
    // xdg-mime prints the default mailto handler. Blank output, or a query that did not end
    // normally, means no program would take the message.
    run(mime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")},
        [this, email, arguments, done](Run run, int, const QString& handler, const QString&) {
            if (run != Run::Ended || handler.trimmed().isEmpty()) {
                done({MailHandOver::NoMailProgram, QStringLiteral("no program handles mailto addresses")});
                return;
            }
            this->run(email, arguments, [done](Run run, int exitCode, const QString&, const QString& errors) {
                switch (run) {
                case Run::StillRunning:
                    done({MailHandOver::Handed, QStringLiteral("the mail program is still open")});
                    return;
                case Run::NotStarted:
                    done({MailHandOver::Failed, QStringLiteral("xdg-email could not be run")});
                    return;
                case Run::Ended:
                    if (exitCode == 0)
                        done({MailHandOver::Handed, {}});
                    else
                        done({MailHandOver::Failed, errors.trimmed()});
                    return;
                }
            });
        });
}
