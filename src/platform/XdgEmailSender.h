#pragma once

#include "platform/MailSender.h"

#include <QObject>
#include <QProcessEnvironment>
#include <QStringList>

// Hands e-mails to the desktop's mail program through xdg-email. The program is started with an
// argument list, never through a shell, and runs asynchronously. Some mail programs keep xdg-email
// waiting while their compose window is open; after the time-out the hand-over counts as done and
// xdg-email is left to end on its own. A missing xdg-email, or no program registered for mailto
// addresses, is reported as NoMailProgram.
class XdgEmailSender : public QObject, public MailSender
{
    Q_OBJECT

public:
    explicit XdgEmailSender(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
                            int timeoutMs = 20000, QObject* parent = nullptr);

    void send(const MailRequest& request, std::function<void(const MailOutcome&)> done) override;

    // xdg-email's arguments for the request: --utf8, --subject and --body when not empty, --attach
    // per file, and the recipient last as a mailto address, so that no recipient can be taken for
    // an option.
    static QStringList Arguments(const MailRequest& request);

private:
    QString find(const QString& program) const;
    enum class Run
    {
        Ended,        // with an exit code
        NotStarted,   // could not be started, or crashed
        StillRunning, // at the time-out
    };
    // Runs the program; then gets how it went, its exit code and what it printed.
    void run(const QString& program, const QStringList& arguments,
             std::function<void(Run run, int exitCode, const QString& output, const QString& errors)> then);

    QProcessEnvironment environment_;
    int timeoutMs_;
};
