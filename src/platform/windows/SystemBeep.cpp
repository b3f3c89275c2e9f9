#include "platform/windows/SystemBeep.h"

#include <QApplication>

namespace {
std::function<void()>& beepHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void SystemBeep()
{
    if (beepHook())
        beepHook()();
    else
        QApplication::beep();
}

void SetSystemBeep(std::function<void()> beep)
{
    beepHook() = std::move(beep);
}
