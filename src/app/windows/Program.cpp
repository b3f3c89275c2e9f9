/*
 * Builds and owns the program's windows and services. The constructor only scans the drive
 * database files. assemble() opens the active database under a splash, then makes the preferences
 * window and Parts, and show() drops the splash and shows the main window. Parts' constructor
 * wires its members to each other through references and callbacks, in a fixed order: the
 * parameter page first, then the main window's services, the window itself, and last the
 * monitoring panels. Most callbacks capture Parts or Program by reference, so they hold only while
 * parts_ lives. show() needs a successful assemble() first, since it reads parts_.
 */
#include "app/windows/Program.h"

#include "app/FactoryAccess.h"
#include "app/ProgramProjectStorage.h"
#include "app/ProjectRecovery.h"
#include "app/ProjectReportHost.h"
#include "app/UpdateRestart.h"
#include "app/windows/MainWindow.h"
#include "app/windows/ParameterOverviewPage.h"
#include "app/windows/ParameterReportPanel.h"
#include "app/windows/PreferencesDialog.h"
#include "app/windows/ProgramUpdate.h"
#include "app/windows/ProjectInformationDialog.h"
#include "app/windows/SetupWindowLink.h"
#include "app/windows/SplashWindow.h"
#include "datamodel/ParameterChange.h"
#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"
#include "datamodel/SettingsSection.h"
#include "datamodel/windows/DependencyStatusWindow.h"
#include "datamodel/windows/RelatedParametersDialog.h"
#include "drivelink/DriveIdentityChanges.h"
#include "drivelink/DriveRegisters.h"
#include "drivelink/ModbusMaster.h"
#include "drivelink/ParameterTransfers.h"
#include "drivelink/PortLoss.h"
#include "drivelink/windows/CommErrorDialog.h"
#include "drivelink/windows/DataTransferDialog.h"
#include "drivelink/windows/DriveSetupDialog.h"
#include "drivelink/windows/ScanResultsDialog.h"
#include "monitoring/DriveMonitorReader.h"
#include "monitoring/MeterScaling.h"
#include "monitoring/windows/MonitorPanelDialog.h"
#include "monitoring/windows/StatusPanelDialog.h"
#include "monitoring/windows/TrendRecorderWindow.h"
#include "platform/DocumentOpener.h"
#include "platform/FileDialogFolders.h"
#include "platform/Help.h"
#include "platform/MailAttachmentFolder.h"
#include "platform/PdfViewer.h"
#include "platform/Prompter.h"
#include "platform/SpellChecker.h"
#include "platform/XdgEmailSender.h"
#include "platform/windows/SystemBeep.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

// The main window's overview hooks, answered by the parameter page.
class OverviewHooks : public DriveCommandsView
{
public:
    // Holds the page by reference only and forwards each hook unchanged, so the page must outlive
    // this object.
    explicit OverviewHooks(ParameterOverviewPage& page) : page_(page) {}
    void clear_drive_setting_overview() override { page_.clear_drive_setting_overview(); }
    void show_drive_setting_overview() override { page_.show_drive_setting_overview(); }
    void refreshOverview() override { page_.refreshOverview(); }
    void selectFirstGroup() override { page_.selectFirstGroup(); }

private:
    ParameterOverviewPage& page_;
};

// The program's side of "Restart Now": the save question, then an orderly end.
class WindowRestart : public UpdateRestartHost
{
public:
    // Empty until connectWindow sets it. prepareToClose then returns false, so a restart is
    // refused rather than carried out without the save question.
    std::function<bool()> close;
    bool prepareToClose() override { return close && close(); }
    // exit(0) only asks the running event loop to return with code 0, so teardown follows the
    // normal path out of the loop.
    void quit() override { QCoreApplication::exit(0); }
};

} // namespace

// Everything made once the drive database is open, in the order it is built (and so taken down in
// the reverse order).
struct Program::Parts
{
    explicit Parts(Program& program);

    // The owning program. Parts is nested in Program, so it can read Program's private env_,
    // database_, ddb_ and preferences_ through this reference.
    Program& p;
    // Declared before every member that takes it by reference, so it is built before them and
    // destroyed after them.
    Project project;
    // Every file dialog of the program opens in the open project's folder, else the last one used.
    FileDialogFolders fileFolders{
        [this] { return project.Project_Active ? project.Drive_Net.Project_File_Name : QString(); },
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
    // Members are built in declaration order, not in the order of the constructor's list. errors
    // comes before master because master is handed errors, and the same holds for each later
    // member that names an earlier one.
    CommErrorDialog errors;
    ModbusMaster master;
    DatabaseIdentityChanges changes;
    DriveRegisters registers;
    DataTransferDialog transferStatus;
    ScanResultsDialog scanResults;
    DriveSetupDialog setup;
    ParameterTransfers transfers;
    RelatedParametersDialog related;
    ProgramProjectStorage storage;
    SetupWindowLink link;
    DesktopDocumentOpener desktopOpener;
    // Bound to the caller's opener when one is given, else to desktopOpener, which is declared
    // just above so that it exists when bound.
    DocumentOpener& opener;
    Help help;
    SettingsSection settings;
    XdgEmailSender xdgMail;
    // Bound the same way: the caller's sender, or xdgMail.
    MailSender& mail;
    ProjectReportHost reportHost;
    // Non-owning pointers, null until makeParameterPage and the constructor set them. mainWindow
    // aliases window.get().
    ParameterReportPanel* report = nullptr;
    MainWindow* mainWindow = nullptr;
    ParameterOverviewPage* parameterPage = nullptr;
    std::unique_ptr<OverviewHooks> overviewHooks;
    // Its keep() answers the main window's keepProject service.
    ProjectRecovery recovery;
    // Its lockFile is set in windowServices and its close callback in connectWindow.
    WindowRestart restart;
    std::unique_ptr<ProgramUpdate> updates;
    std::unique_ptr<SpellChecker> spelling;
    std::unique_ptr<ProjectInformationDialog> information;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DependencyStatusWindow> dependencyStatus;
    // The monitor and status panels live for the run, so that they keep the signals chosen.
    std::unique_ptr<DriveMonitorReader> monitorReader;
    // A plain member lent to the monitor panel by reference.
    MeterScaling meterScaling;
    // A settings section of its own for the monitor panel's scales, separate from settings.
    std::unique_ptr<SettingsSection> scaleSettings;
    std::unique_ptr<MonitorPanelDialog> monitorPanel;
    std::unique_ptr<StatusPanelDialog> statusPanel;
    // The trend recorder too: it keeps its set-up and its recording between showings.
    std::unique_ptr<TrendRecorderWindow> recorder;

private:
    // Each of these helpers is called once from the constructor, in the order they are declared.
    void makeParameterPage();
    MainWindow::Services windowServices();
    void connectWindow();
    void makePanels();
    // The monitoring windows: told whether a project is open, then shown modally.
    void showPanel(QDialog& panel, bool& noProjectActive);
};

// linkPreferences_ is built from preferences_, which Program declares earlier, so it is already
// constructed. No database is opened here; that waits for assemble().
Program::Program(Environment environment)
    : env_(std::move(environment)), database_(env_.folders, env_.prompter), update_(env_.settings),
      linkPreferences_(preferences_)
{
    database_.ScanDatabaseFiles();
    // The progress window is attached before any open, so that the opening in assemble() can
    // report progress through it.
    database_.SetDDBProgress(&ddb_);
}

// The steps run in this order: the preferences window, then the popup parent, the port, the
// opener's report and the database, and Parts last.
Program::~Program()
{
    // A child of the main window by now: it goes before the window would take it along.
    preferencesWindow_.reset();
    // Without Parts (assemble() was never run, or it returned false) there is nothing else to take
    // down here.
    if (!parts_)
        return;
    // The window goes first and must not take the status window with it.
    ddb_.setPopupParent(nullptr);
    // Closed while master and its error dialog still exist.
    parts_->master.CloseDrivePort();
    parts_->opener.setFailureReport({}); // an opener of the caller's may outlive the program
    // Closed before parts_ goes, while the related dialog and dependency window that the database
    // points at are still alive.
    database_.CloseDriveDatabase();
    // Reset explicitly, so that Parts is freed after the steps above rather than by the implicit
    // destruction of members.
    parts_.reset();
}

// Returns false only when the database open says the application must end. The local splash is
// destroyed on that return.
bool Program::assemble()
{
    auto splash = std::make_unique<SplashWindow>();
    splash->show();
    // Lets the splash paint before the open blocks the event loop.
    QCoreApplication::processEvents();
    if (database_.OpenDriveDatabase(env_.prompter, env_.settings) == DatabaseOpenResult::EndApplication)
        return false;
    splash->repaint();

    // The preferences window loads every preference as it is made, once for the run.
    preferencesWindow_ = std::make_unique<PreferencesDialog>(preferences_, update_, database_.Database_List,
                                                             env_.settings, env_.prompter);
    // Reads the preference each time it is called, so a change made later in the preferences
    // window takes effect.
    database_.FactoryModeAccess = [this] { return preferences_.Factory_Mode_Access; };
    parts_ = std::make_unique<Parts>(*this);
    // Kept alive until show(), so the splash stays up while the caller does its own work.
    splash_ = std::move(splash);
    return true;
}

// Needs a successful assemble(). Resetting splash_ first closes the splash before the main window
// appears.
void Program::show(const QString& startupFile)
{
    splash_.reset();
    MainWindow& window = *parts_->window;
    window.showMaximized();
    window.FormShow(startupFile);
}

MainWindow* Program::mainWindow() const
{
    // Null until assemble() has made Parts, and again when the open failed.
    return parts_ ? parts_->window.get() : nullptr;
}

Project* Program::project() const
{
    return parts_ ? &parts_->project : nullptr;
}

// Each reference passed here names a member declared earlier, for example registers takes master,
// transfers takes registers and changes, storage takes transfers, and link takes setup and
// transfers.
Program::Parts::Parts(Program& program)
    : p(program), errors(p.linkPreferences_), master(p.env_.serial, errors),
      changes(project, p.database_, p.env_.prompter), registers(master, project.Drive_Net),
      transferStatus(nullptr, p.env_.prompter), scanResults(p.linkPreferences_, p.env_.settings),
      setup(project, p.database_, master, changes, p.env_.prompter, p.linkPreferences_, p.env_.settings,
            p.env_.ports),
      transfers(project, p.database_, master, registers, transferStatus, p.env_.prompter, changes),
      storage(project, p.database_, p.env_.prompter, p.ddb_, changes, transfers),
      link(project, setup, transfers), opener(p.env_.opener ? *p.env_.opener : desktopOpener),
      help(p.env_.folders.ExeFolder, opener, p.env_.prompter), settings(p.env_.settings),
      mail(p.env_.mail ? *p.env_.mail : xdgMail),
      reportHost(project, p.database_.Catalogue.Series_List, p.preferences_),
      recovery(project, p.database_.Catalogue, ProjectRecovery::DefaultFolder())
{
    const SeriesCatalogue& catalogue = p.database_.Catalogue;
    // The catalogue belongs to Program, so the reference outlives Parts. An unknown series index
    // gives an empty name.
    registers.deviceName = [&catalogue](const Drive_Prm_Array& d) {
        const Drive_Series_Rec* s = catalogue.Series_List.find(d.Series_Index);
        return s ? s->Display_Name : QString();
    };
    // A lost port takes its drives offline; every window follows the project's online signal.
    master.portLost = [this] { TakeDrivesOffline(project, master.Setup_Settings); };
    // Setup scans and identification both report through the program's single progress window.
    setup.scanProgress = &p.ddb_;
    transfers.scanResults = &scanResults;
    transfers.identificationProgress = &p.ddb_;
    // The database now points into Parts; ~Program closes it before Parts is freed.
    p.database_.ScriptChanges.Dialog = &related;
    // E-mail attachments of the last run were read by the mail program by now.
    RemoveMailAttachmentFolders(p.env_.folders.TempFolder);
    // A document the desktop could not open after all is named, whichever window asked for it.
    opener.setFailureReport([&prompter = p.env_.prompter](const QUrl& target, const QString& reason) {
        // The address without its query: a mail's subject and text would bury it.
        const QString shown = target.isLocalFile()
                                  ? QDir::toNativeSeparators(target.toLocalFile())
                                  : target.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveFragment);
        // The shown name and the reason are separated by a blank line.
        prompter.information(QStringLiteral("%1 could not be opened.\n\n%2").arg(shown, reason));
    });

    // The page comes first because the window's services take parameterPage, overviewHooks and
    // report. windowServices makes updates, which connectWindow connects. The panels come last
    // because they are parented to the window.
    makeParameterPage();
    MainWindow::Services services = windowServices();
    window = std::make_unique<MainWindow>(services);
    mainWindow = window.get();
    connectWindow();
    makePanels();
}

// Makes the report panel and the overview page, and hands the page callbacks into transfers, the
// main window and help.
void Program::Parts::makeParameterPage()
{
    const QString& ExeFolder = p.env_.folders.ExeFolder;
    const QString& TempFolder = p.env_.folders.TempFolder;
    ParameterReportPanel::Services reportServices{reportHost,
                                                  p.env_.prompter,
                                                  mail,
                                                  ExeFolder,
                                                  TempFolder,
                                                  &ParameterReportPanel::ChooseExportFile,
                                                  &ParameterReportPanel::ShowPreview,
                                                  &ParameterReportPanel::PrintWithDialog,
                                                  &fileFolders};
    report = new ParameterReportPanel(reportServices);
    ParameterOverviewPage::Services pageServices{project, p.database_, p.env_.prompter, p.preferences_,
                                                 report};
    // Writes the whole list to the current drive, from index 0 to the last index. For a 3-entry
    // list that is 0 to 2; an empty list passes -1 as its last index.
    pageServices.writeParameterList = [this](const std::vector<int>& list) {
        return transfers.WriteParameterList(project.Current_Drive, 0, list,
                                            static_cast<int>(list.size()) - 1);
    };
    pageServices.writeSingleParameter = [this](int parameter, uint16_t value) {
        return transfers.WriteSingleParameter(project.Current_Drive, parameter, 0, value);
    };
    // These depend on mainWindow, which is set only after this function returns, so they must not
    // run during construction.
    pageServices.readAllParameters = [this] { mainWindow->drives().ReadAllParametersClick(); };
    pageServices.showParametersPage = [this] { mainWindow->showPage(MainWindow::ParametersPage); };
    pageServices.showOperationsPage = [this] { mainWindow->showPage(MainWindow::OperationsPage); };
    pageServices.showWelcomePage = [this] { mainWindow->showPage(MainWindow::WelcomePageIndex); };
    pageServices.help = [this](const QString& t) { help.GetHelp(t); };
    parameterPage = new ParameterOverviewPage(pageServices);
    overviewHooks = std::make_unique<OverviewHooks>(*parameterPage);
    // The page is the connection's context, so the connection ends with the page.
    QObject::connect(&reportHost, &ProjectReportHost::editParameterRequested, parameterPage,
                     &ParameterOverviewPage::Edit_ParameterClick);
}

// Fills the main window's services and, along the way, makes updates, spelling and information and
// sets the preferences window's factory-code callback and restart.lockFile. All of this has to
// happen before the window is built.
MainWindow::Services Program::Parts::windowServices()
{
    Program& prog = p;
    const SeriesCatalogue& catalogue = prog.database_.Catalogue;
    MainWindow::Services services{
        project, prog.env_.prompter,         settings, prog.preferences_, opener, storage,
        link,    prog.env_.folders.ExeFolder};
    services.changeDriveSetup = [this](bool silent) {
        return setup.Change_drive_setup(project.Current_Drive, silent);
    };
    services.loadDriveSetup = [this] { setup.LoadDriveSetup(project.Current_Drive); };
    services.usbDeviceFound = [this] { return setup.USB_Device_Found; };
    // Made by assemble() before Parts, so the dereference always finds it.
    PreferencesDialog& preferencesWindow = *prog.preferencesWindow_;
    // The factory code is the open drive's series' own (besides the master code).
    preferencesWindow.factoryAccessValue = [this, &catalogue] {
        // Evaluated at each call, so it follows whichever drive is current at that moment.
        return SeriesFactoryAccessValue(catalogue.Series_List, project.currentRecord().Series_Index);
    };
    services.showPreferences = [&preferencesWindow] { preferencesWindow.exec(); };
    services.databaseCurrent = prog.database_.Database_Current;
    services.databaseSelectionText = [&preferencesWindow] {
        return preferencesWindow.DatabaseSelectionText();
    };
    // Only valid records are listed, each as "name: V" plus revision; for example, name A and
    // revision 2.1 give "A: V2.1".
    services.databaseLines = [&prog] {
        QStringList lines;
        for (const Database_Record& r : prog.database_.Database_List)
            if (r.Valid)
                lines << r.DBDisplayName + QStringLiteral(": V") + r.Revision_Number;
        return lines;
    };
    // One entry per series, in catalogue order.
    services.seriesDocuments = [&catalogue] {
        std::vector<SeriesDocuments> all;
        for (const Drive_Series_Rec& s : catalogue.Series_List)
            all.push_back({s.Display_Name, s.Quick_Start_Guide, s.Technical_Manual});
        return all;
    };
    // Gives an empty pair when the series is unknown, and an empty model text when only the model
    // is unknown.
    services.driveTexts = [this, &catalogue]() -> std::pair<QString, QString> {
        const Drive_Prm_Array& d = project.currentRecord();
        const Drive_Series_Rec* s = catalogue.Series_List.find(d.Series_Index);
        if (!s)
            return {};
        const Inverter_Model_Rec* m = s->Models.find(d.Model_Index);
        return {s->Display_Name, m ? m->Model_Text : QString()};
    };
    services.pdfViewerInstalled = &PdfViewerInstalled;
    services.help = [this](const QString& topic) { help.GetHelp(topic); };
    services.parameterPage = parameterPage;
    services.overview = overviewHooks.get();
    // Captures the page pointer as it is now; a later change to parameterPage is not seen.
    services.parameterOverview = [page = parameterPage] { page->ParameterOverviewClick(); };
    services.clearEmailForm = [r = report] { r->clear_email_form(); };

    services.hideProgressWindow = [&prog] { prog.ddb_.hide(); };
    services.keepProject = [this] { return recovery.keep(); };
    services.fileFolders = &fileFolders;
    restart.lockFile = prog.env_.instanceLock; // the installer waits until this program has ended
    updates = std::make_unique<ProgramUpdate>(prog.update_, prog.env_.prompter, restart, nullptr,
                                              prog.env_.folders.ExeFolder, prog.env_.updateDataFolder);
    // The update session is given its control file only when the window calls this, not at
    // construction.
    services.setUpUpdate = [this, &prog] {
        updates->initialize(prog.database_.Database_List, prog.database_.Active_Database);
    };
    services.startUpdateCheck = [this, &prog] {
        // The preference is refreshed from the update settings before the check starts.
        prog.preferences_.Auto_Update_Check = updates->Check_On_Startup();
        updates->startupCheck();
    };

    // Declared before information, which keeps a reference to it, so it outlives the dialog.
    spelling =
        std::make_unique<SpellChecker>(SpellChecker::SystemAffixFile(), SpellChecker::SystemDictionaryFile(),
                                       SpellChecker::DefaultUserWordFile());
    information = std::make_unique<ProjectInformationDialog>(*spelling, prog.env_.prompter);
    QObject::connect(information.get(), &ProjectInformationDialog::helpRequested,
                     [this](const QString& t) { help.GetHelp(t); });
    services.findParameters = [this] { parameterPage->FindParametersClick(); };
    services.initializeDrive = [this] { parameterPage->InitializeClick(); };
    services.reportPreview = [this] { report->Preview_reportClick(); };
    services.printReport = [this] { report->print_reportClick(); };
    services.exportReport = [this] { report->ExportReportButtonClick(); };
    services.emailReport = [this] { report->EmailReportButtonClick(); };
    // Each panel is told at every showing whether a project is open; see showPanel.
    services.trendRecorder = [this] { showPanel(*recorder, recorder->No_Project_Active); };
    services.monitorPanel = [this] { showPanel(*monitorPanel, monitorPanel->No_Project_Active); };
    services.statusPanel = [this] { showPanel(*statusPanel, statusPanel->No_Project_Active); };
    // Read back after the dialog closes, because the dialog may have changed the startup-check
    // setting.
    services.checkForUpdate = [this, &prog] {
        updates->ShowUpdateDialog();
        prog.preferences_.Auto_Update_Check = updates->Check_On_Startup();
    };
    // True only when the dialog is accepted; the callback marks the project modified.
    services.editProjectInformation = [this] {
        Drive_network& net = project.Drive_Net;
        return information->Show_Project_Info(net.Project_Name, net.User_Name, net.Project_Info, [this] {
            project.setProjectModified(true);
        }) == QDialog::Accepted;
    };
    return services;
}

void Program::Parts::connectWindow()
{
    MainWindow& w = *window;
    // The restart's save question is the main window's own save-on-close check.
    restart.close = [&w] { return w.projects().Check_Project_Active_Save(); };
    QObject::connect(updates.get(), &ProgramUpdate::updateAvailable, &w, &MainWindow::setUpdateAvailable);
    // Undone in ~Program before Parts goes.
    p.ddb_.setPopupParent(&w);
    // Shown over the main window; taken down before it (see ~Program).
    p.preferencesWindow_->setParent(&w, p.preferencesWindow_->windowFlags());
    dependencyStatus = std::make_unique<DependencyStatusWindow>(p.ddb_, &w);
    // The database holds this pointer into Parts too.
    p.database_.ScriptChanges.Window = dependencyStatus.get();
    QObject::connect(&setup, &DriveSetupDialog::helpRequested, &w,
                     [this](const QString& t) { help.GetHelp(t); });
}

void Program::Parts::makePanels()
{
    MainWindow& w = *window;
    Prompter& prompter = p.env_.prompter;
    const auto& seriesList = p.database_.Catalogue.Series_List;
    // A single reader is shared by the monitor and status panels.
    monitorReader = std::make_unique<DriveMonitorReader>(registers, master, project);
    scaleSettings = std::make_unique<SettingsSection>(p.env_.settings);
    monitorPanel = std::make_unique<MonitorPanelDialog>(project, *monitorReader, prompter, meterScaling,
                                                        *scaleSettings, seriesList, &w);
    monitorPanel->help = [this](const QString& t) { help.GetHelp(t); };
    statusPanel = std::make_unique<StatusPanelDialog>(project, *monitorReader, prompter, seriesList, &w);
    statusPanel->help = [this](const QString& t) { help.GetHelp(t); };
    // The same outputs are given to all three monitoring windows.
    const ReportOutputServices panelReports{
        &prompter, &mail, p.env_.folders.ExeFolder, p.env_.folders.TempFolder, {}, {}, {}, &fileFolders};
    monitorPanel->setReportOutputs(panelReports);
    statusPanel->setReportOutputs(panelReports);
    // The recorder is handed references to project fields, so it reads their live values rather
    // than values captured now.
    recorder = std::make_unique<TrendRecorderWindow>(
        TrendRecorderServices{project.Drive_Net, project.Current_Drive, project.Project_Active,
                              project.Trend_Recorder_Running, &registers, &master, prompter, p.env_.settings,
                              p.env_.folders.TempFolder, [this](const QString& t) { help.GetHelp(t); },
                              [] { SystemBeep(); }, &seriesList, panelReports, &fileFolders},
        &w);
    // The link state shows at once, not at the windows' next status tick.
    QObject::connect(&project, &Project::onlineChanged, &w, [this] {
        monitorPanel->StatusBarTimer();
        statusPanel->StatusBarTimer();
        recorder->StatusBarTimer();
    });
}

void Program::Parts::showPanel(QDialog& panel, bool& noProjectActive)
{
    // Set just before exec(), which blocks until the panel closes, so the panel sees the state at
    // the time it is shown.
    noProjectActive = !project.Project_Active;
    panel.exec();
}
