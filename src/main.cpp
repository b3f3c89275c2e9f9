// The program: one instance per user, the drive databases opened under the splash, the main
// window with its collaborators, and the orderly and the abrupt ends.
#include "app/AppException.h"
#include "app/AutoUpdateSettings.h"
#include "app/Preferences.h"
#include "app/ProgramLinkPreferences.h"
#include "app/ProgramProjectStorage.h"
#include "app/ProgramSetup.h"
#include "app/ProjectRecovery.h"
#include "app/ProjectReportHost.h"
#include "app/UpdateRestart.h"
#include "app/windows/MainWindow.h"
#include "app/windows/ParameterOverviewPage.h"
#include "app/windows/ParameterReportPanel.h"
#include "app/windows/PreferencesDialog.h"
#include "app/windows/ProgramApplication.h"
#include "app/windows/ProgramUpdate.h"
#include "app/windows/ProjectInformationDialog.h"
#include "app/windows/RevisionHistoryDialog.h"
#include "app/windows/SetupWindowLink.h"
#include "app/windows/SplashWindow.h"
#include "datamodel/DriveDatabase.h"
#include "datamodel/ParameterChange.h"
#include "datamodel/ProgramFolders.h"
#include "datamodel/Project.h"
#include "datamodel/ProjectFile.h"
#include "datamodel/SeriesCatalogue.h"
#include "datamodel/SettingsSection.h"
#include "datamodel/windows/DatabaseProgressWindow.h"
#include "datamodel/windows/DependencyStatusWindow.h"
#include "datamodel/windows/RelatedParametersDialog.h"
#include "drivelink/DriveIdentityChanges.h"
#include "drivelink/DriveRegisters.h"
#include "drivelink/ModbusMaster.h"
#include "drivelink/ParameterTransfers.h"
#include "drivelink/QtSerialLink.h"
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
#include "platform/Help.h"
#include "platform/MailAttachmentFolder.h"
#include "platform/PdfViewer.h"
#include "platform/SettingsBackend.h"
#include "platform/SingleInstance.h"
#include "platform/SpellChecker.h"
#include "platform/TerminationSignals.h"
#include "platform/XdgEmailSender.h"
#include "platform/windows/MessageBoxPrompter.h"
#include "platform/windows/SystemBeep.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <cstdlib>

namespace {

// The main window's overview hooks, answered by the parameter page.
class OverviewHooks : public DriveCommandsView
{
public:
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
    std::function<bool()> close;
    bool prepareToClose() override { return close && close(); }
    void quit() override { QCoreApplication::exit(0); }
};

} // namespace

int main(int argc, char* argv[])
{
    ProgramApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tervane"));
    QCoreApplication::setApplicationName(QStringLiteral("Corvanel"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tervane Corvanel"));

    // From here on an exception that reaches the event loop ends the program after a box; a
    // modified project is kept in a recovery file first.
    const Project* openProject = nullptr;
    const SeriesCatalogue* openCatalogue = nullptr;
    app.setExceptionHandler([&openProject, &openCatalogue](const QString& message) {
        const QString recovery =
            openProject && openCatalogue
                ? ProjectRecovery(*openProject, *openCatalogue, ProjectRecovery::DefaultFolder()).keep()
                : QString();
        QMessageBox::critical(nullptr, QStringLiteral("Tervane Corvanel"),
                              AppExceptionText(message, recovery));
        std::_Exit(EXIT_FAILURE);
    });

    // One program per user: a later start hands its file over and ends.
    SingleInstance instance(SingleInstance::defaultFolder());
    const QString arguments = SingleInstance::joinArguments(app.arguments().mid(1), QDir::currentPath());
    if (instance.start() == SingleInstance::Role::Second) {
        instance.handOver(arguments);
        return 0;
    }

    // An update install cut short by a crash or a power cut is settled before anything reads the
    // program folder.
    const QString updateData = ProgramUpdate::DefaultDataFolder();
    ProgramUpdate::RecoverInterruptedInstall(updateData);

    // The user's settings file, which every window with stored settings uses.
    QSettingsBackend settingsStore;
    MessageBoxPrompter prompter(QStringLiteral("Tervane Corvanel"));
    const ProgramFolders folders = LocateProgramFolders();
    const QString& ExeFolder = folders.ExeFolder;
    const QString& TempFolder = folders.TempFolder;
    DriveDatabase database(folders, prompter);
    database.ScanDatabaseFiles();

    DatabaseProgressWindow ddb;
    database.SetDDBProgress(&ddb);
    auto splash = std::make_unique<SplashWindow>();
    splash->show();
    QCoreApplication::processEvents();
    if (database.OpenDriveDatabase(prompter, settingsStore) == DatabaseOpenResult::EndApplication)
        return 0;
    splash->repaint();

    Preferences preferences;
    AutoUpdateSettings update(settingsStore);
    ProgramSetup(preferences, update, database.Database_List, settingsStore).FormCreate();
    database.FactoryModeAccess = [&preferences] { return preferences.Factory_Mode_Access; };
    ProgramLinkPreferences linkPreferences(preferences);

    Project project;
    openProject = &project;
    openCatalogue = &database.Catalogue;
    QtSerialLink serial;
    CommErrorDialog errors(linkPreferences);
    ModbusMaster master(serial, errors);
    DatabaseIdentityChanges changes(project, database, prompter);
    DriveRegisters registers(master, project.Drive_Net);
    const SeriesCatalogue& catalogue = database.Catalogue;
    registers.deviceName = [&catalogue](const Drive_Prm_Array& d) {
        const Drive_Series_Rec* s = catalogue.Series_List.find(d.Series_Index);
        return s ? s->Display_Name : QString();
    };
    DataTransferDialog transferStatus(nullptr, prompter);
    ScanResultsDialog scanResults(linkPreferences, settingsStore);
    QtSerialPortEnumerator serialPorts;
    DriveSetupDialog setup(project, database, master, changes, prompter, linkPreferences, settingsStore,
                           serialPorts);
    setup.scanProgress = &ddb;
    ParameterTransfers transfers(project, database, master, registers, transferStatus, prompter, changes);
    transfers.scanResults = &scanResults;
    transfers.identificationProgress = &ddb;
    RelatedParametersDialog related;
    database.ScriptChanges.Dialog = &related;

    ProgramProjectStorage storage(project, database, prompter, ddb, changes, transfers);
    SetupWindowLink link(project, setup, transfers);
    DesktopDocumentOpener opener;
    const Help help(ExeFolder, opener, prompter);
    SettingsSection settings(settingsStore);
    XdgEmailSender mail;
    ProjectReportHost reportHost(project, catalogue.Series_List, preferences);
    // E-mail attachments of the last run were read by the mail program by now.
    RemoveMailAttachmentFolders(TempFolder);

    ParameterReportPanel::Services reportServices{reportHost,
                                                  prompter,
                                                  mail,
                                                  ExeFolder,
                                                  TempFolder,
                                                  &ParameterReportPanel::ChooseExportFile,
                                                  &ParameterReportPanel::ShowPreview,
                                                  &ParameterReportPanel::PrintWithDialog};
    auto* report = new ParameterReportPanel(reportServices);
    MainWindow* mainWindow = nullptr; // made below; the page's commands reach it through this
    ParameterOverviewPage::Services pageServices{project, database, prompter, preferences, report};
    pageServices.writeParameterList = [&](const std::vector<int>& list) {
        return transfers.WriteParameterList(project.Current_Drive, 0, list,
                                            static_cast<int>(list.size()) - 1);
    };
    pageServices.writeSingleParameter = [&](int parameter, uint16_t value) {
        return transfers.WriteSingleParameter(project.Current_Drive, parameter, 0, value);
    };
    pageServices.readAllParameters = [&] { mainWindow->drives().ReadAllParametersClick(); };
    pageServices.showParametersPage = [&] { mainWindow->showPage(MainWindow::ParametersPage); };
    pageServices.showOperationsPage = [&] { mainWindow->showPage(MainWindow::OperationsPage); };
    pageServices.showWelcomePage = [&] { mainWindow->showPage(MainWindow::WelcomePageIndex); };
    pageServices.help = [&](const QString& t) { help.GetHelp(t); };
    auto* parameterPage = new ParameterOverviewPage(pageServices);
    OverviewHooks overviewHooks(*parameterPage);
    QObject::connect(&reportHost, &ProjectReportHost::editParameterRequested, parameterPage,
                     &ParameterOverviewPage::Edit_ParameterClick);

    MainWindow::Services services{project, prompter, settings, preferences, opener, storage, link, ExeFolder};
    services.changeDriveSetup = [&](bool silent) {
        return setup.Change_drive_setup(project.Current_Drive, silent);
    };
    services.loadDriveSetup = [&] { setup.LoadDriveSetup(project.Current_Drive); };
    services.usbDeviceFound = [&] { return setup.USB_Device_Found; };
    services.showPreferences = [&] {
        PreferencesDialog dialog(preferences, update, database.Database_List, settingsStore, prompter);
        dialog.exec();
    };
    services.databaseCurrent = database.Database_Current;
    services.databaseSelectionText = [&] {
        return PreferencesDialog(preferences, update, database.Database_List, settingsStore, prompter)
            .DatabaseSelectionText();
    };
    services.databaseLines = [&database] {
        QStringList lines;
        for (const Database_Record& r : database.Database_List)
            if (r.Valid)
                lines << r.DBDisplayName + QStringLiteral(": V") + r.Revision_Number;
        return lines;
    };
    services.seriesDocuments = [&catalogue] {
        std::vector<SeriesDocuments> all;
        for (const Drive_Series_Rec& s : catalogue.Series_List)
            all.push_back({s.Display_Name, s.Quick_Start_Guide, s.Technical_Manual});
        return all;
    };
    services.driveTexts = [&]() -> std::pair<QString, QString> {
        const Drive_Prm_Array& d = project.currentRecord();
        const Drive_Series_Rec* s = catalogue.Series_List.find(d.Series_Index);
        if (!s)
            return {};
        const Inverter_Model_Rec* m = s->Models.find(d.Model_Index);
        return {s->Display_Name, m ? m->Model_Text : QString()};
    };
    services.pdfViewerInstalled = &PdfViewerInstalled;
    services.help = [&](const QString& topic) { help.GetHelp(topic); };
    services.parameterPage = parameterPage;
    services.overview = &overviewHooks;
    services.parameterOverview = [parameterPage] { parameterPage->ParameterOverviewClick(); };
    services.clearEmailForm = [report] { report->clear_email_form(); };

    services.hideProgressWindow = [&] { ddb.hide(); };
    ProjectRecovery recovery(project, database.Catalogue, ProjectRecovery::DefaultFolder());
    services.keepProject = [&] { return recovery.keep(); };
    WindowRestart restart;
    restart.lockFile = instance.lockPath(); // the installer waits until this program has ended
    ProgramUpdate updates(update, prompter, restart, nullptr, ExeFolder, updateData);
    services.setUpUpdate = [&] { updates.initialize(database.Database_List, database.Active_Database); };
    services.startUpdateCheck = [&] {
        preferences.Auto_Update_Check = updates.Check_On_Startup();
        updates.startupCheck();
    };

    SpellChecker spelling(SpellChecker::SystemAffixFile(), SpellChecker::SystemDictionaryFile(),
                          SpellChecker::DefaultUserWordFile());
    ProjectInformationDialog information(spelling, prompter);
    QObject::connect(&information, &ProjectInformationDialog::helpRequested,
                     [&](const QString& t) { help.GetHelp(t); });
    services.editProjectInformation = [&] {
        Drive_network& net = project.Drive_Net;
        return information.Show_Project_Info(net.Project_Name, net.User_Name, net.Project_Info,
                                             [&] { project.setProjectModified(true); }) == QDialog::Accepted;
    };

    MainWindow window(services);
    mainWindow = &window;
    restart.close = [&] { return window.projects().Check_Project_Active_Save(); };
    QObject::connect(&updates, &ProgramUpdate::updateAvailable, &window, &MainWindow::setUpdateAvailable);
    ddb.setPopupParent(&window);
    DependencyStatusWindow dependencyStatus(ddb, &window);
    database.ScriptChanges.Window = &dependencyStatus;
    QObject::connect(&setup, &DriveSetupDialog::helpRequested, &window,
                     [&](const QString& t) { help.GetHelp(t); });
    QObject::connect(&window, &MainWindow::commandRequested, &window, [&](const QString& command) {
        if (command == QLatin1String("RevisionHistory"))
            RevisionHistoryDialog(ExeFolder + QStringLiteral("/PQZ_VEX_REV.rtf"), prompter, &window)
                .showHistory();
        else if (command == QLatin1String("Preview")) {
            window.showParameterOverview();
            report->Preview_reportClick();
        } else if (command == QLatin1String("Print"))
            report->print_reportClick();
        else if (command == QLatin1String("Export")) {
            window.showParameterOverview();
            report->ExportReportButtonClick();
        } else if (command == QLatin1String("Email")) {
            window.showParameterOverview();
            report->EmailReportButtonClick();
        }
    });
    QObject::connect(&window, &MainWindow::commandRequested, &window, [&](const QString& command) {
        if (command == QLatin1String("FindParameters"))
            parameterPage->FindParametersClick();
        else if (command == QLatin1String("InitializeDrive"))
            parameterPage->InitializeClick();
        if (command == QLatin1String("CheckForUpdate")) {
            updates.ShowUpdateDialog();
            preferences.Auto_Update_Check = updates.Check_On_Startup();
        }
    });
    // The monitor and status panels live for the run, so that they keep the signals chosen.
    DriveMonitorReader monitorReader(registers, master, project);
    MeterScaling meterScaling;
    SettingsSection scaleSettings(settingsStore);
    MonitorPanelDialog monitorPanel(project, monitorReader, prompter, meterScaling, scaleSettings,
                                    catalogue.Series_List, &window);
    monitorPanel.help = [&](const QString& t) { help.GetHelp(t); };
    StatusPanelDialog statusPanel(project, monitorReader, prompter, catalogue.Series_List, &window);
    statusPanel.help = [&](const QString& t) { help.GetHelp(t); };
    const ReportOutputServices panelReports{&prompter, &mail, ExeFolder, TempFolder, {}, {}, {}};
    monitorPanel.setReportOutputs(panelReports);
    statusPanel.setReportOutputs(panelReports);
    QObject::connect(&window, &MainWindow::taskRequested, &window, [&](int task) {
        if (task == 6 || task == 7) {
            QDialog& panel =
                task == 6 ? static_cast<QDialog&>(monitorPanel) : static_cast<QDialog&>(statusPanel);
            if (task == 6)
                monitorPanel.No_Project_Active = !project.Project_Active;
            else
                statusPanel.No_Project_Active = !project.Project_Active;
            panel.exec();
            return;
        }
        if (task == 4) { // the parameter report's preview
            window.showParameterOverview();
            report->Preview_reportClick();
            return;
        }
        if (task != 5)
            return;
        TrendRecorderServices trend{
            project.Drive_Net,
            project.Current_Drive,
            project.Project_Active,
            project.Trend_Recorder_Running,
            &registers,
            &master,
            prompter,
            settingsStore,
            TempFolder,
            [&](const QString& t) { help.GetHelp(t); },
            [] { SystemBeep(); },
            &catalogue.Series_List,
            ReportOutputServices{&prompter, &mail, ExeFolder, TempFolder, {}, {}, {}}};
        TrendRecorderWindow recorder(trend, &window);
        recorder.No_Project_Active = !project.Project_Active;
        recorder.exec();
    });
    for (const char* available : {"Print", "ReportPreview", "Export", "Email", "CheckForUpdate", "Trender",
                                  "MonitorPanel", "FaultStatus"})
        window.action(QString::fromLatin1(available))->setEnabled(true);

    QObject::connect(&instance, &SingleInstance::received, &window, &MainWindow::queueHandOver);
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window,
                     &MainWindow::terminationRequested);

    splash.reset();
    window.showMaximized();
    window.FormShow(arguments);
    if (!window.terminated()) // a termination request during the start-up has ended it already
        app.exec();
    ddb.setPopupParent(nullptr); // the window goes first and must not take the status window with it
    master.CloseDrivePort();
    database.CloseDriveDatabase();
    return 0;
}
