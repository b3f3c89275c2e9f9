#pragma once

#include "drivelink/LinkPreferences.h"

struct Preferences;

// The drive link's preferences (the latest software version as default, the scan results dialog,
// ignoring communication errors) read from and written to the program's preferences.
class ProgramLinkPreferences : public LinkPreferences
{
public:
    explicit ProgramLinkPreferences(Preferences& prefs) : prefs_(prefs) {}

    bool Default_To_Latest_Software() const override;
    bool Show_Scan_Info_Dialog() const override;
    void Set_Show_Scan_Info_Dialog(bool on) override;
    bool Ignore_Comm_Errors() const override;

private:
    Preferences& prefs_;
};
