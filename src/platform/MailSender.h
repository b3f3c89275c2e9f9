#pragma once

#include "platform/MailRequest.h"

#include <QString>
#include <functional>

// How a hand-over to the mail program ended.
enum class MailHandOver
{
    Handed,        // the mail program has the message
    Failed,        // it could not be started or reported an error
    NoMailProgram, // no mail program is set up
};

struct MailOutcome
{
    MailHandOver result = MailHandOver::Failed;
    QString detail; // what went wrong, for the log of a failure
};

// Hands e-mails to the user's mail program. Sending is asynchronous: done is called exactly once,
// possibly before send returns, and the program stays usable meanwhile.
class MailSender
{
public:
    virtual ~MailSender() = default;
    virtual void send(const MailRequest& request, std::function<void(const MailOutcome&)> done) = 0;
};
