#pragma once

#include <QtGlobal>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A proxy on 127.0.0.1 that refuses every tunnel (with 407 unless told another status) and then
// never stops talking: either a body announced as 1,000,000,000,000 bytes, sent as fast as the client
// takes it, or header lines dripping one every 100 ms. It runs on threads of its own, so it goes on
// sending while the client's thread is busy. Bounded: at most MaxConnections connections, each
// served at most MaxServeMs, and it stops when destroyed.
class RefusingProxy
{
public:
    enum class Mode
    {
        EndlessBody,
        DrippingHead,
    };
    static constexpr int MaxConnections = 8;
    static constexpr int MaxServeMs = 20000;

    explicit RefusingProxy(Mode mode, int status = 407);
    ~RefusingProxy();
    RefusingProxy(const RefusingProxy&) = delete;
    RefusingProxy& operator=(const RefusingProxy&) = delete;

    bool listen();
    quint16 port() const { return port_; }

    // Bytes sent after the refusal's status line, in all.
    qint64 sentBytes() const { return sent_.load(); }
    // Connections whose refusal has begun, and those of them still being served.
    int refusals() const { return refusals_.load(); }
    int serving() const { return serving_.load(); }

private:
    void acceptLoop();
    void serve(int socket);

    Mode mode_;
    int status_;
    int listener_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<qint64> sent_{0};
    std::atomic<int> refusals_{0};
    std::atomic<int> serving_{0};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> connections_;
};
