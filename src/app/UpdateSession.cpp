/*
 * Supplies the update's server values and the session holding them. UpdateBuild takes host, user
 * and password from build definitions, builds control-file addresses segment by segment, and finds
 * the control file the active database names. UpdateSession keeps what Initialize_AutoUpdate
 * accepts, and Transfer_Settings copies it, with the stored proxy and the timing fields, into the
 * client's settings; before a successful initialization the server fields it copies are empty.
 */
#include "app/UpdateSession.h"

#include "app/AutoUpdateSettings.h"
#include "app/UpdateFileName.h"
#include "app/UpdateSignature.h"
#include "datamodel/DatabaseRecord.h"

#ifndef CORVANEL_UPDATE_HOST
// A placeholder until the maker's server is known: loopback, so that a check contacts no one.
#define CORVANEL_UPDATE_HOST "https://127.0.0.1:1"
#endif
#ifndef CORVANEL_UPDATE_USER
// Applies only when the build defines no value of its own; the password below works the same way.
#define CORVANEL_UPDATE_USER "VNXOKEMXXH_QIJ_SMP"
#endif
#ifndef CORVANEL_UPDATE_PASSWORD
#define CORVANEL_UPDATE_PASSWORD "RENEWS_KQP_MFG"
#endif

namespace UpdateBuild {

QString Host()
{
    return QStringLiteral(CORVANEL_UPDATE_HOST);
}

QString User()
{
    return QStringLiteral(CORVANEL_UPDATE_USER);
}

QString Password()
{
    return QStringLiteral(CORVANEL_UPDATE_PASSWORD);
}

QString ControlFileUrl(const QString& host, const QString& fileName)
{
    // An invalid name yields an empty address instead of one that could point elsewhere on the
    // host.
    if (!UpdateFileName::isValid(fileName))
        return {};
    QStringList encoded;
    // Each segment is encoded on its own so '/' stays a separator while other characters are
    // escaped, e.g. "a b/PLOX.INF" becomes "a%20b/PLOX.INF".
    for (const QString& segment : fileName.split(QLatin1Char('/')))
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(segment));
    QString base = host;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + FolderPath + encoded.join(QLatin1Char('/'));
}

QString DatabaseControlFile(const RecordList<Database_Record>& databases, const QString& activeDatabase)
{
    // The first valid record whose name matches wins; later records with the same name are never
    // reached.
    for (int i = 1; i <= databases.count(); ++i) {
        const Database_Record& db = databases[i];
        if (!db.Valid || db.File_Name.compare(activeDatabase, Qt::CaseInsensitive) != 0)
            continue;
        // This may itself be empty when the matching record names no control file.
        return db.UpdateFileMain;
    }
    return {};
}

} // namespace UpdateBuild

UpdateSession::UpdateSession(AutoUpdateSettings& settings, QString programFolder, QString dataFolder)
    : publicKey(UpdateSignature::BuiltInPublicKey()), settings_(settings),
      programFolder_(std::move(programFolder)), dataFolder_(std::move(dataFolder))
{}

void UpdateSession::Initialize_AutoUpdate(const QString& registryPath, const QString& productTitle,
                                          const QString& user, const QString& password,
                                          const QString& controlFileUrl, const QString& versionID)
{
    const QUrl url(controlFileUrl, QUrl::StrictMode);
    if (registryPath.isEmpty() || productTitle.isEmpty() || user.isEmpty() || password.isEmpty() ||
        controlFileUrl.isEmpty() || versionID.isEmpty() || !url.isValid() || url.host().isEmpty()) {
        // Only the flag changes here: values from an earlier successful call stay as they were.
        Update_Initialized = false;
        return;
    }
    Update_Initialized = true;
    // Set before the load at the end, so that load runs against the new registry path.
    settings_.setRegistryPath(registryPath);
    Product_Title = productTitle;
    settings_.First_Start_ID = versionID;
    user_ = user;
    password_ = password;
    controlFile_ = url;
    settings_.Load_AutoUpdate_Check_Setting();
}

UpdateServerSettings UpdateSession::Transfer_Settings() const
{
    UpdateServerSettings s;
    s.controlFile = controlFile_;
    s.user = user_;
    s.password = password_;
    // The proxy is read from the stored settings on every call, so a change applies to the next
    // transfer.
    s.proxy = settings_.Load_Proxy_settings();
    s.publicKey = publicKey;
    s.programFolder = programFolder_;
    s.dataFolder = dataFolder_;
    s.runningVersion = runningVersion;
    s.timeoutMs = timeoutMs;
    s.checkDeadlineMs = checkDeadlineMs;
    s.downloadDeadlineMs = downloadDeadlineMs;
    return s;
}
