/*
 * Supplies the real clock, event pump and random source. Wall time comes from the system clock,
 * and monotonic time from an elapsed timer started at construction. The generator is seeded from
 * Qt's global one.
 */
#include "monitoring/SystemPassSeams.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>

SystemPassClock::SystemPassClock()
{
    steady_.start();
}

double SystemPassClock::wallSeconds() const
{
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

double SystemPassClock::monotonicSeconds() const
{
    return static_cast<double>(steady_.nsecsElapsed()) / 1e9;
}

void SystemPassClock::pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void SystemPassClock::waitPumping(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        // The remaining time bounds each processEvents call. The sleep below is capped at 2 ms, so
        // the wait overshoots its deadline by little.
        QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(deadline.remainingTime()));
        // Without pending events processEvents returns at once; sleep briefly rather than spin.
        QThread::msleep(
            static_cast<unsigned long>(std::min<qint64>(2, std::max<qint64>(0, deadline.remainingTime()))));
    }
}

void SystemTrendRandom::seed()
{
    generator_.seed(QRandomGenerator::global()->generate());
}

int SystemTrendRandom::next(int bound)
{
    // A bound of zero or less returns 0 without calling bounded.
    return bound > 0 ? static_cast<int>(generator_.bounded(bound)) : 0;
}
