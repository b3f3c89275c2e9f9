#pragma once

#include <functional>

// The system's warning beep. Tests replace it to hear it.
void SystemBeep();
void SetSystemBeep(std::function<void()> beep);
