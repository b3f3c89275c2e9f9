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
    const QString text = QStringLiteral("FILE ERROR!");
    prompter.ask(Prompter::Kind::Warning, reason.isEmpty() ? text : text + QLatin1Char('\n') + reason,
                 Prompter::Ok);
}

void LogEvent(const QString&) {}
