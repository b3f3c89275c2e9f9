#pragma once

#include <QString>
#include <array>
#include <cstddef>

// The main window's commands. Each is one action of the window (its objectName is the command's
// name); ribbon items, application-menu items, page links, welcome hot spots and status-bar items
// all trigger those actions, so one table decides what is enabled and one dispatch runs them.
enum class Command
{
    New,
    Open,
    Save,
    SaveAs,
    Info,
    CloseProject,
    RecentProjects, // the application menu's pane of recent files
    Exit,
    DriveSelection,
    WriteParameters,
    ReadParameters,
    Compare,
    Print,
    ReportPreview,
    Export,
    Email,
    FindParameters,
    InitializeDrive,
    ParameterOverview,
    WelcomeMenu,
    ParameterOperations,
    StartupTools,
    HelpDocuments,
    DriveDocumention, // the help tab's item, which shows the help page
    DriveDocumentation,
    Trender,
    MonitorPanel,
    FaultStatus,
    ProgramHelp,
    Version,
    ProgramSetup,
    CheckForUpdate,
};

inline constexpr std::size_t CommandCount = static_cast<std::size_t>(Command::CheckForUpdate) + 1;

// Every command, in the order of the enumeration.
const std::array<Command, CommandCount>& AllCommands();

// The name of the command's action ("New", "FindParameters", ...).
QString CommandName(Command command);

inline std::size_t CommandIndex(Command command)
{
    return static_cast<std::size_t>(command);
}
