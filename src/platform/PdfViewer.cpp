/*
 * Answers whether a PDF handler is set up, from the registry on Windows and from xdg-mime
 * elsewhere.
 */
#include "platform/PdfViewer.h"

#include <QProcess>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

bool PdfViewerInstalled()
{
#ifdef Q_OS_WIN
    // Counts as installed when the .PDF class key has either subkeys or values.
    return QSettings(QStringLiteral("HKEY_CLASSES_ROOT\\.PDF"), QSettings::NativeFormat)
                   .childGroups()
                   .size() > 0 ||
           !QSettings(QStringLiteral("HKEY_CLASSES_ROOT\\.PDF"), QSettings::NativeFormat).allKeys().isEmpty();
#else
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")});
    // A missing tool, a wait past three seconds, a crash or a non-zero exit all mean no viewer.
    if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return false;
    return !query.readAllStandardOutput().trimmed().isEmpty();
#endif
}
