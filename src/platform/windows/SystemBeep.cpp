/*
 * Sounds the platform's standard warning beep through QApplication.
 */
#include "platform/windows/SystemBeep.h"

#include <QApplication>

void SystemBeep()
{
    QApplication::beep();
}
