#pragma once

#include "app/Preferences.h"
#include "datamodel/SettingsSection.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

class AutoUpdateSettings;
class SettingsBackend;
struct Database_Record;

// What the preferences window shows and the user changes.
struct PreferencesPage
{
    std::map<QString, bool> ticks; // by check box name, L1 to L30 and L50 to L53
    QString password;
    QString scanNodes;     // the text of SCANNODE
    int databaseIndex = 0; // Database_Record::Index of the chosen database; 0 when none is chosen
};

// The preferences window's work on the settings store: loading the fields at start-up, filling the
// window at each opening and writing everything back on Accept.
class ProgramSetup
{
public:
    ProgramSetup(Preferences& prefs, AutoUpdateSettings& update, SettingsBackend& backend);

    // Start-up: every field from the store; factory mode off, also in the store.
    void FormCreate();
    // Each opening: the page as stored (NSC also into its field).
    PreferencesPage FormShow();
    // Accept: writes the page and reloads the fields from the store.
    void Accept(const PreferencesPage& page);

    // The valid database files, in the order of the database list.
    static std::vector<const Database_Record*> SelectableDatabases();
    // The valid database whose File_Name equals the name ignoring case; otherwise the first valid
    // one; nullptr when there is none.
    static const Database_Record* DatabaseToShow(const QString& fileName);
    // The valid database with that Index; nullptr when none.
    static const Database_Record* DatabaseByIndex(int index);

    static constexpr int MinScanNodes = 1;
    static constexpr int MaxScanNodes = 254;
    static int ClampScanNodes(int nodes);
    // The SCANNODE text as a number of nodes: empty means 1, whole numbers are kept within 1..254;
    // nothing for text that is no whole number.
    static std::optional<int> ScanNodesFromText(const QString& text);

private:
    bool readFlag(const PreferenceFlag& flag) const;
    void reloadFields(bool withL28);

    Preferences& prefs_;
    AutoUpdateSettings& update_;
    SettingsSection reg_;
};
