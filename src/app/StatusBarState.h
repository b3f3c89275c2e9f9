#pragma once

#include <QString>

// What the main window's status bar shows, from the program's state (refreshed twice a second).
struct StatusBarState
{
    bool closeProject = false; // "Close Project"
    bool startProject = true;  // "Start Project"
    bool modified = false;     // "Modified"
    bool online = false;       // the ONLINE / OFFLINE item
    QString onlineCaption = QStringLiteral("OFFLINE");
    bool drive = false; // the drive item
    QString driveCaption;
    bool factoryMode = false;
    bool usb = false;

    bool operator==(const StatusBarState&) const = default;
};

struct StatusBarInputs
{
    bool projectActive = false;
    bool projectModified = false; // the project's own flag or any drive record's
    bool driveOnline = false;
    QString seriesName; // display name of the current drive's series
    QString modelText;  // description of its model
    bool usbFound = false;
    bool factoryMode = false;
};

StatusBarState ComputeStatusBar(const StatusBarInputs& in);
