/*
 * Maps commands to their action names and lists every command in enumeration order. Names must
 * follow the enumeration exactly, because CommandName indexes it by the command's value.
 */
#include "app/Commands.h"

namespace {

// Indexed by the enumeration; the names are the actions' objectNames, which tests and the ribbon use.
constexpr std::array<const char*, CommandCount> Names = {
    "New",
    "Open",
    "Save",
    "SaveAs",
    "Info",
    "CloseProject",
    "RecentProjects",
    "Exit",
    "DriveSelection",
    "WriteParameters",
    "ReadParameters",
    "Compare",
    "Print",
    "ReportPreview",
    "Export",
    "Email",
    "FindParameters",
    "InitializeDrive",
    "ParameterOverview",
    "WelcomeMenu",
    "ParameterOperations",
    "StartupTools",
    "HelpDocuments",
    "DriveDocumention",
    "DriveDocumentation",
    "Trender",
    "MonitorPanel",
    "FaultStatus",
    "ProgramHelp",
    "Version",
    "ProgramSetup",
    "CheckForUpdate",
};

} // namespace

const std::array<Command, CommandCount>& AllCommands()
{
    // Built once on first call by casting 0..CommandCount-1 back to Command, which relies on the
    // enumerators running contiguously from zero.
    static const std::array<Command, CommandCount> all = [] {
        std::array<Command, CommandCount> a{};
        for (std::size_t i = 0; i < CommandCount; ++i)
            a[i] = static_cast<Command>(i);
        return a;
    }();
    return all;
}

QString CommandName(Command command)
{
    return QString::fromLatin1(Names[CommandIndex(command)]);
}
