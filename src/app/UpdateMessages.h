#pragma once

#include "app/UpdateClient.h"
#include "app/UpdateInstaller.h"

#include <QString>

// The texts the update shows the user.
namespace UpdateMessages {

inline const QString NotInitialized = QStringLiteral("Automatic Update Not Initialized!");
inline const QString NoUpdate =
    QStringLiteral("No update available, you are currently using the most recent version of this software.");
inline const QString Checking = QStringLiteral("Checking for updates...");
inline const QString Available = QStringLiteral("Update Available");
inline const QString MightBeAvailable = QStringLiteral("Updates might be available for this software.");
inline const QString InitialStatus = QStringLiteral("An update might be available for this program.");
inline const QString AbortQuestion = QStringLiteral("Abort update process?");

// "Access Error #1" and so on; empty for a code the error box does not report.
QString StatusText(UpdateError code);

// The error box after a failed step: the status text, the advice, and the cause on a line of its
// own when there is one.
QString AbortedMessage(UpdateError code, const QString& cause);

// The information box when an update exists that this user cannot install (why: the installer's
// reason), shown instead of any download.
QString OwnerMustInstall(const QString& why);

// The error box at the start after a failed or rolled-back install.
QString InstallFailedMessage(const UpdateInstaller::InstallOutcome& outcome);

} // namespace UpdateMessages
