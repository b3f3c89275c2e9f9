/*
 * Checks which parameters an edit on the standard database sends to the drive when the edited
 * parameter's dependency script changes others. It copies the database into a fixture folder,
 * prepares a drive of the TVC series, and tries number parameters until one edit changes another
 * committed value. It then reloads, puts a stale redraw flag on one unrelated parameter and writes
 * the edit through SingleParameterDialog, whose write callback captures the list. The list must
 * start with the edited parameter, hold each entry once, be ascending after the first, leave out
 * the stale one, and name only parameters whose value changed.
 */
#include "app/ParameterGrid.h"
#include "app/windows/ParameterEditDialogs.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveRecord.h"
#include "datamodel/ParameterAccess.h"
#include "datamodel/ParameterInfo.h"
#include "datamodel/ParameterValue.h"
#include "datamodel/PrepareDriveData.h"
#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"
#include "platform/SettingsBackend.h"
#include "support/FixtureDatabases.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QLineEdit>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

// On the standard database: an edit whose dependency script changes other parameters sends the
// edited parameter first and each changed parameter once, and nothing that only carried an old
// redraw flag.
TEST(ParameterEditScript, WriteListOfAnEditWithItsDependencies)
{
    // The folder starts empty, and the database is copied in next.
    FixtureProgramFolder folder(FixtureProgramFolder::Files::None);
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANEL_PROGRAM_DIR "/PLOX_STD.PLOXDATA"),
                            folder.file(QStringLiteral("PLOX_STD.PLOXDATA"))));
    ScriptedPrompter prompter;
    // Any message box shown while opening is answered Ok without being scripted.
    prompter.allowUnqueuedOk = true;
    ASSERT_EQ(folder.Open(prompter), DatabaseOpenResult::Opened);
    DriveDatabase& database = folder.database;
    database.SetPrompter(prompter);
    Project project;
    Drive_Prm_Array& d = project.currentRecord();
    // Resets the selection indices and prepares the drive again; it is used once for the search
    // and once to undo the search's trial edit.
    auto load = [&] {
        d.Series_Index = database.Catalogue.FindSeriesByName(QStringLiteral("TVC"));
        d.Version_Index = 1;
        d.Model_Index = 1;
        d.Control_Method_Index = 1;
        d.Init_Mode_Index = 1;
        return PrepareDriveData(d, false, database, prompter);
    };
    ASSERT_TRUE(load());

    // A number parameter whose script changes at least one other parameter.
    int edited = 0;
    int newRaw = 0;
    for (int i = 1; i <= d.Parameter_Count() && !edited; ++i) {
        const PRM_Rec& p = d.Parameters[i];
        // Keeps only scripted, displayed, accessible parameters whose edit type is 1 modulo 1000.
        if (!p.Has_Script || p.EditType % 1000 != 1 || p.DISP.Committed != 1 ||
            !IsParameterAccessible(d, i, false))
            continue;
        const std::vector<int> before = CommittedValues(d);
        // Picks a raw value that differs from the current one: MAX, or MIN when the value already
        // is MAX. For example VAL 50 and MAX 100 give 100, while VAL 100 gives MIN.
        const int raw = p.VAL.Committed != p.MAX.Committed ? p.MAX.Committed : p.MIN.Committed;
        if (SetParameterValue(database, d, i, raw, false) != SetOk)
            continue;
        for (int j = 1; j <= d.Parameter_Count(); ++j)
            if (j != i && d.Parameters[j].VAL.Committed != before[static_cast<size_t>(j - 1)]) {
                edited = i;
                newRaw = raw;
                break;
            }
    }
    // Skips rather than fails when the database offers no such parameter.
    if (!edited)
        GTEST_SKIP() << "the standard database has no number parameter whose script changes another";
    ASSERT_TRUE(load()); // back to the values as loaded

    const std::vector<int> before = CommittedValues(d);
    int stale = 0;
    // The stale parameter is the first other parameter that is in the groups and displayed.
    for (int i = 1; i <= d.Parameter_Count() && !stale; ++i)
        if (i != edited && d.Parameters[i].In_Groups && d.Parameters[i].DISP.Committed == 1)
            stale = i;
    d.Parameters[stale].Refresh = true;
    // Online with the edited parameter current, so the dialog offers writing and targets that
    // parameter.
    d.CommSettings.Drive_Online = true;
    d.Current_Parameter = edited;

    std::vector<int> sent;
    // The first service returns false; the second captures the list sent and reports success.
    SingleParameterDialog dialog(database, {[] { return false; },
                                            [&](const std::vector<int>& list) {
                                                sent = list;
                                                return true;
                                            }});
    dialog.FillControls(d);
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("Edt_%1").arg(edited));
    ASSERT_NE(edit, nullptr);
    // Types the text that GetParameterInfo gives for newRaw, so the dialog reads the same raw
    // value back.
    edit->setText(GetParameterInfo(d, d.Parameters[edited], InfoGivenValue, newRaw, 1).Value_Text);
    dialog.WriteToDriveClick();

    ASSERT_TRUE(dialog.Value_Written);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent.front(), edited);
    EXPECT_EQ(std::set<int>(sent.begin(), sent.end()).size(), sent.size()) << "a parameter sent twice";
    EXPECT_TRUE(std::is_sorted(sent.begin() + 1, sent.end()));
    EXPECT_EQ(std::count(sent.begin(), sent.end(), stale), 0);
    for (int i : sent) {
        if (i != edited) {
            EXPECT_NE(d.Parameters[i].VAL.Committed, before[static_cast<size_t>(i - 1)]) << i;
        }
    }
}
