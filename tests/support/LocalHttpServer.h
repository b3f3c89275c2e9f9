#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <vector>

class QTcpSocket;

// A small HTTP/1.1 server for tests, on 127.0.0.1 and a port the system picks. It serves the files
// of a fixture folder, may demand Basic authorization, may act as a forward proxy that demands its
// own login, and fails on request in scripted ways. Every request is logged. Each connection gets
// one answer and is closed; a fault's traffic is bounded in bytes and time.
class LocalHttpServer : public QObject
{
    Q_OBJECT

public:
    enum class Fault
    {
        Status,      // answer with `status` (and `location` for 3xx)
        Slow,        // the body in small pieces, `delayMs` apart
        Stall,       // the headers and half the body, then silence until the client gives up
        LyingLength, // a Content-Length 100 bytes larger than the body, then close
        EndlessBody, // no length, body bytes until the client closes (at most 16 MiB)
    };
    struct Rule
    {
        Fault fault = Fault::Status;
        int status = 500;
        QByteArray location;
        int delayMs = 20;
    };
    struct Request
    {
        QByteArray method;
        QByteArray target;
        QByteArray authorization;
        QByteArray proxyAuthorization;
        QByteArray userAgent;
    };

    explicit LocalHttpServer(QString fixtureFolder, QObject* parent = nullptr);
    ~LocalHttpServer() override;

    bool listen();
    quint16 port() const { return server_.serverPort(); }
    // http://127.0.0.1:<port>/<path>
    QUrl url(const QString& path) const;

    void requireBasic(const QString& user, const QString& password);
    void actAsProxy(const QString& user, const QString& password);
    // The fault for requests whose path (without query) is `path`, from the next request on.
    void setFault(const QString& path, const Rule& rule) { faults_[path] = rule; }
    void clearFaults() { faults_.clear(); }

    std::vector<Request> log;
    // Paths requested, in order.
    QStringList paths() const;

private:
    void onConnection();
    void answer(QTcpSocket* socket, const QByteArray& head);
    void reply(QTcpSocket* socket, int status, const QByteArray& body, const QByteArray& extraHeaders = {});
    void dripBody(QTcpSocket* socket, QByteArray rest, int delayMs);
    void endless(QTcpSocket* socket, qint64 sent);

    QString folder_;
    QTcpServer server_;
    QByteArray basic_;
    QByteArray proxyBasic_;
    bool proxy_ = false;
    QMap<QString, Rule> faults_;
};

// A loopback port that this test opened and closed again: nothing listens there, and no one
// else's server is asked.
quint16 ClosedLoopbackPort();
