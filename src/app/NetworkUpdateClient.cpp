#include "app/NetworkUpdateClient.h"

#include "app/UpdateFileName.h"
#include "app/UpdateSignature.h"
#include "app/UpdateStaging.h"

#include <QAuthenticator>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

const QString StagingName = QStringLiteral("update-staging");
const QString LogName = QStringLiteral("update.log");
constexpr qint64 MaxLogBytes = 256 * 1024;

QString describe(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("connection refused");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("the server closed the connection");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("server not found");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("no answer in time");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("secure connection failed (certificate)");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return QStringLiteral("proxy server not reachable");
    default:
        return QStringLiteral("network error %1").arg(int(error));
    }
}

} // namespace

NetworkUpdateClient::NetworkUpdateClient(UpdateServerSettings settings, Transport transport, QObject* parent)
    : UpdateClient(parent), settings_(std::move(settings)), transport_(transport)
{
    network_.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    // Credentials for the server go in our own header, never through Qt's credential cache, so a
    // refused login fails instead of being asked again.
    connect(&network_, &QNetworkAccessManager::authenticationRequired, this,
            [](QNetworkReply*, QAuthenticator*) {});
    connect(&network_, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            [this](const QNetworkProxy&, QAuthenticator* auth) {
                if (proxyCredentialsTried_ || settings_.proxy.User.isEmpty())
                    return;
                proxyCredentialsTried_ = true;
                auth->setUser(settings_.proxy.User);
                auth->setPassword(settings_.proxy.Password);
            });
}

NetworkUpdateClient::~NetworkUpdateClient()
{
    if (busy_)
        cancel();
}

QString NetworkUpdateClient::userAgent()
{
    return QStringLiteral("Corvanel-Update/1");
}

QString NetworkUpdateClient::stagingFolder() const
{
    return settings_.dataFolder.isEmpty() ? QString() : settings_.dataFolder + QLatin1Char('/') + StagingName;
}

bool NetworkUpdateClient::begin()
{
    if (busy_) {
        emit failed(UpdateError::Other, QStringLiteral("another update step is running"));
        return false;
    }
    busy_ = true;
    ++generation_;
    proxyCredentialsTried_ = false;
    const ProxySettings& p = settings_.proxy;
    if (p.Use && !p.Address.isEmpty())
        network_.setProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, p.Address, quint16(p.Port), p.User, p.Password));
    else
        network_.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    return true;
}

void NetworkUpdateClient::finish()
{
    busy_ = false;
}

void NetworkUpdateClient::fail(UpdateError code, const QString& cause)
{
    log(QStringLiteral("failed #%1: %2").arg(int(code)).arg(cause));
    current_.reset();
    file_ = nullptr;
    queue_.clear();
    fetched_.clear();
    discardStaging();
    busy_ = false;
    emit failed(code, cause);
}

void NetworkUpdateClient::cancel()
{
    ++generation_;
    if (reply_) {
        QNetworkReply* r = reply_;
        reply_ = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
    current_.reset();
    file_ = nullptr;
    queue_.clear();
    fetched_.clear();
    if (busy_)
        log(QStringLiteral("cancelled"));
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
    if (!url.isValid() || url.host().isEmpty()) {
        *why = QStringLiteral("bad update address");
        return false;
    }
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

bool NetworkUpdateClient::credentialsAllowed(const QUrl& url) const
{
    QString why;
    return addressAllowed(url, &why);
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
    QString why;
    if (!addressAllowed(url, &why)) {
        fail(UpdateError::IncorrectSource, why);
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(settings_.timeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    if (!settings_.user.isEmpty() && credentialsAllowed(url))
        request.setRawHeader(
            "Authorization",
            "Basic " + (settings_.user + QLatin1Char(':') + settings_.password).toUtf8().toBase64());

    limit_ = limit;
    received_ = 0;
    body_.clear();
    file_ = file;
    hash_.reset();
    limitCause_.clear();
    progressName_ = progressName;
    progressSize_ = limit;
    done_ = std::move(done);
    log(QStringLiteral("GET %1").arg(url.toDisplayString(QUrl::RemoveUserInfo)));

    QNetworkReply* reply = network_.get(request);
    reply_ = reply;
    const int generation = generation_;
    auto overLimit = [this, reply](const QString& cause) {
        limitCause_ = cause;
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, overLimit] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limit_)
            overLimit(QStringLiteral("%1 is larger than %2 bytes").arg(reply->url().fileName()).arg(limit_));
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, overLimit] {
        const QByteArray chunk = reply->readAll();
        received_ += chunk.size();
        if (received_ > limit_) {
            overLimit(QStringLiteral("%1 is larger than %2 bytes").arg(reply->url().fileName()).arg(limit_));
            return;
        }
        if (file_) {
            hash_.addData(chunk);
            if (file_->write(chunk) != chunk.size()) {
                limitCause_ = QStringLiteral("cannot write %1").arg(file_->fileName());
                reply->abort();
                return;
            }
        } else {
            body_ += chunk;
        }
        if (!progressName_.isEmpty())
            emit fileProgress(progressName_, progressSize_, received_);
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, generation] { onReplyFinished(reply, generation); });
}

void NetworkUpdateClient::onReplyFinished(QNetworkReply* reply, int generation)
{
    reply->deleteLater();
    if (generation != generation_)
        return;
    reply_ = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString name = reply->url().fileName();

    if (!limitCause_.isEmpty()) {
        fail(limitCause_.startsWith(QLatin1String("cannot write")) ? UpdateError::FileReplace
                                                                   : UpdateError::IncorrectSource,
             limitCause_);
        return;
    }
    if (error == QNetworkReply::InsecureRedirectError || error == QNetworkReply::TooManyRedirectsError) {
        fail(UpdateError::IncorrectSource, QStringLiteral("redirect to another server refused"));
        return;
    }
    if (error == QNetworkReply::ProxyAuthenticationRequiredError || status == 407) {
        fail(UpdateError::Access, QStringLiteral("HTTP 407: the proxy server refused the login"));
        return;
    }
    if (status != 0 && (status < 200 || status > 299)) {
        const QString cause = QStringLiteral("HTTP %1 for %2").arg(status).arg(name);
        if (status == 401 || status == 403)
            fail(UpdateError::Access, cause);
        else if (status == 404)
            fail(UpdateError::NotFound, cause);
        else
            fail(UpdateError::Post, cause);
        return;
    }
    if (error != QNetworkReply::NoError) {
        fail(UpdateError::Connection, describe(error));
        return;
    }
    if (status == 0) {
        fail(UpdateError::Connection, QStringLiteral("no HTTP answer"));
        return;
    }
    Done done = std::move(done_);
    done_ = nullptr;
    done(body_);
}

void NetworkUpdateClient::check()
{
    if (!begin())
        return;
    control_.reset();
    needed_.clear();
    log(QStringLiteral("check"));
    get(settings_.controlFile, UpdateControlFile::MaxBytes, nullptr, [this](const QByteArray& control) {
        QUrl signatureUrl = settings_.controlFile;
        signatureUrl.setPath(signatureUrl.path() + QStringLiteral(".sig"));
        get(signatureUrl, UpdateControlFile::MaxBytes, nullptr, [this, control](const QByteArray& signature) {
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
            if (CompareUpdateVersions(parsed->version, settings_.runningVersion, &comparable) < 0 ||
                !comparable) {
                fail(UpdateError::IncorrectSource, QStringLiteral("update version %1 is older than %2")
                                                       .arg(parsed->version, settings_.runningVersion));
                return;
            }
            control_ = std::move(parsed);
            decideFiles();
        });
    });
}

void NetworkUpdateClient::decideFiles()
{
    std::vector<UpdateFileEntry> needed;
    for (const UpdateFileEntry& entry : control_->files) {
        const QString path = UpdateFileName::resolve(settings_.programFolder, entry.name);
        if (path.isEmpty()) {
            fail(UpdateError::IncorrectSource, QStringLiteral("bad file name %1").arg(entry.name));
            return;
        }
        const QFileInfo info(path);
        if (info.isDir()) {
            fail(UpdateError::IncorrectSource,
                 QStringLiteral("%1 is a folder in the program folder").arg(entry.name));
            return;
        }
        if (!info.exists() || info.size() != entry.size || UpdateStaging::fileSha256(path) != entry.sha256)
            needed.push_back(entry);
    }
    needed_ = std::move(needed);
    log(QStringLiteral("version %1, %2 file(s) to update").arg(control_->version).arg(needed_.size()));
    finish();
    emit checked(!needed_.empty());
}

void NetworkUpdateClient::fetchTexts()
{
    if (!control_) {
        emit failed(UpdateError::Other, QStringLiteral("no update checked"));
        return;
    }
    if (!begin())
        return;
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
    if (!begin())
        return;
    queue_.clear();
    fetched_.clear();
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
    if (!staged_ || !UpdateStaging::makeEmpty(stagingFolder(), &why)) {
        fail(UpdateError::FileReplace, why.isEmpty() ? QStringLiteral("no private data folder") : why);
        return;
    }
    downloadNext(generation_);
}

void NetworkUpdateClient::downloadNext(int generation)
{
    if (generation != generation_)
        return;
    if (queue_.empty()) {
        QString why;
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
    QDir().mkpath(QFileInfo(path).path());
    current_ = std::make_unique<QFile>(path);
    if (!current_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(UpdateError::FileReplace, QStringLiteral("cannot write %1").arg(path));
        return;
    }
    emit fileProgress(entry.name, entry.size, 0);
    get(
        urlOf(entry.name), entry.size, current_.get(),
        [this, entry, generation](const QByteArray&) {
            const bool flushed = current_->flush();
            current_->close();
            current_.reset();
            file_ = nullptr;
            if (!flushed) {
                fail(UpdateError::FileReplace, QStringLiteral("cannot write %1").arg(entry.name));
                return;
            }
            if (received_ != entry.size) {
                fail(UpdateError::IncorrectSource, QStringLiteral("%1 has %2 bytes, the update lists %3")
                                                       .arg(entry.name)
                                                       .arg(received_)
                                                       .arg(entry.size));
                return;
            }
            if (hash_.result() != entry.sha256) {
                fail(UpdateError::Signature, QStringLiteral("SHA-256 of %1 does not match").arg(entry.name));
                return;
            }
            fetched_.push_back(entry);
            downloadNext(generation);
        },
        entry.name);
}

void NetworkUpdateClient::log(const QString& line) const
{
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
