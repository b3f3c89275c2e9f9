#pragma once

#include "monitoring/TrendSeams.h"

#include <array>
#include <cstdint>

// The settings a trend run starts with.
struct TrendRunSettings
{
    std::array<int, 6> monitors{}; // monitor per channel 1..6; 0 = no signal
    int triggerChannel = 0;        // 0 Auto (no gate), 1..6
    double triggerLevel = 0;       // engineering units
    bool triggerFalling = false;
    bool singleShot = false;
    bool armed = false;
    bool demo = false;
    bool recording = false;
    uint16_t recordDivider = 1;
};

// One trend run: each pass waits for the trigger gate, samples the six channels onto the chart and
// hands every divider-th pass to the recording. The run ends after the pass in which a stop was asked
// for, a record could not be written or the link lost its port.
//
// A record holds only values the drive sent: recording begins with the first pass by which every
// channel with a signal has been read successfully in this run (that pass counts as the first of
// the divider), and from then on a channel whose read fails keeps its own last good value.
class TrendSampler
{
public:
    // The chart holds this many time indexes; the next pass clears it and starts again at 0.
    static constexpr int MaxTimeIndexes = 50000;
    // A pass that sent nothing waits this long, so that no pass spins.
    static constexpr int IdlePassMs = 20;
    static constexpr int DemoChannelMs = 20;

    TrendSampler(TrendMonitorReader& reader, TrendPassClock& clock, TrendChartSink& chart,
                 TrendRecordWriter& writer, TrendRandom& random);

    // Takes the settings and the start time; demo levels are drawn here.
    void start(const TrendRunSettings& settings);

    enum class Pass
    {
        Sampled,
        Gated,   // the trigger held the pass back
        Stopped, // a stop was asked for before it began
    };
    Pass runPass();
    // Passes until a stop; the events run between them.
    void run();

    void requestStop() { stop_ = true; }
    bool stopRequested() const { return stop_; }

    // Changes that take effect from the next pass.
    void setRecordDivider(uint16_t divider) { settings_.recordDivider = divider == 0 ? 1 : divider; }
    void setRecording(bool on) { settings_.recording = on; }
    void disarm() { settings_.armed = false; }
    bool armed() const { return settings_.armed; }

    // Time of the newest pass: the wall clock at the start plus the steady time since, so that a
    // clock set back never makes time run back.
    double passTime() const;

    const std::array<double, 6>& channelValues() const { return values_; }
    const std::array<double, 6>& channelMinimums() const { return minimums_; }
    const std::array<double, 6>& channelMaximums() const { return maximums_; }
    const std::array<int, 6>& demoBases() const { return demoBase_; }
    int trendIndex() const { return trendIndex_; }
    uint16_t dividerCount() const { return dividerCount_; }
    // Every channel with a signal has had a good read in this run: records may be written.
    bool recordsStarted() const { return recordsStarted_; }

private:
    // The sample of one monitor this pass, or nothing when the read failed.
    std::optional<monitor_info> sample(int channel, int monitor, bool& requested);
    bool gatePasses(bool& requested);

    TrendMonitorReader& reader_;
    TrendPassClock& clock_;
    TrendChartSink& chart_;
    TrendRecordWriter& writer_;
    TrendRandom& random_;
    TrendRunSettings settings_;
    bool stop_ = false;
    double startWall_ = 0;
    double startSteady_ = 0;
    std::array<double, 6> values_{};
    std::array<double, 6> minimums_{};
    std::array<double, 6> maximums_{};
    std::array<int, 6> demoBase_{};
    std::array<bool, 6> read_{}; // the channel has had a good read in this run
    bool recordsStarted_ = false;
    int trendIndex_ = 0;
    uint16_t dividerCount_ = 0;
};
