// Every command of the assembled program: which ones a user can reach in each state of the
// program, and that triggering a command's action (as the ribbon, the menu, a page link, a hot spot
// or a status-bar item does) opens the window or runs the operation it names.
#include "ProgramFixture.h"
#include "app/Commands.h"
#include "app/WelcomeHotSpots.h"
#include "app/windows/WelcomePage.h"
#include "datamodel/SqliteDatabase.h"
#include "platform/BusyGuard.h"
#include "platform/windows/LinkLabel.h"
#include "platform/windows/Ribbon.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>

namespace {

// The states, in the columns of the table below.
enum State
{
    OutOfDate,  // the active database lacks its series table
    Disclaimer, // the disclaimer is still showing
    NoProject,
    Offline, // a project, its drive offline
    Online,
    NoInitialize, // online, a drive without the initialization parameter
    Busy,         // online, a transfer or scan holds the link
    Locked,       // online, a project is being built or re-read
    Monitoring,   // online, a monitoring window polls
    StateCount
};

// x: enabled, .: greyed; columns in the order of State.
const std::map<Command, const char*> Expected = {
    {Command::New, "..xxxx..."},
    {Command::Open, "..xxxx..."},
    {Command::Save, "...xxx..."},
    {Command::SaveAs, "...xxx..."},
    {Command::Info, "..xxxx..."},
    {Command::CloseProject, "...xxx..."},
    {Command::Exit, "xxxxxx..."},
    {Command::DriveSelection, "..xxxx..."},
    {Command::WriteParameters, "..xxxx..."},
    {Command::ReadParameters, "..x.xx..."},
    {Command::Compare, "....xx..."},
    {Command::Print, "...xxx..."},
    {Command::ReportPreview, "...xxx..."},
    {Command::Export, "...xxx..."},
    {Command::Email, "...xxx..."},
    {Command::FindParameters, "...xxx..."},
    {Command::InitializeDrive, "....x...."},
    {Command::ParameterOverview, "...xxx..."},
    {Command::WelcomeMenu, "..xxxxx.x"},
    {Command::ParameterOperations, "..xxxxx.x"},
    {Command::StartupTools, "..xxxxx.x"},
    {Command::HelpDocuments, "..xxxxx.x"},
    {Command::DriveDocumention, "x.xxxxx.x"},
    {Command::DriveDocumentation, "x.xxxx..."},
    {Command::Trender, "..xxxx..."},
    {Command::MonitorPanel, "..xxxx..."},
    {Command::FaultStatus, "....xx..."},
    {Command::ProgramHelp, "x.xxxxx.x"},
    {Command::Version, "x.xxxx..."},
    {Command::ProgramSetup, "x.xxxx..."},
    {Command::CheckForUpdate, "x.xxxx..."},
};

// The commands of the page "Parameter Operations ", each with a picture beside its link.
constexpr Command OperationCommands[] = {
    Command::ParameterOverview, Command::ReadParameters, Command::WriteParameters,
    Command::Compare,           Command::Print,          Command::FindParameters,
    Command::InitializeDrive};

const char* const StateNames[StateCount] = {"out of date", "disclaimer", "no project",
                                            "offline",     "online",     "no initialization parameter",
                                            "busy",        "locked",     "monitoring"};

// The toolbar button of the ribbon that stands for the action (on the tab the Parts give it).
QToolButton* ribbonButton(MainWindow& window, QAction* action, const QString& group)
{
    auto* g = window.ribbon()->findChild<QWidget*>(group);
    if (!g)
        return nullptr;
    for (QToolButton* b : g->findChildren<QToolButton*>())
        if (b->defaultAction() == action)
            return b;
    return nullptr;
}

// Checks every command's action, and everything standing for it, against the table's column.
void expectColumn(MainWindow& window, State state)
{
    const char* name = StateNames[state];
    for (const auto& [command, row] : Expected) {
        QAction* a = window.action(command);
        ASSERT_NE(a, nullptr) << CommandName(command).toStdString();
        EXPECT_EQ(a->isEnabled(), row[state] == 'x')
            << CommandName(command).toStdString() << " when " << name;
    }
    // The welcome hot spots, the page links and their pictures and the status-bar items follow
    // their commands; the search hot spot follows New, as it answers without a project too.
    const auto& spots = WelcomeHotSpots::All();
    for (const WelcomeHotSpot& spot : spots) {
        auto* w = window.findChild<QWidget*>(QString::fromLatin1(spot.name));
        ASSERT_NE(w, nullptr) << spot.name;
        const Command follows = QLatin1String(spot.name) == QLatin1String("HotSpot_SearchParameters")
                                    ? Command::New
                                    : spot.command;
        EXPECT_EQ(w->isEnabled(), Expected.at(follows)[state] == 'x') << spot.name << " when " << name;
    }
    for (Command c : OperationCommands) {
        auto* picture = window.findChild<QToolButton*>(CommandName(c) + QStringLiteral("Icon"));
        ASSERT_NE(picture, nullptr) << CommandName(c).toStdString();
        EXPECT_EQ(picture->isEnabled(), Expected.at(c)[state] == 'x')
            << CommandName(c).toStdString() << " picture when " << name;
    }
    for (const auto& [caption, command] :
         std::map<QString, Command>{{"Find Parameters", Command::FindParameters},
                                    {"Initialize Drive", Command::InitializeDrive},
                                    {"Read All Parameters", Command::ReadParameters},
                                    {"Trend Recorder", Command::Trender}}) {
        auto* link = window.findChild<LinkLabel*>(caption);
        ASSERT_NE(link, nullptr) << caption.toStdString();
        EXPECT_EQ(link->isEnabled(), Expected.at(command)[state] == 'x')
            << caption.toStdString() << " when " << name;
    }
    for (const auto& [item, command] :
         std::map<QString, Command>{{"stProjectClosed", Command::New},
                                    {"stProjectActive", Command::CloseProject},
                                    {"btnOnlineOffline", Command::DriveSelection}}) {
        auto* b = window.findChild<QToolButton*>(item);
        ASSERT_NE(b, nullptr) << item.toStdString();
        EXPECT_EQ(b->isEnabled(), Expected.at(command)[state] == 'x')
            << item.toStdString() << " when " << name;
    }
}

void settle()
{
    QTest::qWait(20);
}

} // namespace

TEST(ProgramCommands, EveryCommandIsReachableExactlyInTheStatesThatLetItWork)
{
    ASSERT_EQ(Expected.size(), CommandCount - 1) << "every command but the recent-files pane has a row";
    {
        ProgramFixture f;
        {
            SqliteDatabase db;
            ASSERT_TRUE(db.open(f.programFolder.file(QStringLiteral("PLOX_STD.PLOXDATA")),
                                SqliteDatabase::Mode::ReadWrite)
                            .ok);
            ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE \"Inverters\"")).ok);
        }
        f.prompter.allowUnqueuedOk = true;
        ASSERT_TRUE(f.start());
        ASSERT_FALSE(f.program->database().Database_Current);
        expectColumn(f.window(), OutOfDate);
        for (Command hidden : {Command::Open, Command::Save, Command::SaveAs, Command::Print, Command::Info,
                               Command::CloseProject})
            EXPECT_FALSE(f.window().action(hidden)->isVisible()) << CommandName(hidden).toStdString();
    }

    ProgramFixture f;
    SettingsSection disclaimer(f.settings);
    disclaimer.Path = PreferencesKey;
    disclaimer.WriteBool(QStringLiteral("PRG"), QStringLiteral("ShowDisclaimer"), true);
    ASSERT_TRUE(f.assemble());
    bool sawDisclaimer = false;
    ModalCloser closer;
    closer.onModal = [&](QWidget* w) {
        if (w->objectName() != QLatin1String("DisclaimerInformation"))
            return;
        sawDisclaimer = true;
        expectColumn(f.window(), Disclaimer);
        w->findChild<QPushButton*>(QStringLiteral("CloseB"))->click();
    };
    f.program->show(QString());
    ASSERT_TRUE(sawDisclaimer);
    closer.onModal = nullptr;
    expectColumn(f.window(), NoProject);

    ASSERT_TRUE(f.openProject());
    expectColumn(f.window(), Offline);
    f.goOnline();
    expectColumn(f.window(), Online);
    // A drive whose database names no initialization parameter: Initialize Drive would do nothing.
    Drive_Prm_Array& d = f.project().currentRecord();
    const int initialize = d.SpecialParameter(5);
    ASSERT_GT(initialize, 0);
    d.SetSpecialParameter(5, -1);
    f.window().StatusBarInfoUpdateTimer();
    expectColumn(f.window(), NoInitialize);
    d.SetSpecialParameter(5, initialize);
    f.window().StatusBarInfoUpdateTimer();
    expectColumn(f.window(), Online);
    {
        const BusyGuard busy;
        f.window().StatusBarInfoUpdateTimer(); // transfers do not announce themselves: the next tick
        expectColumn(f.window(), Busy);
    }
    f.window().StatusBarInfoUpdateTimer();
    expectColumn(f.window(), Online);
    f.project().notifyCommandsEnabled(false);
    expectColumn(f.window(), Locked);
    f.project().notifyCommandsEnabled(true);
    f.project().Monitor_Panel_Running = true;
    f.window().StatusBarInfoUpdateTimer();
    expectColumn(f.window(), Monitoring);
    f.project().Monitor_Panel_Running = false;
    f.window().StatusBarInfoUpdateTimer();
    expectColumn(f.window(), Online);
    EXPECT_TRUE(closer.seen.size() == 1u) << closer.seen.join(QLatin1Char(',')).toStdString();
}

// What a command's trigger must be seen doing.
struct Effect
{
    QString modal;      // the objectName (or class) of the modal window it opens
    int page = -1;      // the page it shows
    QString box;        // the start of the message it shows
    bool reads = false; // it talks to the drive
};

Effect opens(const char* modal, int page = -1)
{
    Effect e;
    e.modal = QString::fromLatin1(modal);
    e.page = page;
    return e;
}

Effect shows(int page, bool reads = false)
{
    Effect e;
    e.page = page;
    e.reads = reads;
    return e;
}

Effect says(const char* box, bool reads = false)
{
    Effect e;
    e.box = QString::fromLatin1(box);
    e.reads = reads;
    return e;
}

TEST(ProgramCommands, TriggeringEachCommandOpensItsWindowOrRunsItsOperation)
{
    const std::map<Command, Effect> effects = {
        {Command::New, opens("TProject_Information")},
        {Command::Info, opens("TProject_Information")},
        {Command::DriveSelection, opens("Drive_Select_Serial_Setup")},
        {Command::WriteParameters, says("Overwrite TVC", true)},
        {Command::ReadParameters, shows(MainWindow::ParametersPage, true)},
        {Command::Compare, shows(MainWindow::ParametersPage, true)},
        {Command::Print, opens("QPrintDialog")},
        {Command::ReportPreview, opens("QPrintPreviewDialog", MainWindow::ParametersPage)},
        {Command::Export, shows(MainWindow::ParametersPage)},
        {Command::Email, shows(MainWindow::ParametersPage)},
        {Command::FindParameters, opens("TSearchIt")},
        {Command::InitializeDrive, opens("TADVPRM")},
        {Command::ParameterOverview, shows(MainWindow::ParametersPage)},
        {Command::WelcomeMenu, shows(MainWindow::WelcomePageIndex)},
        {Command::ParameterOperations, shows(MainWindow::OperationsPage)},
        {Command::StartupTools, shows(MainWindow::StartupToolsPage)},
        {Command::HelpDocuments, shows(MainWindow::HelpPage)},
        {Command::DriveDocumention, shows(MainWindow::HelpPage)},
        {Command::DriveDocumentation, opens("DocForm")},
        {Command::Trender, opens("TTrender")},
        {Command::MonitorPanel, opens("TMonitorPanel")},
        {Command::FaultStatus, opens("TStatusForm")},
        {Command::ProgramHelp, says("The help page")},
        {Command::Version, opens("AboutBox")},
        {Command::ProgramSetup, opens("PSetup")},
        {Command::CheckForUpdate, opens("TUpdateAvailableDialog")},
        {Command::Save, says("Project Saved!")},
    };
    ProgramFixture f;
    f.prompter.allowUnqueuedOk = true;
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.openProject());
    f.serveProjectDrive();
    f.goOnline();
    for (const auto& [command, effect] : effects) {
        SCOPED_TRACE(CommandName(command).toStdString());
        if (!f.project().Project_Active) {
            ASSERT_TRUE(f.openProject());
            f.goOnline();
        }
        f.window().showPage(command == Command::WelcomeMenu ? MainWindow::HelpPage
                                                            : MainWindow::WelcomePageIndex);
        f.prompter.boxes.clear();
        f.prompter.answers.assign(3, Prompter::Cancel);
        const int requests = f.link.requests;
        ModalCloser closer;
        // The fake drive answers everything, so no command may end in the link's error dialog.
        closer.onModal = [](QWidget* w) {
            if (auto* l = w->findChild<QLabel*>(QStringLiteral("ERRMES2")))
                ADD_FAILURE() << l->text().toStdString();
        };
        QAction* a = f.window().action(command);
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        settle();
        const std::string seen = closer.seen.join(QLatin1Char(',')).toStdString();
        if (!effect.modal.isEmpty()) {
            EXPECT_TRUE(closer.seen.contains(effect.modal)) << seen;
        } else {
            EXPECT_TRUE(closer.seen.isEmpty()) << seen;
        }
        if (effect.page >= 0) {
            EXPECT_EQ(f.window().currentPage(), effect.page);
        }
        if (!effect.box.isEmpty()) {
            ASSERT_FALSE(f.prompter.boxes.empty());
            EXPECT_TRUE(f.prompter.boxes.front().text.startsWith(effect.box))
                << f.prompter.boxes.front().text.toStdString();
        }
        EXPECT_EQ(f.link.requests > requests, effect.reads);
    }

    // The commands that replace or end the project, last.
    bool asked = false;
    f.window().openChoice = [&] {
        asked = true;
        return QString();
    };
    f.window().action(Command::Open)->trigger();
    EXPECT_TRUE(asked) << "Open asks for a file";
    asked = false;
    f.window().saveChoice = [&](const QString&) {
        asked = true;
        return QString();
    };
    f.window().action(Command::SaveAs)->trigger();
    EXPECT_TRUE(asked) << "Save As asks for a file";
    f.window().action(Command::CloseProject)->trigger();
    EXPECT_FALSE(f.project().Project_Active);
    f.window().action(Command::Exit)->trigger();
    EXPECT_FALSE(f.window().isVisible());
}

// Find Parameters and Initialize Drive from every place that offers them: the Edit tab, the
// Parameter Operations page's links and pictures and the welcome page's search hot spot, which
// without a project says so, as the search command does.
TEST(ProgramCommands, FindAndInitializeWorkFromTheRibbonThePageAndTheHotSpot)
{
    ProgramFixture f;
    f.prompter.allowUnqueuedOk = true;
    ASSERT_TRUE(f.start());
    MainWindow& w = f.window();
    const auto opens = [&](const std::function<void()>& click, const QString& modal) {
        ModalCloser closer;
        click();
        settle();
        return closer.seen == (modal.isEmpty() ? QStringList() : QStringList{modal});
    };
    auto* hotSpot = w.findChild<QToolButton*>(QStringLiteral("HotSpot_SearchParameters"));
    ASSERT_NE(hotSpot, nullptr);
    ASSERT_TRUE(hotSpot->isVisible());
    EXPECT_TRUE(opens([&] { QTest::mouseClick(hotSpot, Qt::LeftButton); }, QString()));
    ASSERT_EQ(f.prompter.boxes.size(), 1u);
    EXPECT_EQ(f.prompter.boxes[0].kind, Prompter::Kind::Information);
    EXPECT_EQ(f.prompter.boxes[0].text, QStringLiteral("There is currently no project active!"));
    f.prompter.boxes.clear();

    ASSERT_TRUE(f.openProject());
    f.goOnline();
    QToolButton* find = ribbonButton(w, w.action(Command::FindParameters), QStringLiteral("ParametersGroup"));
    QToolButton* init =
        ribbonButton(w, w.action(Command::InitializeDrive), QStringLiteral("ParametersGroup"));
    ASSERT_NE(find, nullptr);
    ASSERT_NE(init, nullptr);
    EXPECT_TRUE(opens([&] { find->click(); }, QStringLiteral("TSearchIt")));
    EXPECT_TRUE(opens([&] { init->click(); }, QStringLiteral("TADVPRM")));
    EXPECT_TRUE(opens([&] { emit w.findChild<LinkLabel*>(QStringLiteral("Find Parameters"))->clicked(); },
                      QStringLiteral("TSearchIt")));
    EXPECT_TRUE(opens([&] { emit w.findChild<LinkLabel*>(QStringLiteral("Initialize Drive"))->clicked(); },
                      QStringLiteral("TADVPRM")));
    EXPECT_TRUE(opens([&] { w.findChild<QToolButton*>(QStringLiteral("FindParametersIcon"))->click(); },
                      QStringLiteral("TSearchIt")));
    EXPECT_TRUE(opens([&] { w.findChild<QToolButton*>(QStringLiteral("InitializeDriveIcon"))->click(); },
                      QStringLiteral("TADVPRM")));
    w.showPage(MainWindow::WelcomePageIndex);
    EXPECT_TRUE(opens([&] { QTest::mouseClick(hotSpot, Qt::LeftButton); }, QStringLiteral("TSearchIt")));
    EXPECT_TRUE(f.prompter.boxes.empty());
}

// Each link of the page "Parameter Operations " has a picture of its own, greyed with its command.
TEST(ProgramCommands, EachParameterOperationHasItsOwnPicture)
{
    ProgramFixture f;
    ASSERT_TRUE(f.start());
    std::vector<QImage> pictures;
    for (Command c : OperationCommands) {
        SCOPED_TRACE(CommandName(c).toStdString());
        auto* button = f.window().findChild<QToolButton*>(CommandName(c) + QStringLiteral("Icon"));
        ASSERT_NE(button, nullptr);
        const QIcon icon = button->icon();
        const QImage normal = icon.pixmap(QSize(32, 32), QIcon::Normal).toImage();
        const QImage greyed = icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage();
        int drawn = 0;
        for (int y = 0; y < normal.height(); ++y)
            for (int x = 0; x < normal.width(); ++x)
                drawn += qAlpha(normal.pixel(x, y)) > 0 ? 1 : 0;
        EXPECT_GT(drawn, 32 * 32 / 8) << "a picture covers a good part of its square";
        EXPECT_NE(normal, greyed);
        for (const QImage& other : pictures)
            EXPECT_NE(normal, other) << "no two operations share a picture";
        pictures.push_back(normal);
    }
}

// The ribbon's document name is the open file's, whatever the recent list holds.
TEST(ProgramCommands, TheDocumentNameIsTheOpenFilesName)
{
    ProgramFixture f;
    ASSERT_TRUE(f.start());
    Ribbon* ribbon = f.window().ribbon();
    EXPECT_EQ(ribbon->documentName(), QString());
    ASSERT_TRUE(f.openProject(QStringLiteral("Pump")));
    EXPECT_EQ(ribbon->documentName(), QStringLiteral("Pump.PLOXProj"));
    ASSERT_TRUE(f.openProject(QStringLiteral("Second Pump")));
    EXPECT_EQ(ribbon->documentName(), QStringLiteral("Second Pump.PLOXProj"));
    EXPECT_TRUE(f.window().windowTitle().startsWith(QStringLiteral("Second Pump.PLOXProj - ")));
    f.window().action(Command::CloseProject)->trigger();
    EXPECT_EQ(ribbon->documentName(), QString());
    ASSERT_TRUE(f.openProject(QStringLiteral("Pump")));
    EXPECT_EQ(ribbon->documentName(), QStringLiteral("Pump.PLOXProj"));
}
