/*
 * Checks for, describes and downloads program updates over HTTPS through one HttpTransfer. check
 * fetches the control file and its .sig, verifies the signature, parses the file and compares
 * versions. It then hashes the program folder's files to list those that differ. fetchTexts
 * fetches the What's New and EULA texts the control file names. download writes the chosen files
 * into a staging folder, checks each length and SHA-256, and writes a manifest. Each step opens
 * with begin, which refuses a second running step and arms a deadline. It closes with finish or
 * with fail, which stops everything; get chains requests through continuations that onAnswer
 * calls.
 */
#include "app/NetworkUpdateClient.h"

#include "app/UpdateFileName.h"
#include "app/UpdateInstaller.h"
#include "app/UpdateSignature.h"
#include "app/UpdateStaging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>

namespace {

const QString LogName = QStringLiteral("update.log");
constexpr qint64 MaxLogBytes = 256 * 1024;

// Examples: 120000 gives "2 minutes" and 60000 gives "1 minute". 90000 gives "90.0 seconds",
// because only whole minutes are written as minutes.
QString duration(int ms)
{
    if (ms % 60000 == 0)
        return ms == 60000 ? QStringLiteral("1 minute") : QStringLiteral("%1 minutes").arg(ms / 60000);
    return QStringLiteral("%1 seconds").arg(ms / 1000.0, 0, 'f', 1);
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    const int defaultPort = a.scheme() == QLatin1String("https") ? 443 : 80;
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort) == b.port(defaultPort);
}

} // namespace

NetworkUpdateClient::NetworkUpdateClient(UpdateServerSettings settings, Transport transport, QObject* parent)
    : UpdateClient(parent), settings_(std::move(settings)), transport_(transport)
{
    // Every transfer's end goes to onAnswer, which hands the body to the pending continuation in
    // done_.
    connect(&transfer_, &HttpTransfer::finished, this, &NetworkUpdateClient::onAnswer);
    connect(&transfer_, &HttpTransfer::progress, this, [this](qint64 received) {
        // Only file downloads pass a name. Control file and text fetches pass an empty one and
        // emit no file progress.
        if (!progressName_.isEmpty())
            emit fileProgress(progressName_, progressSize_, received);
    });
    deadline_.setSingleShot(true);
    // The deadline bounds a whole step across all its requests, apart from the transfer's idle
    // time-out; interval() is the value begin gave it.
    connect(&deadline_, &QTimer::timeout, this, [this] {
        if (busy_)
            fail(UpdateError::Connection, QStringLiteral("the update server did not finish within %1")
                                              .arg(duration(deadline_.interval())));
    });
}

NetworkUpdateClient::~NetworkUpdateClient()
{
    // cancel also aborts the transfer and removes a staging folder that is in use.
    if (busy_)
        cancel();
}

QString NetworkUpdateClient::userAgent()
{
    return QStringLiteral("Corvanel-Update/1");
}

QString NetworkUpdateClient::stagingFolder() const
{
    // Without a data folder there is no staging folder, and download refuses to start.
    return settings_.dataFolder.isEmpty() ? QString() : UpdateStaging::folderIn(settings_.dataFolder);
}

bool NetworkUpdateClient::begin(int deadlineMs)
{
    // The refusal emits failed but leaves the running step untouched.
    if (busy_) {
        emit failed(UpdateError::Other, QStringLiteral("another update step is running"));
        return false;
    }
    busy_ = true;
    // downloadNext compares against this to notice a cancel, or a newer step, between files.
    ++generation_;
    deadline_.start(deadlineMs);
    return true;
}

void NetworkUpdateClient::finish()
{
    // finish only marks the step done. It keeps control_, needed_ and blocker_ for the steps that
    // follow a check.
    busy_ = false;
    deadline_.stop();
}

void NetworkUpdateClient::fail(UpdateError code, const QString& cause)
{
    log(QStringLiteral("failed #%1: %2").arg(int(code)).arg(cause));
    stop();
    emit failed(code, cause);
}

void NetworkUpdateClient::cancel()
{
    ++generation_;
    if (busy_)
        log(QStringLiteral("cancelled"));
    stop();
}

void NetworkUpdateClient::stop()
{
    // The transfer is aborted before current_ closes the file it writes into; file_ pointed into
    // current_ and is cleared with it.
    transfer_.abort();
    deadline_.stop();
    current_.reset();
    file_ = nullptr;
    queue_.clear();
    fetched_.clear();
    // The staging folder is removed only while staged_ is set, and only download sets it.
    discardStaging();
    busy_ = false;
}

void NetworkUpdateClient::discardStaging()
{
    if (staged_)
        UpdateStaging::remove(stagingFolder());
    staged_ = false;
}

bool NetworkUpdateClient::addressAllowed(const QUrl& url, QString* why) const
{
    // why is written without a null test, so every caller passes a string.
    if (!url.isValid() || url.host().isEmpty()) {
        *why = QStringLiteral("bad update address");
        return false;
    }
    // Outside the test transport only https passes. Plain http is allowed only in the test
    // transport, and only to a loopback address.
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() == QLatin1String("http") && transport_ == Transport::LoopbackHttpForTests) {
        const QHostAddress host(url.host());
        if (host == QHostAddress(QHostAddress::LocalHost) ||
            host == QHostAddress(QHostAddress::LocalHostIPv6))
            return true;
    }
    *why = QStringLiteral("refused address %1 (only https)").arg(url.toDisplayString(QUrl::RemoveUserInfo));
    return false;
}

QUrl NetworkUpdateClient::urlOf(const QString& name) const
{
    QStringList encoded;
    for (const QString& segment : name.split(QLatin1Char('/')))
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return settings_.controlFile.resolved(QUrl(encoded.join(QLatin1Char('/')), QUrl::StrictMode));
}

void NetworkUpdateClient::get(const QUrl& url, qint64 limit, QFile* file, Done done,
                              const QString& progressName)
{
    // Resets the per-request state, the running hash included; redirects keep it, since they go
    // through send alone.
    limit_ = limit;
    received_ = 0;
    body_.clear();
    file_ = file;
    hash_.reset();
    progressName_ = progressName;
    // The limit doubles as the size shown in progress, which for a download is the listed file
    // size.
    progressSize_ = limit;
    done_ = std::move(done);
    // origin_ stays the first URL across redirects. sameOrigin compares with it, and error texts
    // name its file.
    origin_ = url;
    redirects_ = 0;
    send(url);
}

void NetworkUpdateClient::send(const QUrl& url)
{
    QString why;
    if (!addressAllowed(url, &why)) {
        fail(UpdateError::IncorrectSource, why);
        return;
    }
    HttpTransfer::Request request;
    request.url = url;
    request.userAgent = userAgent().toUtf8();
    request.proxy = settings_.proxy;
    // For downloads this is the exact listed size, so a larger body ends as TooLarge before
    // downloadNext checks the size.
    request.bodyLimit = limit_;
    request.idleTimeoutMs = settings_.timeoutMs;
    // The credentials go only where the address rule allows (TLS), and redirects never leave the
    // origin, so they reach no one else.
    if (!settings_.user.isEmpty())
        request.headers << "Authorization: Basic " +
                               (settings_.user + QLatin1Char(':') + settings_.password).toUtf8().toBase64();
    log(QStringLiteral("GET %1").arg(url.toDisplayString(QUrl::RemoveUserInfo)));
    // The sink runs inside libcurl. It counts bytes, then appends them to body_ for texts, or
    // hashes and writes them to the open file for downloads. A short write refuses the piece,
    // which gives SinkRefused.
    transfer_.start(request, [this](const char* data, qint64 size) {
        received_ += size;
        if (!file_) {
            body_.append(data, size);
            return true;
        }
        hash_.addData(QByteArrayView(data, size));
        return file_->write(data, size) == size;
    });
}

void NetworkUpdateClient::onAnswer(const HttpTransfer::Answer& answer)
{
    const QString name = origin_.fileName();
    switch (answer.result) {
    case HttpTransfer::Result::Malformed:
        // A malformed answer from the proxy is reported apart from the server's, so the user knows
        // which side failed.
        fail(UpdateError::Connection, answer.fromProxy
                                          ? QStringLiteral("the proxy server's answer was malformed")
                                          : QStringLiteral("the server's answer was malformed"));
        return;
    case HttpTransfer::Result::TooLarge:
        fail(UpdateError::IncorrectSource,
             QStringLiteral("%1 is larger than %2 bytes").arg(name).arg(limit_));
        return;
    case HttpTransfer::Result::SinkRefused:
        fail(UpdateError::FileReplace,
             QStringLiteral("cannot write %1").arg(file_ ? file_->fileName() : name));
        return;
    case HttpTransfer::Result::NoProgress:
    case HttpTransfer::Result::Failed:
        fail(UpdateError::Connection, answer.cause);
        return;
    case HttpTransfer::Result::ProxyRefused:
        if (answer.proxyStatus == 407)
            fail(UpdateError::Access, QStringLiteral("HTTP 407: the proxy server refused the login"));
        else
            fail(UpdateError::Connection,
                 QStringLiteral("the proxy server refused the connection (HTTP %1)").arg(answer.proxyStatus));
        return;
    case HttpTransfer::Result::Complete:
        break;
    }
    const int status = answer.status;
    // A redirect is followed only with a usable Location. A 3xx without one falls through and
    // fails below as a Post error.
    if (status >= 300 && status <= 399 && answer.location.isValid()) {
        if (!sameOrigin(answer.location, origin_)) {
            fail(UpdateError::IncorrectSource, QStringLiteral("redirect to another server refused"));
            return;
        }
        // The count is reset only in get, so it covers every hop of one request.
        if (++redirects_ > MaxRedirects) {
            fail(UpdateError::IncorrectSource,
                 QStringLiteral("the server redirected %1 more than %2 times").arg(name).arg(MaxRedirects));
            return;
        }
        // send reuses limit_, file_ and hash_. HttpTransfer reads no body of a non-2xx answer, so
        // the sink only ever gets the final answer's bytes.
        send(answer.location);
        return;
    }
    // A 407 as the end answer's status is also reported as a refused proxy login.
    if (status == 407) {
        fail(UpdateError::Access, QStringLiteral("HTTP 407: the proxy server refused the login"));
        return;
    }
    if (status < 200 || status > 299) {
        const QString cause = QStringLiteral("HTTP %1 for %2").arg(status).arg(name);
        if (status == 401 || status == 403)
            fail(UpdateError::Access, cause);
        else if (status == 404)
            fail(UpdateError::NotFound, cause);
        else
            fail(UpdateError::Post, cause);
        return;
    }
    // done_ is moved out and cleared before the call, because the continuation may call get, which
    // sets a new done_.
    Done done = std::move(done_);
    done_ = nullptr;
    done(body_);
}

void NetworkUpdateClient::check()
{
    if (!begin(settings_.checkDeadlineMs))
        return;
    // An earlier check's result is dropped first, so after a failed check fetchTexts and download
    // have nothing to work on.
    control_.reset();
    needed_.clear();
    blocker_.clear();
    log(QStringLiteral("check"));
    get(settings_.controlFile, UpdateControlFile::MaxBytes, nullptr, [this](const QByteArray& control) {
        QUrl signatureUrl = settings_.controlFile;
        // The signature sits beside the control file, at its path plus ".sig": /u/control.txt
        // gives /u/control.txt.sig.
        signatureUrl.setPath(signatureUrl.path() + QStringLiteral(".sig"));
        get(signatureUrl, UpdateControlFile::MaxBytes, nullptr, [this, control](const QByteArray& signature) {
            // The signature is checked over the raw bytes before parsing, so unsigned content is
            // never parsed.
            if (!UpdateSignature::verify(control, signature, settings_.publicKey)) {
                fail(UpdateError::Signature, QStringLiteral("the control file's signature does not match"));
                return;
            }
            auto parsed = std::make_unique<UpdateControlFile>();
            QString why;
            if (!UpdateControlFile::parse(control, parsed.get(), &why)) {
                fail(UpdateError::IncorrectSource, why);
                return;
            }
            bool comparable = false;
            const int order = CompareUpdateVersions(parsed->version, settings_.runningVersion, &comparable);
            // A version that cannot be compared counts as older, so only one clearly the same or
            // newer is accepted.
            if (order < 0 || !comparable) {
                fail(UpdateError::IncorrectSource, QStringLiteral("update version %1 is older than %2")
                                                       .arg(parsed->version, settings_.runningVersion));
                return;
            }
            control_ = std::move(parsed);
            if (order == 0) {
                // The running version's own files (perhaps an old control file played back) are
                // no update, whatever differs in the program folder.
                log(QStringLiteral("version %1 is the running one").arg(control_->version));
                finish();
                emit checked(false);
                return;
            }
            decideFiles();
        });
    });
}

void NetworkUpdateClient::decideFiles()
{
    QString why;
    // The names are checked before any path is built from them.
    if (!UpdateInstaller::CheckNames(settings_.programFolder, control_->files, &why)) {
        fail(UpdateError::IncorrectSource, why);
        return;
    }
    std::vector<UpdateFileEntry> needed;
    for (const UpdateFileEntry& entry : control_->files) {
        const QString path = UpdateFileName::resolve(settings_.programFolder, entry.name);
        const QFileInfo info(path);
        // A file is needed when it is missing, has another size or has another SHA-256.
        // Short-circuit evaluation hashes it only when the size already matches.
        if (!info.exists() || info.size() != entry.size || UpdateStaging::fileSha256(path) != entry.sha256)
            needed.push_back(entry);
    }
    needed_ = std::move(needed);
    // Known before anything is downloaded: an update this user could not install is only reported.
    if (!needed_.empty() && !UpdateInstaller::CheckWritable(settings_.programFolder, needed_, &why))
        blocker_ = why;
    log(QStringLiteral("version %1, %2 file(s) to update%3")
            .arg(control_->version)
            .arg(needed_.size())
            .arg(blocker_.isEmpty() ? QString() : QStringLiteral("; ") + blocker_));
    finish();
    // checked(true) comes whenever at least one file differs. A blocker still reports true, and
    // download raises it.
    emit checked(!needed_.empty());
}

void NetworkUpdateClient::fetchTexts()
{
    // The texts come from the last successful check; without one nothing is fetched.
    if (!control_) {
        emit failed(UpdateError::Other, QStringLiteral("no update checked"));
        return;
    }
    if (!begin(settings_.checkDeadlineMs))
        return;
    // afterWhatsNew runs either directly or from the What's New continuation. Either way
    // textsReady follows, with an empty string for a text the control file does not name.
    auto afterWhatsNew = [this](const QString& whatsNew) {
        if (control_->eula.isEmpty()) {
            finish();
            emit textsReady(whatsNew, QString());
            return;
        }
        get(urlOf(control_->eula), UpdateControlFile::MaxTextBytes, nullptr,
            [this, whatsNew](const QByteArray& b) {
                finish();
                emit textsReady(whatsNew, QString::fromUtf8(b));
            });
    };
    if (control_->whatsNew.isEmpty()) {
        afterWhatsNew(QString());
        return;
    }
    get(urlOf(control_->whatsNew), UpdateControlFile::MaxTextBytes, nullptr,
        [afterWhatsNew](const QByteArray& b) { afterWhatsNew(QString::fromUtf8(b)); });
}

void NetworkUpdateClient::download(const QStringList& names)
{
    if (!begin(settings_.downloadDeadlineMs))
        return;
    // A blocker found by check fails the download before anything is fetched.
    if (!blocker_.isEmpty()) {
        fail(UpdateError::FileReplace, blocker_);
        return;
    }
    queue_.clear();
    fetched_.clear();
    // Every name is checked against needed_ before any request, so an unknown name fails before
    // the staging folder is made; a name given twice is queued twice.
    for (const QString& name : names) {
        auto it = std::find_if(needed_.begin(), needed_.end(),
                               [&name](const UpdateFileEntry& e) { return e.name == name; });
        if (it == needed_.end()) {
            fail(UpdateError::Other, QStringLiteral("%1 is not offered by this update").arg(name));
            return;
        }
        queue_.push_back(*it);
    }
    QString why;
    staged_ = !stagingFolder().isEmpty();
    // staged_ is set before makeEmpty, so a failure there still removes the folder. An empty
    // staging path gives the fixed message, and otherwise the staging code's reason is shown.
    if (!staged_ || !UpdateStaging::makeEmpty(stagingFolder(), &why)) {
        fail(UpdateError::FileReplace, why.isEmpty() ? QStringLiteral("no private data folder") : why);
        return;
    }
    // The current generation travels with the chain, so a cancel between files stops it.
    downloadNext(generation_);
}

void NetworkUpdateClient::downloadNext(int generation)
{
    if (generation != generation_)
        return;
    if (queue_.empty()) {
        QString why;
        // The manifest is written only after every file has passed its checks, and it lists
        // exactly fetched_.
        if (!UpdateStaging::writeManifest(stagingFolder(), fetched_, &why)) {
            fail(UpdateError::FileReplace, why);
            return;
        }
        log(QStringLiteral("downloaded %1 file(s)").arg(fetched_.size()));
        fetched_.clear();
        finish();
        emit downloaded();
        return;
    }
    const UpdateFileEntry entry = queue_.front();
    queue_.erase(queue_.begin());
    const QString path = UpdateStaging::stagedFile(stagingFolder(), entry.name);
    // Parent folders are created for names with folder parts, such as "bin/a.dll".
    QDir().mkpath(QFileInfo(path).path());
    current_ = std::make_unique<QFile>(path);
    if (!current_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(UpdateError::FileReplace, QStringLiteral("cannot write %1").arg(path));
        return;
    }
    // Zero bytes are reported before the first request, so the file shows at once.
    emit fileProgress(entry.name, entry.size, 0);
    get(
        urlOf(entry.name), entry.size, current_.get(),
        [this, entry, generation](const QByteArray&) {
            // The file is flushed and closed before the checks, so a write error is reported as
            // such rather than as a size or hash mismatch.
            const bool flushed = current_->flush();
            current_->close();
            current_.reset();
            file_ = nullptr;
            if (!flushed) {
                fail(UpdateError::FileReplace, QStringLiteral("cannot write %1").arg(entry.name));
                return;
            }
            // A larger body already ended as TooLarge under the size limit, so this catches a body
            // shorter than listed.
            if (received_ != entry.size) {
                fail(UpdateError::IncorrectSource, QStringLiteral("%1 has %2 bytes, the update lists %3")
                                                       .arg(entry.name)
                                                       .arg(received_)
                                                       .arg(entry.size));
                return;
            }
            // hash_ covers exactly the bytes the sink wrote into the file.
            if (hash_.result() != entry.sha256) {
                fail(UpdateError::Signature, QStringLiteral("SHA-256 of %1 does not match").arg(entry.name));
                return;
            }
            fetched_.push_back(entry);
            // Each file starts only from the previous file's continuation, so the files download
            // one at a time.
            downloadNext(generation);
        },
        entry.name);
}

void NetworkUpdateClient::log(const QString& line) const
{
    // Without a data folder nothing is logged.
    if (settings_.dataFolder.isEmpty())
        return;
    const QString path = settings_.dataFolder + QLatin1Char('/') + LogName;
    QFile file(path);
    // The log only helps with the last few runs; it starts again when it grows large.
    const QIODevice::OpenMode mode =
        QFileInfo(path).size() > MaxLogBytes ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::Append;
    if (!file.open(mode | QIODevice::Text))
        return;
    file.write(QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() + ' ' + line.toUtf8() + '\n');
}
