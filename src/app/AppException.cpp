/*
 * Builds the fatal-exception box text; a non-empty recovery file name adds a second line naming
 * it.
 */
#include "app/AppException.h"

QString AppExceptionText(const QString& message, const QString& recoveryFile)
{
    QString text = QStringLiteral("EXCEPTION ERROR : ") + message + QStringLiteral(" Program Aborted !");
    if (!recoveryFile.isEmpty())
        text += QStringLiteral("\nThe open project was saved to ") + recoveryFile;
    return text;
}
