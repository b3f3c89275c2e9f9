#pragma once

#include <optional>

// The four facts the trend window's command states follow.
struct TrendFlags
{
    bool running = false;       // sampling
    bool projectActive = false; // a project is open
    bool recording = false;     // records go to the temporary recording
    bool playback = false;      // the chart shows a trend file
};

enum class TrendRibbonTab
{
    Keep,
    Trender,
    Playback,
};

// Which commands are usable. `choosers` is nothing where the refresh leaves them as they are.
struct TrendControlStates
{
    bool start = false;
    bool stop = false;
    bool recordOn = false;
    bool recordOff = false;
    bool open = false;
    bool save = false;
    bool triggering = false;
    bool demo = false;
    bool clear = false;
    std::optional<bool> choosers;
    bool playbackButtons = false; // Rewind .. Cursor
    bool playbackPanel = false;   // panel shown and slide bar usable
    TrendRibbonTab tab = TrendRibbonTab::Keep;
};

// After live trending starts or stops.
TrendControlStates Ena_disable_controls_normal_trending(const TrendFlags& flags);
// After playback starts or ends.
TrendControlStates Ena_disable_controls_playback_trending(const TrendFlags& flags);
