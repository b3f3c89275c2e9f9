#pragma once

#include <QString>

class Prompter;

// A non-zero I/O result shows "FILE ERROR!" and returns true; 0 returns false silently.
bool CheckFileError(int ioResult, Prompter& prompter);
// "FILE ERROR!" with the system's reason on the next line, when there is one.
void ShowFileError(const QString& reason, Prompter& prompter);

// The event-log hook: takes the text and records nothing.
void LogEvent(const QString& text);
