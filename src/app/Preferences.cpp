/*
 * Holds the single table of preference flags. The Preferences constructor, the settings-store code
 * and the preferences window all walk this table. Each entry ties a check box name to its stored
 * value name, default, caption, tab and, where it has one, the Preferences field it loads into.
 * The table is built on first use and kept for the whole run, so pointers from FindPreferenceFlag
 * stay valid. Code that writes flags goes through the table in its order.
 */
#include "app/Preferences.h"

namespace {

using P = Preferences;
using T = PreferenceTab;

// Each entry reads: check box, stored value name, default, caption, tab, field. Only L1 stores
// under a different name (L1A), so store access must use value, not box. L9 has no field, so loops
// that assign through field must test it first.
std::vector<PreferenceFlag> makeFlags()
{
    // This caption holds embedded quotes and is too long to sit in the table row, so it is built
    // here and placed in L30's entry.
    const QString confirmTwoButtons =
        QStringLiteral("Parameter edit window display 2 buttons \"Save Working Value\" and "
                       "\"Write to Drive and Save Working Value\"");
    // clang-format off
    return {
        {"L1", "L1A", true, "Default to latest drive software", T::SoftwareScan, &P::Default_To_Latest_Software},
        {"L2", "L2", false, "Parameter change confirmation (Drive)", T::Hidden, &P::L2},
        {"L3", "L3", false, "Automatically scan drive when communication has been established", T::Hidden, &P::L3},
        {"L4", "L4", true, "Show welcome message during startup.", T::Hidden, &P::L4},
        {"L5", "L5", false, "Startup questions (e.g drive connected ? etc..).", T::Hidden, &P::L5},
        {"L6", "L6", false, "Open Visual setup screen first after startup.", T::Hidden, &P::L6},
        {"L7", "L7", true, "Open parameter overview window after reading parameters from the drive", T::DialogBoxes, &P::Overview_After_Read},
        {"L8", "L8", true, "Open project information after a project file has been loaded", T::DialogBoxes, &P::Info_After_Load},
        {"L9", "L9", false, "Transparent Software ++", T::Hidden, nullptr},
        {"L10", "L10", false, "Show List menu.", T::Hidden, &P::L10},
        {"L11", "L11", false, "Show Event Log", T::Hidden, &P::L11},
        {"L12", "L12", true, "Show information dialog window after automatic drive scan", T::DialogBoxes, &P::Show_Scan_Info_Dialog},
        {"L13", "L13", true, "Open parameter overview after a project file has been loaded", T::DialogBoxes, &P::Overview_After_Load},
        {"L14", "L14", true, "Serial heartbeat", T::Hidden, &P::L14},
        {"L15", "L15", false, "Factory Mode Access", T::DialogBoxes, &P::Factory_Mode_Access},
        {"L16", "L16", false, "RUN command confirmation", T::DigitalOperator, &P::L16},
        {"L17", "L17", false, "STOP command confirmation", T::DigitalOperator, &P::L17},
        {"L18", "L18", false, "RESET command confirmation", T::DigitalOperator, &P::L18},
        {"L19", "L19", false, "Set-point / Hand Reference change confirmation", T::DigitalOperator, &P::L19},
        {"L20", "L20", false, "Parameter change confirmation (Program)", T::Hidden, &P::L20},
        {"L21", "L21", true, "Show confirmation for closing the digital operator when serial control is active", T::DigitalOperator, &P::L21},
        {"L22", "L22", false, "Ignore parameter communication errors", T::Hidden, &P::Ignore_Comm_Errors},
        {"L23", "L23", false, "Direction (FWD/REV) command confirmation", T::Hidden, &P::L23},
        {"L24", "L24", true, "Show startup selection window when starting a new project", T::DialogBoxes, &P::Show_Startup_Selection},
        {"L25", "L25", true, "Read all parameters from the drive after going online", T::DialogBoxes, &P::Read_All_After_Online},
        {"L26", "L26", true, "Backup drive parameters on startup", T::Hidden, &P::L26},
        {"L27", "L27", false, "Verify parameter limits during read operation", T::Hidden, &P::L27},
        {"L28", "L28", true, "Show warning when activating the digital operator / Enable digital operator", T::DigitalOperator, &P::L28},
        {"L29", "L29", true, "Read all parameters from the drive after initialization", T::DialogBoxes, &P::L29},
        {"L30", "L30", false, confirmTwoButtons, T::DialogBoxes, &P::Edit_Two_Buttons},
        {"L50", "L50", false, "Automatically check for updates when program is first started", T::Startup, &P::Auto_Update_Check},
        {"L51", "L51", true, "Digital Operator", T::Security, &P::L51},
        {"L52", "L52", false, "Modify Parameters, Reset to factory default (ONLINE)", T::Security, &P::L52},
        {"L53", "L53", false, "Edit Parameters (ONLINE / OFFLINE)", T::Security, &P::L53},
    };
    // clang-format on
}

} // namespace

const std::vector<PreferenceFlag>& PreferenceFlags()
{
    // A function-local static is initialised once, on the first call, and C++ makes that
    // initialisation thread-safe.
    static const std::vector<PreferenceFlag> flags = makeFlags();
    return flags;
}

const PreferenceFlag* FindPreferenceFlag(const QString& box)
{
    // Linear, case-sensitive match on the check box name, so a stored value name such as "L1A"
    // finds nothing and yields nullptr.
    for (const PreferenceFlag& f : PreferenceFlags())
        if (f.box == box)
            return &f;
    return nullptr;
}

// NSC starts at 16, the same fallback the store reads use; the strings start empty.
Preferences::Preferences() : NSC(16)
{
    // The table names every bool field of Preferences, so this loop leaves none uninitialised; L9
    // is skipped because it has no field.
    for (const PreferenceFlag& f : PreferenceFlags())
        if (f.field)
            this->*f.field = f.defaultValue;
}
