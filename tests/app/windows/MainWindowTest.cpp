// The main window on fakes: what its first showing does, hand-overs waiting until the window is
// idle, and the out-of-date database that leaves only help, setup and exit.
#include "app/windows/MainWindow.h"

#include "ModalDialog.h"
#include "app/Preferences.h"
#include "datamodel/Project.h"
#include "datamodel/SettingsSection.h"
#include "platform/BusyGuard.h"
#include "platform/SettingsBackend.h"
#include "platform/windows/LinkLabel.h"
#include "platform/windows/Ribbon.h"
#include "support/RecordingDocumentOpener.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolder.h"

#include <QAction>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A project storage that records, in order, each file it is asked to load and runs onLoad during
// the load, so a test can act while a load is under way; every operation reports success.
class NoStorage : public ProjectStorage
{
public:
    bool loadProjectFile(const QString& file) override
    {
        // The file is recorded before onLoad runs, so a load that a termination interrupts still
        // counts as loaded.
        loaded << file;
        if (onLoad)
            onLoad();
        return true;
    }
    bool writeProjectFile(const QString&) override { return true; }
    bool prepareDriveData() override { return true; }
    bool readAllParameters() override { return true; }
    QStringList loaded;
    std::function<void()> onLoad;
};

// A drive link on which every scan, online attempt, compare and write fails and both markers do
// nothing, so no test reaches a drive.
class NoLink : public DriveLink
{
public:
    bool scanDrive() override { return false; }
    void markOnline() override {}
    bool goOnline() override { return false; }
    void writeAllPortUnavailable() override {}
    bool compareParameters() override { return false; }
    bool writeAllParameters() override { return false; }
};

class MainWindowTest : public ::testing::Test
{
protected:
    // Runs before each test body, so this preference and the settings value are in place before
    // any MainWindow is built.
    MainWindowTest()
    {
        prefs.Info_After_Load = false;
        settings.Path = QStringLiteral("SOFTWARE\\TERVANE\\PLOX\\SETUP");
        settings.WriteBool(QStringLiteral("PRG"), QStringLiteral("ShowDisclaimer"), false);
    }
    // Builds the window's services from the fixture's fakes. databaseCurrent chooses between the
    // normal start-up and the out-of-date database, and the selection text is the database name
    // that the out-of-date message must quote.
    MainWindow::Services services(bool databaseCurrent)
    {
        MainWindow::Services s{project, prompter, settings, prefs, opener, storage, link, temp.path()};
        s.databaseCurrent = databaseCurrent;
        s.databaseSelectionText = [] { return QStringLiteral("Standard Drives"); };
        return s;
    }

    TempFolder temp;
    Project project;
    ScriptedPrompter prompter;
    // Declared before settings, which is initialised from it; members are built in declaration
    // order, so this order must stay.
    MemorySettingsBackend store;
    SettingsSection settings{store};
    Preferences prefs{};
    RecordingDocumentOpener opener;
    NoStorage storage;
    NoLink link;
};

TEST_F(MainWindowTest, HandOversWaitUntilTheWindowIsIdleAndOpenInOrder)
{
    MainWindow window(services(true));
    // The files only have to exist; NoStorage never reads them.
    const QString first = temp.write(QStringLiteral("A.PLOXProj"), "x");
    const QString second = temp.write(QStringLiteral("B.PLOXProj"), "x");
    window.queueHandOver(first); // before the start-up finished: kept
    window.FormShow(QString());
    {
        const BusyGuard busy; // a transfer runs: nothing opens underneath it
        window.queueHandOver(second);
        window.queueHandOver(temp.file(QStringLiteral("missing.PLOXProj")));
        // With the guard held for 600 ms, neither the queued files nor the missing one may load.
        QTest::qWait(600);
        EXPECT_TRUE(storage.loaded.isEmpty());
    }
    // Once the guard ends, polls for up to 40 × 50 ms = 2 s, stopping as soon as both files have
    // loaded.
    for (int i = 0; i < 40 && storage.loaded.size() < 2; ++i)
        QTest::qWait(50);
    // The file queued before FormShow comes first, then the one queued under the guard.
    EXPECT_EQ(storage.loaded, (QStringList{first, second}));
    // Gives the missing file another 400 ms to load; the count must stay at 2 and no message box
    // may appear.
    QTest::qWait(400);
    EXPECT_EQ(storage.loaded.size(), 2) << "a missing file opens and shows nothing";
    EXPECT_TRUE(prompter.boxes.empty());
    // The title starts with the name of the last file opened, followed by " - ".
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("B.PLOXProj - ")));
}

TEST_F(MainWindowTest, AnOutOfDateDatabaseLeavesHelpSetupAndExit)
{
    // The single scripted answer, for the one message box the out-of-date start is expected to
    // show.
    prompter.answer(Prompter::Ok);
    MainWindow window(services(false));
    window.queueHandOver(temp.write(QStringLiteral("A.PLOXProj"), "x"));
    // Here FormShow is given a start-up file and one hand-over is already queued; the last check
    // shows that neither of them loads.
    window.FormShow(temp.write(QStringLiteral("B.PLOXProj"), "x"));
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(prompter.boxes[0].text.startsWith(
        QStringLiteral("The drive database Standard Drives is out of date and requires updating")));
    Ribbon* ribbon = window.ribbon();
    // Each tab must be visible exactly when its caption is Help.
    for (int tab = 0; tab < ribbon->tabCount(); ++tab)
        EXPECT_EQ(ribbon->isTabVisible(tab), ribbon->tabCaption(tab) == QLatin1String("Help"))
            << ribbon->tabCaption(tab).toStdString();
    for (const char* hidden : {"Open", "Save", "SaveAs", "Print", "Info", "CloseProject"})
        EXPECT_FALSE(window.action(QString::fromLatin1(hidden))->isVisible()) << hidden;
    for (const char* usable : {"ProgramSetup", "Exit", "ProgramHelp"})
        EXPECT_TRUE(window.action(QString::fromLatin1(usable))->isVisible()) << usable;
    // New stays visible but disabled, unlike the hidden file commands above.
    EXPECT_FALSE(window.action(QStringLiteral("New"))->isEnabled());
    // Waits long enough for any deferred open to have run.
    QTest::qWait(400);
    EXPECT_TRUE(storage.loaded.isEmpty()) << "neither the start-up file nor a hand-over opens";
}

TEST_F(MainWindowTest, TheStatusBarFollowsTheProjectAndCommandsWaitForABusyLink)
{
    MainWindow window(services(true));
    window.FormShow(QString());
    // Called directly, so the test does not wait for the timer.
    window.StatusBarInfoUpdateTimer();
    // The closed-project widget must show while no project is active, and the active-project
    // widget once one is.
    auto* start = window.findChild<QWidget*>(QStringLiteral("stProjectClosed"));
    auto* close = window.findChild<QWidget*>(QStringLiteral("stProjectActive"));
    EXPECT_FALSE(start->isHidden());
    EXPECT_TRUE(close->isHidden());
    // Sets both the active and the modified flag before the next tick, which must then also show
    // the modified marker.
    project.setProjectActive(true);
    project.Drive_Net.Project_Modified = true;
    window.StatusBarInfoUpdateTimer();
    EXPECT_TRUE(start->isHidden());
    EXPECT_FALSE(close->isHidden());
    EXPECT_FALSE(window.findChild<QWidget*>(QStringLiteral("stModified"))->isHidden());

    // While the link is busy, a command does nothing (here: no save question, no dialog).
    {
        const BusyGuard busy;
        // Triggered under the guard: the project must stay active and no prompt may appear.
        window.action(QStringLiteral("CloseProject"))->trigger();
    }
    EXPECT_TRUE(project.Project_Active);
    EXPECT_TRUE(prompter.boxes.empty());
}

// SIGTERM while a dialog is open and the project is modified: the dialog closes, the project is
// kept in a recovery file that heads the recent list, and the window closes without the save
// question, which nobody may be there to answer.
TEST_F(MainWindowTest, ATerminationRequestClosesTheDialogAndKeepsTheProjectWithoutAsking)
{
    const QString own = temp.write(QStringLiteral("Pump.PLOXProj"), "x");
    // The name that keepProject returns; the test only checks that it reaches the head of the
    // recent list.
    const QString kept = temp.write(QStringLiteral("Recovered 2026-12-12 203000.PLOXProj"), "x");
    MainWindow::Services s = services(true);
    int keeps = 0;
    // Counts its calls and always returns kept; the test expects exactly two calls.
    s.keepProject = [&] {
        ++keeps;
        return kept;
    };
    MainWindow window(s);
    bool ended = false;
    // Replaced so the test sees the end of the program without the program quitting.
    window.endProgram = [&] { ended = true; };
    // Shown first, so the final isVisible check proves the window was closed.
    window.show();
    window.FormShow(QString());
    // Opens own and then marks it modified, so the termination has something to keep.
    window.projects().OpenFile(own);
    project.Drive_Net.Project_Modified = true;

    // Polls every 5 ms and calls terminationRequested from inside the about box's exec() loop,
    // once that dialog is modal and visible.
    const WhenModal<QDialog> whenOpen([&](QDialog*) { window.terminationRequested(); });
    // Returns only after the dialog closes, so the termination must close it.
    window.action(QStringLiteral("Version"))->trigger(); // the about box, until it is closed
    EXPECT_TRUE(whenOpen.fired());
    // Waits up to 250 × 20 ms = 5 s for endProgram.
    for (int i = 0; i < 250 && !ended; ++i)
        QTest::qWait(20);
    EXPECT_TRUE(ended);
    EXPECT_EQ(keeps, 2);
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_FALSE(window.isVisible());
    // The recent list is headed by the kept file, with the project's own file moved to second
    // place.
    EXPECT_EQ(settings.ReadString(QStringLiteral("FILE_HISTORY"), QStringLiteral("F1"), QString()), kept);
    EXPECT_EQ(settings.ReadString(QStringLiteral("FILE_HISTORY"), QStringLiteral("F2"), QString()), own);

    // A file handed over meanwhile no longer opens.
    window.queueHandOver(temp.write(QStringLiteral("Other.PLOXProj"), "x"));
    // After the termination the hand-over must not load; only own stays recorded.
    QTest::qWait(400);
    EXPECT_EQ(storage.loaded, QStringList{own});
}

// A request while the start-up file loads, before the program's main loop runs: the start-up ends
// at once and says so, since a loop started afterwards would run without a window.
TEST_F(MainWindowTest, ATerminationRequestDuringTheStartUpEndsIt)
{
    MainWindow::Services s = services(true);
    MainWindow window(s);
    int ends = 0;
    window.endProgram = [&] { ++ends; };
    window.show();
    // Issues the termination from inside the start-up file's load, then pumps events for 100 ms as
    // a real load would.
    storage.onLoad = [&] {
        window.terminationRequested();
        QTest::qWait(100); // the load pumps events
    };
    // FormShow returns after the interrupted load, and the window must already be terminated by
    // then.
    window.FormShow(temp.write(QStringLiteral("Start.PLOXProj"), "x"));
    EXPECT_TRUE(window.terminated());
    // endProgram is called exactly once.
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(window.isVisible());
}

} // namespace

TEST_F(MainWindowTest, ThePrintParametersLinkPrintsAndThePreviewCommandPreviews)
{
    QStringList requested;
    MainWindow::Services s = services(true);
    // Both callbacks append to the same list, so the final check also proves their order.
    s.printReport = [&requested] { requested << QStringLiteral("Print"); };
    s.reportPreview = [&requested] { requested << QStringLiteral("Preview"); };
    MainWindow window(s);
    window.FormShow(QString());
    // Activated after FormShow, so the link click is made with a project open.
    project.setProjectActive(true);
    // The link is found by its object name.
    auto* link = window.findChild<LinkLabel*>(QStringLiteral("Print Parameters"));
    ASSERT_TRUE(link);
    // A real mouse click on the label, followed by the preview command; the list must read Print,
    // then Preview.
    QTest::mouseClick(link, Qt::LeftButton);
    window.action(QStringLiteral("ReportPreview"))->trigger();
    EXPECT_EQ(requested, (QStringList{QStringLiteral("Print"), QStringLiteral("Preview")}));
}
