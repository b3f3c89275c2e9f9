#pragma once

#include <QString>

// The communication error dialog as the master sees it: the dialog implements it, tests script it.
class CommErrorReporter
{
public:
    // Modes: the error mode offers Retry, Abort and Ignore; the notice mode only Abort.
    static constexpr int ErrorMode = 5;
    static constexpr int NoticeMode = -1;
    // Answers.
    static constexpr int Retry = 0;
    static constexpr int Ignore = 2;
    static constexpr int Abort = 3;
    static constexpr int IgnoredByPreference = 5;
    // Cause kinds.
    static constexpr int NothingReceived = 1;
    static constexpr int BadReply = 2;
    static constexpr int PortUnavailable = 6;

    virtual ~CommErrorReporter() = default;
    virtual int ShowCommError(const QString& message, int mode, int causeKind, const QString& log) = 0;
};

// The preference that answers the error mode without showing the dialog (kept by the preferences).
extern bool Ignore_Comm_Errors;

namespace CommErrorText {
// The cause text for a kind; line breaks are single carriage returns.
QString Cause(int causeKind);
// Kind 6 shows this in place of the caller's message.
QString PortUnavailableMessage();
} // namespace CommErrorText

// The steps every showing begins with: the message goes to the event log, and in the error mode the
// preference may answer. True when the preference answered (the answer is IgnoredByPreference).
bool CommErrorAnsweredByPreference(const QString& message, int mode);
