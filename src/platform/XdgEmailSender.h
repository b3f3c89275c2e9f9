#pragma once

#include "platform/MailSender.h"

#include <QObject>
#include <QProcessEnvironment>
#include <QStringList>

// Hands e-mails to the desktop's mail program through xdg-email. The program is started with an
// argument list, never through a shell, and runs asynchronously with a time-out. A missing
// xdg-email, or no program registered for mailto addresses, is reported as NoMailProgram.
class XdgEmailSender : public QObject, public MailSender
{
    Q_OBJECT

public:
    explicit XdgEmailSender(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
                            int timeoutMs = 120000, QObject* parent = nullptr);

    void send(const MailRequest& request, std::function<void(const MailOutcome&)> done) override;

    // xdg-email's arguments for the request: --utf8, --subject and --body when not empty, --attach
    // per file, and the recipient last as a mailto address, so that no recipient can be taken for
    // an option.
    static QStringList Arguments(const MailRequest& request);

private:
    QString find(const QString& program) const;
    void
    run(const QString& program, const QStringList& arguments,
        std::function<void(bool finished, int exitCode, const QString& output, const QString& errors)> then);

    QProcessEnvironment environment_;
    int timeoutMs_;
};
