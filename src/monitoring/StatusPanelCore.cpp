/*
 * Polls the status panel. Free functions pick a drive record's I/O, fault and main-lamp monitors,
 * and setRows marks every lamp and row unread. start prepares the displays and hands pass to a
 * PollingLoop. Each pass reads the main lamps, the I/O lamps, the chosen displays, then any
 * pending fault rows, and writes each result to the StatusView at once. endsThePass cuts a pass
 * short when the port is lost or after two silent failures in a row. A fault row stays pending
 * until it is read successfully, so a failed one is tried again in the next pass.
 */
#include "monitoring/StatusPanelCore.h"

#include "datamodel/DriveRecord.h"
#include "monitoring/MeterSetup.h"
#include "monitoring/MonitorReader.h"
#include "monitoring/PanelRun.h"
#include "platform/Prompter.h"

#include <algorithm>

std::vector<StatusRow> IoRowsOf(const Drive_Prm_Array& record)
{
    std::vector<StatusRow> rows;
    for (int j = 1; j <= record.Monitor_Count(); ++j) {
        const MON_Rec& m = record.Monitors[j];
        // Rows keep the record index j rather than their position, so a pass reads the right
        // monitor even though other monitors are skipped.
        if ((m.GroupID == 3 || m.GroupID == 4) && m.DispType == 6)
            rows.push_back({j, m.MonName});
    }
    return rows;
}

std::vector<StatusRow> FaultRowsOf(const Drive_Prm_Array& record)
{
    std::vector<StatusRow> rows;
    for (int j = 1; j <= record.Monitor_Count(); ++j) {
        const MON_Rec& m = record.Monitors[j];
        if (m.GroupID == 2 && m.DispType == 9)
            rows.push_back({j, m.Constant + QLatin1Char(' ') + m.MonName});
    }
    return rows;
}

std::array<int, 5> MainLampMonitorsOf(const Drive_Prm_Array& record)
{
    std::array<int, 5> out{};
    // Copies the first five Status_Monitor entries; an entry below 1 means the lamp has no monitor
    // and is shown off.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = record.Status_Monitor[i];
    return out;
}

StatusPanelCore::StatusPanelCore(MonitorReader& reader, StatusView& view, Prompter& prompter,
                                 bool& runningFlag, QObject* parent)
    : QObject(parent), reader_(reader), view_(view), prompter_(prompter), running_(runningFlag),
      loop_(runningFlag)
{
    // Checked after every pass, so a lost port ends the run even when the pass returned normally.
    loop_.linkLost = [this] { return reader_.portLost(); };
    connect(&loop_, &PollingLoop::finished, this, [this] {
        view_.showUpdating(false);
        emit runEnded();
    });
}

void StatusPanelCore::setRows(const std::array<int, 5>& mainLamps, std::vector<StatusRow> ioRows,
                              std::vector<StatusRow> faultRows)
{
    mainLamps_ = mainLamps;
    io_ = std::move(ioRows);
    faults_ = std::move(faultRows);
    // Every fault row starts pending, so the first pass after new rows reads them all.
    faultPending_.assign(faults_.size(), true);
    for (size_t i = 0; i < mainLamps_.size(); ++i)
        showMainLampUnread(i);
    for (size_t k = 0; k < io_.size(); ++k)
        view_.setIoLamp(static_cast<int>(k), LampState::Unknown);
    for (size_t k = 0; k < faults_.size(); ++k)
        view_.setFaultRow(static_cast<int>(k), StatusPanelText::Unread, StatusPanelText::Unread);
}

void StatusPanelCore::followMainLamps(const std::array<int, 5>& mainLamps)
{
    for (size_t i = 0; i < mainLamps_.size(); ++i) {
        if (mainLamps[i] == mainLamps_[i])
            continue;
        mainLamps_[i] = mainLamps[i];
        showMainLampUnread(i);
    }
}

void StatusPanelCore::showMainLampUnread(size_t lamp)
{
    view_.setMainLamp(static_cast<int>(lamp), mainLamps_[lamp] < 1 ? LampState::Off : LampState::Unknown);
}

void StatusPanelCore::requestFaultUpdate()
{
    std::fill(faultPending_.begin(), faultPending_.end(), true);
}

bool StatusPanelCore::faultUpdateRequested() const
{
    return std::find(faultPending_.begin(), faultPending_.end(), true) != faultPending_.end();
}

StatusPanelCore::StartResult StatusPanelCore::start(const std::array<int, Displays>& monitors)
{
    // Checked first: while a run is open the answer is Busy even if the link has dropped.
    if (running_ || loop_.active())
        return StartResult::Busy;
    if (!reader_.online()) {
        RefuseOffline(beep, prompter_, StatusPanelText::NotOnline);
        return StartResult::NotOnline;
    }
    if (!BeginPanelRun(loop_, reader_, monitors))
        return StartResult::Busy;
    monitors_ = monitors;
    // Each display is set up from a fresh read when it succeeds, otherwise from reader_.describe,
    // with events pumped between displays. For example, monitors {5, 0, ...} set up display 1 for
    // monitor 5 and reset display 2.
    for (int n = 1; n <= Displays; ++n) {
        const int m = monitors_[static_cast<size_t>(n - 1)];
        view_.pump();
        if (m <= 0) {
            view_.resetDisplay(n);
            continue;
        }
        const std::optional<monitor_info> r = reader_.read(m, false);
        const MeterSetup setup = MeterSetupFor(r ? *r : reader_.describe(m));
        view_.setUpDisplay(n, setup.unitsText, setup.precision);
    }
    // When a stop was asked while the displays were prepared, the loop is abandoned and Stopped is
    // returned.
    return StartPanelPasses(loop_, [this] { return pass(); }) ? StartResult::Started : StartResult::Stopped;
}

LampState StatusPanelCore::lampState(int monitor, bool bitMode, int& requests)
{
    // Counted before the read, so a failed read still counts as a request and the pass does not
    // idle-wait.
    ++requests;
    const std::optional<monitor_info> r = reader_.read(monitor, bitMode);
    if (!r)
        return LampState::Unknown;
    return r->Bit ? LampState::On : LampState::Off;
}

// Two reads in a row that failed with nothing heard end the pass: the drive is silent, and each
// further read would cost its whole window, keeping a stop waiting (one register the drive ignores
// does not end it). What the pass did not read shows as unread.
bool StatusPanelCore::endsThePass(bool failed)
{
    if (reader_.portLost())
        return true;
    // Any success, or a failure where something was heard, resets the count. Silent fail, success,
    // silent fail leaves it at 1; two silent failures back to back reach 2 and end the pass.
    unheardInARow_ = failed && reader_.silent() ? unheardInARow_ + 1 : 0;
    if (unheardInARow_ < 2)
        return false;
    for (size_t i = 0; i < mainLamps_.size(); ++i)
        showMainLampUnread(i);
    for (size_t k = 0; k < io_.size(); ++k)
        view_.setIoLamp(static_cast<int>(k), LampState::Unknown);
    for (int n = 1; n <= Displays; ++n)
        if (monitors_[static_cast<size_t>(n - 1)] > 0)
            view_.markDisplayStale(n);
    return true;
}

int StatusPanelCore::pass()
{
    int requests = 0;
    for (size_t i = 0; i < mainLamps_.size(); ++i) {
        const int m = mainLamps_[i];
        // A lamp without a monitor is shown off without a read and leaves the silence count alone;
        // only a lost port can end the pass there.
        const LampState state = m < 1 ? LampState::Off : lampState(m, true, requests);
        view_.setMainLamp(static_cast<int>(i), state);
        if (m < 1 ? reader_.portLost() : endsThePass(state == LampState::Unknown))
            return requests;
    }
    for (size_t k = 0; k < io_.size(); ++k) {
        const LampState state = lampState(io_[k].monitor, false, requests);
        view_.setIoLamp(static_cast<int>(k), state);
        if (endsThePass(state == LampState::Unknown))
            return requests;
    }
    for (int n = 1; n <= Displays; ++n) {
        const int m = monitors_[static_cast<size_t>(n - 1)];
        if (m <= 0)
            continue;
        ++requests;
        const std::optional<monitor_info> r = reader_.read(m, false);
        view_.pump();
        if (r)
            view_.showDisplayValue(n, r->Value);
        else
            view_.markDisplayStale(n);
        if (endsThePass(!r))
            return requests;
    }
    if (faultUpdateRequested()) {
        view_.showUpdating(true);
        view_.pump();
        for (size_t k = 0; k < faults_.size(); ++k) {
            if (!faultPending_[k])
                continue;
            ++requests;
            const int m = faults_[k].monitor;
            // Only success matters here; the value is then taken through rawValue and alarm.
            const bool read = reader_.read(m, false).has_value();
            if (!read) {
                // Unread: marked, and read again in the next pass.
                view_.setFaultRow(static_cast<int>(k), StatusPanelText::Unread, StatusPanelText::Unread);
            } else {
                faultPending_[k] = false;
                // A raw value of zero shows None ("-") in both columns; any other value shows the
                // code and name of the alarm the reader returns.
                if (reader_.rawValue(m) != 0) {
                    const ALARM_Rec a = reader_.alarm(m);
                    view_.setFaultRow(static_cast<int>(k), a.AlarmCode, a.AlarmName);
                } else {
                    view_.setFaultRow(static_cast<int>(k), StatusPanelText::None, StatusPanelText::None);
                }
            }
            if (endsThePass(!read)) {
                // The updating indicator is also turned off on this early exit, so it does not
                // stay lit.
                view_.showUpdating(false);
                return requests;
            }
        }
        view_.showUpdating(false);
    }
    return requests;
}

QString StatusPanelCore::statusText(bool online) const
{
    return PanelStatusText(online, running_);
}
