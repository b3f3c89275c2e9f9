#pragma once

#include "drivelink/CommError.h"

#include <deque>
#include <gtest/gtest.h>
#include <vector>

// The error dialog for tests: records every showing and answers from a queue. A showing with no
// queued answer fails the test and aborts.
class ScriptedCommErrors : public CommErrorReporter
{
public:
    struct Shown
    {
        QString message;
        Mode mode;
        int causeKind;
        QString log;
    };

    Answer ShowCommError(const QString& message, Mode mode, int causeKind, const QString& log) override
    {
        shown.push_back({message, mode, causeKind, log});
        if (mode == NoticeMode)
            return Abort;
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected error dialog: " << message.toStdString();
            return Abort;
        }
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }

    ScriptedCommErrors& answer(Answer a)
    {
        answers.push_back(a);
        return *this;
    }

    std::vector<Shown> shown;
    std::deque<Answer> answers;
};
