/*
 * Forwards the drive link's preference reads, and its one write, straight to the shared
 * Preferences, so other readers see changes at once.
 */
#include "app/ProgramLinkPreferences.h"

#include "app/Preferences.h"

bool ProgramLinkPreferences::Default_To_Latest_Software() const
{
    return prefs_.Default_To_Latest_Software;
}

bool ProgramLinkPreferences::Show_Scan_Info_Dialog() const
{
    return prefs_.Show_Scan_Info_Dialog;
}

void ProgramLinkPreferences::Set_Show_Scan_Info_Dialog(bool on)
{
    // Changes only the field; nothing is written to the settings store here.
    prefs_.Show_Scan_Info_Dialog = on;
}

bool ProgramLinkPreferences::Ignore_Comm_Errors() const
{
    return prefs_.Ignore_Comm_Errors;
}
