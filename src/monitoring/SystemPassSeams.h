#pragma once

#include "monitoring/TrendSeams.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

// The program's clock: the wall clock, a steady clock, and the event loop of the one thread.
class SystemPassClock : public TrendPassClock
{
public:
    SystemPassClock();
    double wallSeconds() const override;
    double monotonicSeconds() const override;
    void pump() override;
    void waitPumping(int milliseconds) override;

private:
    QElapsedTimer steady_;
};

class SystemTrendRandom : public TrendRandom
{
public:
    void seed() override;
    int next(int bound) override;

private:
    QRandomGenerator generator_;
};
