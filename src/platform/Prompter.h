#pragma once

#include <QFlags>
#include <QString>

// The one way the core asks the user something: a message box with the system's exact text.
// Windows implement it with real message boxes; tests script the answers.
class Prompter
{
public:
    enum class Kind
    {
        Information,
        Warning,
        Error,
        Confirmation
    };

    enum Button
    {
        NoButton = 0x0,
        Ok = 0x1,
        Cancel = 0x2,
        Yes = 0x4,
        No = 0x8,
        Abort = 0x10,
        Retry = 0x20,
        Ignore = 0x40,
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    virtual ~Prompter() = default;

    // Shows the text and returns the button pressed (Cancel, or No, or Abort when the box is closed
    // without a choice, whichever of them the box offers).
    virtual Button ask(Kind kind, const QString& text, Buttons buttons, const QString& caption = {}) = 0;

    // Convenience forms of the common boxes.
    void information(const QString& text, const QString& caption = {})
    {
        ask(Kind::Information, text, Ok, caption);
    }
    void warning(const QString& text, const QString& caption = {}) { ask(Kind::Warning, text, Ok, caption); }
    void error(const QString& text, const QString& caption = {}) { ask(Kind::Error, text, Ok, caption); }
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Prompter::Buttons)

// A message with the reason the system gave for the failure on the line below it; the message
// alone when there is no reason.
inline QString WithReason(const QString& message, const QString& reason)
{
    return reason.isEmpty() ? message : message + QLatin1Char('\n') + reason;
}
