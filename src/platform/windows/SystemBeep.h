#pragma once

// The system's warning beep. Windows that beep keep it as a function of their own, which tests
// replace to hear it.
void SystemBeep();
