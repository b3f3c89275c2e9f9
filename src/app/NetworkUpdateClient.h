#pragma once

#include "app/HttpTransfer.h"
#include "app/UpdateClient.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

class QFile;

// The update client over HTTPS. Credentials go only with TLS; redirects must stay on the same
// origin, so credentials never reach another host; every answer has a size limit, its header block
// included, and every call a deadline.
class NetworkUpdateClient : public UpdateClient
{
    Q_OBJECT

public:
    enum class Transport
    {
        HttpsOnly,
        // Tests only: plain http to 127.0.0.1 or ::1 is allowed as well. No setting selects this.
        LoopbackHttpForTests,
    };

    static constexpr int MaxRedirects = 5;

    explicit NetworkUpdateClient(UpdateServerSettings settings, Transport transport = Transport::HttpsOnly,
                                 QObject* parent = nullptr);
    ~NetworkUpdateClient() override;

    void configure(const UpdateServerSettings& settings) override { settings_ = settings; }
    const UpdateServerSettings& settings() const { return settings_; }

    void check() override;
    void fetchTexts() override;
    void download(const QStringList& names) override;
    void cancel() override;

    std::vector<UpdateFileEntry> filesToUpdate() const override { return needed_; }
    QString installBlocker() const override { return blocker_; }
    QString stagingFolder() const override;

    static QString userAgent();

    // Test seam: the transfer, for its own seams.
    HttpTransfer& transferForTests() { return transfer_; }

private:
    using Done = std::function<void(const QByteArray& body)>;

    bool begin(int deadlineMs);
    void finish();
    void fail(UpdateError code, const QString& cause);
    // Ends whatever runs, and drops what it staged.
    void stop();
    // One GET (following same-origin redirects); the body is kept in memory, or written to file
    // while hashing it, up to limit bytes.
    void get(const QUrl& url, qint64 limit, QFile* file, Done done, const QString& progressName = {});
    void send(const QUrl& url);
    void onAnswer(const HttpTransfer::Answer& answer);
    bool addressAllowed(const QUrl& url, QString* why) const;
    QUrl urlOf(const QString& name) const;
    void decideFiles();
    void downloadNext(int generation);
    void log(const QString& line) const;
    void discardStaging();

    UpdateServerSettings settings_;
    Transport transport_;
    HttpTransfer transfer_;
    QTimer deadline_;
    bool busy_ = false;
    bool staged_ = false; // the staging folder holds (part of) this client's download
    int generation_ = 0;

    // The GET in flight.
    QUrl origin_;
    int redirects_ = 0;
    qint64 limit_ = 0;
    qint64 received_ = 0;
    QByteArray body_;
    QFile* file_ = nullptr;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
    QString progressName_;
    qint64 progressSize_ = 0;
    Done done_;

    std::unique_ptr<UpdateControlFile> control_;
    std::vector<UpdateFileEntry> needed_;
    QString blocker_;
    std::vector<UpdateFileEntry> queue_;
    std::vector<UpdateFileEntry> fetched_;
    std::unique_ptr<QFile> current_;
};
