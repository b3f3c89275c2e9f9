#pragma once

#include "datamodel/Project.h"

// Locks the main window's commands while a project is built or re-read; every path that leaves
// the guard's scope unlocks them again.
class CommandLock
{
public:
    explicit CommandLock(Project& project) : project_(project) { project_.notifyCommandsEnabled(false); }
    ~CommandLock() { project_.notifyCommandsEnabled(true); }
    CommandLock(const CommandLock&) = delete;
    CommandLock& operator=(const CommandLock&) = delete;

private:
    Project& project_;
};
