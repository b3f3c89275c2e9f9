#include "app/UpdateRestart.h"

#include <QProcess>

// Detached, so the installer keeps running after this process quits.
bool UpdateRestartHost::startInstaller(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}
