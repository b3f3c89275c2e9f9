#pragma once

#include "app/CommandStates.h"
#include "app/Commands.h"
#include "app/DriveCommands.h"
#include "app/DriveDocuments.h"
#include "app/ProjectCommands.h"
#include "app/RecentProjects.h"
#include "app/StatusBarState.h"

#include <QMainWindow>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class AboutDialog;
class DocumentOpener;
class FileDialogFolders;
class LinkLabel;
class ProgramTermination;
struct Preferences;
class Project;
class Prompter;
class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QTimer;
class QToolButton;
class Ribbon;
class SettingsSection;
class WelcomePage;

// The program's main window: the ribbon, the five pages (welcome, parameters, parameter
// operations, start-up tools, help), the status bar and the start-up sequence. The decisions live
// in ProjectCommands and DriveCommands; this window shows the project's state and forwards the
// user's commands to them.
class MainWindow : public QMainWindow, public ProjectCommandsView, public DriveCommandsView
{
    Q_OBJECT

public:
    // What the window is given by the program (every reference outlives the window).
    struct Services
    {
        Project& project;
        Prompter& prompter;
        SettingsSection& settings;
        Preferences& preferences;
        DocumentOpener& opener;
        ProjectStorage& storage;
        DriveLink& link;
        QString programFolder;
        // The drive and communications setup window's operations on the current drive.
        std::function<DriveSetupResult(bool silent)> changeDriveSetup = {};
        std::function<void()> loadDriveSetup = {};
        std::function<bool()> usbDeviceFound = {};
        // The project information dialog on the project's strings; true on OK.
        std::function<bool()> editProjectInformation = {};
        // The preferences window (modal).
        std::function<void()> showPreferences = {};
        // The drive database: usable, the preferences' choice, the about box's lines, documents.
        bool databaseCurrent = true;
        std::function<QString()> databaseSelectionText = {};
        std::function<QStringList()> databaseLines = {};
        std::function<std::vector<SeriesDocuments>()> seriesDocuments = {};
        // The current drive's series display name and model text.
        std::function<std::pair<QString, QString>()> driveTexts = {};
        std::function<bool()> pdfViewerInstalled = {};
        // The help topics.
        std::function<void(const QString& topic)> help = {};
        // The page that holds the parameter grid and the report tabs (made by the program).
        QWidget* parameterPage = nullptr;
        // The parameter overview on that page: the drive column, the rows, the first group; and
        // "Parameter Overview" itself (the page's own command, which shows the page).
        DriveCommandsView* overview = nullptr;
        std::function<void()> parameterOverview = {};
        std::function<void()> clearEmailForm = {};
        // The automatic update: set up when the window first shows, then the start-up check (the
        // first-start page, then a silent check that reports through setUpdateAvailable).
        std::function<void()> setUpUpdate = {};
        std::function<void()> hideProgressWindow = {};
        std::function<void()> startUpdateCheck = {};
        // Keeps a modified project in a recovery file when the program ends unasked; the file, or
        // empty (see ProjectRecovery).
        std::function<QString()> keepProject = {};
        // Commands that windows the program makes answer: the parameter page's search and
        // initialization, the report tabs, the monitoring windows and the update dialog.
        std::function<void()> findParameters = {};
        std::function<void()> initializeDrive = {};
        std::function<void()> reportPreview = {};
        std::function<void()> printReport = {};
        std::function<void()> exportReport = {};
        std::function<void()> emailReport = {};
        std::function<void()> trendRecorder = {};
        std::function<void()> monitorPanel = {};
        std::function<void()> statusPanel = {};
        std::function<void()> checkForUpdate = {};
        // Where the project file dialogs open; none: the dialog's own choice.
        FileDialogFolders* fileFolders = nullptr;
    };

    explicit MainWindow(Services services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The first showing: database gate, disclaimer, start-up file, then hand-overs are taken.
    void FormShow(const QString& startupFile);
    // A file handed over by a later start; opened in order once the window is idle.
    void queueHandOver(const QString& fileName);
    // Whether a handed-over file may be opened now.
    bool isIdle() const;

    // SIGTERM or SIGINT: the program ends without waiting for the user. Open dialogs are closed
    // as Escape would close them, a modified project is kept in a recovery file (first in the
    // recent list) instead of the save question, then the program ends (see ProgramTermination).
    void terminationRequested();
    // Whether the program was ended that way (then, also during the start-up, there is no main
    // loop left to run).
    bool terminated() const { return unattended_; }

    void enable_menu_functions(bool enable);
    // "Update Available" in the status bar.
    void setUpdateAvailable(bool available);
    void StatusBarInfoUpdateTimer();

    ProjectCommands& projects() { return *projects_; }
    DriveCommands& drives() { return *drives_; }
    RecentProjects& recent() { return recent_; }
    Ribbon* ribbon() const { return ribbon_; }
    // The command's action; by name, as tests find it (the action's objectName).
    QAction* action(const QString& name) const;
    QAction* action(Command command) const { return actions_[CommandIndex(command)]; }

    // The state the commands are enabled from, and the table that follows from it.
    ProgramState programState() const;
    CommandStates commandStates() const { return ComputeCommandStates(programState()); }
    // Applies the table to the actions and to everything that stands for them (status-bar items,
    // welcome hot spots, page links, the recent-projects pane).
    void applyCommandStates();

    enum Page
    {
        WelcomePageIndex,
        ParametersPage,
        OperationsPage,
        StartupToolsPage,
        HelpPage
    };
    void showPage(int page);
    int currentPage() const;

    // ProjectCommandsView
    QString chooseProjectToOpen() override;
    QString chooseProjectToSave(const QString& proposal) override;
    bool editProjectInformation() override;
    DriveSetupResult changeDriveSetup(bool silent) override;
    void loadDriveSetup() override;
    int chooseStartupTask() override;
    void startTask(int task) override;
    void showWelcomePage() override;
    void showParameterOverview() override;
    void afterReadAll() override;
    void clear_email_form() override;
    void pumpEvents() override;
    // DriveCommandsView
    void clear_drive_setting_overview() override;
    void show_drive_setting_overview() override;
    void refreshOverview() override;
    void selectFirstGroup() override;

    // For the tests: choices made instead of the file dialogs and the chooser.
    std::function<QString()> openChoice;
    std::function<QString(const QString&)> saveChoice;
    std::function<int()> startupChoice;
    // For the tests: what ends the program after a termination request (else the event loops end).
    std::function<void()> endProgram;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildActions();
    void buildRibbon();
    // A page link: its caption (also its objectName), the command it triggers, the text below it.
    struct PageLink
    {
        QString caption;
        Command command;
        QString description;
    };
    // With icons, each link has its command's picture beside it, which runs the command too.
    QWidget* buildLinkPage(const QString& name, const std::vector<PageLink>& links, bool icons = false);
    void buildStatusBar();
    void connectProject();
    void updateDocumentName();
    void outOfDate();
    void takeHandOvers();
    // The one dispatch of the commands; a command that is not enabled in the current state does
    // nothing (a shortcut or a hot spot may fire between two updates of the table). A hot spot that
    // takes another command's enabled state names it.
    void run(Command command, std::optional<Command> enabledWith = std::nullopt);
    // The command's work, without that check (the start-up task chooser's choice runs as chosen).
    void perform(Command command);
    void showAbout();
    void showDocumentation();
    void applyStatusBar(const StatusBarState& state);
    // Applies the table when the program's state has changed since it was last applied.
    void followCommandStates();
    void closeUnattended(const QString& keptIn);
    QAction* addAction(Command command, const QString& caption);

    Services s_;
    RecentProjects recent_;
    std::unique_ptr<DocumentCommands> documents_;
    std::unique_ptr<ProjectCommands> projects_;
    std::unique_ptr<DriveCommands> drives_;
    std::array<QAction*, CommandCount> actions_{};
    Ribbon* ribbon_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    WelcomePage* welcome_ = nullptr;
    std::map<QString, QToolButton*> statusItems_;
    // What stands for a command besides its action (the status-bar items, the page links, the
    // welcome hot spots): each is enabled with its command.
    std::vector<std::pair<QWidget*, Command>> followers_;
    QMenu* recentMenu_ = nullptr;
    QLabel* factoryMode_ = nullptr;
    QLabel* usb_ = nullptr;
    LinkLabel* updateLabel_ = nullptr;
    QTimer* statusTimer_ = nullptr;
    QTimer* handOverTimer_ = nullptr;
    QStringList handOvers_;
    ProgramTermination* termination_ = nullptr;
    StatusBarState shown_;
    CommandStates applied_;
    bool locked_ = false;
    bool started_ = false;
    bool termsAccepted_ = false; // the first showing got past the disclaimer
    bool unattended_ = false;
    bool databaseCurrent_ = true;
};
