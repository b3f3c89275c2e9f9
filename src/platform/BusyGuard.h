#pragma once

// Long operations (database work, scans, transfers, pollers) run on the one thread and pump
// events between steps, so a command or timer could start a second one inside the first. One
// busy flag for the whole program refuses that: take a BusyGuard and check acquired().
class BusyGuard
{
public:
    BusyGuard();
    ~BusyGuard();
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

    // False when another long operation was already running; this guard then holds nothing.
    bool acquired() const { return acquired_; }

    // True while any long operation runs (deferred work waits until this is false).
    static bool isBusy();

private:
    bool acquired_;
};
