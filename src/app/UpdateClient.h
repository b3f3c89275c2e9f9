#pragma once

#include "app/ProxySettings.h"
#include "app/UpdateControlFile.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <vector>

// Why an update step failed; the numbers are the ones the update dialog's error box shows.
enum class UpdateError
{
    None = 0,
    Access = 1,           // HTTP 401, 403, 407
    NotFound = 2,         // HTTP 404
    Spawning = 9,         // the installer could not be started
    IncorrectSource = 10, // malformed control file, bad name, other origin, size mismatch, older version
    Signature = 11,       // bad signature or SHA-256
    Connection = 16,      // no connection, name lookup, TLS or time-out
    Post = 17,            // any other HTTP status
    FileReplace = 19,     // install failed, or the program folder cannot be written
    Other = 255,
};

// How long each part of an update may take. Tests shorten them through UpdateServerSettings.
namespace UpdateTimes {
constexpr int IdleMs = 30 * 1000;                  // one transfer without a byte
constexpr int CheckDeadlineMs = 2 * 60 * 1000;     // a check, and the texts fetched before an update
constexpr int DownloadDeadlineMs = 10 * 60 * 1000; // all files of a download
constexpr int StartupCheckMs = 10 * 1000;          // the silent check when the program starts
} // namespace UpdateTimes

// Where and how the client reaches the update server.
struct UpdateServerSettings
{
    QUrl controlFile;
    QString user; // Basic authorization, sent only over TLS (or to loopback in tests)
    QString password;
    ProxySettings proxy;    // used while proxy.Use is on
    QByteArray publicKey;   // the key control files must be signed with (raw Ed25519)
    QString programFolder;  // where the files go
    QString dataFolder;     // the user's private folder: staging folder and "update.log"
    QString runningVersion; // an update must be newer than this
    int timeoutMs = UpdateTimes::IdleMs;
    int checkDeadlineMs = UpdateTimes::CheckDeadlineMs;
    int downloadDeadlineMs = UpdateTimes::DownloadDeadlineMs;
};

// Talks to the update server: checks for an update, fetches its texts and downloads its files into
// a private staging folder. Each call answers with exactly one signal (or none after cancel()):
//   check()      -> checked(available)   or failed(code, cause); an update counts only when its
//                   version is newer than the running program's
//   fetchTexts() -> textsReady(whatsNew, license) or failed
//   download()   -> fileProgress(...)*, then downloaded() or failed
// Only one call runs at a time; a call while another runs fails with UpdateError::Other.
class UpdateClient : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // New settings apply from the next call on.
    virtual void configure(const UpdateServerSettings& settings) = 0;

    virtual void check() = 0;
    virtual void fetchTexts() = 0;
    // Downloads the named files (a subset of filesToUpdate()) and checks each one's size and SHA-256.
    virtual void download(const QStringList& names) = 0;
    // Stops the running call without a signal and removes whatever was staged.
    virtual void cancel() = 0;

    // After a successful check: the files whose copy in the program folder is missing or differs.
    virtual std::vector<UpdateFileEntry> filesToUpdate() const = 0;
    // After a check that found an update: why this user cannot install it (the program folder is
    // not theirs to write), or an empty text. download() refuses while it is not empty.
    virtual QString installBlocker() const = 0;
    // After downloaded(): the folder holding the checked files and their manifest.
    virtual QString stagingFolder() const = 0;

signals:
    void checked(bool available);
    void textsReady(const QString& whatsNew, const QString& license);
    void fileProgress(const QString& name, qint64 size, qint64 position);
    void downloaded();
    void failed(UpdateError code, const QString& cause);
};
