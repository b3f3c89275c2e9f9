#include "app/CommandStates.h"

#include <initializer_list>

namespace {

void enable(CommandStates& s, std::initializer_list<Command> commands)
{
    for (Command c : commands)
        s.enabled[CommandIndex(c)] = true;
}

} // namespace

CommandStates ComputeCommandStates(const ProgramState& state)
{
    CommandStates s;
    s.visible.fill(true);
    if (!state.databaseCurrent) {
        // Only what helps to get another database remains; the project file items go away.
        for (Command c : {Command::Open, Command::Save, Command::SaveAs, Command::Print, Command::Info,
                          Command::CloseProject})
            s.visible[CommandIndex(c)] = false;
        enable(s, {Command::ProgramHelp, Command::DriveDocumention, Command::DriveDocumentation,
                   Command::Version, Command::ProgramSetup, Command::CheckForUpdate, Command::Exit});
        return s;
    }
    if (!state.termsAccepted) {
        enable(s, {Command::Exit});
        return s;
    }
    if (state.locked)
        return s;
    // Pages and help never touch the link or the project.
    enable(s, {Command::WelcomeMenu, Command::ParameterOperations, Command::StartupTools,
               Command::HelpDocuments, Command::DriveDocumention, Command::ProgramHelp});
    if (state.busy)
        return s;

    // These start what they need (a new project, the setup window, the automatic read) or work
    // without a project (trend playback, the monitor panel's meter scaling).
    enable(s, {Command::New, Command::Open, Command::RecentProjects, Command::Info, Command::Exit,
               Command::DriveSelection, Command::ReadParameters, Command::WriteParameters, Command::Trender,
               Command::MonitorPanel, Command::DriveDocumentation, Command::Version, Command::ProgramSetup,
               Command::CheckForUpdate});
    if (!state.projectActive)
        return s;
    enable(s, {Command::Save, Command::SaveAs, Command::CloseProject, Command::Print, Command::ReportPreview,
               Command::Export, Command::Email, Command::FindParameters, Command::ParameterOverview});
    if (!state.driveOnline) {
        // A project read with the drive offline says only how to go online.
        s.enabled[CommandIndex(Command::ReadParameters)] = false;
        return s;
    }
    enable(s, {Command::Compare, Command::FaultStatus});
    if (state.hasInitializeParameter)
        enable(s, {Command::InitializeDrive});
    return s;
}
