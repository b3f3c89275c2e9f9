/*
 * Connects the update session to its two users: a startup check and an update dialog. Each has its
 * own transfer client, both built from the session's transfer settings. The startup check reports
 * through updateAvailable and, through its callback, opens the same dialog the user gets from
 * ShowUpdateDialog. initialize() gives the session its control file address and reports any
 * outcome the install journal holds.
 */
#include "app/windows/ProgramUpdate.h"

#include "app/UpdateInstaller.h"
#include "app/UpdateMessages.h"
#include "app/UpdateRestart.h"
#include "app/windows/UpdateDialog.h"
#include "datamodel/DatabaseRecord.h"
#include "platform/Prompter.h"

#include <QCoreApplication>

ProgramUpdate::ProgramUpdate(AutoUpdateSettings& settings, Prompter& prompter, UpdateRestartHost& restart,
                             QWidget* dialogParent, QString programFolder, QString dataFolder)
    : prompter_(prompter), session_(settings, std::move(programFolder), std::move(dataFolder)),
      dialogClient_(session_.Transfer_Settings()), startupClient_(session_.Transfer_Settings()),
      startup_(session_, startupClient_, prompter)
{
    // Filled only when the caller left them empty, so values a caller set stay. The installer is
    // looked for next to the running program.
    if (restart.installerProgram.isEmpty())
        restart.installerProgram =
            QCoreApplication::applicationDirPath() + QStringLiteral("/corvanel-update");
    if (restart.restartProgram.isEmpty())
        restart.restartProgram = QCoreApplication::applicationFilePath();
    dialog_ = std::make_unique<UpdateDialog>(session_, dialogClient_, prompter, &restart, dialogParent);
    connect(&startup_, &UpdateStartupCheck::finished, this, &ProgramUpdate::updateAvailable);
}

ProgramUpdate::~ProgramUpdate() = default;

bool ProgramUpdate::RecoverInterruptedInstall(const QString& dataFolder, const QString& programFolder,
                                              QString* error)
{
    // An empty data folder means there is no journal, which counts as success.
    if (dataFolder.isEmpty())
        return true;
    return UpdateInstaller::RecoverInterruptedInstall(UpdateInstaller::JournalPath(dataFolder), programFolder,
                                                      error);
}

QString ProgramUpdate::DefaultDataFolder()
{
    return UpdateInstaller::DefaultDataFolder();
}

void ProgramUpdate::initialize(const RecordList<Database_Record>& databases, const QString& activeDatabase)
{
    const QString host = UpdateBuild::Host();
    // The standard address is kept unless the database's own one comes out non-empty.
    QString url = UpdateBuild::ControlFileUrl(host, UpdateBuild::ControlFileName);
    // A database's own control file replaces the standard one only when its name is a plain one.
    const QString own =
        UpdateBuild::ControlFileUrl(host, UpdateBuild::DatabaseControlFile(databases, activeDatabase));
    if (!own.isEmpty())
        url = own;
    session_.Initialize_AutoUpdate(UpdateBuild::RegistryPath, UpdateBuild::ProductTitle, UpdateBuild::User(),
                                   UpdateBuild::Password(), url, UpdateBuild::VersionID);
    // Without a data folder there is no journal to read an outcome from.
    if (session_.dataFolder().isEmpty())
        return;
    if (const auto outcome = UpdateInstaller::TakeInstallOutcome(
            UpdateInstaller::JournalPath(session_.dataFolder()), session_.programFolder()))
        prompter_.error(UpdateMessages::InstallFailedMessage(*outcome));
}

void ProgramUpdate::startupCheck()
{
    // The callback opens the update dialog when the startup check asks for it.
    startup_.start([this] { dialog_->ShowUpdateDialog(); });
}

void ProgramUpdate::ShowUpdateDialog()
{
    dialog_->ShowUpdateDialog();
}

void ProgramUpdate::ShowProxySettingDialog()
{
    dialog_->ShowProxySettingDialog();
}
