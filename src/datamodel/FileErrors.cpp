/*
 * Reports file errors through a Prompter. CheckFileError tests an I/O result code, ShowFileError
 * adds the reason text, and LogEvent discards its text.
 */
#include "datamodel/FileErrors.h"

#include "platform/Prompter.h"

bool CheckFileError(int ioResult, Prompter& prompter)
{
    if (ioResult == 0)
        return false;
    prompter.ask(Prompter::Kind::Warning, QStringLiteral("FILE ERROR!"), Prompter::Ok);
    return true;
}

void ShowFileError(const QString& reason, Prompter& prompter)
{
    prompter.warning(WithReason(QStringLiteral("FILE ERROR!"), reason));
}

void LogEvent(const QString&) {}
