#pragma once

// The preferences that the drive link's windows read. The program hands its preferences in
// behind this; tests and tools without them use LinkFlags.
class LinkPreferences
{
public:
    virtual ~LinkPreferences() = default;

    // The newest software version is the default selection of a series.
    virtual bool Default_To_Latest_Software() const = 0;
    // The "Drive Scanning Results" dialog shows after an identification.
    virtual bool Show_Scan_Info_Dialog() const = 0;
    virtual void Set_Show_Scan_Info_Dialog(bool on) = 0;
    // The error dialog answers communication errors with "ignored" without showing.
    virtual bool Ignore_Comm_Errors() const = 0;
};

// Flags of the link's own, with the defaults a fresh installation has.
class LinkFlags : public LinkPreferences
{
public:
    bool defaultToLatestSoftware = false;
    bool showScanInfoDialog = true;
    bool ignoreCommErrors = false;

    bool Default_To_Latest_Software() const override { return defaultToLatestSoftware; }
    bool Show_Scan_Info_Dialog() const override { return showScanInfoDialog; }
    void Set_Show_Scan_Info_Dialog(bool on) override { showScanInfoDialog = on; }
    bool Ignore_Comm_Errors() const override { return ignoreCommErrors; }
};
