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
    case UpdateError::None:
        return {};
    }
    return QString::fromLatin1(text) + QString::number(int(code));
}

QString AbortedMessage(UpdateError code, const QString& cause)
{
    QString text = QStringLiteral("Update aborted : ") + StatusText(code) +
                   QStringLiteral("\n\nPlease check your connection or retry at a later time.");
    if (!cause.isEmpty())
        text += QStringLiteral("\n\n") + cause;
    return text;
}

} // namespace UpdateMessages
