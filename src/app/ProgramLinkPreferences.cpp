#include "app/LinkPreferencesBinding.h"

#include "app/Preferences.h"
#include "drivelink/LinkPreferences.h"

void BindLinkPreferences(Preferences& prefs)
{
    LinkPreferences::Install({[&prefs] { return prefs.Default_To_Latest_Software; },
                              [&prefs] { return prefs.Show_Scan_Info_Dialog; },
                              [&prefs](bool on) { prefs.Show_Scan_Info_Dialog = on; },
                              [&prefs] { return prefs.Ignore_Comm_Errors; }});
}
