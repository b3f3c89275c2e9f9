#include "support/TestEnvironment.h"

#include "datamodel/Variables.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

void SetUpTestEnvironment()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tervane"));
    QCoreApplication::setApplicationName(QStringLiteral("CorvanelTests"));
    // Each test process gets per-user folders of its own (tests run in parallel, one process per
    // test), never the user's real ones.
    static QTemporaryDir home;
    for (const char* var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QString path = home.path() + QLatin1Char('/') + QString::fromLatin1(var);
        QDir().mkpath(path);
        qputenv(var, path.toLocal8Bit());
    }
    InitialiseVariables(); // program folder, private working folder (below the folders above)
    SetAppPrompter(nullptr);
}
