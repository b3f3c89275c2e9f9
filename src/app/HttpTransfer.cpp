/*
 * Runs one libcurl GET at a time through libcurl's multi-socket interface, driven by Qt's event
 * loop. Through the Curl callbacks, libcurl names sockets to watch and a time-out to arm. The
 * QSocketNotifiers and curlTimer_ then call act, which gives libcurl one turn, emits progress and
 * looks for completion. The header and body callbacks enforce the bounds and record in stop_ why
 * they stopped a transfer. complete merges stop_ with libcurl's result code into one Answer.
 * start, abort and end each bump generation_, so code running after an emitted signal can tell
 * that a receiver aborted or restarted.
 */
#include "app/HttpTransfer.h"

#include <QSocketNotifier>
#include <chrono>
#include <curl/curl.h>

namespace {

// The function-local static makes curl_global_init run only once, when the first transfer is
// constructed.
void initializeCurl()
{
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

bool isSuccess(long status)
{
    return status >= 200 && status <= 299;
}

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Maps libcurl's codes to short texts for the user. With a proxy in use, a failed connect is laid
// on the proxy, since the connection goes to the proxy first. Codes not listed keep libcurl's own
// number and text.
QString describe(CURLcode code, bool viaProxy)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("server not found");
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("proxy server not reachable");
    case CURLE_COULDNT_CONNECT:
        return viaProxy ? QStringLiteral("proxy server not reachable") : QStringLiteral("connection refused");
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return QStringLiteral("the server closed the connection");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("no answer in time");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("secure connection failed (certificate)");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("secure connection failed");
    default:
        return QStringLiteral("network error %1 (%2)")
            .arg(int(code))
            .arg(QLatin1String(curl_easy_strerror(code)));
    }
}

} // namespace

struct HttpTransfer::Curl
{
    // libcurl passes the socket and what to wait for: in, out, both, or remove. Returning 0
    // reports the callback as succeeded.
    static int onSocket(CURL*, curl_socket_t socket, int what, void* self, void*)
    {
        static_cast<HttpTransfer*>(self)->watch(int(socket), what);
        return 0;
    }
    // An ms of -1 cancels the timer, and 0 asks for a turn on the next pass of the event loop.
    // Delays are capped at 60000 ms, which keeps the value within int.
    static int onTimer(CURLM*, long ms, void* self)
    {
        auto* t = static_cast<HttpTransfer*>(self);
        if (ms < 0)
            t->curlTimer_.stop();
        else
            t->curlTimer_.start(int(std::min<long>(ms, 60000)));
        return 0;
    }
    static size_t onHeader(char* data, size_t, size_t size, void* self)
    {
        // libcurl documents the item size as always 1, so the third argument alone is the byte
        // count. Returning a count other than the one given makes libcurl end the transfer, and
        // stop_ then says why.
        return static_cast<HttpTransfer*>(self)->takeHeader(data, qint64(size)) ? size : 0;
    }
    static size_t onBody(char* data, size_t, size_t size, void* self)
    {
        return static_cast<HttpTransfer*>(self)->takeBody(data, qint64(size)) ? size : 0;
    }
    // libcurl calls this also while it reads bytes it does not hand over; non-zero ends the transfer.
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        // Lets a turn be bounded even while libcurl hands nothing over, since this runs during
        // such reading too.
        return static_cast<HttpTransfer*>(self)->heldTooLong() ? 1 : 0;
    }
};

HttpTransfer::HttpTransfer(QObject* parent) : QObject(parent)
{
    initializeCurl();
    // One multi handle lives as long as the object; each start adds a fresh easy handle to it.
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &Curl::onSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &Curl::onTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
    curlTimer_.setSingleShot(true);
    // An expiry is reported to libcurl as CURL_SOCKET_TIMEOUT with no events, so libcurl can run
    // its own time-outs.
    connect(&curlTimer_, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    idle_.setSingleShot(true);
    // Each header or body piece restarts idle_, so it fires only after idleTimeoutMs with no bytes
    // handed over. It then ends the transfer directly, without a turn in libcurl.
    connect(&idle_, &QTimer::timeout, this, [this] {
        Answer a;
        a.result = Result::NoProgress;
        a.cause = QStringLiteral("no answer in time");
        end(a);
    });
}

HttpTransfer::~HttpTransfer()
{
    // Removes and frees the easy handle before the multi handle is cleaned up.
    release();
    curl_multi_cleanup(multi_);
}

void HttpTransfer::start(const Request& request, BodySink sink)
{
    // The abort means an earlier transfer can no longer deliver finished to whoever started this
    // one.
    abort();
    ++generation_;
    request_ = request;
    sink_ = std::move(sink);
    stop_ = Stop::None;
    // With a proxy in use, the tunnel counts as closed until the proxy answers CONNECT with 2xx;
    // takeHeader then opens it.
    tunnelOpen_ = !(request.proxy.Use && !request.proxy.Address.isEmpty());
    blockStatus_ = 0;
    answering_ = false;
    location_.clear();
    bodyStarted_ = false;
    progressed_ = false;
    headerBytes_ = 0;
    received_ = 0;
    // The error buffer has the size libcurl requires and is zero-filled, so it reads as no text
    // until libcurl writes one.
    error_ = QByteArray(CURL_ERROR_SIZE, '\0');

    CURL* easy = curl_easy_init();
    easy_ = easy;
    const QByteArray url = request.url.toEncoded();
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L); // the caller decides on every redirect
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, request.userAgent.constData());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_.data());
    // The header list is kept in headerList_ and freed only in release, after the easy handle that
    // uses it is gone.
    curl_slist* headers = nullptr;
    for (const QByteArray& line : request.headers)
        headers = curl_slist_append(headers, line.constData());
    headerList_ = headers;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // No proxy unless one is set here: the environment's proxy settings do not apply.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    const ProxySettings& p = request.proxy;
    if (p.Use && !p.Address.isEmpty()) {
        // An IPv6 address goes in brackets.
        const QByteArray host =
            p.Address.contains(QLatin1Char(':')) ? '[' + p.Address.toLatin1() + ']' : QUrl::toAce(p.Address);
        const QByteArray proxy = "http://" + host + ':' + QByteArray::number(p.Port);
        curl_easy_setopt(easy, CURLOPT_PROXY, proxy.constData());
        // The tunnel makes libcurl send CONNECT even for http URLs, so the proxy only relays
        // bytes.
        curl_easy_setopt(easy, CURLOPT_HTTPPROXYTUNNEL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
        if (!p.User.isEmpty()) {
            // The byte arrays are temporaries that die with the statement; libcurl copies string
            // options when they are set.
            curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, p.User.toUtf8().constData());
            curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, p.Password.toUtf8().constData());
        }
    } else {
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    }
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Curl::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Curl::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Curl::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    // Progress callbacks are off unless this is 0, and onProgress is what bounds a turn.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    // idle_ starts before the handle is added, so a stall while resolving or connecting also
    // counts against idleTimeoutMs.
    idle_.start(request.idleTimeoutMs);
    // Adding the handle transfers nothing by itself. The work happens in act, called by curlTimer_
    // or a notifier from the event loop.
    curl_multi_add_handle(multi_, easy);
}

void HttpTransfer::abort()
{
    // The bump makes act stop after a progress signal whose receiver called abort.
    ++generation_;
    release();
}

void HttpTransfer::release()
{
    // release may run more than once. Each handle is nulled after it is freed, and
    // curl_slist_free_all takes a null list.
    idle_.stop();
    if (easy_) {
        curl_multi_remove_handle(multi_, easy_);
        curl_easy_cleanup(easy_);
        easy_ = nullptr;
    }
    curl_slist_free_all(static_cast<curl_slist*>(headerList_));
    headerList_ = nullptr;
    sink_ = nullptr;
}

void HttpTransfer::watch(int socket, int what)
{
    // The notifiers are disabled at once so they fire no more, and deleted only later.
    if (what == CURL_POLL_REMOVE) {
        auto it = sockets_.find(socket);
        if (it == sockets_.end())
            return;
        // The notifier may be the one whose signal is being handled right now.
        for (QSocketNotifier* n : {it->second.read, it->second.write})
            if (n) {
                n->setEnabled(false);
                n->deleteLater();
            }
        sockets_.erase(it);
        return;
    }
    // operator[] creates an empty Watch for a new socket. Each direction's notifier is then
    // created or toggled: CURL_POLL_IN leaves the write notifier disabled but kept.
    Watch& w = sockets_[socket];
    setNotifier(w.read, socket, true, what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    setNotifier(w.write, socket, false, what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
}

void HttpTransfer::setNotifier(QSocketNotifier*& notifier, int socket, bool read, bool on)
{
    // A notifier is created the first time its direction is needed and afterwards only enabled or
    // disabled. A socket that switches between reading and writing thus keeps the same two
    // notifiers.
    if (on && !notifier) {
        notifier = new QSocketNotifier(socket, read ? QSocketNotifier::Read : QSocketNotifier::Write, this);
        connect(notifier, &QSocketNotifier::activated, this,
                [this, socket, read] { act(socket, read ? CURL_CSELECT_IN : CURL_CSELECT_OUT); });
    }
    if (notifier)
        notifier->setEnabled(on);
}

void HttpTransfer::act(int socket, int events)
{
    // A notifier or the timer may still fire after release; with no easy handle there is nothing
    // to drive.
    if (!easy_)
        return;
    int running = 0;
    // Marks the start of the turn, from which heldTooLong measures unless a piece arrives later.
    handedOverAt_ = nowMs();
    curl_multi_socket_action(multi_, curl_socket_t(socket), events, &running);
    // Signals go out only here, outside libcurl's callbacks, since their receivers may abort.
    const quint64 generation = generation_;
    // progress is emitted at most once per turn, carrying the total so far rather than one signal
    // per piece.
    if (progressed_) {
        progressed_ = false;
        emit progress(received_);
        // A receiver that aborted or restarted has changed generation_, and easy_ may then belong
        // to another transfer, so nothing more is read.
        if (generation != generation_)
            return;
    }
    int left = 0;
    // Messages are read until this transfer's DONE turns up; complete ends the transfer, and act
    // returns at once.
    while (CURLMsg* message = curl_multi_info_read(multi_, &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) {
            complete(message->data.result);
            return;
        }
}

qint64 HttpTransfer::nowMs() const
{
    return clock_ ? clock_() : steadyMs();
}

bool HttpTransfer::heldTooLong()
{
    // Only while an answer is read: connecting and the secure handshake (which loads the trusted
    // certificates, a long step of its own) end by themselves.
    const qint64 now = nowMs();
    // Example: with an answer in progress and handedOverAt_ at 1000, a call at 1101 exceeds
    // MaxTurnMs of 100 and stops the transfer, while one at 1100 lets it go on.
    if (!answering_ || now - handedOverAt_ <= MaxTurnMs)
        return false;
    stop_ = Stop::Held;
    return true;
}

bool HttpTransfer::takeHeader(const char* data, qint64 size)
{
    // Every piece restarts idle_ and renews the turn's mark, so a server that keeps sending is cut
    // by neither the idle timer nor the turn bound.
    idle_.start();
    handedOverAt_ = nowMs();
    headerBytes_ += size;
    // Both bounds count raw bytes, including the line end. A single 9000-byte line fails
    // MaxHeaderLineBytes of 8192 by itself.
    if (size > MaxHeaderLineBytes || headerBytes_ > MaxHeaderBytes) {
        stop_ = Stop::Header;
        return false;
    }
    const QByteArray line = QByteArray(data, size).trimmed();
    if (line.startsWith("HTTP/")) { // a new answer: the proxy's, an interim one, or the final one
        answering_ = true;
        // The status is the second space-separated word: "HTTP/1.1 407 Proxy Authentication
        // Required" gives 407, and a missing word gives 0.
        blockStatus_ = line.split(' ').value(1).toInt();
        location_.clear();
    } else if (line.isEmpty() && !tunnelOpen_) {
        // A 2xx opens the tunnel, and interim 1xx blocks are passed over. Any other status is cut
        // at its empty line unless the test switch turned the cut off.
        if (isSuccess(blockStatus_)) {
            tunnelOpen_ = true; // the proxy's answer ended with yes: the server's comes next
            answering_ = false;
        } else if ((blockStatus_ < 100 || blockStatus_ > 199) && cutProxyRefusal_) {
            // A refusal: its body is of no use, and libcurl would read all of it on its own.
            stop_ = Stop::ProxyRefusal;
            return false;
        }
    } else if (line.toLower().startsWith("location:")) {
        // Only the last Location of the current block is kept. A new status line clears it, so a
        // proxy's or an interim block's Location does not carry over.
        location_ = line.mid(9).trimmed();
    }
    return true;
}

bool HttpTransfer::takeBody(const char* data, qint64 size)
{
    idle_.start();
    handedOverAt_ = nowMs();
    // The first body piece decides, from the status and the announced length, whether any body is
    // wanted.
    if (!bodyStarted_) {
        bodyStarted_ = true;
        long status = 0;
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
        // A non-2xx body is never read. Stopping with StatusOnly still reports Complete with the
        // status, so redirects and error answers cost no body bytes.
        if (!isSuccess(status)) {
            stop_ = Stop::StatusOnly;
            return false;
        }
        // A value of -1 means no Content-Length and never exceeds the limit; the running check
        // below still bounds such a body.
        curl_off_t length = -1;
        curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length > request_.bodyLimit) {
            stop_ = Stop::Body;
            return false;
        }
    }
    // Checked before the sink sees the piece, so the sink never gets more than bodyLimit bytes.
    // For example, with a limit of 100 and 90 received, a 20-byte piece stops with Body.
    if (received_ + size > request_.bodyLimit) {
        stop_ = Stop::Body;
        return false;
    }
    if (!sink_(data, size)) {
        stop_ = Stop::Sink;
        return false;
    }
    received_ += size;
    // act reads this after the turn and emits progress outside libcurl.
    progressed_ = true;
    return true;
}

void HttpTransfer::complete(int result)
{
    const CURLcode code = CURLcode(result);
    const bool viaProxy = request_.proxy.Use && !request_.proxy.Address.isEmpty();
    Answer a;
    long status = 0;
    long proxyStatus = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    // Holds the proxy's status for CONNECT, and 0 when no CONNECT answer came.
    curl_easy_getinfo(easy_, CURLINFO_HTTP_CONNECTCODE, &proxyStatus);
    a.status = int(status);
    a.proxyStatus = int(proxyStatus);
    // Resolving against the request URL turns a relative Location such as "/v2/x" into a full URL
    // on the same server.
    if (!location_.isEmpty())
        a.location = request_.url.resolved(QUrl::fromEncoded(location_));
    // Until the proxy has said yes to the tunnel, whatever came was the proxy's.
    a.fromProxy = !tunnelOpen_;
    // libcurl's words serve only to tell malformed answers apart from other receive errors below.
    const QString libraryWords = QString::fromLatin1(error_.constData()).trimmed();

    // A stop set by these callbacks takes precedence over libcurl's result code, which then only
    // reports that a callback refused.
    switch (stop_) {
    case Stop::StatusOnly:
        // StatusOnly is the normal end of an answer without 2xx, so it counts as Complete.
        a.result = Result::Complete;
        break;
    case Stop::Header:
        a.result = Result::Malformed;
        break;
    case Stop::Body:
        a.result = Result::TooLarge;
        break;
    case Stop::Sink:
        a.result = Result::SinkRefused;
        break;
    case Stop::ProxyRefusal:
        a.result = Result::ProxyRefused;
        // The cut block's own status line supplies the status reported.
        a.proxyStatus = blockStatus_;
        break;
    case Stop::Held:
        a.result = Result::NoProgress;
        a.cause = viaProxy && !tunnelOpen_ ? QStringLiteral("the proxy server kept sending without an answer")
                                           : QStringLiteral("the server kept sending without an answer");
        break;
    case Stop::None:
        if (code == CURLE_OK) {
            a.result = Result::Complete;
        } else if (viaProxy && proxyStatus != 0 && !isSuccess(proxyStatus)) {
            a.result = Result::ProxyRefused;
        } else if (code == CURLE_OUT_OF_MEMORY || code == CURLE_WEIRD_SERVER_REPLY ||
                   code == CURLE_UNSUPPORTED_PROTOCOL ||
                   (code == CURLE_RECV_ERROR &&
                    (libraryWords.contains(QLatin1String("too large"), Qt::CaseInsensitive) ||
                     libraryWords.contains(QLatin1String("chunked-encoding"), Qt::CaseInsensitive)))) {
            // libcurl's own bounds and checks: a header line it will not hold, an answer that is not
            // HTTP, a chunk whose size is no number.
            a.result = Result::Malformed;
        } else {
            a.result = Result::Failed;
            a.cause = describe(code, viaProxy);
        }
        break;
    }
    end(a);
}

void HttpTransfer::end(const Answer& answer)
{
    // release comes first, so a receiver of finished can start a new transfer at once; the
    // generation bump marks the old one as ended.
    release();
    ++generation_;
    emit finished(answer);
}
