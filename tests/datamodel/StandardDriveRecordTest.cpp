// Every series and software version of the standard database as the program prepares it: derived,
// loaded with its dependency scripts, and brought to every model, control method and
// initialization mode its series offers.
#include "datamodel/DatabaseBuilder.h"
#include "datamodel/DatabaseRecord.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveIdentityScripts.h"
#include "datamodel/DriveRecordServices.h"
#include "datamodel/PrepareDriveData.h"
#include "datamodel/Project.h"
#include "datamodel/ScriptEngine.h"
#include "datamodel/SeriesCatalogue.h"
#include "platform/SettingsBackend.h"
#include "support/FixtureDatabases.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The content rules a drive maker's database must keep, checked on a loaded record.
void CheckLoadedContent(Drive_Prm_Array& d)
{
    // Holds the register addresses of the parameters checked so far, so a repeat is reported and
    // monitors can later be compared against them.
    QSet<int> parameterAddresses;
    // Parameters are numbered from 1 to Parameter_Count inclusive.
    for (int i = 1; i <= d.Parameter_Count(); ++i) {
        PRM_Rec& p = d.Parameters[i];
        SCOPED_TRACE(p.Constant.toStdString());
        // An address of 0 or below is not treated as a register, so any number of parameters may
        // have one.
        if (p.Address > 0) {
            EXPECT_FALSE(parameterAddresses.contains(p.Address)) << "register " << p.Address << " used twice";
            parameterAddresses.insert(p.Address);
        }
        const SelectionPrm& list = p.Selection;
        // Only a closed list is checked: with Any_Value_Allowed set the default may lie outside
        // the entries. With entries 0 and 1 and a default of 2, the check fails.
        if (list.Entry_Count.Committed > 0 && !list.Any_Value_Allowed) {
            bool found = false;
            for (int k = 1; k <= list.Entry_Count.Committed; ++k)
                found = found || list.Entry_Value(k).Committed == p.DEF.Committed;
            EXPECT_TRUE(found) << "default " << p.DEF.Committed << " not in the selection list";
        }
        // Every script runs clean on the default values; its working changes are then dropped.
        EXPECT_EQ(ExecuteScript(d.Parameters, d.Parameter_Count(), {}, i), ScriptOk);
        // Rolling back every parameter after each script keeps one script's working changes from
        // feeding the next script or the later checks; the changed flag is cleared as well.
        for (PRM_Rec& q : d.Parameters) {
            if (q.Script_Changed || q.AnyDiffers()) {
                q.CommitOrRollBackAll(false, false);
                q.Script_Changed = false;
            }
        }
    }
    // Each monitor needs MinRange no greater than MaxRange and an address no parameter holds;
    // monitors are not compared with one another.
    for (const MON_Rec& m : d.Monitors) {
        EXPECT_LE(m.MinRange, m.MaxRange) << m.Constant.toStdString();
        EXPECT_FALSE(parameterAddresses.contains(m.Address))
            << m.Constant.toStdString() << " shares a parameter's register";
    }
}

} // namespace

TEST(StandardDriveRecord, EveryVersionLoadsAndTakesEveryIdentity)
{
    // The folder starts without files; the database is built into it below.
    FixtureProgramFolder folder{FixtureProgramFolder::Files::None};
    ScriptedPrompter prompter; // any box fails the test
    const QDir dir(QStringLiteral(CORVANEL_SOURCE_DIR "/data/standard"));
    QStringList content;
    // Sorting by name fixes the order in which the content scripts are applied.
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        content << ReadSourceFile(QStringLiteral("data/standard/") + name);
    // The database file must exist in the folder before ScanDatabaseFiles and OpenDriveDatabase
    // run.
    ASSERT_TRUE(BuildDriveDatabase(folder.file(QStringLiteral("PLOX_STD.PLOXDATA")),
                                   ReadSourceFile(QStringLiteral("data/schema.sql")), content)
                    .ok);
    ScanDatabaseFiles();
    MemorySettingsBackend settingsStore;
    ASSERT_EQ(OpenDriveDatabase(prompter, settingsStore), DatabaseOpenResult::Opened);
    // Code that reaches the global prompter gets the scripted one, which records any box it is
    // asked to show.
    SetAppPrompter(&prompter);

    Project project;
    // One record is reused for every version; its indices are set again before each
    // PrepareDriveData.
    Drive_Prm_Array& d = project.record(1);
    for (int series = 1; series <= Series_Count(); ++series) {
        const Drive_Series_Rec& s = Series_List[series];
        for (int version = 1; version <= s.Version_Count(); ++version) {
            SCOPED_TRACE(
                QStringLiteral("%1 %2").arg(s.SeriesName).arg(s.Versions[version].Version).toStdString());
            d.Series_Index = series;
            d.Version_Index = version;
            d.Model_Index = d.Control_Method_Index = 1;
            // Init mode index is 0 for a series without initialization modes and 1 otherwise.
            d.Init_Mode_Index = s.Init_Mode_Count() > 0 ? 1 : 0;
            ASSERT_TRUE(PrepareDriveData(d, false, MAINDB(), prompter));
            EXPECT_GT(d.Parameter_Count(), 0);
            EXPECT_GT(d.Monitor_Count(), 0);
            EXPECT_GT(d.Alarm_Count(), 0);
            // More than two groups are required, not just one or two.
            EXPECT_GT(d.Group_Count(), 2);
            for (const PRM_Rec& p : d.Parameters) {
                // Straight after preparation each parameter's drive value equals its committed
                // default and no script has marked it changed.
                EXPECT_EQ(p.Drive_Value, p.DEF.Committed) << p.Constant.toStdString();
                EXPECT_FALSE(p.Script_Changed) << p.Constant.toStdString();
            }
            CheckLoadedContent(d);
            // Every identity, back and forth: each script runs without error.
            for (int i = s.Model_Count(); i >= 1; --i)
                EXPECT_TRUE(ChangeDriveModel(d, i, StandardDriveRecordServices())) << "model " << i;
            // Each loop counts down from the highest index, so every list ends back at index 1.
            for (int i = s.Control_Method_Count(); i >= 1; --i)
                EXPECT_TRUE(ChangeControlMethod(d, i, StandardDriveRecordServices()))
                    << "control method " << i;
            for (int i = s.Init_Mode_Count(); i >= 1; --i)
                EXPECT_TRUE(ChangeInitMode(d, i, StandardDriveRecordServices()))
                    << "initialization mode " << i;
        }
    }
    // No box may have appeared during the whole run, over every series and version.
    EXPECT_TRUE(prompter.boxes.empty());
    // The global pointer is cleared because the prompter is destroyed when the test ends.
    SetAppPrompter(nullptr);
}
