/*
 * Processes pending events only while an application object exists.
 */
#include "platform/Progress.h"

#include <QCoreApplication>

void SilentProgress::pump()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}
