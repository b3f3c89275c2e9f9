/*
 * Views that record what the monitor and status panel cores tell them. RecordingMeters keeps state
 * per meter: the last setup, every value shown, and the reset and stale counts. Its afterUpdate
 * hook lets a test act in the middle of a pass, for example stop the loop. RecordingStatus turns
 * each call into a short text in call order, so tests compare whole sequences. Both pump()
 * overrides do nothing.
 */
#pragma once

#include "monitoring/MonitorPanelCore.h"
#include "monitoring/StatusPanelCore.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// What the meters were told, per meter.
class RecordingMeters : public MeterView
{
public:
    struct Meter
    {
        std::optional<MeterSetup> setup;
        std::vector<double> values;
        int resets = 0;
        int staleMarks = 0;
    };
    // The meter number is used directly as the index, with no bounds check, so n must stay within
    // 0..4.
    std::array<Meter, 5> meters; // 1..4
    int zeroed = 0;
    // Called after each value or stale mark, with the meter.
    std::function<void(int)> afterUpdate;

    void resetMeter(int n) override { ++meters[static_cast<size_t>(n)].resets; }
    void setUpMeter(int n, const MeterSetup& s) override { meters[static_cast<size_t>(n)].setup = s; }
    void showMeterValue(int n, double v) override
    {
        meters[static_cast<size_t>(n)].values.push_back(v);
        // The hook runs after the value has been stored, so a callback already finds it in values.
        if (afterUpdate)
            afterUpdate(n);
    }
    void markMeterStale(int n) override
    {
        ++meters[static_cast<size_t>(n)].staleMarks;
        if (afterUpdate)
            afterUpdate(n);
    }
    void zeroGauges() override { ++zeroed; }
    void pump() override {}
    // Shorthand for meters[n], so tests can write view[2].values.
    Meter& operator[](int n) { return meters[static_cast<size_t>(n)]; }
};

// Everything the panel was told, in order, as short texts ("lamp 0 on", "io 1 ?", "fault 0 E5/OC").
class RecordingStatus : public StatusView
{
public:
    std::vector<QString> events;
    // Counted per display number 0..8; markDisplayStale indexes it without checks.
    std::array<int, 9> stale{};

    // Every state other than On and Off prints as "?", the look of a row that has not been read.
    static QString look(LampState s)
    {
        return s == LampState::On    ? QStringLiteral("on")
               : s == LampState::Off ? QStringLiteral("off")
                                     : QStringLiteral("?");
    }
    void setMainLamp(int lamp, LampState s) override
    {
        events.push_back(QStringLiteral("lamp %1 %2").arg(lamp).arg(look(s)));
    }
    void setIoLamp(int row, LampState s) override
    {
        events.push_back(QStringLiteral("io %1 %2").arg(row).arg(look(s)));
    }
    void resetDisplay(int n) override { events.push_back(QStringLiteral("reset %1").arg(n)); }
    void setUpDisplay(int n, const QString& units, int precision) override
    {
        // The units follow the display number with no space: display 1 with units "V" and
        // precision 1 gives "setup 1V/1".
        events.push_back(QStringLiteral("setup %1%2/%3").arg(n).arg(units).arg(precision));
    }
    void showDisplayValue(int n, double v) override
    {
        // arg(double) uses the 'g' format here, so 40.0 prints as "40", as in the tests' "value 2
        // 40".
        events.push_back(QStringLiteral("value %1 %2").arg(n).arg(v));
    }
    void markDisplayStale(int n) override
    {
        ++stale[static_cast<size_t>(n)];
        events.push_back(QStringLiteral("stale %1").arg(n));
    }
    void setFaultRow(int row, const QString& code, const QString& name) override
    {
        // The two-argument arg fills %2 and %3 in one call, giving for example "fault 1
        // OC/Overcurrent".
        events.push_back(QStringLiteral("fault %1 %2/%3").arg(row).arg(code, name));
    }
    void showUpdating(bool on) override
    {
        // A pass that reads fault rows brackets them with "updating" and "done".
        events.push_back(on ? QStringLiteral("updating") : QStringLiteral("done"));
    }
    void pump() override {}
};
