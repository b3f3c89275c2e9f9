/*
 * Start-up steps the status and monitor panel cores share: refuse a run while offline, open the
 * loop and fetch the chosen monitors' ranges, then start the passes, or abandon the run when a
 * stop arrived during preparation.
 */
#include "monitoring/PanelRun.h"

#include "monitoring/MonitorReader.h"
#include "platform/Prompter.h"

void RefuseOffline(const std::function<void()>& beep, Prompter& prompter, const QString& text)
{
    // A null beep is skipped, so the go-online box still appears without one.
    if (beep)
        beep();
    prompter.ask(Prompter::Kind::Confirmation, text, Prompter::Ok);
}

bool BeginPanelRun(PollingLoop& loop, MonitorReader& reader, std::span<const int> monitors)
{
    if (!loop.begin())
        return false;
    for (int m : monitors)
        if (m > 0)
            reader.updateRange(m);
    return true;
}

bool StartPanelPasses(PollingLoop& loop, PollingLoop::Pass pass)
{
    if (loop.stopRequested()) {
        loop.abandon();
        return false;
    }
    loop.startLoop(std::move(pass));
    return true;
}

QString PanelStatusText(bool online, bool running)
{
    if (!online)
        return QStringLiteral(" STATUS: OFF");
    return running ? QStringLiteral(" STATUS: ACTIVE")
                   : QStringLiteral(" STATUS: OFF (Click start button to activate monitor real-time)");
}
