// The project life cycle without a window: a scripted view and storage stand in for the dialogs,
// the project file and the drive database.
#include "app/ProjectCommands.h"

#include "app/Preferences.h"
#include "datamodel/DriveNetwork.h"
#include "datamodel/Project.h"
#include "datamodel/ProjectFile.h"
#include "datamodel/SeriesCatalogue.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Stands in for every dialog and page: each override appends its name to calls and returns
// whatever the test set beforehand. A test can therefore script the answers and also check the
// order in which the commands asked for them.
class ScriptedView : public ProjectCommandsView
{
public:
    // The comma operator logs the call first and then yields openChoice, the path the open dialog
    // returns.
    QString chooseProjectToOpen() override { return log("open dialog"), openChoice; }
    QString chooseProjectToSave(const QString& proposal) override
    {
        proposals.push_back(proposal);
        return log("save dialog"), saveChoice;
    }
    // Acts as the information dialog. Only a confirmed dialog with a typed name renames the
    // project and marks it modified, which is how a new project ends up modified in the typed-name
    // test.
    bool editProjectInformation() override
    {
        log("information");
        // A cancelled dialog returns false without touching the project, so the name-less default
        // cases leave Project_Modified as it was.
        if (infoOk && !typedName.isEmpty()) {
            project->Drive_Net.Project_Name = typedName;
            project->Drive_Net.Project_Modified = true;
        }
        return infoOk;
    }
    // The silent flag changes only the logged text; the answer is always setupResult.
    DriveSetupResult changeDriveSetup(bool silent) override
    {
        return log(silent ? "setup silent" : "setup"), setupResult;
    }
    void loadDriveSetup() override { log("load setup"); }
    int chooseStartupTask() override { return log("chooser"), task; }
    void startTask(int t) override { log("task " + std::to_string(t)); }
    void showWelcomePage() override { log("welcome"); }
    void showParameterOverview() override { log("overview"); }
    void afterReadAll() override { log("after read"); }
    void clear_email_form() override { log("clear mail"); }
    void pumpEvents() override {}

    // Every override funnels through here, so calls holds the view's side of the story in order.
    void log(const std::string& call) { calls.push_back(call); }
    std::vector<std::string> calls;
    Project* project = nullptr;
    QString openChoice, saveChoice, typedName;
    std::vector<QString> proposals;
    bool infoOk = true;
    // The default lets a new project be built unless a case picks Cancelled or Kept.
    DriveSetupResult setupResult = DriveSetupResult::RebuildNeeded;
    int task = -1;
};

// Stands in for the project file and the drive data. Each call is recorded by file name only, so
// expectations do not depend on the temporary folder's path, and the bool flags decide each
// outcome.
class ScriptedStorage : public ProjectStorage
{
public:
    // A successful load renames the project to "Loaded", so a test can see that the storage ran.
    bool loadProjectFile(const QString& file) override
    {
        calls.push_back("load " + QFileInfo(file).fileName().toStdString());
        if (loadOk)
            project->Drive_Net.Project_Name = QStringLiteral("Loaded");
        return loadOk;
    }
    // With a prompter set, the real project file writer runs and reports through that prompter;
    // otherwise writeOk alone decides the result.
    bool writeProjectFile(const QString& file) override
    {
        calls.push_back("write " + QFileInfo(file).fileName().toStdString());
        // Writing for real lets the failed-save test see the writer's own error text and check
        // what is left on disk.
        if (prompter) // through the project file writer, as the program saves
            return WriteProjectFile(project->Drive_Net, catalogue, file, *prompter);
        return writeOk;
    }
    bool prepareDriveData() override { return calls.push_back("prepare"), prepareOk; }
    // Samples the scan-info preference at the moment of the read, so a test can see a change the
    // commands make only for the read.
    bool readAllParameters() override
    {
        scanInfoDuringRead = preferences->Show_Scan_Info_Dialog;
        return calls.push_back("read all"), readOk;
    }
    std::vector<std::string> calls;
    Project* project = nullptr;
    Preferences* preferences = nullptr;
    Prompter* prompter = nullptr; // set: files are really written
    SeriesCatalogue catalogue;
    bool loadOk = true, writeOk = true, prepareOk = true, readOk = true;
    // Stays true unless readAllParameters runs, so a false value shows that a read happened while
    // the preference was off.
    bool scanInfoDuringRead = true;
};

// Wires one Project into the scripted view and storage and into a real ProjectCommands. The
// preferences and recent list are real objects, so the commands' own logic is what is tested.
class ProjectLife : public ::testing::Test
{
protected:
    // The pointers must be set before any command runs, because the scripted objects dereference
    // them. Every preference is switched on, so each test turns off only what it is about.
    void SetUp() override
    {
        view.project = &project;
        storage.project = &project;
        storage.preferences = &prefs;
        prefs.Info_After_Load = true;
        prefs.Overview_After_Load = true;
        prefs.Show_Startup_Selection = true;
        prefs.Read_All_After_Online = true;
        prefs.Show_Scan_Info_Dialog = true;
        // Counts the menu locks. A false signal (menus off) adds one and a true signal removes
        // one, so a path that disables and re-enables the menus ends at 0, and a missing re-enable
        // leaves 1.
        QObject::connect(&project, &Project::enable_menu_functions,
                         [this](bool on) { locks += on ? -1 : 1; });
    }
    // An open project (as a successful new project leaves it), modified or not.
    void openProject(bool modified)
    {
        project.setProjectActive(true);
        project.Drive_Net.Project_Name = QStringLiteral("Pump");
        project.Drive_Net.Project_Modified = modified;
    }
    // Writes a one-byte file into the temporary folder and returns its path, so the commands see a
    // file that exists.
    QString existingFile(const QString& name) { return temp.write(name, "x"); }

    TempFolder temp;
    Project project;
    ScriptedView view;
    ScriptedStorage storage;
    ScriptedPrompter prompter;
    Preferences prefs{};
    RecentProjects recent;
    // Declared after everything it refers to, because members are initialised in declaration order
    // and it binds references to them.
    ProjectCommands commands{project, view, storage, prompter, prefs, recent};
    int locks = 0; // locks still held: every path must end at 0
};

TEST_F(ProjectLife, TheSaveQuestionGuardsEveryReplacement)
{
    // One row per answer to the save question: whether the project is modified, the answers queued
    // in order, whether the write succeeds, what Check_Project_Active_Save returns and whether the
    // project stays open.
    struct Case
    {
        const char* name;
        bool modified;
        std::vector<Prompter::Button> answers;
        bool writeOk;
        bool expected;
        bool stillOpen;
    };
    const Case cases[] = {
        {"unmodified closes unasked", false, {}, true, true, false},
        {"No closes unsaved", true, {Prompter::No}, true, true, false},
        {"Abort keeps it", true, {Prompter::Abort}, true, false, true},
        {"Yes with a failing save keeps it", true, {Prompter::Yes}, false, false, true},
        {"Yes saves and closes", true, {Prompter::Yes, Prompter::Ok}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all rows, so boxes from the previous row are cleared first.
        prompter.boxes.clear();
        openProject(c.modified);
        project.Drive_Net.Project_File_Name = existingFile(QStringLiteral("Pump.PLOXProj"));
        // Only the "Yes" rows reach the write; a failing write must keep the project open and
        // return false.
        storage.writeOk = c.writeOk;
        for (Prompter::Button b : c.answers)
            prompter.answer(b);
        EXPECT_EQ(commands.Check_Project_Active_Save(), c.expected);
        EXPECT_EQ(project.Project_Active, c.stillOpen);
        if (c.modified)
            EXPECT_EQ(prompter.boxes.front().text, QStringLiteral("Save active project?"));
        else
            EXPECT_TRUE(prompter.boxes.empty());
        EXPECT_TRUE(prompter.answers.empty());
        // Closes the project so the next row starts again from openProject.
        project.setProjectActive(false);
    }
}

TEST_F(ProjectLife, SaveAsProposesWithoutRenamingAndAsksBeforeReplacing)
{
    openProject(true);
    // A slash cannot stand in a file name. The proposal replaces it with an underscore, while the
    // project's own name stays as typed.
    project.Drive_Net.Project_Name = QStringLiteral("Line 3/4");
    // The chosen ".v2" suffix is replaced by the project extension, so the file written is Line
    // with that extension.
    view.saveChoice = temp.file(QStringLiteral("Line.v2"));
    ASSERT_TRUE(commands.SaveProjectAs());
    EXPECT_EQ(view.proposals.back(), QStringLiteral("Line 3_4"));
    EXPECT_EQ(project.Drive_Net.Project_Name, QStringLiteral("Line 3/4")) << "the project keeps its name";
    EXPECT_EQ(storage.calls.back(), "write Line.PLOXProj");
    EXPECT_EQ(project.Drive_Net.Project_File_Name, temp.file(QStringLiteral("Line.PLOXProj")));
    EXPECT_FALSE(project.Drive_Net.Project_Modified);

    // Declining the overwrite question writes nothing and changes nothing.
    existingFile(QStringLiteral("Other.PLOXProj"));
    // The recent list gets an entry and the pane is snapshotted, so the declined save can prove
    // the list was left alone.
    recent.Add_Recent_File_to_History(existingFile(QStringLiteral("Line.PLOXProj")));
    const QStringList pane = recent.pane();
    project.Drive_Net.Project_Modified = true;
    view.saveChoice = temp.file(QStringLiteral("Other"));
    prompter.answer(Prompter::No);
    storage.calls.clear();
    EXPECT_FALSE(commands.SaveProjectAs());
    // The question names the path with the extension already added, and its two sentences are
    // separated by a carriage return.
    EXPECT_EQ(prompter.texts().back(), temp.file(QStringLiteral("Other.PLOXProj")) +
                                           QStringLiteral(" already exists!\rDo you want to replace it?"));
    EXPECT_TRUE(storage.calls.empty());
    EXPECT_EQ(project.Drive_Net.Project_File_Name, temp.file(QStringLiteral("Line.PLOXProj")));
    EXPECT_TRUE(project.Drive_Net.Project_Modified);
    EXPECT_EQ(recent.pane(), pane);

    // Cancelling the dialog writes nothing either.
    view.saveChoice.clear();
    EXPECT_FALSE(commands.SaveProjectAs());
    EXPECT_TRUE(storage.calls.empty());
}

TEST_F(ProjectLife, ANewProjectIsMadeOnlyWhenEveryStepSucceeds)
{
    struct Case
    {
        const char* name;
        bool infoOk;
        DriveSetupResult setup;
        bool prepareOk;
        bool active;
    };
    // Each row breaks one step: the information dialog, the drive setup, or building the record.
    // Only the last row, with RebuildNeeded and a successful prepare, leaves a project open.
    const Case cases[] = {
        {"information cancelled", false, DriveSetupResult::RebuildNeeded, true, false},
        {"setup cancelled", true, DriveSetupResult::Cancelled, true, false},
        {"unchanged empty selection", true, DriveSetupResult::Kept, true, false},
        {"the record could not be built", true, DriveSetupResult::RebuildNeeded, false, false},
        {"made", true, DriveSetupResult::RebuildNeeded, true, true},
    };
    // The startup chooser is switched off so it plays no part in these rows.
    prefs.Show_Startup_Selection = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.infoOk = c.infoOk;
        view.setupResult = c.setup;
        storage.prepareOk = c.prepareOk;
        // Runs repeatedly on the same fixture; each row closes the project afterwards so the next
        // one starts without one.
        commands.NewProjectClick();
        EXPECT_EQ(project.Project_Active, c.active);
        EXPECT_EQ(locks, 0) << "the commands are unlocked on every path";
        project.setProjectActive(false);
    }
}

TEST_F(ProjectLife, ANameTypedForANewProjectMakesItModifiedAndTheChooserRunsItsTask)
{
    view.typedName = QStringLiteral("Fan 7");
    // The chooser returns 6, which the commands must hand to startTask as the last view call.
    view.task = 6;
    commands.NewProjectClick();
    ASSERT_TRUE(project.Project_Active);
    EXPECT_TRUE(project.Drive_Net.Project_Modified);
    EXPECT_EQ(view.calls.back(), "task 6");

    // Closing it asks; No drops it.
    prompter.answer(Prompter::No);
    commands.CloseProjectClick();
    EXPECT_FALSE(project.Project_Active);
    EXPECT_EQ(prompter.texts(), (std::vector<QString>{QStringLiteral("Save active project?")}));
}

TEST_F(ProjectLife, AReadAfterGoingOnlineNeedsNoScanReportAndLeavesThePreferenceAlone)
{
    // With the current drive online and Read_All_After_Online on, startup_window reads all
    // parameters and then lets the view show the result.
    project.currentRecord().CommSettings.Drive_Online = true;
    prefs.Show_Startup_Selection = false;
    commands.startup_window();
    EXPECT_EQ(storage.calls, (std::vector<std::string>{"read all"}));
    EXPECT_EQ(view.calls.back(), "after read") << "the overview shows what was read";
    // The report was off during the read but the preference is true again afterwards, so the
    // commands switch it off only around the read and restore it.
    EXPECT_FALSE(storage.scanInfoDuringRead);
    EXPECT_TRUE(prefs.Show_Scan_Info_Dialog);

    // Offline, startup_window reads nothing.
    project.currentRecord().CommSettings.Drive_Online = false;
    storage.calls.clear();
    commands.startup_window();
    EXPECT_TRUE(storage.calls.empty());
}

TEST_F(ProjectLife, OpeningAFile)
{
    const QString file = existingFile(QStringLiteral("Site.PLOXProj"));

    // While the database is marked out of date, OpenFile does nothing at all: no load and no box.
    commands.setDatabaseCurrent(false);
    commands.OpenFile(file);
    EXPECT_TRUE(storage.calls.empty()) << "an out-of-date database opens nothing, silently";
    EXPECT_TRUE(prompter.boxes.empty());
    commands.setDatabaseCurrent(true);

    // Ok answers the "File does not exist!" box that a missing path brings.
    prompter.answer(Prompter::Ok);
    commands.OpenFile(temp.file(QStringLiteral("gone.PLOXProj")));
    EXPECT_EQ(prompter.texts().back(), QStringLiteral("File does not exist!"));

    // A failed load leaves no project, releases the menu lock it took, and adds nothing to the
    // recent list.
    storage.loadOk = false;
    commands.OpenFile(file);
    EXPECT_FALSE(project.Project_Active);
    EXPECT_EQ(locks, 0);
    EXPECT_TRUE(recent.pane().isEmpty());

    storage.loadOk = true;
    view.calls.clear();
    commands.OpenFile(file);
    EXPECT_TRUE(project.Project_Active);
    EXPECT_EQ(project.Drive_Net.Project_File_Name, file);
    EXPECT_EQ(recent.pane(), QStringList{file});
    EXPECT_EQ(locks, 0);
    // Both Info_After_Load and Overview_After_Load are on, so a successful open goes welcome page,
    // mail form cleared, information dialog, overview.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"welcome", "clear mail", "information", "overview"}));

    // With the overview after a load turned off, the welcome page follows the information.
    prefs.Overview_After_Load = false;
    view.calls.clear();
    commands.OpenFile(file);
    EXPECT_EQ(view.calls.back(), "welcome");
}

// A save that fails tells why, and nothing claims the project was saved: no "Project Saved!", the
// modified mark stays, and the file and its folder are as they were.
TEST_F(ProjectLife, AFailedSaveSaysWhyAndTheProjectStaysModified)
{
    // Sends saves through the real writer, so the error text and the files on disk are real.
    storage.prompter = &prompter;
    openProject(true);
    const QString target = temp.file(QStringLiteral("Pump.PLOXProj"));
    // A directory at the target path makes the final rename fail.
    ASSERT_TRUE(QDir().mkdir(target)); // a folder where the file should go: the rename fails
    project.Drive_Net.Project_File_Name = target;
    // Ok answers the error box.
    prompter.answer(Prompter::Ok);
    EXPECT_FALSE(commands.SaveProject());
    // The box is "FILE ERROR!" followed by the system's reason on a new line, and it is the only
    // box shown.
    EXPECT_EQ(prompter.texts(), (std::vector<QString>{QStringLiteral("FILE ERROR!\nIs a directory")}));
    EXPECT_TRUE(project.Drive_Net.Project_Modified);
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Pump.PLOXProj")})
        << "no temporary file is left";

    // The same folder once it is gone: the save goes through.
    ASSERT_TRUE(QDir().rmdir(target));
    // Ok answers the "Project Saved!" box.
    prompter.answer(Prompter::Ok);
    EXPECT_TRUE(commands.SaveProject());
    EXPECT_EQ(prompter.texts().back(), QStringLiteral("Project Saved!"));
    EXPECT_FALSE(project.Drive_Net.Project_Modified);
    EXPECT_TRUE(QFileInfo(target).isFile());
}

TEST_F(ProjectLife, CommandsThatNeedAProject)
{
    // Each command without a project shows its own box, so each needs its own queued answer.
    prompter.answer(Prompter::Ok);
    commands.CloseProjectClick();
    EXPECT_EQ(prompter.texts().back(), QStringLiteral("There is currently no project active!"));
    prompter.answer(Prompter::Ok);
    EXPECT_FALSE(commands.SaveProject());
    EXPECT_EQ(prompter.texts().back(), QStringLiteral("There is currently no project active!"));
    // Cancel turns down starting a new project, so no project opens and the information dialog
    // never appears.
    prompter.answer(Prompter::Cancel);
    commands.projectInformationButtonClick();
    EXPECT_EQ(prompter.texts().back(),
              QStringLiteral("There is currently no project active, would you like to start a new project?"));
    EXPECT_FALSE(project.Project_Active);
    EXPECT_TRUE(std::find(view.calls.begin(), view.calls.end(), "information") == view.calls.end());
}

} // namespace
