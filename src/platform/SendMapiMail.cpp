/*
 * Hands the mail described by name=value lines to a MailSender and, once the send finishes, shows
 * an error for a failed hand-over before passing the outcome to done.
 */
#include "platform/SendMapiMail.h"

#include "platform/Prompter.h"

void SendMapiMail(MailSender& sender, Prompter& prompter, const QStringList& lines,
                  std::function<void(MailHandOver)> done)
{
    // The callback can run after this call returns, so the prompter must outlive the send; done is
    // moved into the callback.
    Prompter* box = &prompter;
    sender.send(MailRequestFromLines(lines), [box, done = std::move(done)](const MailOutcome& outcome) {
        if (outcome.result == MailHandOver::NoMailProgram)
            box->error(QStringLiteral("Error while trying to send email\nNo e-mail program is set up on this "
                                      "computer."),
                       QStringLiteral("Error"));
        else if (outcome.result == MailHandOver::Failed)
            box->error(QStringLiteral("Error while trying to send email"), QStringLiteral("Error"));
        if (done)
            done(outcome.result);
    });
}
