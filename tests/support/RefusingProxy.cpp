/*
 * Runs a refusing server on blocking sockets and threads of its own. listen binds the loopback
 * listener and starts acceptLoop on a thread, which accepts sockets and gives each a thread
 * running serve. serve reads one request head without looking at it, sends the refusal, then keeps
 * sending pieces until the client leaves, the time runs out or stop_ is set. The test thread reads
 * the atomic counters while these threads write them. The destructor sets stop_ before joining
 * every thread and relies on the 50 ms polls to let each loop see it.
 */
#include "support/RefusingProxy.h"

#include <QByteArray>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Waits at most 50 ms for the socket to be ready; false when it is not (or on an error).
bool ready(int socket, short events)
{
    // The 50 ms timeout is what lets every waiting loop recheck stop_ and its deadline.
    pollfd p{socket, events, 0};
    return ::poll(&p, 1, 50) > 0 && (p.revents & events);
}

QByteArray reason(int status)
{
    switch (status) {
    case 403:
        return "Forbidden";
    case 407:
        return "Proxy Authentication Required";
    case 502:
        return "Bad Gateway";
    default:
        return "Refused";
    }
}

} // namespace

RefusingProxy::RefusingProxy(Mode mode, int status) : mode_(mode), status_(status) {}

RefusingProxy::~RefusingProxy()
{
    stop_ = true;
    // The acceptor is joined first, so connections_ gains no threads while it is walked here
    // without the mutex.
    if (acceptor_.joinable())
        acceptor_.join();
    for (std::thread& t : connections_)
        t.join();
    if (listener_ >= 0)
        ::close(listener_);
}

bool RefusingProxy::listen()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed address leaves port 0, so the system picks one; getsockname then reads the chosen
    // port back.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, MaxConnections) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
    return true;
}

void RefusingProxy::acceptLoop()
{
    int accepted = 0;
    // accepted counts accepted sockets, not finished ones, so the loop ends after MaxConnections
    // clients and no later client is accepted.
    while (!stop_ && accepted < MaxConnections) {
        if (!ready(listener_, POLLIN))
            continue;
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        ++accepted;
        const std::lock_guard<std::mutex> lock(mutex_);
        connections_.emplace_back([this, socket] {
            serve(socket);
            ::close(socket);
        });
    }
}

void RefusingProxy::serve(int socket)
{
    const auto until = Clock::now() + std::chrono::milliseconds(MaxServeMs);
    // A small send buffer: what was sent is close to what the client read.
    const int buffer = 16 * 1024;
    ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    QByteArray request;
    // The request is never parsed; any complete head ends the wait. Reading gives up on close, on
    // stop_, after MaxServeMs or past 64 KiB.
    while (!request.contains("\r\n\r\n")) {
        if (stop_ || Clock::now() > until || request.size() > 64 * 1024)
            return;
        if (!ready(socket, POLLIN))
            continue;
        char piece[4096];
        const ssize_t n = ::recv(socket, piece, sizeof piece, 0);
        if (n <= 0)
            return;
        request.append(piece, n);
    }
    auto sendAll = [&](const QByteArray& bytes) {
        for (qsizetype done = 0; done < bytes.size();) {
            if (stop_ || Clock::now() > until)
                return false;
            if (!ready(socket, POLLOUT))
                continue;
            const ssize_t n =
                ::send(socket, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    };
    const bool endless = mode_ == Mode::EndlessBody;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status_) + ' ' + reason(status_) + "\r\n";
    // Only the endless body ends its head with a blank line; the dripping mode sends the bare
    // status line and goes on with header lines.
    if (endless) {
        if (status_ == 407)
            head += "Proxy-Authenticate: Basic realm=\"proxy\"\r\n";
        head += "Content-Length: 1000000000000\r\n\r\n";
    }
    ++refusals_; // before the client can have seen anything of it
    if (!sendAll(head))
        return;
    ++serving_;
    const QByteArray piece = endless ? QByteArray(4096, 'x') : QByteArray("X-Wait: a moment\r\n");
    // The dripping head stays well inside any bound on header size: about 4 KiB in 20 s.
    auto clientStays = [&] {
        if (endless)
            return true;
        // 100 ms between two lines; a client that closes meanwhile ends the refusal.
        for (int slice = 0; slice < 2 && !stop_; ++slice)
            if (ready(socket, POLLIN)) {
                char byte;
                if (::recv(socket, &byte, 1, 0) <= 0)
                    return false;
            }
        return !stop_;
    };
    // Ends when a send fails or times out, or when the client leaves; serving_ then falls back.
    while (sendAll(piece)) {
        sent_ += piece.size();
        if (!clientStays())
            break;
    }
    --serving_;
}
