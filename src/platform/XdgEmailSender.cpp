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
    const QStringList path =
        environment_.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return QStandardPaths::findExecutable(program, path);
}

void XdgEmailSender::run(const QString& program, const QStringList& arguments,
                         std::function<void(bool, int, const QString&, const QString&)> then)
{
    auto* process = new QProcess(this);
    auto* timer = new QTimer(process);
    auto reported = std::make_shared<bool>(false);
    auto report = [process, reported, then](bool finished, int exitCode) {
        if (*reported)
            return;
        *reported = true;
        const QString output = QString::fromUtf8(process->readAllStandardOutput());
        const QString errors = QString::fromUtf8(process->readAllStandardError());
        process->deleteLater();
        then(finished, exitCode, output, errors);
    };
    process->setProcessEnvironment(environment_);
    connect(process, &QProcess::finished, process, [report](int exitCode, QProcess::ExitStatus status) {
        report(status == QProcess::NormalExit, exitCode);
    });
    connect(process, &QProcess::errorOccurred, process, [report](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            report(false, -1);
    });
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, process, [process, report] {
        process->kill();
        report(false, -1);
    });
    timer->start(timeoutMs_);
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
    run(mime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")},
        [this, email, arguments, done](bool finished, int, const QString& handler, const QString&) {
            if (!finished || handler.trimmed().isEmpty()) {
                done({MailHandOver::NoMailProgram, QStringLiteral("no program handles mailto addresses")});
                return;
            }
            run(email, arguments, [done](bool ended, int exitCode, const QString&, const QString& errors) {
                if (ended && exitCode == 0)
                    done({MailHandOver::Handed, {}});
                else
                    done({MailHandOver::Failed,
                          ended ? errors.trimmed() : QStringLiteral("xdg-email did not end")});
            });
        });
}
