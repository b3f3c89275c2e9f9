#include "app/LinkPreferencesBinding.h"

#include "app/Preferences.h"
#include "drivelink/LinkPreferences.h"

#include <gtest/gtest.h>

TEST(LinkPreferencesBinding, TheLinkReadsAndWritesTheProgramsPreferences)
{
    Preferences prefs;
    prefs.Default_To_Latest_Software = true;
    prefs.Show_Scan_Info_Dialog = true;
    prefs.Ignore_Comm_Errors = true;
    BindLinkPreferences(prefs);
    EXPECT_TRUE(LinkPreferences::Default_To_Latest_Software());
    EXPECT_TRUE(LinkPreferences::Ignore_Comm_Errors());
    LinkPreferences::Set_Show_Scan_Info_Dialog(false);
    EXPECT_FALSE(prefs.Show_Scan_Info_Dialog);
    EXPECT_FALSE(LinkPreferences::Show_Scan_Info_Dialog());
    LinkPreferences::Install({});
    EXPECT_FALSE(LinkPreferences::Ignore_Comm_Errors());
}
