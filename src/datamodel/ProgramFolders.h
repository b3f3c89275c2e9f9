#pragma once

#include <QString>

// The folders the program works with, fixed at start-up. No trailing separators.
struct ProgramFolders
{
    QString ExeFolder;  // the program's folder: drive databases, layouts, help
    QString TempFolder; // the private per-user working folder; empty when it could not be made
};

// The running program's folders (ExeFolder empty without an application object).
ProgramFolders LocateProgramFolders();

// The private working folder of this user (created with owner-only access), kept across restarts
// because an unsaved trend recording waits there. No trailing separator; empty when it cannot be
// made.
QString GetTempFolder();
