#pragma once

#include "monitoring/PollingLoop.h"

#include <QString>
#include <functional>
#include <span>

class MonitorReader;
class Prompter;

// The steps the monitor panel's and the status panel's cores take alike when a run starts, and
// the status text they share.

// A run refused while the link is down: the warning beep, then the panel's go-online box.
void RefuseOffline(const std::function<void()>& beep, Prompter& prompter, const QString& text);

// Opens the run (false while another run or long operation holds the program) and has the
// reader fetch the ranges of the monitors chosen (0: none).
bool BeginPanelRun(PollingLoop& loop, MonitorReader& reader, std::span<const int> monitors);

// Starts the passes of an opened run, unless a stop came while the displays were prepared: then
// the run ends at once, without a pass, and the answer is false.
bool StartPanelPasses(PollingLoop& loop, PollingLoop::Pass pass);

// The status bar's second panel outside demo mode.
QString PanelStatusText(bool online, bool running);
