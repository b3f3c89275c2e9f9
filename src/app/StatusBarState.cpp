/*
 * Maps the program's state to the status bar items. Without an open project only the defaults
 * change, through the USB and factory mode flags.
 */
#include "app/StatusBarState.h"

StatusBarState ComputeStatusBar(const StatusBarInputs& in)
{
    StatusBarState s;
    s.usb = in.usbFound;
    s.factoryMode = in.factoryMode;
    if (!in.projectActive)
        return s; // only "Start Project"; the link item reads OFFLINE while hidden
    s.closeProject = true;
    s.startProject = false;
    s.modified = in.projectModified;
    s.drive = true;
    // Series name and model text joined by one space.
    s.driveCaption = in.seriesName + QLatin1Char(' ') + in.modelText;
    s.online = true;
    s.onlineCaption = in.driveOnline ? QStringLiteral("ONLINE") : QStringLiteral("OFFLINE");
    return s;
}
