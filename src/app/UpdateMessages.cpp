/*
 * Builds the texts the update shows: StatusText turns an error code into a label ending in the
 * code's number, AbortedMessage wraps that label with advice and an optional cause, and
 * InstallFailedMessage turns an install outcome into such a cause and passes it through
 * AbortedMessage as a file-replace error.
 */
#include "app/UpdateMessages.h"

namespace UpdateMessages {

QString StatusText(UpdateError code)
{
    const char* text = nullptr;
    switch (code) {
    case UpdateError::Access:
        text = "Access Error #";
        break;
    case UpdateError::NotFound:
        text = "Update Not Found Error #";
        break;
    case UpdateError::Spawning:
        text = "Spawning Error #";
        break;
    case UpdateError::IncorrectSource:
        text = "Incorrect Source Error #";
        break;
    case UpdateError::Signature:
        text = "Signature Error #";
        break;
    case UpdateError::Connection:
        text = "Post connection Failure Error #";
        break;
    case UpdateError::Post:
        text = "Post Error #";
        break;
    case UpdateError::FileReplace:
        text = "File Replace Error #";
        break;
    case UpdateError::Other:
        text = "Automatic Update Error Code: #";
        break;
    // None has no label: an AbortedMessage built from it reads "Update aborted : " followed
    // directly by the advice.
    case UpdateError::None:
        return {};
    }
    // The number after '#' is the enum's underlying integer, so the shown numbers follow the
    // values UpdateError declares.
    return QString::fromLatin1(text) + QString::number(int(code));
}

QString AbortedMessage(UpdateError code, const QString& cause)
{
    QString text = QStringLiteral("Update aborted : ") + StatusText(code) +
                   QStringLiteral("\n\nPlease check your connection or retry at a later time.");
    // With no cause, no blank lines are appended after the advice.
    if (!cause.isEmpty())
        text += QStringLiteral("\n\n") + cause;
    return text;
}

QString OwnerMustInstall(const QString& why)
{
    return QStringLiteral("An update is available, but it cannot be installed from this user account (%1). "
                          "The update must be installed by the owner of the program folder, or through "
                          "the system's package manager.")
        .arg(why);
}

QString InstallFailedMessage(const UpdateInstaller::InstallOutcome& outcome)
{
    // The two-argument arg fills %1 and %2 in one pass, so a '%' inside a file name or reason is
    // not read as another placeholder.
    const QString what =
        outcome.file.isEmpty()
            ? QStringLiteral("The update could not be installed: %1.").arg(outcome.reason)
            : QStringLiteral("%1 could not be replaced: %2.").arg(outcome.file, outcome.reason);
    // journalRefused is tested first, so it wins over restored, which defaults to true.
    const QString kept =
        outcome.journalRefused
            ? QStringLiteral(
                  "Nothing was changed. This is reported at every start until the journal is removed.")
        : outcome.restored
            ? QStringLiteral("The previous version was kept.")
            : QStringLiteral("The previous version could not be restored completely; the program "
                             "tries again at its next start.");
    // Every install failure is labelled as FileReplace; the sentence and the kept-or-not line
    // become the cause, one per line.
    return AbortedMessage(UpdateError::FileReplace, what + QLatin1Char('\n') + kept);
}

} // namespace UpdateMessages
