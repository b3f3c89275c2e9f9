/*
 * Checks that ProgramLinkPreferences reads and writes the Preferences object it was given, so
 * later changes on either side show through the other.
 */
#include "app/ProgramLinkPreferences.h"

#include "app/Preferences.h"

#include <gtest/gtest.h>

TEST(ProgramLinkPreferences, TheLinkReadsAndWritesTheProgramsPreferences)
{
    Preferences prefs;
    prefs.Default_To_Latest_Software = true;
    prefs.Show_Scan_Info_Dialog = true;
    prefs.Ignore_Comm_Errors = true;
    ProgramLinkPreferences link(prefs);
    EXPECT_TRUE(link.Default_To_Latest_Software());
    EXPECT_TRUE(link.Ignore_Comm_Errors());
    link.Set_Show_Scan_Info_Dialog(false);
    EXPECT_FALSE(prefs.Show_Scan_Info_Dialog);
    EXPECT_FALSE(link.Show_Scan_Info_Dialog());
    prefs.Ignore_Comm_Errors = false;
    EXPECT_FALSE(link.Ignore_Comm_Errors());
}
