#include "datamodel/FileErrors.h"

#include "platform/Prompter.h"

bool CheckFileError(int ioResult, Prompter& prompter)
{
    if (ioResult == 0)
        return false;
    prompter.ask(Prompter::Kind::Warning, QStringLiteral("FILE ERROR!"), Prompter::Ok);
    return true;
}

void LogEvent(const QString&) {}
