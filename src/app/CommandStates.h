#pragma once

#include "app/Commands.h"

#include <array>

// What the enabled state of the main window's commands depends on.
struct ProgramState
{
    bool databaseCurrent = true; // the active drive database opened as up to date
    bool termsAccepted = false;  // the first showing got past the disclaimer
    bool locked = false;         // a project is being built or re-read (enable_menu_functions)
    bool busy = false;           // a transfer, scan or monitoring loop has the drive link
    bool projectActive = false;
    bool driveOnline = false;            // the current drive
    bool hasInitializeParameter = false; // the current drive has the initialization parameter
};

// Which commands the user can reach, and which the window shows at all.
struct CommandStates
{
    std::array<bool, CommandCount> enabled{};
    std::array<bool, CommandCount> visible{};

    bool isEnabled(Command c) const { return enabled[CommandIndex(c)]; }
    bool isVisible(Command c) const { return visible[CommandIndex(c)]; }
    bool operator==(const CommandStates&) const = default;
};

// The one rule for every command. With an out-of-date database only help, the preferences, the
// update and Exit remain (the project file items are hidden); before the disclaimer is accepted only
// Exit; while the window is locked nothing; while the link is busy only the pages and help. Otherwise
// a command is enabled when its handler can do its work in that state or lead the user to what it
// needs (a new project, the setup window); a command that could only refuse with a message is
// greyed instead.
CommandStates ComputeCommandStates(const ProgramState& state);
