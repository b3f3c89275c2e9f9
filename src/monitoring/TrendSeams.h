#pragma once

#include "datamodel/MonitorInfo.h"

#include <array>
#include <optional>

// What the trend sampler works through, so that tests and benchmarks can stand in for the drive,
// the clock, the chart and the recording file.

// The drive's monitors. Monitors are numbered from 1.
class TrendMonitorReader
{
public:
    virtual ~TrendMonitorReader() = default;
    virtual bool online() const = 0;
    // One request; the converted reading, or nothing when the read failed.
    virtual std::optional<monitor_info> read(int monitor) = 0;
    // The monitor's range, unit and decimals without a request (demo and offline samples).
    virtual monitor_info describe(int monitor) const = 0;
    // The link has lost its port: further reads cannot succeed.
    virtual bool portLost() const = 0;
};

class TrendPassClock
{
public:
    virtual ~TrendPassClock() = default;
    // Seconds since the Unix epoch by the wall clock (may jump).
    virtual double wallSeconds() const = 0;
    // Seconds by a clock that never runs back.
    virtual double monotonicSeconds() const = 0;
    // Runs pending events once.
    virtual void pump() = 0;
    // Waits, running events meanwhile.
    virtual void waitPumping(int milliseconds) = 0;
};

// The chart and the channel labels. Channels are numbered 1..6.
class TrendChartSink
{
public:
    virtual ~TrendChartSink() = default;
    virtual void beginPass() = 0;
    virtual void endPass() = 0;
    // A new time index at the time (seconds since the epoch); its number, or -1 when refused.
    virtual int addTimeIndex(double time) = 0;
    virtual void clear() = 0;
    virtual void plot(int channel, int index, const monitor_info& info) = 0;
    // The channel's read failed: nothing is plotted at the index and its label shows it is stale.
    virtual void stale(int channel, int index) = 0;
};

// One record of a pass: its time and each channel's latest value and range.
struct TrendPassRecord
{
    double time = 0; // seconds since the epoch
    std::array<double, 6> values{};
    std::array<double, 6> minimums{};
    std::array<double, 6> maximums{};
};

class TrendRecordWriter
{
public:
    virtual ~TrendRecordWriter() = default;
    // False when the record could not be written (the run then ends).
    virtual bool writeRecord(const TrendPassRecord& record) = 0;
};

class TrendRandom
{
public:
    virtual ~TrendRandom() = default;
    virtual void seed() = 0;
    // 0 .. bound - 1.
    virtual int next(int bound) = 0;
};
