/*
 * Runs a polling run as begin, then startLoop, whose single-shot timer calls run, and finish. Each
 * turn of run's loop pumps events, calls the pass, and waits idleWait in a nested event loop when
 * the pass sent nothing. finish releases the busy guard and the running flag and emits finished. A
 * shared alive flag, copied by run, lets the loop notice after pumping, a pass or a wait that the
 * object was destroyed meanwhile, and return without touching its members.
 */
#include "monitoring/PollingLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

PollingLoop::PollingLoop(bool& runningFlag, QObject* parent) : QObject(parent), running_(runningFlag)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &PollingLoop::run);
}

PollingLoop::~PollingLoop()
{
    // A run still open when its window goes away must not leave the flag or the guard held.
    *alive_ = false;
    if (idleWaiter_)
        idleWaiter_->quit();
    if (guard_)
        running_ = false;
}

void PollingLoop::requestStop()
{
    stopRequested_ = true;
    if (idleWaiter_)
        idleWaiter_->quit();
}

void PollingLoop::doPump()
{
    if (pump)
        pump();
    else if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool PollingLoop::begin()
{
    if (running_ || guard_)
        return false;
    guard_.emplace();
    if (!guard_->acquired()) {
        guard_.reset();
        return false;
    }
    stopRequested_ = false;
    running_ = true;
    return true;
}

void PollingLoop::startLoop(Pass pass)
{
    if (!guard_ || looping_)
        return;
    pass_ = std::move(pass);
    timer_.start(startDelay);
}

void PollingLoop::abandon()
{
    // Once run has set looping_, only a stop or a lost link ends the run, so abandon then does
    // nothing.
    if (guard_ && !looping_) {
        timer_.stop();
        finish();
    }
}

void PollingLoop::run()
{
    if (!guard_ || looping_)
        return;
    const std::shared_ptr<bool> alive = alive_;
    looping_ = true;
    emit loopStarted();
    while (*alive && !stopRequested_) {
        doPump();
        if (!*alive || stopRequested_)
            break;
        const int requests = pass_ ? pass_() : 0;
        // The pass may have destroyed this object; returning here skips finish, because the
        // destructor has already cleared the flag.
        if (!*alive)
            return;
        if (linkLost && linkLost())
            break;
        if (requests == 0 && !stopRequested_) {
            QEventLoop waiter;
            QTimer::singleShot(idleWait, &waiter, &QEventLoop::quit);
            idleWaiter_ = &waiter;
            waiter.exec();
            if (!*alive)
                return;
            idleWaiter_ = nullptr;
        }
    }
    if (*alive)
        finish();
}

void PollingLoop::finish()
{
    looping_ = false;
    pass_ = nullptr;
    running_ = false;
    guard_.reset();
    emit finished();
}
