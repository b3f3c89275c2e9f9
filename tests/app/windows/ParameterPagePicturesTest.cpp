/*
 * Saves PNG pictures of the parameter overview page and four of its dialogs so a person can look
 * at them. It builds a drive record from the standard database, which is copied into an otherwise
 * empty fixture folder. A scripted prompter stands in for message boxes. NoReport satisfies the
 * report panel's host. Each picture is grabbed only after show and processEvents, so layout and
 * painting have settled. The test skips unless an environment variable names the output folder.
 */
#include "app/ParameterReportHost.h"
#include "app/Preferences.h"
#include "app/windows/ParameterEditDialogs.h"
#include "app/windows/ParameterOverviewPage.h"
#include "app/windows/ParameterReportPanel.h"
#include "app/windows/ParameterSearchDialogs.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/DriveRecord.h"
#include "datamodel/PrepareDriveData.h"
#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"
#include "platform/SettingsBackend.h"
#include "support/FakeMailSender.h"
#include "support/FixtureDatabases.h"
#include "support/ScriptedPrompter.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Host for the report panel that always reports an active project, offers no report source and
// ignores edit requests. The page needs the panel only as one of its parts here.
class NoReport : public ParameterReportHost
{
public:
    bool isProjectActive() const override { return true; }
    std::optional<ParameterReportSource> reportSource() const override { return std::nullopt; }
    void editSelectedParameter() override {}
};

} // namespace

// Pictures of the page and its dialogs on the standard database, for a person to look at.
TEST(ParameterPagePictures, ScreenshotForReview)
{
    // An unset or empty variable means no pictures are wanted, so the test skips instead of
    // failing.
    const QString dir = qEnvironmentVariable("CORVANEL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set CORVANEL_SCREENSHOT_DIR to save pictures";
    FixtureProgramFolder folder(FixtureProgramFolder::Files::None);
    // The fixture folder starts with no files, and only the standard database is copied in, so the
    // scan below has that file to find.
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANEL_PROGRAM_DIR "/PLOX_STD.PLOXDATA"),
                            folder.file(QStringLiteral("PLOX_STD.PLOXDATA"))));
    ScriptedPrompter prompter;
    // Prompts with no queued answer are let through as OK, since this test queues none.
    prompter.allowUnqueuedOk = true;
    AppPrompterGuard appPrompter(prompter);
    ScanDatabaseFiles();
    MemorySettingsBackend settingsStore;
    ASSERT_EQ(OpenDriveDatabase(prompter, settingsStore), DatabaseOpenResult::Opened);
    Project project;
    Drive_Prm_Array& d = project.currentRecord();
    // The series is looked up by name, and indices of 1 are set for version, model, control method
    // and initialisation mode before PrepareDriveData builds the parameters from them.
    d.Series_Index = FindSeriesByName(QStringLiteral("TVC"));
    d.Version_Index = 1;
    d.Model_Index = 1;
    d.Control_Method_Index = 1;
    d.Init_Mode_Index = 1;
    // On failure the message gives the prompt count, the series index that was found and the last
    // prompt text.
    ASSERT_TRUE(PrepareDriveData(d, false, MAINDB(), prompter))
        << prompter.texts().size() << " " << d.Series_Index << " "
        << (prompter.texts().empty() ? QString() : prompter.texts().back()).toStdString();
    project.setProjectActive(true);
    Preferences preferences;
    NoReport host;
    FakeMailSender mail;
    auto* report = new ParameterReportPanel({host, prompter, mail, {}, {}, {}, {}, {}});
    ParameterOverviewPage page({project, prompter, preferences, report});
    page.resize(1280, 760);
    // Tells the page the record was rebuilt, so it fills its view before the first picture.
    project.notifyDriveRecordRebuilt(1);
    page.show();
    QApplication::processEvents();
    page.grab().save(dir + QStringLiteral("/parameters-root.png"));

    // A changed value and a compare: red and yellow cells.
    for (int i = 1; i <= d.Parameter_Count(); ++i)
        if (d.Parameters[i].DISP.Committed == 1 && d.Parameters[i].SELECTID.Committed == 0) {
            d.Parameters[i].VAL.Initialise(d.Parameters[i].DEF.Committed + 1);
            d.Parameters[i].Compare_Value = d.Parameters[i].DEF.Committed + 2;
            break;
        }
    page.show_drive_setting_overview();
    page.refreshOverview();
    // Typing a search word filters the overview before the next picture.
    page.searchEdit()->setText(QStringLiteral("time"));
    QApplication::processEvents();
    page.grab().save(dir + QStringLiteral("/parameters-search.png"));

    int number = 0;
    int list = 0;
    // Finds the first displayed parameter whose EditType modulo 1000 is 1, and the first whose
    // EditType modulo 1000 is 2. Either index stays 0 when none matches and is then skipped below.
    for (int i = 1; i <= d.Parameter_Count(); ++i) {
        const PRM_Rec& p = d.Parameters[i];
        if (!number && p.EditType % 1000 == 1 && p.DISP.Committed == 1)
            number = i;
        if (!list && p.EditType % 1000 == 2 && p.DISP.Committed == 1)
            list = i;
    }
    // Set before FillControls so the edit dialog is filled for an online drive.
    d.CommSettings.Drive_Online = true;
    for (int i : {number, list}) {
        if (i == 0)
            continue;
        d.Current_Parameter = i;
        page.editDialog().FillControls(d);
        page.editDialog().show();
        QApplication::processEvents();
        // The parameter index in the file name keeps the two edit pictures from overwriting each
        // other.
        page.editDialog().grab().save(dir + QStringLiteral("/edit-%1.png").arg(i));
        page.editDialog().hide();
    }
    // The initialize dialog is pictured only when the record has a positive index for that special
    // parameter.
    if (d.SpecialParameter(5) > 0) {
        d.Current_Parameter = d.SpecialParameter(5);
        page.initializeDialog().FillControls(d);
        page.initializeDialog().show();
        QApplication::processEvents();
        page.initializeDialog().grab().save(dir + QStringLiteral("/initialize.png"));
        page.initializeDialog().hide();
    }
    // The search and modified-selection dialogs need no filling; each is shown, settled, grabbed
    // and hidden like the others.
    page.searchDialog().show();
    QApplication::processEvents();
    page.searchDialog().grab().save(dir + QStringLiteral("/search.png"));
    page.searchDialog().hide();
    page.modifiedSelection().show();
    QApplication::processEvents();
    page.modifiedSelection().grab().save(dir + QStringLiteral("/modified.png"));
    page.modifiedSelection().hide();
}
