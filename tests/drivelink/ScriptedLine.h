#pragma once

#include "drivelink/SerialLink.h"

#include <QThread>
#include <algorithm>
#include <chrono>
#include <deque>
#include <vector>

// A line whose far side is a script: each frame written is answered by the bursts scripted for it,
// each at its own time after the write, so that tests place every byte in time exactly.
class ScriptedLine : public SerialLink
{
public:
    using Clock = std::chrono::steady_clock;
    struct Burst
    {
        std::chrono::microseconds after; // from the write
        QByteArray bytes;
    };

    // The answers to the writes in turn; a write with no answer left gets none.
    std::deque<std::vector<Burst>> answers;
    bool wireTime = true;
    std::vector<Clock::time_point> writes;

    bool open(const QString&, int, Parity) override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void purgeInput() override { take(); }
    void purgeOutput() override {}
    bool write(const QByteArray&) override
    {
        const Clock::time_point now = Clock::now();
        writes.push_back(now);
        if (!answers.empty()) {
            for (const Burst& b : answers.front())
                due_.push_back({now + b.after, b.bytes});
            answers.pop_front();
            std::stable_sort(due_.begin(), due_.end(),
                             [](const Due& a, const Due& b) { return a.at < b.at; });
        }
        return true;
    }
    QByteArray readAll() override { return take(); }
    bool waitForBytes(QDeadlineTimer deadline) override
    {
        for (;;) {
            if (!due_.empty() && due_.front().at <= Clock::now())
                return true;
            if (deadline.hasExpired())
                return false;
            auto until = Clock::now() + std::chrono::nanoseconds(deadline.remainingTimeNSecs());
            if (!due_.empty())
                until = std::min(until, due_.front().at);
            QThread::usleep(static_cast<unsigned long>(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::microseconds>(until - Clock::now()).count())));
        }
    }
    bool hasFailed() const override { return false; }
    bool keepsWireTime() const override { return wireTime; }
    QString errorString() const override { return {}; }

private:
    struct Due
    {
        Clock::time_point at;
        QByteArray bytes;
    };
    QByteArray take()
    {
        QByteArray out;
        const Clock::time_point now = Clock::now();
        while (!due_.empty() && due_.front().at <= now) {
            out += due_.front().bytes;
            due_.pop_front();
        }
        return out;
    }

    bool open_ = false;
    std::deque<Due> due_;
};
