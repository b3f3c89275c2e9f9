#pragma once

#include <QString>

// The communication error dialog as the master sees it: the dialog implements it, tests script it.
class CommErrorReporter
{
public:
    // Modes: the error mode offers Retry, Abort and Ignore; the notice mode only Abort.
    enum Mode : int
    {
        ErrorMode = 5,
        NoticeMode = -1,
    };
    // Answers.
    enum Answer : int
    {
        Retry = 0,
        Ignore = 2,
        Abort = 3,
        IgnoredByPreference = 5,
    };
    // Cause kinds.
    static constexpr int NothingReceived = 1;
    static constexpr int BadReply = 2;
    static constexpr int PortUnavailable = 6;

    virtual ~CommErrorReporter() = default;
    virtual Answer ShowCommError(const QString& message, Mode mode, int causeKind, const QString& log) = 0;
};

namespace CommErrorText {
// The cause text for a kind; line breaks are single carriage returns.
QString Cause(int causeKind);
// Kind 6 shows this in place of the caller's message.
QString PortUnavailableMessage();
} // namespace CommErrorText

// The steps every showing begins with: the message goes to the event log, and in the error mode the
// preference to ignore errors may answer. True when the preference answered (the answer is
// IgnoredByPreference).
bool CommErrorAnsweredByPreference(const QString& message, CommErrorReporter::Mode mode,
                                   bool ignoreCommErrors);
