#include "monitoring/MonitorPanelCore.h"

#include "datamodel/MonitorInfo.h"
#include "monitoring/MeterScaling.h"
#include "monitoring/MonitorReader.h"
#include "monitoring/PanelRun.h"
#include "platform/Prompter.h"

#include <QRandomGenerator>
#include <QThread>

MonitorPanelCore::MonitorPanelCore(MonitorReader& reader, MeterView& view, const MeterScaling& scaling,
                                   Prompter& prompter, bool& runningFlag, QObject* parent)
    : QObject(parent), reader_(reader), view_(view), scaling_(scaling), prompter_(prompter),
      running_(runningFlag), loop_(runningFlag)
{
    random = [](int n) { return static_cast<int>(QRandomGenerator::global()->bounded(n)); };
    demoWait = [] { QThread::msleep(5); };
    loop_.linkLost = [this] { return !Demo_Active && reader_.portLost(); };
    connect(&loop_, &PollingLoop::finished, this, [this] {
        view_.zeroGauges();
        emit runEnded();
    });
}

MonitorPanelCore::StartResult MonitorPanelCore::start(const std::array<int, Meters>& monitors)
{
    if (running_ || loop_.active())
        return StartResult::Busy;
    if (!reader_.online() && !Demo_Active) {
        RefuseOffline(beep, prompter_, MonitorPanelText::NotOnline);
        return StartResult::NotOnline;
    }
    bool any = false;
    for (int m : monitors)
        any = any || m > 0;
    if (!any) {
        prompter_.information(MonitorPanelText::NoSignal);
        return StartResult::NoSignal;
    }
    if (!BeginPanelRun(loop_, reader_, monitors))
        return StartResult::Busy;
    monitors_ = monitors;
    // Demo levels are drawn once per start.
    if (Demo_Active)
        for (int& base : Demo_Base)
            base = random(925) + 50;
    for (int n = 1; n <= Meters; ++n) {
        const int m = monitors_[static_cast<size_t>(n - 1)];
        view_.pump();
        if (m <= 0) {
            view_.resetMeter(n);
            continue;
        }
        // A failed first read still sets the meter up from its own monitor, never another's.
        const std::optional<monitor_info> r = takeReading(n, m, false);
        view_.setUpMeter(n, MeterSetupFor(r ? *r : applyScale(n, reader_.describe(m))));
    }
    return StartPanelPasses(loop_, [this] { return pass(); }) ? StartResult::Started : StartResult::Stopped;
}

int MonitorPanelCore::pass()
{
    int served = 0;
    for (int n = 1; n <= Meters; ++n) {
        const int m = monitors_[static_cast<size_t>(n - 1)];
        if (m <= 0)
            continue;
        const std::optional<monitor_info> r = takeReading(n, m, true);
        view_.pump();
        ++served;
        if (r)
            view_.showMeterValue(n, r->Value);
        else
            view_.markMeterStale(n);
        if (!Demo_Active && reader_.portLost())
            break;
        // Two reads in a row that heard nothing: the drive is silent, and every other meter would
        // cost its window too. The pass ends here, so that a stop is not kept waiting, and the
        // meters not read show that they are not current. (One register the drive ignores does not
        // end it.)
        unheardInARow_ = !r && !Demo_Active && reader_.silent() ? unheardInARow_ + 1 : 0;
        if (unheardInARow_ >= 2) {
            for (int rest = n + 1; rest <= Meters; ++rest)
                if (monitors_[static_cast<size_t>(rest - 1)] > 0)
                    view_.markMeterStale(rest);
            break;
        }
    }
    return served;
}

monitor_info MonitorPanelCore::applyScale(int meter, monitor_info reading) const
{
    // A custom maximum at or below the meter's minimum would turn its range over: not applied.
    if (scaling_.active(meter) && scaling_.maximum(meter) > reading.Min_Value)
        reading.Max_Value = scaling_.maximum(meter);
    return reading;
}

std::optional<monitor_info> MonitorPanelCore::takeReading(int meter, int monitor, bool inLoop)
{
    // Offline there is no reading: a zero would pass for one (only demo mode makes values then).
    std::optional<monitor_info> r;
    if (reader_.online())
        r = reader_.read(monitor, false);
    if (Demo_Active) {
        monitor_info d = reader_.describe(monitor);
        const int base = Demo_Base[static_cast<size_t>(meter - 1)];
        d.Value = (random(5) + base) * d.Max_Value / 1000;
        r = d;
        if (inLoop && demoWait)
            demoWait();
    }
    if (!r)
        return std::nullopt;
    return applyScale(meter, *r);
}

void MonitorPanelCore::toggleDemo()
{
    const bool wasOn = Demo_Active;
    Demo_Active = !Demo_Active;
    if (wasOn)
        stop();
}

std::optional<MeterSetup> MonitorPanelCore::rescale(int meter, int monitor) const
{
    if (meter < 1 || meter > Meters || monitor <= 0)
        return std::nullopt;
    return MeterSetupFor(applyScale(meter, reader_.describe(monitor)));
}

QString MonitorPanelCore::statusText(bool online) const
{
    if (Demo_Active)
        return running_ ? QStringLiteral(" STATUS: DEMO RUNNING") : QStringLiteral(" STATUS: DEMO MODE");
    return PanelStatusText(online, running_);
}
