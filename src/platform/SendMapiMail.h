#pragma once

#include "platform/MailSender.h"

#include <QStringList>
#include <functional>

class Prompter;

// Sends the e-mail the "name=value" lines describe (see MailRequestFromLines) through the sender.
// A failed hand-over shows "Error while trying to send email" (caption "Error"), with a second
// line when no mail program is set up. done, when given, gets the outcome once it is known.
void SendMapiMail(MailSender& sender, Prompter& prompter, const QStringList& lines,
                  std::function<void(MailHandOver)> done = {});
