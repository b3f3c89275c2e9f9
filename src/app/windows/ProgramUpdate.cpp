#include "app/windows/ProgramUpdate.h"

#include "app/UpdateInstaller.h"
#include "app/UpdateRestart.h"
#include "app/windows/UpdateDialog.h"
#include "datamodel/DatabaseRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

ProgramUpdate::ProgramUpdate(AutoUpdateSettings& settings, Prompter& prompter, UpdateRestartHost& restart,
                             QWidget* dialogParent, QString programFolder, QString dataFolder)
    : session_(settings, std::move(programFolder), std::move(dataFolder)),
      dialogClient_(session_.Transfer_Settings()), startupClient_(session_.Transfer_Settings()),
      startup_(session_, startupClient_, prompter)
{
    if (restart.installerProgram.isEmpty())
        restart.installerProgram =
            QCoreApplication::applicationDirPath() + QStringLiteral("/corvanel-update");
    if (restart.restartProgram.isEmpty())
        restart.restartProgram = QCoreApplication::applicationFilePath();
    dialog_ = std::make_unique<UpdateDialog>(session_, dialogClient_, prompter, &restart, dialogParent);
    connect(&startup_, &UpdateStartupCheck::finished, this, &ProgramUpdate::updateAvailable);
}

ProgramUpdate::~ProgramUpdate() = default;

bool ProgramUpdate::RecoverInterruptedInstall(const QString& dataFolder, QString* error)
{
    if (dataFolder.isEmpty())
        return true;
    return UpdateInstaller::RecoverInterruptedInstall(UpdateInstaller::JournalPath(dataFolder), error);
}

QString ProgramUpdate::DefaultDataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty())
        return {};
    const QString folder = QDir::cleanPath(base + QStringLiteral("/update"));
    if (QFileInfo(folder).isSymLink() || !QDir().mkpath(folder))
        return {};
    if (!QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadUser | QFile::WriteUser | QFile::ExeUser))
        return {};
    return folder;
}

void ProgramUpdate::initialize(const RecordList<Database_Record>& databases, const QString& activeDatabase)
{
    const QString host = UpdateBuild::Host();
    QString url = UpdateBuild::ControlFileUrl(host, UpdateBuild::ControlFileName);
    // A database's own control file replaces the standard one only when its name is a plain one.
    const QString own =
        UpdateBuild::ControlFileUrl(host, UpdateBuild::DatabaseControlFile(databases, activeDatabase));
    if (!own.isEmpty())
        url = own;
    session_.Initialize_AutoUpdate(UpdateBuild::RegistryPath, UpdateBuild::ProductTitle, UpdateBuild::User(),
                                   UpdateBuild::Password(), url, UpdateBuild::VersionID);
}

void ProgramUpdate::startupCheck()
{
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
