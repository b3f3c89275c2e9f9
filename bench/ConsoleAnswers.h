#pragma once

#include "drivelink/CommError.h"
#include "platform/Prompter.h"

#include <iostream>

// A benchmark's messages: each goes to the standard error, so that a run that met one says so, and
// is answered with Ok.
class ConsolePrompter : public Prompter
{
public:
    Button ask(Kind, const QString& text, Buttons, const QString&) override
    {
        std::cerr << "message: " << text.toStdString() << '\n';
        return Ok;
    }
};

// A benchmark's link errors: each goes to the standard error and ends its request.
class ConsoleLinkErrors : public CommErrorReporter
{
public:
    Answer ShowCommError(const QString& message, Mode, int, const QString&) override
    {
        std::cerr << "link: " << message.toStdString() << '\n';
        return Abort;
    }
};
