#pragma once

#include "app/ProxySettings.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <map>

class QSocketNotifier;

// One HTTP/1.1 GET at a time over libcurl, run by the program's event loop: libcurl's sockets are
// watched by socket notifiers and its time-outs by a timer, so no thread of ours is involved.
// Whatever a server or a proxy sends is bounded before it is kept: each header line and all header
// lines of the request together (the proxy's answer to CONNECT included), the body of a successful
// answer, and the time without a byte.
//
// libcurl is only ever entered for one short turn. It reads some bytes on its own without handing
// them over (a proxy's refusal of the tunnel has a body that libcurl reads and drops while bytes
// keep coming), so a refusal ends the transfer with its last header line, and a turn in which
// libcurl has read an answer on its own for longer than MaxTurnMs ends it too: the event loop, and
// with it the idle time-out, the caller's deadlines and Cancel, always gets its turn again.
class HttpTransfer : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 MaxHeaderBytes = 64 * 1024;
    static constexpr qint64 MaxHeaderLineBytes = 8 * 1024;
    static constexpr int MaxTurnMs = 100;

    struct Request
    {
        QUrl url;
        QList<QByteArray> headers; // extra request lines, "Name: value"
        QByteArray userAgent;
        // A proxy in use (Use and an address) is always asked for a tunnel, so it never reads our
        // requests; its user and password go as Basic authorization.
        ProxySettings proxy;
        qint64 bodyLimit = 0;      // bytes of a successful answer's body
        int idleTimeoutMs = 30000; // this long without a byte ends the transfer
    };

    enum class Result
    {
        Complete,     // an answer came: `status` tells which; only a 2xx answer's body is read
        Malformed,    // a header line or the header block over its bound, or no HTTP answer
        TooLarge,     // a successful answer's body, announced or received, over bodyLimit
        SinkRefused,  // the body's consumer could not take a piece
        NoProgress,   // idleTimeoutMs without a byte, or libcurl held by bytes it reads on its own
        ProxyRefused, // the proxy answered CONNECT with other than 2xx (proxyStatus)
        Failed,       // no connection, or it broke: `cause` says how
    };

    struct Answer
    {
        Result result = Result::Failed;
        int status = 0;         // the server's HTTP status
        int proxyStatus = 0;    // the proxy's answer to CONNECT
        QUrl location;          // where a redirect points, resolved against the request
        bool fromProxy = false; // a Malformed answer was the proxy's
        QString cause;          // how a connection failed
    };

    // Takes a successful answer's body piece by piece; false stops the transfer (SinkRefused). It
    // runs inside libcurl and must not call back into the transfer.
    using BodySink = std::function<bool(const char* data, qint64 size)>;

    explicit HttpTransfer(QObject* parent = nullptr);
    ~HttpTransfer() override;

    // Starts a GET (a running one is aborted first); finished() follows once, never before start()
    // has returned.
    void start(const Request& request, BodySink sink);
    // Stops the running transfer without finished().
    void abort();

    // Test seams. The steady clock, in milliseconds, by which a turn inside libcurl is timed (a test
    // makes a turn as long as it likes without waiting for it); empty: the system's.
    using Clock = std::function<qint64()>;
    void setClockForTests(Clock nowMs) { clock_ = std::move(nowMs); }
    // Off: a proxy's refusal is not ended at its last header line, so only the bound on a turn keeps
    // libcurl from reading its body for as long as it comes.
    void setProxyRefusalCutForTests(bool on) { cutProxyRefusal_ = on; }

signals:
    // Body bytes taken so far, after each piece.
    void progress(qint64 received);
    void finished(const HttpTransfer::Answer& answer);

private:
    struct Curl; // libcurl's callbacks
    struct Watch
    {
        QSocketNotifier* read = nullptr;
        QSocketNotifier* write = nullptr;
    };
    enum class Stop
    {
        None,
        StatusOnly,
        Header,
        Body,
        Sink,
        ProxyRefusal, // the proxy's answer to CONNECT ended and was no 2xx
        Held,         // libcurl read on its own past MaxTurnMs
    };

    void watch(int socket, int what);
    void setNotifier(QSocketNotifier*& notifier, int socket, bool read, bool on);
    void act(int socket, int events);
    void complete(int code);
    void end(const Answer& answer);
    void release();
    bool takeHeader(const char* data, qint64 size);
    bool takeBody(const char* data, qint64 size);
    bool heldTooLong();
    qint64 nowMs() const;

    void* multi_ = nullptr; // CURLM
    void* easy_ = nullptr;  // CURL
    void* headerList_ = nullptr;
    std::map<int, Watch> sockets_;
    QTimer curlTimer_;
    QTimer idle_;
    quint64 generation_ = 0;

    Request request_;
    BodySink sink_;
    Stop stop_ = Stop::None;
    bool tunnelOpen_ = true; // no proxy, or it has opened the tunnel
    int blockStatus_ = 0;    // of the answer whose header lines arrive
    bool answering_ = false; // an answer's status line came, and no tunnel opened after it
    QByteArray location_;    // its Location
    bool bodyStarted_ = false;
    bool progressed_ = false;
    qint64 headerBytes_ = 0;
    qint64 received_ = 0;
    QByteArray error_; // libcurl's own words on a failure
    // Milliseconds of a steady clock: when the current turn inside libcurl began or, if later, when
    // libcurl last handed over a piece in it.
    qint64 handedOverAt_ = 0;
    Clock clock_;
    bool cutProxyRefusal_ = true;
};
