/*
 * Turns the four trend flags into each trend command's usable state: one rule set after live
 * trending, one after playback, both built on the shared recording and file rules.
 */
#include "monitoring/TrendControls.h"

namespace {

// The recording switches and the file commands follow the same rule in both refreshes.
TrendControlStates common(const TrendFlags& f)
{
    TrendControlStates s;
    // Recording can be switched only while a project is open and sampling is stopped, and only to
    // the opposite state.
    s.recordOn = !f.recording && !f.running && f.projectActive;
    s.recordOff = f.recording && !f.running && f.projectActive;
    s.open = !f.running;
    s.save = !f.running;
    s.triggering = !f.running;
    s.demo = !f.running && f.projectActive;
    return s;
}

} // namespace

TrendControlStates Ena_disable_controls_normal_trending(const TrendFlags& f)
{
    TrendControlStates s = common(f);
    s.start = !f.running && f.projectActive;
    s.stop = f.running && f.projectActive;
    s.clear = !f.running;
    s.choosers = !f.running;
    s.playbackButtons = false;
    s.playbackPanel = false;
    s.tab = TrendRibbonTab::Trender;
    return s;
}

TrendControlStates Ena_disable_controls_playback_trending(const TrendFlags& f)
{
    TrendControlStates s = common(f);
    // Here start and stop follow the playback flag, not sampling; choosers stay unset, so the
    // refresh leaves them as they are.
    s.start = !f.playback && f.projectActive;
    s.stop = f.playback;
    s.clear = !f.running && f.projectActive;
    s.playbackButtons = f.playback;
    s.playbackPanel = f.playback;
    s.tab = f.playback ? TrendRibbonTab::Playback : TrendRibbonTab::Keep;
    return s;
}
