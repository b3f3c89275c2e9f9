#pragma once

#include "drivelink/SerialLink.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <vector>

// A line whose far side is a script, on a clock of its own: each frame written is answered by the
// bursts scripted for it, each at its own time after the write. The clock moves only while the
// master waits, straight to the next burst or to the end of the wait, so that every byte lands at
// the time the test gives it however busy the machine is.
class ScriptedLine : public SerialLink
{
public:
    struct Burst
    {
        std::chrono::microseconds after; // from the write
        QByteArray bytes;
    };

    // The answers to the writes in turn; a write with no answer left gets none.
    std::deque<std::vector<Burst>> answers;
    // The frames written and when, on the line's clock.
    std::vector<QByteArray> frames;
    std::vector<qint64> writes;

    bool open(const QString&, int, Parity) override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void purgeInput() override { take(); }
    void purgeOutput() override {}
    bool write(const QByteArray& frame) override
    {
        writes.push_back(now_);
        frames.push_back(frame);
        if (!answers.empty()) {
            for (const Burst& b : answers.front())
                due_.push_back({now_ + std::chrono::nanoseconds(b.after).count(), b.bytes});
            answers.pop_front();
            std::stable_sort(due_.begin(), due_.end(),
                             [](const Due& a, const Due& b) { return a.at < b.at; });
        }
        return true;
    }
    QByteArray readAll() override { return take(); }
    qint64 nowNs() const override { return now_; }
    bool waitForBytes(qint64 untilNs) override
    {
        if (!due_.empty() && due_.front().at <= now_)
            return true;
        const qint64 next = due_.empty() ? untilNs : std::min(untilNs, due_.front().at);
        now_ = std::max(now_, next);
        return !due_.empty() && due_.front().at <= now_;
    }
    bool hasFailed() const override { return false; }
    QString errorString() const override { return {}; }

    // Time passes between requests, as while a caller does other work.
    void pass(std::chrono::microseconds time) { now_ += std::chrono::nanoseconds(time).count(); }
    // Drops what is still scripted.
    void hush()
    {
        answers.clear();
        due_.clear();
    }

private:
    struct Due
    {
        qint64 at;
        QByteArray bytes;
    };
    QByteArray take()
    {
        QByteArray out;
        while (!due_.empty() && due_.front().at <= now_) {
            out += due_.front().bytes;
            due_.pop_front();
        }
        return out;
    }

    bool open_ = false;
    qint64 now_ = 1'000'000'000;
    std::deque<Due> due_;
};
