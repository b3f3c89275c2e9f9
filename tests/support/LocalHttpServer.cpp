/*
 * Serves test requests on a loopback QTcpServer. Each accepted socket goes to readRequest, which
 * gathers one request head, and then to answer, which parses and logs the request. When acting as
 * a proxy, answer first checks the proxy login and handles CONNECT tunnels; it then checks the
 * Basic login and reads the requested file from below the fixture folder. A scripted Rule for the
 * path, or the proxy's own rule, goes to answerFault, which writes a malformed, slow or endless
 * answer; otherwise reply sends a plain status and body. Sockets delete themselves on disconnect,
 * so delayed callbacks reach them only through QPointer.
 */
#include "support/LocalHttpServer.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Bound on a request head that still lacks its blank line: a client that sends more than 16 KiB
// without one is aborted instead of being buffered further.
constexpr int MaxHead = 16 * 1024;

// Reason phrase for the status line; codes not listed here, such as the Rule default 500, go out
// as "500 Status".
QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 407:
        return "Proxy Authentication Required";
    default:
        return "Status";
    }
}

// The exact bytes an Authorization or Proxy-Authorization header must carry: "Basic " followed by
// the Base64 of the UTF-8 text "user:password". answer compares byte for byte, so other spacing or
// letter case in "Basic" is refused.
QByteArray basicOf(const QString& user, const QString& password)
{
    return "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

} // namespace

LocalHttpServer::LocalHttpServer(QString fixtureFolder, QObject* parent)
    : QObject(parent), folder_(std::move(fixtureFolder))
{
    connect(&server_, &QTcpServer::newConnection, this, &LocalHttpServer::onConnection);
}

LocalHttpServer::~LocalHttpServer()
{
    // Sockets handed out by nextPendingConnection are children of the QTcpServer, so they go with
    // it when the server is destroyed.
    server_.close();
}

bool LocalHttpServer::listen()
{
    // Port 0 lets the system pick a free port; port() and url() report it only after this returned
    // true.
    return server_.listen(QHostAddress::LocalHost, 0);
}

QUrl LocalHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(port()).arg(path));
}

void LocalHttpServer::requireBasic(const QString& user, const QString& password)
{
    // A non-empty basic_ makes answer check the login on every request, including requests that
    // arrive through a tunnel.
    basic_ = basicOf(user, password);
}

void LocalHttpServer::actAsProxy(const QString& user, const QString& password)
{
    proxy_ = true;
    // proxy_ makes every request that did not come through a tunnel pass the proxy login before
    // anything else.
    proxyBasic_ = basicOf(user, password);
}

QStringList LocalHttpServer::paths() const
{
    QStringList result;
    for (const Request& r : log) {
        // Both an absolute target sent to a proxy and an origin target reduce to their path,
        // without the query.
        QUrl target(QString::fromLatin1(r.target));
        result << target.path();
    }
    return result;
}

void LocalHttpServer::onConnection()
{
    // Drains every pending connection. deleteLater frees each socket once either side closes it,
    // and a fresh connection is never inside a tunnel.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        readRequest(socket, false);
    }
}

void LocalHttpServer::readRequest(QTcpSocket* socket, bool tunnelled)
{
    // The buffer is shared so that the copies of the lambda Qt keeps see the same bytes across
    // readyRead calls; a head split over several packets accumulates here.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, tunnelled] {
        *buffer += socket->readAll();
        const int end = buffer->indexOf("\r\n\r\n");
        if (end < 0) {
            if (buffer->size() > MaxHead)
                socket->abort();
            return;
        }
        // The head stops before the blank line; any bytes after it, such as a request body, are
        // dropped along with the buffer.
        const QByteArray head = buffer->left(end);
        buffer->clear();
        // This removes every connection from the socket to this object, so this lambda handles no
        // later data; only a new readRequest, as after CONNECT, listens again. The deleteLater
        // connection survives because its receiver is the socket.
        socket->disconnect(this); // one request at a time
        answer(socket, head, tunnelled);
    });
}

void LocalHttpServer::answer(QTcpSocket* socket, const QByteArray& head, bool tunnelled)
{
    // Lines are split on LF and trimmed, so heads ending in CRLF or in bare LF both parse. A short
    // request line yields an empty method or target through value().
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    Request request;
    request.method = first.value(0);
    request.target = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        // Lines with no colon, or starting with one, are skipped. Names are lowercased before
        // comparing, and a repeated header keeps its last value.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "authorization")
            request.authorization = value;
        else if (name == "proxy-authorization")
            request.proxyAuthorization = value;
        else if (name == "user-agent")
            request.userAgent = value;
    }
    // Logged before any login check, so refused attempts also appear in log and paths().
    log.push_back(request);

    // A request addressed to the proxy: a tunnel, or one to forward.
    if (proxy_ && !tunnelled) {
        // A missing header leaves the field empty, which never equals proxyBasic_, since that
        // always begins with "Basic ".
        if (request.proxyAuthorization != proxyBasic_) {
            reply(socket, 407, "proxy login needed", "Proxy-Authenticate: Basic realm=\"test proxy\"\r\n");
            return;
        }
        // The proxy's fault gets an empty body because it stands for the proxy's own answer; when
        // it answers, neither CONNECT handling nor the file lookup runs.
        if (proxyFault_ && answerFault(socket, *proxyFault_, {}))
            return;
        // After the 200, the same socket is read again with tunnelled true, so the request inside
        // the tunnel skips this block and is answered as the origin. A request other than CONNECT
        // falls through and is served directly, which plays the forwarding.
        if (request.method == "CONNECT") {
            socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
            readRequest(socket, true);
            return;
        }
    }
    if (!basic_.isEmpty() && request.authorization != basic_) {
        reply(socket, 401, "login needed", "WWW-Authenticate: Basic realm=\"test\"\r\n");
        return;
    }
    const QUrl target = QUrl(QString::fromLatin1(request.target));
    const QString path = target.path(QUrl::FullyDecoded);
    const QString relative = path.mid(1);
    QByteArray body;
    bool found = false;
    // The root (empty relative path) or any ".." segment never touches the disk and ends as 404.
    if (!relative.isEmpty() && !relative.split(QLatin1Char('/')).contains(QStringLiteral(".."))) {
        QFile file(QDir(folder_).filePath(relative));
        if (file.open(QIODevice::ReadOnly)) {
            body = file.readAll();
            found = true;
        }
    }

    // Faults are looked up whether or not a file was found, so a rule can sit on a path with no
    // fixture; Slow, Stall and LyingLength then work on an empty body.
    const auto rule = faults_.constFind(path);
    if (rule == faults_.constEnd() || !answerFault(socket, *rule, body))
        reply(socket, found ? 200 : 404, found ? body : QByteArray("no such file"));
}

// Answers with the rule's fault; false when it has none for this answer.
bool LocalHttpServer::answerFault(QTcpSocket* socket, const Rule& rule, const QByteArray& body)
{
    // Each listed Fault writes its answer and returns true; false comes back only for a value
    // outside the enum, and answer then falls back to the plain reply.
    switch (rule.fault) {
    case Fault::Status:
        // A Location header is added only when the rule has one, e.g. status 302 with location
        // "/b" sends "Location: /b".
        reply(socket, rule.status, "scripted answer",
              rule.location.isEmpty() ? QByteArray() : "Location: " + rule.location + "\r\n");
        return true;
    case Fault::Slow:
        // The length is truthful and only the timing is off; dripBody closes the socket after the
        // last piece.
        socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n");
        dripBody(socket, body, rule.delayMs);
        return true;
    case Fault::Stall:
        // A 20-byte body is announced as 20 but only 10 bytes are sent, and the socket stays open
        // with nothing more written.
        socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body.left(body.size() / 2));
        return true; // the client times out and closes
    case Fault::LyingLength:
        // A 20-byte body is announced as 120, and the close right after leaves the client 100
        // bytes short.
        socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size() + 100) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
        return true;
    case Fault::EndlessBody:
        // With no Content-Length, the body ends only at the close, which flood performs after
        // MaxFlood bytes.
        flood(socket, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", QByteArray(1024, 'x'));
        return true;
    case Fault::EndlessHeaders:
        // Each piece is a complete header line of 92 bytes (10 + 80 + 2), and the head never gets
        // its blank line.
        flood(socket, "HTTP/1.1 200 OK\r\n", "X-Filler: " + QByteArray(80, 'h') + "\r\n");
        return true;
    case Fault::EndlessHeaderLine:
        // The start opens a header line that the pieces extend with 'h' bytes and never end.
        flood(socket, "HTTP/1.1 200 OK\r\nX-Filler: ", QByteArray(1024, 'h'));
        return true;
    case Fault::BadChunkSize:
        // "zz" stands where the hexadecimal chunk size belongs; after it come the body, the
        // chunk's line end and a proper last chunk.
        socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n" +
                      body + "\r\n0\r\n\r\n");
        socket->disconnectFromHost();
        return true;
    case Fault::LargeHead: {
        QByteArray head =
            "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) +
            "\r\n";
        // Filler lines of lineBytes; the last one takes what is left (at least a short line).
        auto filler = [](qsizetype bytes) { return "X-F: " + QByteArray(bytes - 7, 'f') + "\r\n"; };
        // left is the room still to fill after the fixed lines and the 2-byte empty line that ends
        // the head. filler(n) builds a line of exactly n bytes: 5 for "X-F: ", n - 7 'f' bytes and
        // 2 for CRLF.
        qsizetype left = rule.headBytes - head.size() - 2;
        while (left > 0) {
            // A full lineBytes line is taken while at least 16 bytes would remain after it, or
            // when it fills the rest exactly; otherwise the whole rest goes into one line.
            // Example: headBytes 200, lineBytes 50 and a 58-byte fixed part (1000-byte body) give
            // left 140, filled as 50, 50 and 40, so 58 + 140 + 2 = 200.
            const qsizetype line =
                left - rule.lineBytes >= 16 || left == rule.lineBytes ? rule.lineBytes : left;
            head += filler(line);
            left -= line;
        }
        socket->write(head + "\r\n" + body);
        socket->disconnectFromHost();
        return true;
    }
    }
    return false;
}

void LocalHttpServer::flood(QTcpSocket* socket, const QByteArray& start, const QByteArray& piece)
{
    // A small send buffer, so that what was handed over is close to what the client took.
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 64 * 1024);
    QByteArray chunk;
    // The piece is repeated until the chunk holds at least 64 KiB: 64 pieces of 1024 bytes, or 713
    // lines of 92 bytes.
    while (chunk.size() < 64 * 1024)
        chunk += piece;
    // queued counts bytes handed to the socket, start included. It is shared so that the first
    // call and the bytesWritten handler's copy of refill agree.
    auto queued = std::make_shared<qint64>(start.size());
    // The socket can be deleted through deleteLater once the client closes, and the refills driven
    // by bytesWritten must stop then.
    QPointer<QTcpSocket> guard(socket);
    auto refill = [this, guard, chunk, queued] {
        // Keeps less than 256 KiB pending before adding a chunk, so at most about one chunk more
        // sits in memory while the client reads slowly; nothing is queued past MaxFlood.
        while (guard && guard->state() == QAbstractSocket::ConnectedState &&
               guard->bytesToWrite() < 256 * 1024 && *queued < MaxFlood) {
            guard->write(chunk);
            *queued += chunk.size();
        }
        // The close comes only when MaxFlood bytes were queued and all of them were written, so
        // the flood ends after it has been handed over in full.
        if (guard && *queued >= MaxFlood && guard->bytesToWrite() == 0)
            guard->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, this, [this, refill](qint64 n) {
        // floodBytes grows by what Qt reports written to the system, not by what was queued.
        floodBytes += n;
        refill();
    });
    // start is written before the first refill, so the status line goes out before any filler.
    socket->write(start);
    refill();
}

void LocalHttpServer::reply(QTcpSocket* socket, int status, const QByteArray& body,
                            const QByteArray& extraHeaders)
{
    // Every plain reply carries Connection: close and an exact Content-Length; extraHeaders must
    // bring its own CRLF, as the 401 and 407 callers do.
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) +
                  "\r\nConnection: close\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body);
    // disconnectFromHost waits until pending data is written before closing, so the reply is not
    // cut short.
    socket->disconnectFromHost();
}

void LocalHttpServer::dripBody(QTcpSocket* socket, QByteArray rest, int delayMs)
{
    QPointer<QTcpSocket> guard(socket);
    // Each call writes an eighth of what remains, at least one byte: 800 bytes go out as 100, then
    // 87 of the 700 left, and so on down to single bytes. An empty body closes at once.
    const qsizetype piece = std::max<qsizetype>(1, rest.size() / 8);
    socket->write(rest.left(piece));
    rest.remove(0, piece);
    if (rest.isEmpty()) {
        socket->disconnectFromHost();
        return;
    }
    // The timer is tied to this server, and the guard drops the next piece when the socket was
    // deleted or the client closed meanwhile.
    QTimer::singleShot(delayMs, this, [this, guard, rest, delayMs] {
        if (guard && guard->state() == QAbstractSocket::ConnectedState)
            dripBody(guard, rest, delayMs);
    });
}

quint16 ClosedLoopbackPort()
{
    // Listening on port 0 gets a free port from the system, and closing at once leaves nothing
    // there; 0 comes back when even that listen fails.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
