#include "support/TestEnvironment.h"

#include "platform/Prompter.h"
#include "platform/SettingsBackend.h"

#include <QCoreApplication>
#include <QStandardPaths>

void SetUpTestEnvironment()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tervane"));
    QCoreApplication::setApplicationName(QStringLiteral("CorvanelTests"));
    // Per-user folders go below ~/.qttest, never into the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
    static MemorySettingsBackend settings;
    SetAppSettingsBackend(&settings);
    SetAppPrompter(nullptr);
}
