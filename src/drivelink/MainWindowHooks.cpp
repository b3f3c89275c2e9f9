/*
 * Hands out the installed main window hooks, or the idle ones while none is installed.
 */
#include "drivelink/MainWindowHooks.h"

namespace {
IdleMainWindowHooks idleHooks;
MainWindowHooks* installedHooks = nullptr;
} // namespace

MainWindowHooks& MainWindow()
{
    return installedHooks ? *installedHooks : idleHooks;
}

void SetMainWindowHooks(MainWindowHooks* hooks)
{
    installedHooks = hooks;
}
