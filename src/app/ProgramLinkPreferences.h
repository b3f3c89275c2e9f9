#pragma once

struct Preferences;

// Points the drive link's preferences (the latest software version as default, the scan results
// dialog, ignoring communication errors) at the program's preferences.
void BindLinkPreferences(Preferences& prefs);
