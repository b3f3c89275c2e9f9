#pragma once

#include <functional>

// The preferences that the drive link reads. The preferences own them and install their accessors
// at start-up; until then (and in tests) the link keeps its own flags.
namespace LinkPreferences {

struct Accessors
{
    std::function<bool()> defaultToLatestSoftware;
    std::function<bool()> showScanInfoDialog;
    std::function<void(bool)> setShowScanInfoDialog;
    std::function<bool()> ignoreCommErrors;
};

// Empty accessors give the link's own flags back.
void Install(Accessors accessors);

// The newest software version is the default selection of a series (off by default).
bool Default_To_Latest_Software();
// The "Drive Scanning Results" dialog shows after an identification (on by default).
bool Show_Scan_Info_Dialog();
void Set_Show_Scan_Info_Dialog(bool on);
// The error dialog answers communication errors with "ignored" without showing (off by default).
bool Ignore_Comm_Errors();

// The link's own flags, used while no accessors are installed.
void SetLocalFlags(bool defaultToLatestSoftware, bool showScanInfoDialog);

} // namespace LinkPreferences
