#pragma once

#include "platform/Prompter.h"

#include <QString>
#include <deque>
#include <vector>

// A Prompter for tests: records every box and answers from a queue. A box with no queued answer
// fails the test (and is answered as a refusing user would), and so does a box whose text holds a
// doubled ampersand, which every test that meets a message thereby checks.
class ScriptedPrompter : public Prompter
{
public:
    struct Box
    {
        Kind kind;
        QString text;
        Buttons buttons;
        QString caption;
    };

    Button ask(Kind kind, const QString& text, Buttons buttons, const QString& caption = {}) override;

    // Queues the answer to the next box.
    ScriptedPrompter& answer(Button button)
    {
        answers.push_back(button);
        return *this;
    }
    // Lets boxes offering only OK pass without a queued answer.
    bool allowUnqueuedOk = false;

    std::vector<Box> boxes;
    std::deque<Button> answers;

    // The texts of every box shown, in order.
    std::vector<QString> texts() const;
};
