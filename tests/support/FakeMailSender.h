#pragma once

#include "platform/MailSender.h"

#include <vector>

// A mail sender for tests: records each request and answers with the outcome set, at once or when
// the test calls finish().
class FakeMailSender : public MailSender
{
public:
    void send(const MailRequest& request, std::function<void(const MailOutcome&)> done) override
    {
        requests.push_back(request);
        pending = std::move(done);
        if (answerAtOnce)
            finish();
    }
    void finish()
    {
        if (auto done = std::exchange(pending, {}))
            done(outcome);
    }

    MailOutcome outcome{MailHandOver::Handed, {}};
    bool answerAtOnce = true;
    std::vector<MailRequest> requests;
    std::function<void(const MailOutcome&)> pending;
};
