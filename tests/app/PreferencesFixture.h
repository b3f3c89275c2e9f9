/*
 * Provides the shared setup for the preferences tests. RecordingSettings is an in-memory settings
 * store that logs every write, in order, before storing it, so tests can compare the exact
 * sequence. PreferencesTest replaces the global Database_List with three entries, the second
 * marked as failing its check, and restores the saved list after each test. It points a settings
 * section at the preferences key so that stored and put read and write that section directly.
 */
#pragma once

#include "app/AutoUpdateSettings.h"
#include "app/Preferences.h"
#include "datamodel/DatabaseRecord.h"
#include "datamodel/SettingsSection.h"
#include "platform/SettingsBackend.h"

#include <gtest/gtest.h>
#include <tuple>
#include <vector>

// A settings store that also keeps every write in order.
class RecordingSettings : public MemorySettingsBackend
{
public:
    using Write = std::tuple<QString, QString, QString>; // key, name, text

    bool setValue(const QString& key, const QString& name, const QString& text) override
    {
        // Logging comes before storing, so the log holds the write even if the base store rejects
        // it.
        writes.emplace_back(key, name, text);
        return MemorySettingsBackend::setValue(key, name, text);
    }
    std::vector<Write> writes;
};

// A fresh settings store, three database files (the second one failed its
// check) and the update settings on that store.
class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedDatabases_ = Database_List;
        Database_List.clear();
        addDatabase(1, "PLOX_STD.PLOXDATA", "Standard Drives", "1.04", "All standard drive series", true);
        addDatabase(2, "BROKEN.PLOXDATA", "Broken", "0.1", "Failed its check", false);
        addDatabase(3, "CUSTOM.PLOXDATA", "Custom Drives", "2.00", "Special series", true);
        // reg must hold PreferencesKey before stored or put build a key from it.
        reg.Path = PreferencesKey;
    }
    void TearDown() override { Database_List = savedDatabases_; }

    static void addDatabase(int index, const char* file, const char* name, const char* revision,
                            const char* description, bool valid)
    {
        Database_Record* r = Database_List.add();
        r->Index = index;
        r->File_Name = QString::fromLatin1(file);
        r->DBDisplayName = QString::fromLatin1(name);
        r->Revision_Number = QString::fromLatin1(revision);
        r->Description = QString::fromLatin1(description);
        r->Valid = valid;
    }

    QString stored(const QString& name)
    {
        return store.value(reg.keyFor(PreferencesSection), name).value_or("<none>");
    }
    void put(const QString& name, const QString& text)
    {
        store.setValue(reg.keyFor(PreferencesSection), name, text);
    }

    RecordingSettings store;
    SettingsSection reg{store};
    AutoUpdateSettings update{store};
    Preferences prefs;

private:
    // Holds the global list during a test; TearDown copies it back so the three test entries do
    // not reach other tests.
    RecordList<Database_Record> savedDatabases_{100};
};
