#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

Prompter::Button ScriptedPrompter::ask(Kind kind, const QString& text, Buttons buttons,
                                       const QString& caption)
{
    boxes.push_back({kind, text, buttons, caption});
    // A message box shows its text as it stands: a doubled ampersand (a menu caption's escape
    // copied into a message) would reach the user as "&&".
    if (text.contains(QLatin1String("&&")) || caption.contains(QLatin1String("&&")))
        ADD_FAILURE() << "a message shows \"&&\": " << text.toStdString();
    if (!answers.empty()) {
        const Button b = answers.front();
        answers.pop_front();
        return b;
    }
    if (allowUnqueuedOk && buttons == Buttons(Ok))
        return Ok;
    ADD_FAILURE() << "unexpected message box: " << text.toStdString();
    for (Button b : {Cancel, No, Abort, Ok})
        if (buttons.testFlag(b))
            return b;
    return NoButton;
}

std::vector<QString> ScriptedPrompter::texts() const
{
    std::vector<QString> result;
    for (const Box& b : boxes)
        result.push_back(b.text);
    return result;
}
