/*
 * Drives one trend run pass by pass. start copies the settings, takes both clocks and clears the
 * per-run state, so it must come before run or runPass. Each runPass pumps events, lets the
 * trigger gate in gatePasses hold it back, takes a chart time index, then samples the six channels
 * through sample and plots them or marks them stale. Every divider-th pass is then written as a
 * record. stop_ is shared by requestStop, a lost port and a failed write, and run loops until it
 * is set.
 */
#include "monitoring/TrendSampler.h"

TrendSampler::TrendSampler(TrendMonitorReader& reader, TrendPassClock& clock, TrendChartSink& chart,
                           TrendRecordWriter& writer, TrendRandom& random)
    : reader_(reader), clock_(clock), chart_(chart), writer_(writer), random_(random)
{}

void TrendSampler::start(const TrendRunSettings& settings)
{
    settings_ = settings;
    // A zero divider is raised to 1, the same as setRecordDivider does, so every pass is recorded.
    if (settings_.recordDivider == 0)
        settings_.recordDivider = 1;
    stop_ = false;
    // Both clocks are read together so passTime can add steady elapsed time to the wall start.
    startWall_ = clock_.wallSeconds();
    startSteady_ = clock_.monotonicSeconds();
    // Values and read flags are cleared so that this run records only what it has read itself.
    values_ = {};
    read_ = {};
    recordsStarted_ = false;
    trendIndex_ = 0;
    dividerCount_ = 0;
    if (settings_.demo) {
        random_.seed();
        for (int& base : demoBase_)
            base = random_.next(925) + 50; // 50..974 thousandths of the range
    }
}

double TrendSampler::passTime() const
{
    // Example: a wall start of 1000.0 and a steady start of 500.0, with steady now at 502.5, give
    // 1002.5 even if the wall clock was set back meanwhile.
    return startWall_ + (clock_.monotonicSeconds() - startSteady_);
}

std::optional<monitor_info> TrendSampler::sample(int channel, int monitor, bool& requested)
{
    if (settings_.demo) {
        monitor_info info = reader_.describe(monitor);
        const int base = demoBase_[static_cast<size_t>(channel - 1)];
        // Example: base 500 and a draw of 20 give 520 thousandths; with Max_Value 10 the value is
        // 5.2.
        info.Value = (random_.next(50) + base) * info.Max_Value / 1000.0;
        return info;
    }
    // Off line nothing can be read: the channel goes stale like after a failed read, rather than
    // show (and record) a zero the drive never sent.
    if (!reader_.online())
        return std::nullopt;
    // This is set before the read, so a failed request still counts and the pass skips its idle
    // wait.
    requested = true;
    std::optional<monitor_info> info = reader_.read(monitor);
    if (!info && reader_.portLost())
        stop_ = true; // nothing more can be read; the pass still completes
    return info;
}

bool TrendSampler::gatePasses(bool& requested)
{
    const int channel = settings_.triggerChannel;
    // A channel outside 1..6 means Auto, which never holds a pass back.
    if (channel < 1 || channel > 6)
        return true;
    const int monitor = settings_.monitors[static_cast<size_t>(channel - 1)];
    if (monitor <= 0)
        return true;
    const std::optional<monitor_info> info = sample(channel, monitor, requested);
    if (!info)
        return false; // a failed read proves nothing about the level
    const double v = info->Value;
    const double level = settings_.triggerLevel;
    // With level 5, a rising gate passes at v = 5 and above, and a falling gate passes at 5 and
    // below.
    const bool passes = settings_.triggerFalling ? v <= level : v >= level;
    // Single shot disarms at the first passing sample, so later passes skip the gate.
    if (passes && settings_.singleShot)
        settings_.armed = false;
    return passes;
}

TrendSampler::Pass TrendSampler::runPass()
{
    // Events run first so that a stop asked for by a handler is seen before the pass starts.
    clock_.pump();
    if (stop_)
        return Pass::Stopped;

    bool requested = false;
    if (settings_.armed && !gatePasses(requested)) {
        // A gated pass that sent no request waits, so the gated loop does not spin.
        if (!requested)
            clock_.waitPumping(IdlePassMs);
        return Pass::Gated;
    }

    chart_.beginPass();
    const double time = passTime();
    // A refused index (-1) still samples every channel, but plots nothing and leaves values_
    // unchanged.
    trendIndex_ = chart_.addTimeIndex(time);
    // When the chart is full it is cleared, the time index is taken again, and the divider count
    // starts over.
    if (trendIndex_ >= MaxTimeIndexes) {
        chart_.clear();
        trendIndex_ = chart_.addTimeIndex(time);
        dividerCount_ = 0;
    }
    bool waited = false;
    for (int n = 1; n <= 6; ++n) {
        const size_t i = static_cast<size_t>(n - 1);
        const int monitor = settings_.monitors[i];
        if (monitor <= 0) {
            values_[i] = 0;
            continue;
        }
        const std::optional<monitor_info> info = sample(n, monitor, requested);
        if (settings_.demo) {
            // In demo mode each channel waits, which also stands in for the pass's idle wait.
            clock_.waitPumping(DemoChannelMs);
            waited = true;
        }
        if (trendIndex_ < 0)
            continue;
        if (info) {
            chart_.plot(n, trendIndex_, *info);
            values_[i] = info->Value;
            minimums_[i] = info->Min_Value;
            maximums_[i] = info->Max_Value;
            read_[i] = true;
        } else {
            chart_.stale(n, trendIndex_); // the record keeps the channel's last good value
        }
    }
    // Recording starts on the first pass where every channel with a signal has a good read; after
    // that this is not checked again.
    if (!recordsStarted_) {
        recordsStarted_ = true;
        for (size_t i = 0; i < 6; ++i)
            recordsStarted_ = recordsStarted_ && (settings_.monitors[i] <= 0 || read_[i]);
    }
    if (settings_.recording && recordsStarted_) {
        ++dividerCount_;
        // Example with divider 3: passes 1 and 2 only count, pass 3 reaches 3, writes a record and
        // resets the count.
        if (dividerCount_ >= settings_.recordDivider) {
            dividerCount_ = 0;
            if (!writer_.writeRecord({time, values_, minimums_, maximums_}))
                stop_ = true;
        }
    }
    chart_.endPass();
    // Only a pass that neither sent a request nor waited in demo mode waits here.
    if (!requested && !waited)
        clock_.waitPumping(IdlePassMs);
    return Pass::Sampled;
}

void TrendSampler::run()
{
    // Gated passes also loop here, so the loop can only end once stop_ is set.
    while (!stop_)
        runPass();
}
