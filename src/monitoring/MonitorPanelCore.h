#pragma once

#include "monitoring/MeterSetup.h"
#include "monitoring/PollingLoop.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>

class MonitorReader;
class Prompter;
struct MeterScaling;
struct monitor_info;

// What the monitor panel's meters show; the window implements it with gauges and displays.
// Meters are numbered 1..4.
class MeterView
{
public:
    virtual ~MeterView() = default;
    // No signal: the empty set-up and a blank display.
    virtual void resetMeter(int meter) = 0;
    virtual void setUpMeter(int meter, const MeterSetup& setup) = 0;
    virtual void showMeterValue(int meter, double value) = 0;
    // The meter's read failed: the display keeps its last value, marked stale.
    virtual void markMeterStale(int meter) = 0;
    // The run has ended: the gauges fall to 0, the displays keep their values.
    virtual void zeroGauges() = 0;
    // Processes pending events (before each meter update).
    virtual void pump() = 0;
};

namespace MonitorPanelText {
inline const QString NotOnline = QStringLiteral(
    "In order to use the monitor panel go Online or select Demo Mode.\n\nTo \"Go Online\" select \"Drive "
    "Selection & Communication Setup\" option from the main window to establish communication.");
inline const QString NoSignal = QStringLiteral("No signal(s) selected!");
} // namespace MonitorPanelText

// The monitor panel without its window: starting a run, the passes over the four meters, demo
// values, the custom maxima and the status texts.
class MonitorPanelCore : public QObject
{
    Q_OBJECT

public:
    static constexpr int Meters = 4;

    MonitorPanelCore(MonitorReader& reader, MeterView& view, const MeterScaling& scaling, Prompter& prompter,
                     bool& runningFlag, QObject* parent = nullptr);

    // The warning beep before the go-online box.
    std::function<void()> beep;

    enum class StartResult
    {
        Busy,      // a run is on, or another long operation
        NotOnline, // neither online nor in demo mode: beep and the go-online box
        NoSignal,  // every meter without a signal
        Stopped,   // closed or stopped while the meters were being prepared
        Started,
    };
    // Prepares the meters for the monitors chosen (0: none) and starts the passes. Refusals show
    // their box (with the beep when offline).
    StartResult start(const std::array<int, Meters>& monitors);
    // One pass over the meters; the number of meters served.
    int pass();
    // Asks the run to end after the current pass.
    void stop() { loop_.requestStop(); }
    // Toggles demo mode; switching it off stops a run.
    void toggleDemo();
    // The meter's set-up after its scaling changed, when its chosen monitor is valid now.
    std::optional<MeterSetup> rescale(int meter, int monitor) const;

    // The reading of a meter for its monitor: read when online (nothing when the read failed),
    // nothing when offline, a demo value in demo mode, with the custom maximum applied.
    std::optional<monitor_info> takeReading(int meter, int monitor, bool inLoop);

    bool Demo_Active = false;
    std::array<int, Meters> Demo_Base{};
    // Random integers 0..n-1 (the program's generator unless replaced).
    std::function<int(int)> random;
    // The pause after each demo value in a pass.
    std::function<void()> demoWait;

    PollingLoop& loop() { return loop_; }
    bool running() const { return running_; }
    const std::array<int, Meters>& monitors() const { return monitors_; }

    // The status bar's second panel.
    QString statusText(bool online) const;

signals:
    // The run has ended (flag clear): the window enables choosers, Start, and disables Stop.
    void runEnded();

private:
    monitor_info applyScale(int meter, monitor_info reading) const;

    MonitorReader& reader_;
    MeterView& view_;
    const MeterScaling& scaling_;
    Prompter& prompter_;
    bool& running_;
    PollingLoop loop_;
    std::array<int, Meters> monitors_{};
    int unheardInARow_ = 0; // reads in a row that failed with nothing heard
};
