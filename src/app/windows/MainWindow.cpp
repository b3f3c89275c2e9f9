#include "app/windows/MainWindow.h"

#include "app/Preferences.h"
#include "app/ProjectFileNames.h"
#include "app/WelcomeHotSpots.h"
#include "app/windows/AboutDialog.h"
#include "app/windows/DisclaimerDialog.h"
#include "app/windows/DocumentationDialog.h"
#include "app/windows/ProgramTermination.h"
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

const QString SetupKey = QStringLiteral("SOFTWARE\\TERVANE\\PLOX\\SETUP");

} // namespace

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
    termination_ = new ProgramTermination(
        {s_.keepProject, [this](const QString& keptIn) { closeUnattended(keptIn); }}, this);

    buildActions();
    buildRibbon();

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("ParameterTabs"));
    welcome_ = new WelcomePage(pages_);
    pages_->addWidget(welcome_);
    QWidget* parameters = s_.parameterPage ? s_.parameterPage : new QWidget(pages_);
    parameters->setObjectName(QStringLiteral("ParameterOverviewParentPanel"));
    pages_->addWidget(parameters);
    pages_->addWidget(buildLinkPage(
        QStringLiteral("ParameterOperationsPage"),
        {{QStringLiteral("Parameter Overview"),
          QStringLiteral("View and edit the parameters of the project")},
         {QStringLiteral("Read All Parameters"), QStringLiteral("Read every parameter from the drive")},
         {QStringLiteral("Write All Parameters"), QStringLiteral("Write every parameter to the drive")},
         {QStringLiteral("Compare Parameters"), QStringLiteral("Compare the project with the drive")},
         {QStringLiteral("Print Parameters"), QStringLiteral("Print the parameter report")},
         {QStringLiteral("Find Parameters"), QStringLiteral("Search the parameters by number, name or text")},
         {QStringLiteral("Initialize Drive"),
          QStringLiteral("Reset the drive's parameters to their defaults")}}));
    pages_->addWidget(buildLinkPage(
        QStringLiteral("StartupToolsPage"),
        {{QStringLiteral("Signal Monitoring"), QStringLiteral("Monitor up to 4 analog drive signals")},
         {QStringLiteral("Trend Recorder"),
          QStringLiteral("Trend up to 6 analog or digital signals real-time")},
         {QStringLiteral("Status and Fault History"),
          QStringLiteral("Overview of drive status and last known faults")}}));
    pages_->addWidget(buildLinkPage(
        QStringLiteral("HelpPage"),
        {{QStringLiteral("Program Help"), QStringLiteral("How to use this program")},
         {QStringLiteral("Drive Documentation"),
          QStringLiteral("Quick start guides and manuals of the drives")},
         {QStringLiteral("Check for Update"),
          QStringLiteral(
              "Check if an update of this software is available. (Requires internet connection).")}}));
    connect(welcome_, &WelcomePage::hotSpotClicked, this, [this](int index) {
        static const char* const commands[] = {
            "New", "Open", "StartupTools", "ParameterOperations", "FindParameters", "HelpDocuments"};
        if (QAction* a = action(QString::fromLatin1(commands[index])))
            a->trigger();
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
    version->setDefaultAction(action(QStringLiteral("Version")));
    version->setAutoRaise(true);
    strip->addWidget(site);
    strip->addStretch();
    strip->addWidget(version);
    layout->addLayout(strip);
    setCentralWidget(central);

    buildStatusBar();
    connectProject();

    recent_.Load_Project_History(s_.settings);
    ribbon_->setDocumentName(recent_.documentName());
    showPage(WelcomePageIndex);

    statusTimer_ = new QTimer(this);
    statusTimer_->setInterval(500);
    connect(statusTimer_, &QTimer::timeout, this, &MainWindow::StatusBarInfoUpdateTimer);
    statusTimer_->start();
    handOverTimer_ = new QTimer(this);
    handOverTimer_->setInterval(250);
    connect(handOverTimer_, &QTimer::timeout, this, &MainWindow::takeHandOvers);
    resize(1100, 720);
}

MainWindow::~MainWindow() = default;

QAction* MainWindow::addAction(const QString& name, const QString& caption, std::function<void()> run)
{
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    // No command runs inside a transfer's, scan's or poller's loop.
    connect(a, &QAction::triggered, this, [run = std::move(run)] {
        if (!BusyGuard::isBusy())
            run();
    });
    actions_[name] = a;
    return a;
}

QAction* MainWindow::action(const QString& name) const
{
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::buildActions()
{
    const auto icon = [this](QStyle::StandardPixmap p) { return style()->standardIcon(p); };
    const auto request = [this](const char* name) {
        return [this, name] { emit commandRequested(QString::fromLatin1(name)); };
    };
    addAction(QStringLiteral("New"), QStringLiteral("&New"), [this] {
        projects_->NewProjectClick();
    })->setIcon(icon(QStyle::SP_FileIcon));
    QAction* open =
        addAction(QStringLiteral("Open"), QStringLiteral("&Open"), [this] { projects_->OpenFileClick(); });
    open->setIcon(icon(QStyle::SP_DialogOpenButton));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    QAction* save =
        addAction(QStringLiteral("Save"), QStringLiteral("&Save"), [this] { projects_->SaveClickProject(); });
    save->setIcon(icon(QStyle::SP_DialogSaveButton));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    addAction(QStringLiteral("SaveAs"), QStringLiteral("Save &As"),
              [this] { projects_->SaveAsProjectClick(); });
    addAction(QStringLiteral("Info"), QStringLiteral("Info"), [this] {
        projects_->projectInformationButtonClick();
    })->setIcon(icon(QStyle::SP_FileDialogInfoView));
    addAction(QStringLiteral("CloseProject"), QStringLiteral("Close Project"),
              [this] { projects_->CloseProjectClick(); });
    QAction* exit = addAction(QStringLiteral("Exit"), QStringLiteral("E&xit"), [this] { close(); });
    exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    addAction(QStringLiteral("DriveSelection"), QStringLiteral("Drive Selection && Communication Setup"),
              [this] { drives_->DriveSelection(); })
        ->setIcon(icon(QStyle::SP_ComputerIcon));
    addAction(QStringLiteral("WriteParameters"), QStringLiteral("Write Parameters"), [this] {
        drives_->WriteAllParametersClick();
    })->setIcon(icon(QStyle::SP_ArrowUp));
    addAction(QStringLiteral("ReadParameters"), QStringLiteral("Read Parameters"), [this] {
        drives_->ReadAllParametersClick();
    })->setIcon(icon(QStyle::SP_ArrowDown));
    addAction(QStringLiteral("Compare"), QStringLiteral("Compare"), [this] {
        drives_->CompareParametersClick();
    })->setIcon(icon(QStyle::SP_BrowserReload));
    addAction(QStringLiteral("Print"), QStringLiteral("&Print"), request("Print"))
        ->setIcon(icon(QStyle::SP_FileIcon));
    addAction(QStringLiteral("ReportPreview"), QStringLiteral("Print / Report Preview"), request("Preview"))
        ->setIcon(icon(QStyle::SP_FileDialogContentsView));
    addAction(QStringLiteral("Export"), QStringLiteral("Export"), request("Export"));
    addAction(QStringLiteral("Email"), QStringLiteral("E-mail"), request("Email"));
    addAction(QStringLiteral("FindParameters"), QStringLiteral("Find Parameters"), request("FindParameters"))
        ->setIcon(icon(QStyle::SP_FileDialogContentsView));
    addAction(QStringLiteral("InitializeDrive"), QStringLiteral("Initialize Drive"),
              request("InitializeDrive"));
    addAction(QStringLiteral("ParameterOverview"), QStringLiteral("Parameter Overview"), [this] {
        showParameterOverview();
    })->setIcon(icon(QStyle::SP_FileDialogDetailedView));
    addAction(QStringLiteral("WelcomeMenu"), QStringLiteral("Welcome Menu"), [this] {
        showPage(WelcomePageIndex);
        ribbon_->setCurrentTab(0);
    })->setIcon(icon(QStyle::SP_DirHomeIcon));
    addAction(QStringLiteral("ParameterOperations"), QStringLiteral("Parameter Operations"),
              [this] { showPage(OperationsPage); });
    addAction(QStringLiteral("StartupTools"), QStringLiteral("Startup Tools"),
              [this] { showPage(StartupToolsPage); });
    addAction(QStringLiteral("HelpDocuments"), QStringLiteral("Help Documents"),
              [this] { showPage(HelpPage); });
    addAction(QStringLiteral("DriveDocumention"), QStringLiteral("Drive Documention"),
              [this] { showPage(HelpPage); });
    addAction(QStringLiteral("DriveDocumentation"), QStringLiteral("Drive Documentation"),
              [this] { showDocumentation(); });
    addAction(QStringLiteral("Trender"), QStringLiteral("Trender"), [this] {
        startTask(StartupTaskDialog::TrendRecorder);
    })->setIcon(icon(QStyle::SP_MediaPlay));
    addAction(QStringLiteral("MonitorPanel"), QStringLiteral("Monitor Panel"), [this] {
        startTask(StartupTaskDialog::MonitorSignals);
    })->setIcon(icon(QStyle::SP_ComputerIcon));
    addAction(QStringLiteral("FaultStatus"), QStringLiteral("Status && Fault History"), [this] {
        startTask(StartupTaskDialog::StatusAndFaults);
    })->setIcon(icon(QStyle::SP_MessageBoxWarning));
    QAction* help = addAction(QStringLiteral("ProgramHelp"), QStringLiteral("Program Help"),
                              [this] { s_.help(QStringLiteral("Welcome")); });
    help->setIcon(icon(QStyle::SP_DialogHelpButton));
    help->setShortcut(QKeySequence::HelpContents);
    addAction(QStringLiteral("Version"), QStringLiteral("Version"), [this] {
        showAbout();
    })->setIcon(icon(QStyle::SP_MessageBoxInformation));
    addAction(QStringLiteral("ProgramSetup"), QStringLiteral("Program Setup"), [this] {
        const bool before = s_.preferences.Factory_Mode_Access;
        s_.showPreferences();
        drives_->PreferencesClosed(before, s_.preferences.Factory_Mode_Access);
    })->setIcon(icon(QStyle::SP_FileDialogListView));
    addAction(QStringLiteral("CheckForUpdate"), QStringLiteral("Check for Update"), request("CheckForUpdate"))
        ->setIcon(icon(QStyle::SP_BrowserReload));
    for (const char* later : {"FindParameters", "InitializeDrive", "CheckForUpdate", "Trender",
                              "MonitorPanel", "FaultStatus", "Print", "ReportPreview", "Export", "Email"})
        action(QString::fromLatin1(later))->setEnabled(false); // until a window answers them
}

void MainWindow::buildRibbon()
{
    ribbon_ = new Ribbon(this);
    const auto group = [this](int tab, const QString& caption, const QString& name,
                              const QStringList& items) {
        RibbonGroup* g = ribbon_->addGroup(tab, caption, name);
        for (const QString& item : items)
            g->addAction(action(item));
    };
    const int file = ribbon_->addTab(QStringLiteral("File"), QStringLiteral("FileTab"));
    group(file, QStringLiteral("Project"), QStringLiteral("ProjectGroup"),
          {QStringLiteral("New"), QStringLiteral("Open"), QStringLiteral("Save"), QStringLiteral("Info")});
    group(file, QStringLiteral("Quick Access"), QStringLiteral("QuickAccessGroup"),
          {QStringLiteral("DriveSelection"), QStringLiteral("WriteParameters"),
           QStringLiteral("ReadParameters"), QStringLiteral("ReportPreview")});
    group(file, QStringLiteral("View"), QStringLiteral("ViewGroup"),
          {QStringLiteral("WelcomeMenu"), QStringLiteral("ParameterOverview"),
           QStringLiteral("ParameterOperations"), QStringLiteral("StartupTools"),
           QStringLiteral("HelpDocuments")});
    const int edit = ribbon_->addTab(QStringLiteral("Edit"), QStringLiteral("EditTab"));
    group(edit, QStringLiteral("Parameters"), QStringLiteral("ParametersGroup"),
          {QStringLiteral("DriveSelection"), QStringLiteral("ParameterOverview"), QStringLiteral("Compare"),
           QStringLiteral("FindParameters"), QStringLiteral("InitializeDrive"),
           QStringLiteral("ReadParameters"), QStringLiteral("WriteParameters"), QStringLiteral("Export"),
           QStringLiteral("Email")});
    const int startup =
        ribbon_->addTab(QStringLiteral("Startup and Diagnostics"), QStringLiteral("StartupTab"));
    group(startup, QStringLiteral("Startup"), QStringLiteral("StartupGroup"),
          {QStringLiteral("Trender"), QStringLiteral("MonitorPanel"), QStringLiteral("FaultStatus")});
    const int help = ribbon_->addTab(QStringLiteral("Help"), QStringLiteral("HelpTab"));
    group(help, QStringLiteral("Help Menu"), QStringLiteral("HelpMenuGroup"),
          {QStringLiteral("ProgramHelp"), QStringLiteral("DriveDocumention"), QStringLiteral("Version"),
           QStringLiteral("ProgramSetup"), QStringLiteral("CheckForUpdate")});
    ribbon_->setHelpAction(action(QStringLiteral("ProgramHelp")));

    QMenu* menu = ribbon_->applicationMenu();
    for (const char* item : {"Open", "Save", "SaveAs", "Print", "Info", "ProgramSetup", "CloseProject"})
        menu->addAction(action(QString::fromLatin1(item)));
    menu->addSeparator();
    QMenu* recentMenu = menu->addMenu(QStringLiteral("Recent Projects"));
    recentMenu->setObjectName(QStringLiteral("RecentProjects"));
    connect(menu, &QMenu::aboutToShow, this, [this, recentMenu] {
        recentMenu->clear();
        const QStringList pane = recent_.pane();
        for (int i = 0; i < pane.size(); ++i)
            recentMenu->addAction(pane[i], this, [this, i] {
                if (!BusyGuard::isBusy())
                    projects_->ApplicationMenuExtraPaneItemClick(i);
            });
        recentMenu->setEnabled(!pane.isEmpty() && databaseCurrent_);
    });
    menu->addSeparator();
    menu->addAction(action(QStringLiteral("Exit")));
}

QWidget* MainWindow::buildLinkPage(const QString& name, const std::vector<std::pair<QString, QString>>& links)
{
    static const std::map<QString, QString> commandOf = {
        {QStringLiteral("Parameter Overview"), QStringLiteral("ParameterOverview")},
        {QStringLiteral("Read All Parameters"), QStringLiteral("ReadParameters")},
        {QStringLiteral("Write All Parameters"), QStringLiteral("WriteParameters")},
        {QStringLiteral("Compare Parameters"), QStringLiteral("Compare")},
        {QStringLiteral("Print Parameters"), QStringLiteral("Print")},
        {QStringLiteral("Find Parameters"), QStringLiteral("FindParameters")},
        {QStringLiteral("Initialize Drive"), QStringLiteral("InitializeDrive")},
        {QStringLiteral("Signal Monitoring"), QStringLiteral("MonitorPanel")},
        {QStringLiteral("Trend Recorder"), QStringLiteral("Trender")},
        {QStringLiteral("Status and Fault History"), QStringLiteral("FaultStatus")},
        {QStringLiteral("Program Help"), QStringLiteral("ProgramHelp")},
        {QStringLiteral("Drive Documentation"), QStringLiteral("DriveDocumentation")},
        {QStringLiteral("Check for Update"), QStringLiteral("CheckForUpdate")},
    };
    auto* page = new QWidget(pages_);
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    for (const auto& [caption, description] : links) {
        auto* link = new LinkLabel(caption, page);
        link->setObjectName(caption);
        QAction* a = action(commandOf.at(caption));
        connect(link, &LinkLabel::clicked, a, &QAction::trigger);
        connect(a, &QAction::enabledChanged, link, &QWidget::setEnabled);
        link->setEnabled(a->isEnabled());
        auto* text = new QLabel(description, page);
        text->setWordWrap(true);
        text->setIndent(16);
        layout->addWidget(link);
        layout->addWidget(text);
        layout->addSpacing(8);
    }
    layout->addStretch();
    return page;
}

void MainWindow::buildStatusBar()
{
    const auto item = [this](const char* name, const QString& caption, const QString& hint,
                             std::function<void()> run) {
        auto* b = new QToolButton(statusBar());
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->hide();
        connect(b, &QToolButton::clicked, this, [run = std::move(run)] {
            if (!BusyGuard::isBusy())
                run();
        });
        statusBar()->addWidget(b);
        statusItems_[QString::fromLatin1(name)] = b;
    };
    item("stProjectActive", QStringLiteral("Close Project"),
         QStringLiteral("Click here to close the active project"),
         [this] { projects_->stProjectActiveClick(); });
    item("stProjectClosed", QStringLiteral("Start Project"),
         QStringLiteral("Click here to start a new project"), [this] { projects_->stProjectActiveClick(); });
    item("stModified", QStringLiteral("Modified"), QStringLiteral("Click here to save active project"),
         [this] { projects_->SaveClickProject(); });
    item("btnOnlineOffline", QStringLiteral("OFFLINE"), QStringLiteral("Communication Status"),
         [this] { drives_->DriveSelection(); });
    item("stDriveInfoLabel", QString(), QStringLiteral("Active Drive Selected, click here to view / edit"),
         [this] { drives_->DriveSelection(); });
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
    connect(updateLabel_, &LinkLabel::clicked, action(QStringLiteral("CheckForUpdate")), &QAction::trigger);
    statusBar()->addPermanentWidget(updateLabel_);
    shown_ = StatusBarState{};
    statusItems_[QStringLiteral("stProjectClosed")]->show();
}

void MainWindow::connectProject()
{
    Project& p = s_.project;
    connect(&p, &Project::enable_menu_functions, this, &MainWindow::enable_menu_functions);
    for (auto signal : {&Project::projectRenamed, &Project::projectClosed, &Project::projectOpened})
        connect(&p, signal, this, &MainWindow::updateDocumentName);
}

void MainWindow::updateDocumentName()
{
    ribbon_->setDocumentName(recent_.documentName());
    // The open project's file in the title, so that the desktop's task list tells projects apart.
    const QString file = QFileInfo(s_.project.Drive_Net.Project_File_Name).fileName();
    const QString caption = QStringLiteral("Tervane Corvanel 2010 (Brennox Edition)");
    setWindowTitle(s_.project.Project_Active && !file.isEmpty() ? file + QStringLiteral(" - ") + caption
                                                                : caption);
}

void MainWindow::enable_menu_functions(bool enable)
{
    locked_ = !enable;
    ribbon_->setEnabled(enable);
    pages_->setEnabled(enable);
    statusBar()->setEnabled(enable);
    if (enable) {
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
    in.projectModified = p.Drive_Net.Project_Modified || IsAnyDriveModified(p.Drive_Net);
    in.driveOnline = p.currentRecord().CommSettings.Drive_Online;
    if (in.projectActive && s_.driveTexts) {
        const auto [series, model] = s_.driveTexts();
        in.seriesName = series;
        in.modelText = model;
    }
    in.usbFound = s_.usbDeviceFound && s_.usbDeviceFound();
    in.factoryMode = s_.preferences.Factory_Mode_Access;
    applyStatusBar(ComputeStatusBar(in));
}

void MainWindow::applyStatusBar(const StatusBarState& state)
{
    // Only what changed is touched, so the bar does not flicker twice a second.
    const auto set = [](QWidget* w, bool visible) {
        if (w->isVisibleTo(w->parentWidget()) != visible)
            w->setVisible(visible);
    };
    set(statusItems_[QStringLiteral("stProjectActive")], state.closeProject);
    set(statusItems_[QStringLiteral("stProjectClosed")], state.startProject);
    set(statusItems_[QStringLiteral("stModified")], state.modified);
    QToolButton* online = statusItems_[QStringLiteral("btnOnlineOffline")];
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
        termsAccepted_ = disclaimer.Terms_Accepted;
    }
    if (!termsAccepted_) {
        // Refused: the program ends shortly, without the save question and the recent list.
        QTimer::singleShot(1500, qApp, [] { QCoreApplication::exit(0); });
        return;
    }
    if (!startupFile.isEmpty() && QFileInfo(startupFile).isFile())
        projects_->OpenFile(startupFile);
    started_ = true;
    if (!handOvers_.isEmpty())
        handOverTimer_->start();
}

void MainWindow::outOfDate()
{
    for (const char* name : {"New", "FindParameters"})
        action(QString::fromLatin1(name))->setEnabled(false);
    for (QToolButton* spot : welcome_->hotSpots)
        spot->setEnabled(false);
    statusItems_[QStringLiteral("stProjectClosed")]->setEnabled(false);
    pages_->widget(ParametersPage)->setEnabled(false);
    statusBar()->setEnabled(false);
    for (int tab = 0; tab < ribbon_->tabCount(); ++tab)
        if (ribbon_->tabCaption(tab) != QLatin1String("Help"))
            ribbon_->setTabVisible(tab, false);
    ribbon_->setCurrentTab(ribbon_->tabIndex(QStringLiteral("HelpTab")));
    for (const char* name : {"Open", "Save", "SaveAs", "Print", "Info", "CloseProject"})
        action(QString::fromLatin1(name))->setVisible(false);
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
    if (started_)
        handOverTimer_->start();
}

bool MainWindow::isIdle() const
{
    const Project& p = s_.project;
    return started_ && termsAccepted_ && !locked_ && !termination_->requested() && !BusyGuard::isBusy() &&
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
    if (!keptIn.isEmpty())
        recent_.Add_Recent_File_to_History(keptIn);
    close();
    if (endProgram)
        endProgram();
    else
        QCoreApplication::exit(0);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!unattended_ && !projects_->Check_Project_Active_Save()) {
        event->ignore();
        return;
    }
    recent_.Save_Project_History(s_.settings);
    event->accept();
}

void MainWindow::showAbout()
{
    AboutDialog about(s_.databaseLines ? s_.databaseLines() : QStringList(), s_.opener, this);
    connect(&about, &AboutDialog::revisionHistoryRequested, this,
            [this] { emit commandRequested(QStringLiteral("RevisionHistory")); });
    about.exec();
}

void MainWindow::showDocumentation()
{
    DocumentationDialog dialog(s_.seriesDocuments, *documents_, this);
    dialog.exec();
}

QString MainWindow::chooseProjectToOpen()
{
    if (openChoice)
        return openChoice();
    const QString chosen =
        QFileDialog::getOpenFileName(this, QString::fromLatin1(ProjectFileNames::OpenTitle),
                                     s_.fileFolders ? s_.fileFolders->startFolder() : QString(),
                                     FileDialogFilter(QLatin1StringView(ProjectFileNames::Filter)));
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
    return s_.editProjectInformation ? s_.editProjectInformation() : false;
}

DriveSetupResult MainWindow::changeDriveSetup(bool silent)
{
    return s_.changeDriveSetup ? s_.changeDriveSetup(silent) : DriveSetupResult::Cancelled;
}

void MainWindow::loadDriveSetup()
{
    if (s_.loadDriveSetup)
        s_.loadDriveSetup();
}

int MainWindow::chooseStartupTask()
{
    if (startupChoice)
        return startupChoice();
    StartupTaskDialog chooser(this);
    chooser.exec();
    return chooser.Startup_Task;
}

void MainWindow::startTask(int task)
{
    switch (task) {
    case StartupTaskDialog::ParameterOverview:
        selectFirstGroup();
        showParameterOverview();
        break;
    case StartupTaskDialog::ReadAll:
        drives_->ReadAllParametersClick();
        break;
    default:
        emit taskRequested(task);
        break;
    }
}

void MainWindow::showWelcomePage()
{
    showPage(WelcomePageIndex);
}

void MainWindow::showParameterOverview()
{
    if (s_.parameterOverview)
        s_.parameterOverview();
    else
        showPage(ParametersPage);
}

void MainWindow::afterReadAll()
{
    clear_drive_setting_overview();
    pumpEvents();
    selectFirstGroup();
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
