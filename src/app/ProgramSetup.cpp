/*
 * Moves preferences between the settings store, the shared Preferences and the preferences
 * window's page. FormCreate runs at start-up: it loads the fields and forces factory mode off.
 * FormShow fills a page from the store each time the window opens. Accept writes the page back and
 * reloads the fields from the store, so the fields end up matching what was stored. The start-up
 * update check is taken from AutoUpdateSettings instead of the stored L50, both when loading and
 * when showing.
 */
#include "app/ProgramSetup.h"

#include "app/AutoUpdateSettings.h"
#include "datamodel/DatabaseRecord.h"

#include <algorithm>

namespace {
const QString& S = PreferencesSection;
}

ProgramSetup::ProgramSetup(Preferences& prefs, AutoUpdateSettings& update, SettingsBackend& backend)
    : prefs_(prefs), update_(update), reg_(backend)
{
    // The path must be set before any read or write through reg_.
    reg_.Path = PreferencesKey;
}

bool ProgramSetup::readFlag(const PreferenceFlag& flag) const
{
    // Reads under the stored value name; a missing value gives the table's default.
    return reg_.ReadBool(S, flag.value, flag.defaultValue);
}

int ProgramSetup::ClampScanNodes(int nodes)
{
    return std::clamp(nodes, MinScanNodes, MaxScanNodes);
}

std::optional<int> ProgramSetup::ScanNodesFromText(const QString& text)
{
    // Traces: "" gives 1, " 300 " gives 254, "0" or "-5" gives 1, "12a" gives nothing. Clamping in
    // qlonglong before the cast keeps huge numbers from wrapping.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return MinScanNodes;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return static_cast<int>(std::clamp<qlonglong>(n, MinScanNodes, MaxScanNodes));
}

std::vector<const Database_Record*> ProgramSetup::SelectableDatabases()
{
    std::vector<const Database_Record*> result;
    for (const Database_Record& r : Database_List)
        if (r.Valid)
            result.push_back(&r);
    return result;
}

const Database_Record* ProgramSetup::DatabaseToShow(const QString& fileName)
{
    const auto databases = SelectableDatabases();
    for (const Database_Record* r : databases)
        if (r->File_Name.compare(fileName, Qt::CaseInsensitive) == 0)
            return r;
    // An unknown or empty name falls back to the first valid database.
    return databases.empty() ? nullptr : databases.front();
}

const Database_Record* ProgramSetup::DatabaseByIndex(int index)
{
    for (const Database_Record* r : SelectableDatabases())
        if (r->Index == index)
            return r;
    return nullptr;
}

void ProgramSetup::reloadFields(bool withL28)
{
    for (const PreferenceFlag& f : PreferenceFlags()) {
        // Skips L9, which has no field. At start-up it also skips L28, which then keeps its
        // constructor default until an Accept reloads it.
        if (!f.field || (f.field == &Preferences::L28 && !withL28))
            continue;
        prefs_.*f.field = readFlag(f);
    }
    // The update's own flag is the one truth of the start-up check.
    prefs_.Auto_Update_Check = update_.Check_On_Startup;
    prefs_.PW = reg_.ReadString(S, QStringLiteral("PW"), QString());
    // The default ACTIVE_DB is the File_Name of Database_List[1] when the list is not empty,
    // otherwise empty.
    const QString firstDatabase = Database_List.count() > 0 ? Database_List[1].File_Name : QString();
    prefs_.ACTIVE_DB = reg_.ReadString(S, QStringLiteral("ACTIVE_DB"), firstDatabase);
}

void ProgramSetup::FormCreate()
{
    reloadFields(false);
    // Factory mode is off after every start, whatever was accepted before.
    reg_.WriteBool(S, QStringLiteral("L15"), false);
    prefs_.Factory_Mode_Access = false;
    // A stored 300 becomes 254, and a missing value becomes 16.
    prefs_.NSC = ClampScanNodes(reg_.ReadInteger(S, QStringLiteral("NSC"), 16));
}

PreferencesPage ProgramSetup::FormShow()
{
    // Brings the stored L1A in line with the current field before the page reads it, so the box
    // shows the field's value.
    if (reg_.ReadBool(S, QStringLiteral("L1A"), true) != prefs_.Default_To_Latest_Software)
        reg_.WriteBool(S, QStringLiteral("L1A"), prefs_.Default_To_Latest_Software);

    PreferencesPage page;
    for (const PreferenceFlag& f : PreferenceFlags())
        page.ticks[f.box] = f.box == QLatin1String("L50") ? update_.Check_On_Startup : readFlag(f);
    page.password = reg_.ReadString(S, QStringLiteral("PW"), QString());
    prefs_.NSC = ClampScanNodes(reg_.ReadInteger(S, QStringLiteral("NSC"), 16));
    page.scanNodes = QString::number(prefs_.NSC);
    const Database_Record* shown = DatabaseToShow(prefs_.ACTIVE_DB);
    // Index 0 means no valid database exists.
    page.databaseIndex = shown ? shown->Index : 0;
    return page;
}

void ProgramSetup::Accept(const PreferencesPage& page)
{
    const auto tick = [&page](const PreferenceFlag& f) {
        const auto it = page.ticks.find(f.box);
        // A box missing from the page counts as its default.
        return it != page.ticks.end() ? it->second : f.defaultValue;
    };
    for (const PreferenceFlag& f : PreferenceFlags()) {
        // L50 goes both to the update settings and to the store.
        if (f.box == QLatin1String("L50"))
            update_.Set_AutoUpdate_Check(tick(f));
        reg_.WriteBool(S, f.value, tick(f));
    }
    reg_.WriteString(S, QStringLiteral("PW"), page.password);
    // The choice comes from the entry itself, never from a list position that may name nothing.
    if (const Database_Record* chosen = DatabaseByIndex(page.databaseIndex))
        reg_.WriteString(S, QStringLiteral("ACTIVE_DB"), chosen->File_Name);
    // Text that is not a whole number leaves the stored NSC unchanged.
    if (const auto nodes = ScanNodesFromText(page.scanNodes))
        reg_.WriteInteger(S, QStringLiteral("NSC"), *nodes);
    // This reload includes L28 and reads L15 back as just written, so factory mode stays on if it
    // was ticked.
    reloadFields(true);
}
