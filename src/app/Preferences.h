#pragma once

#include <QString>
#include <vector>

// The program's preferences, loaded from the settings store at start-up and read by every window
// for the whole run (one instance, handed to whoever reads it). Only the preferences window changes
// them, on Accept.
struct Preferences
{
    Preferences(); // every flag at its default

    // Fields other windows read.
    bool Default_To_Latest_Software; // L1A
    bool Overview_After_Read;        // L7
    bool Info_After_Load;            // L8
    bool Show_Scan_Info_Dialog;      // L12 (the scan results dialog writes it too)
    bool Overview_After_Load;        // L13
    bool Factory_Mode_Access;        // L15, off at every start
    bool Ignore_Comm_Errors;         // L22
    bool Show_Startup_Selection;     // L24
    bool Read_All_After_Online;      // L25
    bool Edit_Two_Buttons;           // L30
    bool Auto_Update_Check;          // L50, mirrors the update's start-up check flag

    // Flags that no other window reads, named after their stored value.
    bool L2, L3, L4, L5, L6, L10, L11, L14, L16, L17, L18, L19, L20, L21, L23, L26, L27, L28, L29, L51, L52,
        L53;

    QString PW;        // carried through unchanged
    int NSC;           // maximum number of nodes to scan, 1..254
    QString ACTIVE_DB; // File_Name of the drive database to open at the next start
};

// Where the preferences are kept.
inline const QString PreferencesKey = QStringLiteral("SOFTWARE\\TERVANE\\PLOX\\SETUP");
inline const QString PreferencesSection = QStringLiteral("PRG");

// Where a check box stands in the preferences window.
enum class PreferenceTab
{
    SoftwareScan,
    DialogBoxes,
    DigitalOperator, // hidden tab
    Security,        // hidden tab
    Startup,
    Hidden, // the control itself is not shown
};

// One flag of the preferences: its check box, stored value, default, caption, place and field.
struct PreferenceFlag
{
    QString box;   // check box name
    QString value; // stored value name
    bool defaultValue;
    QString caption;
    PreferenceTab tab;
    bool Preferences::*field; // nullptr for L9, which only lives in its check box
};

// Every flag of the preferences window, in the order the window writes them (L1 to L30, L50 to L53).
const std::vector<PreferenceFlag>& PreferenceFlags();
const PreferenceFlag* FindPreferenceFlag(const QString& box);
