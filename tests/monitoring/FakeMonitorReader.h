#pragma once

#include "monitoring/MonitorReader.h"

#include <map>
#include <set>
#include <vector>

// A drive whose monitors are plain numbers: each has a reading, a raw value and an alarm; reads can
// be made to fail per monitor, and every read is logged.
class FakeMonitorReader : public MonitorReader
{
public:
    struct Monitor
    {
        monitor_info info;
        int raw = 0;
        ALARM_Rec alarm{-1, QStringLiteral("-"), QStringLiteral("-")};
    };

    bool isOnline = true;
    bool lost = false;
    std::map<int, Monitor> monitors;
    std::set<int> failing;
    // Reads of these monitors fail with nothing heard, as from a silent drive.
    std::set<int> unheard;
    std::vector<int> reads;        // monitors read, in order
    std::vector<int> rangeUpdates; // monitors whose range was recomputed
    // Called after each read (for example to ask a stop in the middle of a pass).
    std::function<void(int)> afterRead;

    // A monitor with a range, decimals, unit and value.
    Monitor& add(int monitor, double minimum, double maximum, int decimals, const QString& unit, double value)
    {
        Monitor& m = monitors[monitor];
        m.info.Constant = QStringLiteral("U1-%1").arg(monitor, 2, 10, QLatin1Char('0'));
        m.info.Min_Value = minimum;
        m.info.Max_Value = maximum;
        m.info.Decimals = decimals;
        m.info.Unit_Text = unit;
        m.info.Value = value;
        return m;
    }

    bool online() const override { return isOnline; }
    std::optional<monitor_info> read(int monitor, bool) override
    {
        reads.push_back(monitor);
        lastUnheard = unheard.count(monitor) > 0;
        const bool ok = !failing.count(monitor) && !lastUnheard && monitors.count(monitor);
        if (afterRead)
            afterRead(monitor);
        if (!ok)
            return std::nullopt;
        return monitors.at(monitor).info;
    }
    monitor_info describe(int monitor) const override
    {
        auto it = monitors.find(monitor);
        return it == monitors.end() ? monitor_info{} : it->second.info;
    }
    int rawValue(int monitor) const override
    {
        auto it = monitors.find(monitor);
        return it == monitors.end() ? 0 : it->second.raw;
    }
    ALARM_Rec alarm(int monitor) const override
    {
        auto it = monitors.find(monitor);
        return it == monitors.end() ? ALARM_Rec{-1, QStringLiteral("-"), QStringLiteral("-")}
                                    : it->second.alarm;
    }
    void updateRange(int monitor) override { rangeUpdates.push_back(monitor); }
    bool portLost() const override { return lost; }
    bool silent() const override { return lastUnheard; }
    bool lastUnheard = false;
};
