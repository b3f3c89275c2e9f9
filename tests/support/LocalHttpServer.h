#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <optional>
#include <vector>

class QTcpSocket;

// A small HTTP/1.1 server for tests, on 127.0.0.1 and a port the system picks. It serves the files
// of a fixture folder, may demand Basic authorization, may act as a proxy that demands its own login
// (forwarding requests for absolute addresses, or opening a tunnel on CONNECT, through which it
// answers as the server itself), and fails on request in scripted ways. Every request is logged.
// Each connection gets one answer (after a tunnel's) and is closed; a fault's traffic is bounded in
// bytes and time.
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
        EndlessBody, // no length, body bytes as fast as the client takes them, until it closes
        // A status line, then header lines as fast as the client takes them, until it closes.
        EndlessHeaders,
        // A status line, then one header line that never ends.
        EndlessHeaderLine,
        // The file with a header block of exactly `headBytes` bytes (status line and the empty line
        // after the headers included), its longest line `lineBytes` long (line end included).
        LargeHead,
        // A chunked answer whose first chunk size is no hexadecimal number.
        BadChunkSize,
    };
    // What an endless fault sends at most.
    static constexpr qint64 MaxFlood = 128 * 1024 * 1024;
    struct Rule
    {
        Fault fault = Fault::Status;
        int status = 500;
        QByteArray location;
        int delayMs = 20;
        int headBytes = 0;
        int lineBytes = 0;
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
    // As a proxy: the fault of its own answer (to CONNECT, or to a request it forwards) once the
    // client has logged in.
    void setProxyFault(const Rule& rule) { proxyFault_ = rule; }
    void clearFaults()
    {
        faults_.clear();
        proxyFault_.reset();
    }

    std::vector<Request> log;
    // Bytes the endless faults have handed to the system, in all: with the small send buffer they
    // use, close to what the client read before it gave up.
    qint64 floodBytes = 0;
    // Paths requested, in order.
    QStringList paths() const;

private:
    void onConnection();
    // Reads one request head from the socket, then answers it; `tunnelled` when it came through a
    // tunnel this server opened as a proxy.
    void readRequest(QTcpSocket* socket, bool tunnelled);
    void answer(QTcpSocket* socket, const QByteArray& head, bool tunnelled);
    bool answerFault(QTcpSocket* socket, const Rule& rule, const QByteArray& body);
    void flood(QTcpSocket* socket, const QByteArray& start, const QByteArray& piece);
    void reply(QTcpSocket* socket, int status, const QByteArray& body, const QByteArray& extraHeaders = {});
    void dripBody(QTcpSocket* socket, QByteArray rest, int delayMs);

    QString folder_;
    QTcpServer server_;
    QByteArray basic_;
    QByteArray proxyBasic_;
    bool proxy_ = false;
    QMap<QString, Rule> faults_;
    std::optional<Rule> proxyFault_;
};

// A loopback port that this test opened and closed again: nothing listens there, and no one
// else's server is asked.
quint16 ClosedLoopbackPort();
