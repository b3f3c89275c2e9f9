/*
 * Routes each preference through an installed accessor when one is set, and otherwise through a
 * flag kept here, so the link still works before Install or without it.
 */
#include "drivelink/LinkPreferences.h"

namespace LinkPreferences {
namespace {
Accessors installed;
bool localLatest = false;
bool localShowScanInfo = true;
} // namespace

void Install(Accessors accessors)
{
    installed = std::move(accessors);
}

bool Ignore_Comm_Errors()
{
    // With no accessor installed, communication errors are never ignored, because this preference
    // has no local flag.
    return installed.ignoreCommErrors && installed.ignoreCommErrors();
}

bool Default_To_Latest_Software()
{
    return installed.defaultToLatestSoftware ? installed.defaultToLatestSoftware() : localLatest;
}

bool Show_Scan_Info_Dialog()
{
    return installed.showScanInfoDialog ? installed.showScanInfoDialog() : localShowScanInfo;
}

void Set_Show_Scan_Info_Dialog(bool on)
{
    if (installed.setShowScanInfoDialog)
        installed.setShowScanInfoDialog(on);
    else
        localShowScanInfo = on;
}

void SetLocalFlags(bool defaultToLatestSoftware, bool showScanInfoDialog)
{
    localLatest = defaultToLatestSoftware;
    localShowScanInfo = showScanInfoDialog;
}

} // namespace LinkPreferences
