/*
 * Decides whether a trend run may start by checking, in a fixed order, that no run is going, that
 * the drive is online or demo mode is on, and that some signal is chosen. Each failing check
 * returns at once with its verdict after showing its box. A trigger channel with a signal arms the
 * gate.
 */
#include "monitoring/TrendStart.h"

#include "platform/Prompter.h"

#include <algorithm>

QString TrendOfflineText()
{
    return QStringLiteral("In order to use the trender go Online or select Demo Mode.\n\n"
                          "To \"Go Online\" select \"Drive Selection & Communication Setup\" option from "
                          "the main window to establish communication.");
}

QString TrendNoTriggerSignalText(int channel)
{
    return QStringLiteral("No trigger signal selected for channel :") + QString::number(channel) +
           QStringLiteral("\n\nAuto triggering will be used instead, continue?");
}

TrendStartResult CheckTrendStart(const TrendStartInput& input, Prompter& prompter,
                                 const std::function<void()>& beep)
{
    TrendStartResult result;
    // A run already going is refused without a box.
    if (input.running) {
        result.verdict = TrendStartVerdict::AlreadyRunning;
        return result;
    }
    if (!input.online && !input.demo) {
        // The beep is optional; an empty function is skipped.
        if (beep)
            beep();
        // The answer is not used; the start is refused whatever the user clicks.
        prompter.ask(Prompter::Kind::Confirmation, TrendOfflineText(), Prompter::Ok);
        result.verdict = TrendStartVerdict::Offline;
        return result;
    }
    if (std::none_of(input.monitors.begin(), input.monitors.end(), [](int m) { return m > 0; })) {
        prompter.information(QStringLiteral("No signal(s) selected!"));
        result.verdict = TrendStartVerdict::NoSignals;
        return result;
    }
    // A trigger channel outside 1..6 is Auto, so the result keeps channel 0 and stays unarmed.
    if (input.triggerChannel >= 1 && input.triggerChannel <= 6) {
        if (input.monitors[static_cast<size_t>(input.triggerChannel - 1)] > 0) {
            result.triggerChannel = input.triggerChannel;
            result.armed = true;
        } else if (prompter.ask(Prompter::Kind::Confirmation, TrendNoTriggerSignalText(input.triggerChannel),
                                Prompter::Yes | Prompter::Abort) != Prompter::Yes) {
            result.verdict = TrendStartVerdict::TriggerAborted;
            return result;
        }
    }
    return result;
}
