#pragma once

#include "monitoring/PollingLoop.h"

#include <QString>
#include <array>
#include <functional>
#include <vector>

class MonitorReader;
class Prompter;
struct Drive_Prm_Array;

// What a lamp shows: Unknown after a failed read, so an unread state never looks like a known one.
enum class LampState
{
    Off,
    On,
    Unknown
};

// One I/O lamp or one fault-history row: its monitor and its text.
struct StatusRow
{
    int monitor = 0; // index in the drive record, from 1
    QString text;
};

// The drive's digital input and output monitors (groups 3 and 4, shown as bits), in record order;
// each row's text is the monitor's name.
std::vector<StatusRow> IoRowsOf(const Drive_Prm_Array& record);
// The drive's fault-history monitors (group 2, shown as fault codes), in record order; each row's
// text is the monitor's Constant, a blank and its name.
std::vector<StatusRow> FaultRowsOf(const Drive_Prm_Array& record);
// The monitors of the main lamps RUN, REV, READY, FAULT and DATASET (below 1: the drive has none).
std::array<int, 5> MainLampMonitorsOf(const Drive_Prm_Array& record);

// What the status panel shows; the window implements it with lamps, displays and labels.
class StatusView
{
public:
    virtual ~StatusView() = default;
    // Main lamps 0..4 (RUN, REV, READY, FAULT, DATASET).
    virtual void setMainLamp(int lamp, LampState state) = 0;
    // I/O rows from 0.
    virtual void setIoLamp(int row, LampState state) = 0;
    // Displays 1..8.
    virtual void resetDisplay(int display) = 0;
    virtual void setUpDisplay(int display, const QString& unitsText, int precision) = 0;
    virtual void showDisplayValue(int display, double value) = 0;
    virtual void markDisplayStale(int display) = 0;
    // Fault rows from 0.
    virtual void setFaultRow(int row, const QString& code, const QString& name) = 0;
    virtual void showUpdating(bool on) = 0;
    virtual void pump() = 0;
};

namespace StatusPanelText {
inline const QString NotOnline = QStringLiteral(
    "In order to use the Status Panel you have to go Online.\n\nTo \"Go Online\" select \"Drive Selection "
    "& Communication Setup\" option from the main window to establish communication.");
inline const QString Unread = QStringLiteral("?");
inline const QString None = QStringLiteral("-");
} // namespace StatusPanelText

// The status panel without its window: a run polls the main lamps, the I/O lamps, the chosen
// signals and, when asked, the fault rows.
class StatusPanelCore : public QObject
{
    Q_OBJECT

public:
    static constexpr int Displays = 8;

    StatusPanelCore(MonitorReader& reader, StatusView& view, Prompter& prompter, bool& runningFlag,
                    QObject* parent = nullptr);

    // The warning beep before the go-online box.
    std::function<void()> beep;

    // The rows the window built for the drive shown; they are polled from the next run on. Until
    // read, every lamp and fault row shows unknown, never a state (a lamp whose drive has no
    // monitor for it stays off).
    void setRows(const std::array<int, 5>& mainLamps, std::vector<StatusRow> ioRows,
                 std::vector<StatusRow> faultRows);
    // The same rows again, for a record rebuilt under the same identity: a main lamp whose
    // monitor changed shows unknown (or off without a monitor) until read; the others keep theirs.
    void followMainLamps(const std::array<int, 5>& mainLamps);
    const std::vector<StatusRow>& ioRows() const { return io_; }
    const std::vector<StatusRow>& faultRows() const { return faults_; }

    enum class StartResult
    {
        Busy,
        NotOnline,
        Stopped,
        Started,
    };
    // Prepares the displays for the monitors chosen (0: none) and starts the passes; no signal
    // needs to be chosen, the lamps and rows are polled anyway.
    StartResult start(const std::array<int, Displays>& monitors);
    // One pass: main lamps, I/O lamps, signals, then the fault rows when asked. Requests sent.
    int pass();
    void stop() { loop_.requestStop(); }
    // Reads every fault row in the next pass.
    void requestFaultUpdate();
    bool faultUpdateRequested() const;

    PollingLoop& loop() { return loop_; }
    bool running() const { return running_; }

    QString statusText(bool online) const;

signals:
    void runEnded();

private:
    LampState lampState(int monitor, bool bitMode, int& requests);
    bool endsThePass(bool failed);
    void showMainLampUnread(size_t lamp);

    MonitorReader& reader_;
    StatusView& view_;
    Prompter& prompter_;
    bool& running_;
    PollingLoop loop_;
    std::array<int, 5> mainLamps_{-1, -1, -1, -1, -1};
    std::vector<StatusRow> io_;
    std::vector<StatusRow> faults_;
    std::vector<bool> faultPending_;
    std::array<int, Displays> monitors_{};
    int unheardInARow_ = 0; // reads in a row that failed with nothing heard
};
