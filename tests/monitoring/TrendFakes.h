/*
 * Fakes for the trend sampler's seams. FakeReader serves queued values per monitor and can fail
 * single reads or report a lost port. FakeClock moves its monotonic time on each pump and wait
 * instead of sleeping, which keeps pass timing deterministic. FakeChart accepts only
 * non-decreasing times and keeps every plotted or stale point. FakeWriter stores records unless
 * told to fail, and FakeRandom replays queued draws.
 */
#pragma once

#include "monitoring/TrendSeams.h"

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <vector>

// Stand-ins for the sampler's drive, clock, chart, recording and random source. Each records what
// reached it.

// Monitor m reads the next value of its queue (the last one repeats); its range is 0..max(m).
struct FakeReader : TrendMonitorReader
{
    bool isOnline = true;
    bool lost = false;
    std::map<int, std::deque<double>> values;
    std::map<int, double> maximum;
    std::set<int> failing;
    std::vector<int> requests;
    std::function<void()> duringRead;

    bool online() const override { return isOnline; }
    std::optional<monitor_info> read(int monitor) override
    {
        // The request is logged before the failure check, so failed reads still appear in
        // requests.
        requests.push_back(monitor);
        // duringRead runs inside the read, so a test can stop the sampler or change state in the
        // middle of a pass.
        if (duringRead)
            duringRead();
        if (failing.count(monitor) != 0)
            return std::nullopt;
        monitor_info info = describe(monitor);
        auto& queue = values[monitor];
        // An empty queue reads 0 and the last value is never popped: a queue {1, 5} reads 1, then
        // 5 from then on.
        info.Value = queue.empty() ? 0 : queue.front();
        if (queue.size() > 1)
            queue.pop_front();
        return info;
    }
    monitor_info describe(int monitor) const override
    {
        monitor_info info;
        const auto it = maximum.find(monitor);
        // Monitors not listed in maximum span 0..100, with one decimal, in Hz.
        info.Max_Value = it == maximum.end() ? 100 : it->second;
        info.Min_Value = 0;
        info.Decimals = 1;
        info.Unit_Text = QStringLiteral("Hz");
        info.Value = -999; // whatever the record held last; the sampler must not show it
        return info;
    }
    bool portLost() const override { return lost; }
};

struct FakeClock : TrendPassClock
{
    double wall = 1.7e9;
    double steady = 0;
    std::vector<int> waits;
    std::function<void()> onPump;
    int pumps = 0;

    double wallSeconds() const override { return wall; }
    double monotonicSeconds() const override { return steady; }
    void pump() override
    {
        ++pumps;
        // Each pump costs 1 ms of monotonic time, so a loop that only pumps still sees time pass.
        steady += 0.001;
        if (onPump)
            onPump();
    }
    void waitPumping(int ms) override
    {
        waits.push_back(ms);
        // A wait moves monotonic time by its length at once, 50 ms adding 0.05 s; wall time moves
        // only when a test sets it.
        steady += ms / 1000.0;
    }
};

struct FakeChart : TrendChartSink
{
    struct Point
    {
        int channel;
        int index;
        double value;
    };
    std::vector<double> times;
    std::vector<Point> plotted;
    std::vector<std::pair<int, int>> staleAt;
    int begins = 0, ends = 0, clears = 0;

    void beginPass() override { ++begins; }
    void endPass() override { ++ends; }
    int addTimeIndex(double time) override
    {
        // A time earlier than the last one is refused with -1 and not stored; an equal time is
        // accepted and gets a new index.
        if (!times.empty() && time < times.back())
            return -1;
        times.push_back(time);
        return static_cast<int>(times.size()) - 1;
    }
    void clear() override
    {
        ++clears;
        // clear empties only the time axis; plotted and stale points stay, so tests can still
        // inspect earlier passes.
        times.clear();
    }
    void plot(int channel, int index, const monitor_info& info) override
    {
        plotted.push_back({channel, index, info.Value});
    }
    void stale(int channel, int index) override { staleAt.emplace_back(channel, index); }

    // Collects one channel's values in plot order.
    std::vector<double> channel(int n) const
    {
        std::vector<double> v;
        for (const Point& p : plotted)
            if (p.channel == n)
                v.push_back(p.value);
        return v;
    }
};

struct FakeWriter : TrendRecordWriter
{
    std::vector<std::pair<double, std::array<double, 6>>> records;
    bool fail = false;
    bool writeRecord(const TrendPassRecord& record) override
    {
        // With fail set, the record is dropped and false tells the sampler the write failed.
        if (fail)
            return false;
        records.emplace_back(record.time, record.values);
        return true;
    }
};

// Draws from a queue; 0 once it is empty.
struct FakeRandom : TrendRandom
{
    std::deque<int> draws;
    int seeds = 0;
    void seed() override { ++seeds; }
    int next(int bound) override
    {
        if (draws.empty())
            return 0;
        const int v = draws.front();
        draws.pop_front();
        // A queued draw is taken modulo bound, so draw 7 with bound 5 yields 2.
        return v % bound;
    }
};
