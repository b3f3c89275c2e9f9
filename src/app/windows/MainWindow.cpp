/*
 * Ties the ribbon, the stacked pages, the status bar and the start-up sequence to the command
 * table. Actions, and the hot spots, links and status items that lead to them, go through run().
 * run() checks the enabled state, calls perform() and then reapplies every state from
 * commandStates(). The half-second timer, project signals and the closing of modal windows also
 * refresh the states; applied_ lets an unchanged set be skipped. FormShow() runs the start-up
 * sequence, and only after it do queued hand-over files open, one per idle tick.
 */
#include "app/windows/MainWindow.h"

#include "app/Preferences.h"
#include "app/ProjectFileNames.h"
#include "app/WelcomeHotSpots.h"
#include "app/windows/AboutDialog.h"
#include "app/windows/DisclaimerDialog.h"
#include "app/windows/DocumentationDialog.h"
#include "app/windows/OperationIcons.h"
#include "app/windows/ProgramTermination.h"
#include "app/windows/RevisionHistoryDialog.h"
#include "app/windows/StartupTaskDialog.h"
#include "app/windows/WelcomePage.h"
#include "datamodel/DriveNetwork.h"
#include "datamodel/Project.h"
#include "datamodel/SettingsSection.h"
#include "platform/BusyGuard.h"
#include "platform/FileDialogFilter.h"
#include "platform/FileDialogFolders.h"
#include "platform/Prompter.h"
#include "platform/windows/LinkLabel.h"
#include "platform/windows/Ribbon.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Set as the settings path in the constructor. The recent-project history is loaded and saved
// through those settings.
const QString SetupKey = QStringLiteral("SOFTWARE\\TERVANE\\PLOX\\SETUP");

} // namespace

// Order matters. The command objects come before the actions, and the actions come before the
// ribbon, pages, hot spots and status bar, since these look actions up and add to followers_. The
// order of the addWidget calls fixes each page's index in the stack.
MainWindow::MainWindow(Services services, QWidget* parent)
    : QMainWindow(parent), s_(std::move(services)), databaseCurrent_(s_.databaseCurrent)
{
    setObjectName(QStringLiteral("TMainform1"));
    setWindowTitle(QStringLiteral("Tervane Corvanel 2010 (Brennox Edition)"));
    s_.settings.Path = SetupKey;

    documents_ = std::make_unique<DocumentCommands>(
        s_.programFolder, s_.opener, s_.prompter,
        s_.pdfViewerInstalled ? s_.pdfViewerInstalled : std::function<bool()>([] { return false; }));
    projects_ = std::make_unique<ProjectCommands>(s_.project, *this, s_.storage, s_.prompter, s_.preferences,
                                                  recent_);
    projects_->setDatabaseCurrent(databaseCurrent_);
    drives_ = std::make_unique<DriveCommands>(s_.project, *projects_, *this, *this, s_.storage, s_.link,
                                              s_.prompter, s_.preferences);
    // Handed s_.keepProject and a callback that closes the window unattended, given the file the
    // work was kept in.
    termination_ = new ProgramTermination(
        {s_.keepProject, [this](const QString& keptIn) { closeUnattended(keptIn); }}, this);

    buildActions();
    buildRibbon();

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("ParameterTabs"));
    welcome_ = new WelcomePage(pages_);
    pages_->addWidget(welcome_);
    // Without a parameter page from the services, an empty widget takes its place, so the pages
    // after it keep their indices.
    QWidget* parameters = s_.parameterPage ? s_.parameterPage : new QWidget(pages_);
    parameters->setObjectName(QStringLiteral("ParameterOverviewParentPanel"));
    pages_->addWidget(parameters);
    pages_->addWidget(buildLinkPage(
        QStringLiteral("ParameterOperationsPage"),
        {{QStringLiteral("Parameter Overview"), Command::ParameterOverview,
          QStringLiteral("View and edit the parameters of the project")},
         {QStringLiteral("Read All Parameters"), Command::ReadParameters,
          QStringLiteral("Read every parameter from the drive")},
         {QStringLiteral("Write All Parameters"), Command::WriteParameters,
          QStringLiteral("Write every parameter to the drive")},
         {QStringLiteral("Compare Parameters"), Command::Compare,
          QStringLiteral("Compare the project with the drive")},
         {QStringLiteral("Print Parameters"), Command::Print, QStringLiteral("Print the parameter report")},
         {QStringLiteral("Find Parameters"), Command::FindParameters,
          QStringLiteral("Search the parameters by number, name or text")},
         {QStringLiteral("Initialize Drive"), Command::InitializeDrive,
          QStringLiteral("Reset the drive's parameters to their defaults")}},
        true));
    pages_->addWidget(buildLinkPage(QStringLiteral("StartupToolsPage"),
                                    {{QStringLiteral("Signal Monitoring"), Command::MonitorPanel,
                                      QStringLiteral("Monitor up to 4 analog drive signals")},
                                     {QStringLiteral("Trend Recorder"), Command::Trender,
                                      QStringLiteral("Trend up to 6 analog or digital signals real-time")},
                                     {QStringLiteral("Status and Fault History"), Command::FaultStatus,
                                      QStringLiteral("Overview of drive status and last known faults")}}));
    pages_->addWidget(buildLinkPage(
        QStringLiteral("HelpPage"),
        {{QStringLiteral("Program Help"), Command::ProgramHelp, QStringLiteral("How to use this program")},
         {QStringLiteral("Drive Documentation"), Command::DriveDocumentation,
          QStringLiteral("Quick start guides and manuals of the drives")},
         {QStringLiteral("Check for Update"), Command::CheckForUpdate,
          QStringLiteral(
              "Check if an update of this software is available. (Requires internet connection).")}}));
    const auto& spots = WelcomeHotSpots::All();
    // The welcome page's hot spot i follows the enabled state of entry i's enabledWith.
    for (size_t i = 0; i < spots.size(); ++i)
        followers_.emplace_back(welcome_->hotSpots[i], spots[i].enabledWith);
    connect(welcome_, &WelcomePage::hotSpotClicked, this, [this](int index) {
        const WelcomeHotSpot& spot = WelcomeHotSpots::All()[static_cast<size_t>(index)];
        // A click runs the spot's command but checks its enabledWith command. For the search spot
        // that is New, so Find Parameters runs even without a project.
        run(spot.command, spot.enabledWith);
    });

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ribbon_);
    layout->addWidget(pages_, 1);
    // The bottom strip: the maker's site and the version.
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(6, 2, 6, 2);
    auto* site = new LinkLabel(QStringLiteral("www.example.com/corvanel"), central);
    site->setObjectName(QStringLiteral("WebLink"));
    site->URL = QStringLiteral("https://www.example.com/corvanel");
    site->setOpener(&s_.opener);
    site->setToolTip(QStringLiteral("Click here to visit our website"));
    auto* version = new QToolButton(central);
    // The button shares the Version action, so it takes the action's text, icon and enabled state.
    version->setDefaultAction(action(Command::Version));
    version->setAutoRaise(true);
    strip->addWidget(site);
    strip->addStretch();
    strip->addWidget(version);
    layout->addLayout(strip);
    setCentralWidget(central);

    buildStatusBar();
    connectProject();

    // The history is loaded before the first applyCommandStates(), which enables the Recent
    // Projects menu only with a non-empty history.
    recent_.Load_Project_History(s_.settings);
    updateDocumentName();
    showPage(WelcomePageIndex);

    statusTimer_ = new QTimer(this);
    statusTimer_->setInterval(500);
    connect(statusTimer_, &QTimer::timeout, this, &MainWindow::StatusBarInfoUpdateTimer);
    // The status timer starts at once. The hand-over timer is started only by FormShow() or
    // queueHandOver(), once start-up is done.
    statusTimer_->start();
    handOverTimer_ = new QTimer(this);
    handOverTimer_->setInterval(250);
    connect(handOverTimer_, &QTimer::timeout, this, &MainWindow::takeHandOvers);
    applyCommandStates();
    resize(1100, 720);
}

MainWindow::~MainWindow() = default;

QAction* MainWindow::addAction(Command command, const QString& caption)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(CommandName(command));
    connect(a, &QAction::triggered, this, [this, command] { run(command); });
    // Stored under the command's index; the name lookup in action() scans this table.
    actions_[CommandIndex(command)] = a;
    return a;
}

QAction* MainWindow::action(const QString& name) const
{
    // A linear scan by object name. Slots never filled stay null and are skipped.
    for (QAction* a : actions_)
        if (a && a->objectName() == name)
            return a;
    return nullptr;
}

void MainWindow::buildActions()
{
    struct Item
    {
        Command command;
        const char* caption;
        QStyle::StandardPixmap icon;
        QKeySequence shortcut = {};
    };
    // SP_CustomBase stands for no icon here: items with it get text only. An empty shortcut means
    // none is set.
    constexpr QStyle::StandardPixmap None = QStyle::SP_CustomBase;
    const Item items[] = {
        {Command::New, "&New", QStyle::SP_FileIcon},
        {Command::Open, "&Open", QStyle::SP_DialogOpenButton, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {Command::Save, "&Save", QStyle::SP_DialogSaveButton, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {Command::SaveAs, "Save &As", None},
        {Command::Info, "Info", QStyle::SP_FileDialogInfoView},
        {Command::CloseProject, "Close Project", None},
        {Command::Exit, "E&xit", None, QKeySequence(Qt::ALT | Qt::Key_X)},
        {Command::DriveSelection, "Drive Selection && Communication Setup", QStyle::SP_ComputerIcon},
        {Command::WriteParameters, "Write Parameters", QStyle::SP_ArrowUp},
        {Command::ReadParameters, "Read Parameters", QStyle::SP_ArrowDown},
        {Command::Compare, "Compare", QStyle::SP_BrowserReload},
        {Command::Print, "&Print", QStyle::SP_FileIcon},
        {Command::ReportPreview, "Print / Report Preview", QStyle::SP_FileDialogContentsView},
        {Command::Export, "Export", None},
        {Command::Email, "E-mail", None},
        {Command::FindParameters, "Find Parameters", QStyle::SP_FileDialogContentsView},
        {Command::InitializeDrive, "Initialize Drive", None},
        {Command::ParameterOverview, "Parameter Overview", QStyle::SP_FileDialogDetailedView},
        {Command::WelcomeMenu, "Welcome Menu", QStyle::SP_DirHomeIcon},
        {Command::ParameterOperations, "Parameter Operations", None},
        {Command::StartupTools, "Startup Tools", None},
        {Command::HelpDocuments, "Help Documents", None},
        {Command::DriveDocumention, "Drive Documention", None},
        {Command::DriveDocumentation, "Drive Documentation", None},
        {Command::Trender, "Trender", QStyle::SP_MediaPlay},
        {Command::MonitorPanel, "Monitor Panel", QStyle::SP_ComputerIcon},
        {Command::FaultStatus, "Status && Fault History", QStyle::SP_MessageBoxWarning},
        {Command::ProgramHelp, "Program Help", QStyle::SP_DialogHelpButton, QKeySequence::HelpContents},
        {Command::Version, "Version", QStyle::SP_MessageBoxInformation},
        {Command::ProgramSetup, "Program Setup", QStyle::SP_FileDialogListView},
        {Command::CheckForUpdate, "Check for Update", QStyle::SP_BrowserReload},
    };
    for (const Item& item : items) {
        QAction* a = addAction(item.command, QString::fromLatin1(item.caption));
        if (item.icon != None)
            a->setIcon(style()->standardIcon(item.icon));
        if (!item.shortcut.isEmpty())
            a->setShortcut(item.shortcut);
    }
}

void MainWindow::run(Command command, std::optional<Command> enabledWith)
{
    // The check uses enabledWith when it is given, otherwise the command itself. A disabled
    // command does nothing. After perform(), every state is reapplied, since the command may have
    // opened or closed a project or changed what is running.
    if (!commandStates().isEnabled(enabledWith.value_or(command)))
        return;
    perform(command);
    applyCommandStates();
}

void MainWindow::perform(Command command)
{
    // Service callbacks are optional; with one unset, its command does nothing.
    const auto answer = [](const std::function<void()>& f) {
        if (f)
            f();
    };
    switch (command) {
    case Command::New:
        projects_->NewProjectClick();
        break;
    case Command::Open:
        projects_->OpenFileClick();
        break;
    case Command::Save:
        projects_->SaveClickProject();
        break;
    case Command::SaveAs:
        projects_->SaveAsProjectClick();
        break;
    case Command::Info:
        projects_->projectInformationButtonClick();
        break;
    case Command::CloseProject:
        projects_->CloseProjectClick();
        break;
    case Command::RecentProjects:
        break; // the pane's items open their files
    case Command::Exit:
        close();
        break;
    case Command::DriveSelection:
        drives_->DriveSelection();
        break;
    case Command::WriteParameters:
        drives_->WriteAllParametersClick();
        break;
    case Command::ReadParameters:
        drives_->ReadAllParametersClick();
        break;
    case Command::Compare:
        drives_->CompareParametersClick();
        break;
    case Command::Print:
        answer(s_.printReport);
        break;
    case Command::ReportPreview:
        // Report preview, export and e-mail bring up the parameter overview before calling their
        // service.
        showParameterOverview();
        answer(s_.reportPreview);
        break;
    case Command::Export:
        showParameterOverview();
        answer(s_.exportReport);
        break;
    case Command::Email:
        showParameterOverview();
        answer(s_.emailReport);
        break;
    case Command::FindParameters:
        answer(s_.findParameters);
        break;
    case Command::InitializeDrive:
        answer(s_.initializeDrive);
        break;
    case Command::ParameterOverview:
        showParameterOverview();
        break;
    case Command::WelcomeMenu:
        showPage(WelcomePageIndex);
        // Returning to the welcome page also selects the ribbon's first tab.
        ribbon_->setCurrentTab(0);
        break;
    case Command::ParameterOperations:
        showPage(OperationsPage);
        break;
    case Command::StartupTools:
        showPage(StartupToolsPage);
        break;
    case Command::HelpDocuments:
    // HelpDocuments and DriveDocumention show the help page, while DriveDocumentation opens the
    // documentation dialog.
    case Command::DriveDocumention:
        showPage(HelpPage);
        break;
    case Command::DriveDocumentation:
        showDocumentation();
        break;
    case Command::Trender:
        answer(s_.trendRecorder);
        break;
    case Command::MonitorPanel:
        answer(s_.monitorPanel);
        break;
    case Command::FaultStatus:
        answer(s_.statusPanel);
        break;
    case Command::ProgramHelp:
        if (s_.help)
            s_.help(QStringLiteral("Welcome"));
        break;
    case Command::Version:
        showAbout();
        break;
    case Command::ProgramSetup: {
        // Factory mode access is read before and after the preferences dialog, so the drive
        // commands can react to a change.
        const bool before = s_.preferences.Factory_Mode_Access;
        answer(s_.showPreferences);
        drives_->PreferencesClosed(before, s_.preferences.Factory_Mode_Access);
        break;
    }
    case Command::CheckForUpdate:
        answer(s_.checkForUpdate);
        break;
    }
}

ProgramState MainWindow::programState() const
{
    const Project& p = s_.project;
    ProgramState state;
    state.databaseCurrent = databaseCurrent_;
    state.termsAccepted = termsAccepted_;
    state.locked = locked_;
    // The program is busy while a guarded operation or any of the three monitoring panels runs.
    state.busy =
        BusyGuard::isBusy() || p.Monitor_Panel_Running || p.Status_Panel_Running || p.Trend_Recorder_Running;
    state.projectActive = p.Project_Active;
    const Drive_Prm_Array& d = p.currentRecord();
    state.driveOnline = d.CommSettings.Drive_Online;
    // The value of special parameter 5 counts only within 1..Parameter_Count(). With 120
    // parameters, both 0 and 121 give false.
    const int initialize = d.SpecialParameter(5);
    state.hasInitializeParameter = initialize >= 1 && initialize <= d.Parameter_Count();
    return state;
}

void MainWindow::applyCommandStates()
{
    const CommandStates states = commandStates();
    for (Command c : AllCommands())
        if (QAction* a = action(c); a && c != Command::RecentProjects) {
            a->setEnabled(states.isEnabled(c));
            a->setVisible(states.isVisible(c));
        }
    if (recentMenu_)
        recentMenu_->menuAction()->setEnabled(states.isEnabled(Command::RecentProjects) &&
                                              !recent_.pane().isEmpty());
    for (const auto& [widget, c] : followers_)
        widget->setEnabled(states.isEnabled(c));
    // Remembered so that followCommandStates() can skip the work when nothing has changed.
    applied_ = states;
}

void MainWindow::buildRibbon()
{
    ribbon_ = new Ribbon(this);
    // Groups add the shared actions, so a command placed in several groups stays in step in all of
    // them.
    const auto group = [this](int tab, const QString& caption, const QString& name,
                              std::initializer_list<Command> commands) {
        RibbonGroup* g = ribbon_->addGroup(tab, caption, name);
        for (Command c : commands)
            g->addAction(action(c));
    };
    const int file = ribbon_->addTab(QStringLiteral("File"), QStringLiteral("FileTab"));
    group(file, QStringLiteral("Project"), QStringLiteral("ProjectGroup"),
          {Command::New, Command::Open, Command::Save, Command::Info});
    group(
        file, QStringLiteral("Quick Access"), QStringLiteral("QuickAccessGroup"),
        {Command::DriveSelection, Command::WriteParameters, Command::ReadParameters, Command::ReportPreview});
    group(file, QStringLiteral("View"), QStringLiteral("ViewGroup"),
          {Command::WelcomeMenu, Command::ParameterOverview, Command::ParameterOperations,
           Command::StartupTools, Command::HelpDocuments});
    const int edit = ribbon_->addTab(QStringLiteral("Edit"), QStringLiteral("EditTab"));
    group(edit, QStringLiteral("Parameters"), QStringLiteral("ParametersGroup"),
          {Command::DriveSelection, Command::ParameterOverview, Command::Compare, Command::FindParameters,
           Command::InitializeDrive, Command::ReadParameters, Command::WriteParameters, Command::Export,
           Command::Email});
    const int startup =
        ribbon_->addTab(QStringLiteral("Startup and Diagnostics"), QStringLiteral("StartupTab"));
    group(startup, QStringLiteral("Startup"), QStringLiteral("StartupGroup"),
          {Command::Trender, Command::MonitorPanel, Command::FaultStatus});
    const int help = ribbon_->addTab(QStringLiteral("Help"), QStringLiteral("HelpTab"));
    group(help, QStringLiteral("Help Menu"), QStringLiteral("HelpMenuGroup"),
          {Command::ProgramHelp, Command::DriveDocumention, Command::Version, Command::ProgramSetup,
           Command::CheckForUpdate});
    // Program Help doubles as the ribbon's help action.
    ribbon_->setHelpAction(action(Command::ProgramHelp));

    QMenu* menu = ribbon_->applicationMenu();
    for (Command c : {Command::Open, Command::Save, Command::SaveAs, Command::Print, Command::Info,
                      Command::ProgramSetup, Command::CloseProject})
        menu->addAction(action(c));
    menu->addSeparator();
    recentMenu_ = menu->addMenu(QStringLiteral("Recent Projects"));
    recentMenu_->setObjectName(QStringLiteral("RecentProjects"));
    recentMenu_->menuAction()->setObjectName(CommandName(Command::RecentProjects));
    // The recent list is rebuilt each time the application menu opens, so it shows the history as
    // it is at that moment.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        recentMenu_->clear();
        const QStringList pane = recent_.pane();
        for (int i = 0; i < pane.size(); ++i)
            recentMenu_->addAction(pane[i], this, [this, i] {
                // These items do not go through run(), so the enabled state is checked here when
                // an item is chosen.
                if (commandStates().isEnabled(Command::RecentProjects))
                    projects_->ApplicationMenuExtraPaneItemClick(i);
            });
        applyCommandStates();
    });
    menu->addSeparator();
    menu->addAction(action(Command::Exit));
}

QWidget* MainWindow::buildLinkPage(const QString& name, const std::vector<PageLink>& links, bool icons)
{
    auto* page = new QWidget(pages_);
    page->setObjectName(name);
    auto* layout = new QGridLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(2);
    int row = 0;
    // Each link takes three grid rows: the link, its description and an 8-pixel gap. With icons,
    // the picture spans the first two rows of column 0.
    for (const PageLink& l : links) {
        if (icons) {
            // The picture runs the command as the link does; the keyboard goes by the link alone.
            auto* picture = new QToolButton(page);
            picture->setObjectName(CommandName(l.command) + QStringLiteral("Icon"));
            picture->setIcon(OperationIcon(l.command));
            picture->setIconSize(QSize(32, 32));
            picture->setAutoRaise(true);
            picture->setFocusPolicy(Qt::NoFocus);
            picture->setCursor(Qt::PointingHandCursor);
            picture->setToolTip(l.description);
            picture->setAccessibleName(l.caption);
            // Pictures and links trigger the command's action, so they go through run() and its
            // enabled check.
            connect(picture, &QToolButton::clicked, action(l.command), &QAction::trigger);
            followers_.emplace_back(picture, l.command);
            layout->addWidget(picture, row, 0, 2, 1, Qt::AlignTop);
        }
        auto* link = new LinkLabel(l.caption, page);
        link->setObjectName(l.caption);
        connect(link, &LinkLabel::clicked, action(l.command), &QAction::trigger);
        followers_.emplace_back(link, l.command);
        auto* text = new QLabel(l.description, page);
        text->setWordWrap(true);
        if (!icons)
            text->setIndent(16);
        layout->addWidget(link, row, 1, Qt::AlignLeft | Qt::AlignBottom);
        layout->addWidget(text, row + 1, 1, Qt::AlignTop);
        layout->setRowMinimumHeight(row + 2, 8);
        row += 3;
    }
    layout->setColumnStretch(1, 1);
    // The stretch row after the last entry keeps the entries at the top.
    layout->setRowStretch(row, 1);
    return page;
}

void MainWindow::buildStatusBar()
{
    // Each item runs the command it stands for ("Start Project" a new project, the link and drive
    // items the setup window) and is enabled with it.
    const auto item = [this](const char* name, const QString& caption, const QString& hint, Command command) {
        auto* b = new QToolButton(statusBar());
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        // Items start hidden; applyStatusBar() shows the ones the computed state asks for.
        b->hide();
        connect(b, &QToolButton::clicked, this, [this, command] { run(command); });
        statusBar()->addWidget(b);
        // Kept by name, because applyStatusBar() looks the items up this way.
        statusItems_[QString::fromLatin1(name)] = b;
        followers_.emplace_back(b, command);
    };
    item("stProjectActive", QStringLiteral("Close Project"),
         QStringLiteral("Click here to close the active project"), Command::CloseProject);
    item("stProjectClosed", QStringLiteral("Start Project"),
         QStringLiteral("Click here to start a new project"), Command::New);
    item("stModified", QStringLiteral("Modified"), QStringLiteral("Click here to save active project"),
         Command::Save);
    item("btnOnlineOffline", QStringLiteral("OFFLINE"), QStringLiteral("Communication Status"),
         Command::DriveSelection);
    item("stDriveInfoLabel", QString(), QStringLiteral("Active Drive Selected, click here to view / edit"),
         Command::DriveSelection);
    factoryMode_ = new QLabel(QStringLiteral("Factory Mode"), statusBar());
    factoryMode_->setObjectName(QStringLiteral("FactoryModeLabel"));
    factoryMode_->hide();
    statusBar()->addWidget(factoryMode_);
    usb_ = new QLabel(QStringLiteral("USB"), statusBar());
    usb_->setObjectName(QStringLiteral("USB_CONNECTED"));
    usb_->setToolTip(QStringLiteral("USB Connected"));
    usb_->hide();
    statusBar()->addWidget(usb_);
    updateLabel_ = new LinkLabel(QString(), statusBar());
    updateLabel_->setObjectName(QStringLiteral("AutoUpdate_Label"));
    updateLabel_->hide();
    connect(updateLabel_, &LinkLabel::clicked, action(Command::CheckForUpdate), &QAction::trigger);
    statusBar()->addPermanentWidget(updateLabel_);
    // Until the first status update, only Start Project is visible.
    shown_ = StatusBarState{};
    statusItems_[QStringLiteral("stProjectClosed")]->show();
}

void MainWindow::connectProject()
{
    Project& p = s_.project;
    connect(&p, &Project::enable_menu_functions, this, &MainWindow::enable_menu_functions);
    // All three signals recompute the document name from the project.
    for (auto signal : {&Project::projectRenamed, &Project::projectClosed, &Project::projectOpened})
        connect(&p, signal, this, &MainWindow::updateDocumentName);
    // The status bar and the commands follow these at once, not at the next tick.
    connect(&p, &Project::projectOpened, this, &MainWindow::StatusBarInfoUpdateTimer);
    connect(&p, &Project::projectClosed, this, &MainWindow::StatusBarInfoUpdateTimer);
    connect(&p, &Project::onlineChanged, this, &MainWindow::StatusBarInfoUpdateTimer);
    connect(&p, &Project::driveRecordRebuilt, this, &MainWindow::StatusBarInfoUpdateTimer);
    connect(&p, &Project::currentDriveChanged, this, &MainWindow::StatusBarInfoUpdateTimer);
}

void MainWindow::updateDocumentName()
{
    // The open project's file, in the ribbon and in the title (so that the desktop's task list tells
    // projects apart); nothing without a project or before its first save.
    const QString file =
        s_.project.Project_Active ? QFileInfo(s_.project.Drive_Net.Project_File_Name).fileName() : QString();
    ribbon_->setDocumentName(file);
    const QString caption = QStringLiteral("Tervane Corvanel 2010 (Brennox Edition)");
    setWindowTitle(file.isEmpty() ? caption : file + QStringLiteral(" - ") + caption);
}

void MainWindow::enable_menu_functions(bool enable)
{
    // The lock disables the ribbon, the pages and the status bar directly. locked_ also feeds
    // programState() and isIdle().
    locked_ = !enable;
    ribbon_->setEnabled(enable);
    pages_->setEnabled(enable);
    statusBar()->setEnabled(enable);
    applyCommandStates();
    if (enable) {
        // Queued events are processed before the progress window is hidden and again after it, so
        // both take effect before this returns.
        QCoreApplication::processEvents();
        // The progress window of the step that just ended goes away with the lock.
        if (s_.hideProgressWindow)
            s_.hideProgressWindow();
        QCoreApplication::processEvents();
    }
}

void MainWindow::showPage(int page)
{
    pages_->setCurrentIndex(page);
}

int MainWindow::currentPage() const
{
    return pages_->currentIndex();
}

void MainWindow::StatusBarInfoUpdateTimer()
{
    StatusBarInputs in;
    const Project& p = s_.project;
    in.projectActive = p.Project_Active;
    // Modified is true when the network's own flag or any of its drives is modified.
    in.projectModified = p.Drive_Net.Project_Modified || IsAnyDriveModified(p.Drive_Net);
    in.driveOnline = p.currentRecord().CommSettings.Drive_Online;
    // Series and model texts are only asked for with a project open; otherwise they stay empty.
    if (in.projectActive && s_.driveTexts) {
        const auto [series, model] = s_.driveTexts();
        in.seriesName = series;
        in.modelText = model;
    }
    in.usbFound = s_.usbDeviceFound && s_.usbDeviceFound();
    in.factoryMode = s_.preferences.Factory_Mode_Access;
    applyStatusBar(ComputeStatusBar(in));
    // Transfers, scans and monitoring loops start and end without telling the window.
    followCommandStates();
}

void MainWindow::followCommandStates()
{
    if (commandStates() != applied_)
        applyCommandStates();
}

void MainWindow::applyStatusBar(const StatusBarState& state)
{
    // Only what changed is touched, so the bar does not flicker twice a second.
    const auto set = [](QWidget* w, bool visible) {
        // isVisibleTo() asks only about the parent, so the comparison holds even before the window
        // itself is shown.
        if (w->isVisibleTo(w->parentWidget()) != visible)
            w->setVisible(visible);
    };
    set(statusItems_[QStringLiteral("stProjectActive")], state.closeProject);
    set(statusItems_[QStringLiteral("stProjectClosed")], state.startProject);
    set(statusItems_[QStringLiteral("stModified")], state.modified);
    QToolButton* online = statusItems_[QStringLiteral("btnOnlineOffline")];
    // The text is set only when it differs, for the same reason as the visibility.
    if (online->text() != state.onlineCaption)
        online->setText(state.onlineCaption);
    set(online, state.online);
    QToolButton* drive = statusItems_[QStringLiteral("stDriveInfoLabel")];
    if (drive->text() != state.driveCaption)
        drive->setText(state.driveCaption);
    set(drive, state.drive);
    set(factoryMode_, state.factoryMode);
    set(usb_, state.usb);
    shown_ = state;
}

void MainWindow::FormShow(const QString& startupFile)
{
    // With an out-of-date database, everything after the restriction is skipped. There is no
    // update check, disclaimer or startup file, and started_ stays false, so hand-overs never
    // open.
    projects_->Set_Project_Status(false);
    welcome_->FormResize();
    if (s_.setUpUpdate)
        s_.setUpUpdate();
    if (!databaseCurrent_) {
        outOfDate();
        return;
    }
    if (s_.startUpdateCheck)
        s_.startUpdateCheck();
    if (DisclaimerDialog::ShowAtStartup(s_.settings)) {
        DisclaimerDialog disclaimer(s_.settings, s_.opener, this);
        disclaimer.exec();
        if (!disclaimer.Terms_Accepted) {
            // Refused: the program ends shortly, without the save question and the recent list.
            QTimer::singleShot(1500, qApp, [] { QCoreApplication::exit(0); });
            return;
        }
    }
    // Only from here on does programState() report the terms as accepted.
    termsAccepted_ = true;
    applyCommandStates();
    // A startup path that is not an existing file is ignored.
    if (!startupFile.isEmpty() && QFileInfo(startupFile).isFile())
        projects_->OpenFile(startupFile);
    started_ = true;
    // Hand-overs queued before start-up begin here.
    if (!handOvers_.isEmpty())
        handOverTimer_->start();
}

void MainWindow::outOfDate()
{
    // The commands, hot spots and status items follow the command table; the rest goes here.
    applyCommandStates();
    // The parameters page, the status bar and every ribbon tab but Help are shut off, and the Help
    // tab becomes current.
    pages_->widget(ParametersPage)->setEnabled(false);
    statusBar()->setEnabled(false);
    // Tabs are matched by caption here, but the current tab is chosen by object name below.
    for (int tab = 0; tab < ribbon_->tabCount(); ++tab)
        if (ribbon_->tabCaption(tab) != QLatin1String("Help"))
            ribbon_->setTabVisible(tab, false);
    ribbon_->setCurrentTab(ribbon_->tabIndex(QStringLiteral("HelpTab")));
    const QString database = s_.databaseSelectionText ? s_.databaseSelectionText() : QString();
    s_.prompter.information(
        QStringLiteral("The drive database ") + database +
        QStringLiteral(" is out of date and requires updating before this version of the "
                       "program can be used. ") +
        QStringLiteral("Please download and install the latest update or run the automatic "
                       "update function.") +
        QStringLiteral("\r\r") +
        QStringLiteral("To select another database go to the program setup and select a "
                       "different database file then restart this program."));
}

void MainWindow::setUpdateAvailable(bool available)
{
    updateLabel_->setText(available ? QStringLiteral("Update Available") : QString());
    updateLabel_->setVisible(available);
}

void MainWindow::queueHandOver(const QString& fileName)
{
    // Dropped while the database is out of date, as an open would be.
    if (!databaseCurrent_ || fileName.trimmed().isEmpty())
        return;
    handOvers_ << fileName;
    // Before FormShow() finishes, files only queue.
    if (started_)
        handOverTimer_->start();
}

bool MainWindow::isIdle() const
{
    const Project& p = s_.project;
    // Idle means started, not locked, no termination requested, nothing busy, no modal window open
    // and no monitoring panel running.
    return started_ && !locked_ && !termination_->requested() && !BusyGuard::isBusy() &&
           !QApplication::activeModalWidget() && !p.Status_Panel_Running && !p.Monitor_Panel_Running &&
           !p.Trend_Recorder_Running;
}

void MainWindow::takeHandOvers()
{
    if (handOvers_.isEmpty()) {
        handOverTimer_->stop();
        return;
    }
    if (!isIdle())
        return; // tried again on the next tick
    // One file per tick; the next one waits for the next tick and a fresh idle check. The timer
    // stops at a tick that finds the queue empty.
    const QString file = handOvers_.takeFirst();
    // A hand-over that names no existing file opens and shows nothing.
    if (QFileInfo(file).isFile())
        projects_->OpenFile(file);
}

void MainWindow::terminationRequested()
{
    termination_->request();
}

void MainWindow::closeUnattended(const QString& keptIn)
{
    // No save question: nobody may be there to answer it, and the work is in the recovery file.
    unattended_ = true;
    // The file the work was kept in goes into the recent history, which closeEvent() then saves.
    if (!keptIn.isEmpty())
        recent_.Add_Recent_File_to_History(keptIn);
    // close() runs closeEvent(), which skips the save question because unattended_ is set.
    close();
    // endProgram, when set, takes the place of the plain exit.
    if (endProgram)
        endProgram();
    else
        QCoreApplication::exit(0);
}

bool MainWindow::event(QEvent* event)
{
    // A modal window (a transfer's, a monitoring window, a dialog) has just let go of this one: what
    // it did may have changed what the user can reach now, once its command has returned.
    if (event->type() == QEvent::WindowUnblocked)
        QTimer::singleShot(0, this, &MainWindow::followCommandStates);
    return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A refused or cancelled save question keeps the window open and leaves the history unsaved.
    if (!unattended_ && !projects_->Check_Project_Active_Save()) {
        event->ignore();
        return;
    }
    recent_.Save_Project_History(s_.settings);
    event->accept();
}

void MainWindow::showAbout()
{
    // A new modal dialog for each showing. The revision history file is looked for in the program
    // folder.
    AboutDialog about(s_.databaseLines ? s_.databaseLines() : QStringList(), s_.opener, this);
    connect(&about, &AboutDialog::revisionHistoryRequested, this, [this] {
        RevisionHistoryDialog(s_.programFolder + QStringLiteral("/PQZ_VEX_REV.rtf"), s_.prompter, this)
            .showHistory();
    });
    about.exec();
}

void MainWindow::showDocumentation()
{
    // A new dialog for each showing; it reads the series list when it is shown.
    DocumentationDialog dialog(s_.seriesDocuments, *documents_, this);
    dialog.exec();
}

QString MainWindow::chooseProjectToOpen()
{
    // openChoice, when set, replaces both the file dialog and the folder bookkeeping.
    if (openChoice)
        return openChoice();
    const QString chosen =
        QFileDialog::getOpenFileName(this, QString::fromLatin1(ProjectFileNames::OpenTitle),
                                     s_.fileFolders ? s_.fileFolders->startFolder() : QString(),
                                     FileDialogFilter(QLatin1StringView(ProjectFileNames::Filter)));
    // The folder memory gets the result even when the dialog was cancelled and the result is
    // empty.
    if (s_.fileFolders)
        s_.fileFolders->chosen(chosen);
    return chosen;
}

QString MainWindow::chooseProjectToSave(const QString& proposal)
{
    if (saveChoice)
        return saveChoice(proposal);
    // The program asks before replacing a file itself (after fixing the extension).
    const QString chosen =
        QFileDialog::getSaveFileName(this, QString::fromLatin1(ProjectFileNames::SaveTitle),
                                     s_.fileFolders ? s_.fileFolders->proposal(proposal) : proposal,
                                     FileDialogFilter(QLatin1StringView(ProjectFileNames::Filter)), nullptr,
                                     QFileDialog::DontConfirmOverwrite);
    if (s_.fileFolders)
        s_.fileFolders->chosen(chosen);
    return chosen;
}

bool MainWindow::editProjectInformation()
{
    // Without the service, editing counts as refused.
    return s_.editProjectInformation ? s_.editProjectInformation() : false;
}

DriveSetupResult MainWindow::changeDriveSetup(bool silent)
{
    // Without the service, the setup counts as cancelled.
    return s_.changeDriveSetup ? s_.changeDriveSetup(silent) : DriveSetupResult::Cancelled;
}

void MainWindow::loadDriveSetup()
{
    if (s_.loadDriveSetup)
        s_.loadDriveSetup();
}

int MainWindow::chooseStartupTask()
{
    // startupChoice, when set, takes the place of the dialog.
    if (startupChoice)
        return startupChoice();
    StartupTaskDialog chooser(this);
    chooser.exec();
    // Values that name none of the tasks fall to the default case in startTask() and start
    // nothing.
    return chooser.Startup_Task;
}

void MainWindow::startTask(int task)
{
    switch (task) {
    case StartupTaskDialog::ParameterOverview:
        // The overview task selects the first parameter group before showing the overview.
        selectFirstGroup();
        showParameterOverview();
        break;
    case StartupTaskDialog::ReadAll:
        perform(Command::ReadParameters);
        break;
    case StartupTaskDialog::PrintParameters:
        perform(Command::ReportPreview);
        break;
    case StartupTaskDialog::TrendRecorder:
        perform(Command::Trender);
        break;
    case StartupTaskDialog::MonitorSignals:
        perform(Command::MonitorPanel);
        break;
    case StartupTaskDialog::StatusAndFaults:
        perform(Command::FaultStatus);
        break;
    default:
        break;
    }
    // States are reapplied here because perform() does not reapply them itself, unlike run().
    applyCommandStates();
}

void MainWindow::showWelcomePage()
{
    showPage(WelcomePageIndex);
}

void MainWindow::showParameterOverview()
{
    // A parameter overview service takes the place of the plain page switch.
    if (s_.parameterOverview)
        s_.parameterOverview();
    else
        showPage(ParametersPage);
}

void MainWindow::afterReadAll()
{
    clear_drive_setting_overview();
    // Events are processed between clearing and selecting, so the cleared overview is handled
    // first.
    pumpEvents();
    selectFirstGroup();
    // Whether the overview comes up after a read is a preference.
    if (s_.preferences.Overview_After_Read)
        showParameterOverview();
}

void MainWindow::clear_email_form()
{
    if (s_.clearEmailForm)
        s_.clearEmailForm();
}

void MainWindow::pumpEvents()
{
    QCoreApplication::processEvents();
}

void MainWindow::clear_drive_setting_overview()
{
    // These overview calls do nothing without an overview.
    if (s_.overview)
        s_.overview->clear_drive_setting_overview();
}

void MainWindow::show_drive_setting_overview()
{
    if (s_.overview)
        s_.overview->show_drive_setting_overview();
}

void MainWindow::refreshOverview()
{
    if (s_.overview)
        s_.overview->refreshOverview();
}

void MainWindow::selectFirstGroup()
{
    if (s_.overview)
        s_.overview->selectFirstGroup();
}
