#pragma once

#include "platform/BusyGuard.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// One polling run of a monitoring window on the user-interface thread. begin() takes the
// program's busy guard and sets the window's running flag; the window then prepares its meters
// (events are pumped meanwhile) and calls startLoop(), which runs the passes from a 10 ms
// one-shot so that the command that started the run returns first. Stop and close only ask:
// the run ends after the pass in which the stop was asked (or the link was lost), and only then
// are the running flag and the busy guard released and finished() emitted.
class PollingLoop : public QObject
{
    Q_OBJECT

public:
    // One pass of reads; returns the number of requests it sent. A pass that sent none waits
    // idleWait pumping events, so a window with nothing to read does not spin.
    using Pass = std::function<int()>;

    explicit PollingLoop(bool& runningFlag, QObject* parent = nullptr);
    ~PollingLoop() override;

    // Processes pending events; the application's event loop unless replaced (tests, benchmarks).
    std::function<void()> pump;
    // Asked after every pass: true ends the run (the port was lost).
    std::function<bool()> linkLost;
    std::chrono::milliseconds startDelay{10};
    std::chrono::milliseconds idleWait{50};

    // False (and nothing changes) while the flag is set or another long operation runs.
    bool begin();
    // Schedules the passes of a run that begin() opened. A stop asked before the first pass ends
    // the run without one.
    void startLoop(Pass pass);
    // Ends a run that begin() opened and that will not start (its preparation was refused).
    void abandon();

    void requestStop();
    bool stopRequested() const { return stopRequested_; }
    // From begin() until the run has ended.
    bool active() const { return guard_.has_value(); }
    // The one-shot that starts the passes (windows name it).
    QTimer& timer() { return timer_; }
    // True while the passes run (after the one-shot fired).
    bool looping() const { return looping_; }

signals:
    // The passes begin: the window disables Start and enables Stop.
    void loopStarted();
    // The run has ended and the running flag is clear.
    void finished();

private:
    void run();
    void finish();
    void doPump();

    bool& running_;
    QTimer timer_;
    std::optional<BusyGuard> guard_;
    Pass pass_;
    bool stopRequested_ = false;
    bool looping_ = false;
    QEventLoop* idleWaiter_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
