/*
 * Supplies the texts of the communication error dialog and the first step of each showing: the
 * message is written to the event log, and the ignore-errors preference may answer in its place.
 */
#include "drivelink/CommError.h"

#include "datamodel/FileErrors.h"

namespace CommErrorText {

QString Cause(int causeKind)
{
    // Kinds 1 and 2 share one hint text. Any other kind gives an empty cause.
    if (causeKind == CommErrorReporter::PortUnavailable)
        return QStringLiteral("Please check your computer and verify valid serial ports.");
    if (causeKind == CommErrorReporter::NothingReceived || causeKind == CommErrorReporter::BadReply)
        return QStringLiteral("Communication cable not connected or wired incorrectly.\r\r"
                              "* Incorrect address selection\r"
                              "* Drive not turned ON or Firmware Version does not support parameter\r"
                              "* Serial converter not connected or wired incorrectly.");
    return {};
}

QString PortUnavailableMessage()
{
    return QStringLiteral("Communication port is not available or is already in use");
}

} // namespace CommErrorText

bool CommErrorAnsweredByPreference(const QString& message, CommErrorReporter::Mode mode,
                                   bool ignoreCommErrors)
{
    QString logged = message;
    // Backspace, newline and carriage return become spaces, so the message fits on one log line.
    // Only the local copy changes; the caller's text does not.
    for (QChar& c : logged)
        if (c == QLatin1Char('\b') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    LogEvent(QStringLiteral("Communication Error: ") + logged);
    // In the notice mode the preference never answers, so the dialog is always shown.
    return mode == CommErrorReporter::ErrorMode && ignoreCommErrors;
}
