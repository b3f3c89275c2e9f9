#pragma once

#include "app/ProgramVersion.h"
#include "app/UpdateClient.h"

#include <QString>
#include <QUrl>

class AutoUpdateSettings;
struct Database_Record;
template <typename T> class RecordList;

// The values the update is set up with when the main window first shows: fixed by the build (the
// server's host, user and password), the product's and the settings' names.
namespace UpdateBuild {

// The update server, e.g. "https://updates.example.com"; a build setting (CORVANEL_UPDATE_HOST).
QString Host();
QString User();
QString Password();
inline const QString RegistryPath = QStringLiteral("SOFTWARE\\TERVANE\\PLOX\\SETUP");
inline const QString ProductTitle = QStringLiteral("Tervane Corvanel 2010 (Brennox)");
inline const QString FolderPath = QStringLiteral("/update/ZQA/PLOX/");
inline const QString ControlFileName = QStringLiteral("PLOX.INF");
inline const QString VersionID = QStringLiteral("IHR4739_QYL_599");
// The running program's version, which an update must not be older than.
using ::ProgramVersion;

// The address of a control file in the update folder on host; empty when the name breaks the file
// name rule (a drive database must not point the update anywhere else).
QString ControlFileUrl(const QString& host, const QString& fileName);

// The update control file the active drive database names: the first valid entry whose file name
// equals the active database's (ignoring case); empty when it names none.
QString DatabaseControlFile(const RecordList<Database_Record>& databases, const QString& activeDatabase);

} // namespace UpdateBuild

// What the update knows between checks: whether it was set up, the server, and the last result.
// The stored settings (start-up check, first-start ID, proxy) live in AutoUpdateSettings.
class UpdateSession
{
public:
    // programFolder: where the program's files are; dataFolder: the user's private data folder.
    UpdateSession(AutoUpdateSettings& settings, QString programFolder, QString dataFolder);

    AutoUpdateSettings& settings() { return settings_; }
    const AutoUpdateSettings& settings() const { return settings_; }
    const QString& programFolder() const { return programFolder_; }
    const QString& dataFolder() const { return dataFolder_; }

    bool Update_Initialized = false;
    QString Product_Title;
    bool Update_Available = false;
    // With an update available: why this user cannot install it, or an empty text.
    QString Install_Blocker;

    // Sets the update up; all six texts must be given (and the address must be one), else it stays
    // or becomes not initialized and nothing else changes.
    void Initialize_AutoUpdate(const QString& registryPath, const QString& productTitle, const QString& user,
                               const QString& password, const QString& controlFileUrl,
                               const QString& versionID);

    // The client's settings as they stand now: the server, and the stored proxy while it is used.
    UpdateServerSettings Transfer_Settings() const;

    // The key control files must be signed with (the built-in one unless a test gives another).
    QByteArray publicKey;
    QString runningVersion = UpdateBuild::ProgramVersion;
    int timeoutMs = UpdateTimes::IdleMs;
    int checkDeadlineMs = UpdateTimes::CheckDeadlineMs;
    int downloadDeadlineMs = UpdateTimes::DownloadDeadlineMs;

private:
    AutoUpdateSettings& settings_;
    QString programFolder_;
    QString dataFolder_;
    QUrl controlFile_;
    QString user_;
    QString password_;
};
