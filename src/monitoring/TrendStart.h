#pragma once

#include <QString>
#include <array>
#include <functional>

class Prompter;

// What the start of a trend run decides before the loop may run.
struct TrendStartInput
{
    bool running = false;
    bool online = false;
    bool demo = false;
    std::array<int, 6> monitors{}; // monitor index per channel 1..6; 0 = no signal
    int triggerChannel = 0;        // 0 Auto, 1..6
};

enum class TrendStartVerdict
{
    Start,
    AlreadyRunning,
    Offline,
    NoSignals,
    TriggerAborted,
};

struct TrendStartResult
{
    TrendStartVerdict verdict = TrendStartVerdict::Start;
    int triggerChannel = 0; // 0 when the chosen one has no signal and the user went on with Auto
    bool armed = false;     // the level gate holds the first passes back
};

// The checks in their order, with the boxes they show: offline without demo (after a beep), no
// signal at all, and a trigger channel without a signal (Yes goes on with Auto, Abort stops).
TrendStartResult CheckTrendStart(const TrendStartInput& input, Prompter& prompter,
                                 const std::function<void()>& beep);

QString TrendOfflineText();
QString TrendNoTriggerSignalText(int channel);
