/*
 * Tests the drive and communications setup window against the simulated drive, fake serial port
 * list, in-memory settings and queued prompt answers supplied by TransferFixture and this fixture.
 * Most tests open the window modally through showAnd, act on its widgets from a zero-delay timer,
 * and then check the project record, the link master's port and the requests the drive received.
 * The window keeps references to the fixture's objects, so they must outlive it and record edits
 * made before showAnd are what the window loads. Several tests reopen the window in one run,
 * checking what it keeps or forgets between showings.
 */
#include "drivelink/windows/DriveSetupDialog.h"

#include "drivelink/LinkPreferences.h"
#include "drivelink/TransferFixture.h"
#include "platform/SettingsBackend.h"
#include "platform/windows/LinkLabel.h"
#include "support/FakeSerialPorts.h"
#include "support/WindowLook.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>

namespace {

using S = std::vector<std::string>;

class SetupWindow : public TransferFixture
{
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        // Series 1's catalogue entries are changed before the window is built. With them, choosing
        // series 1 leaves the control method and initialization lists disabled, and its defaults
        // become rating 1, Vector and Region B, which the change test compares against.
        SeriesCatalogue& catalogue = database.Catalogue;
        catalogue.Series_List[1].Control_Methods[1].DefaultVisible = 1;
        catalogue.Series_List[1].Control_Methods[1].DefaultValue = -1;
        catalogue.Series_List[1].Control_Methods[2].DefaultValue = 2; // the default control method: Vector
        catalogue.Series_List[1].Init_Modes[1].DefaultVisible = 1;
        catalogue.Series_List[1].Init_Modes[1].DefaultValue = -1;
        catalogue.Series_List[1].Init_Modes[2].DefaultValue = 1; // the default region: Region B
        // Built after TransferFixture::SetUp so every object it is handed already exists.
        window = std::make_unique<DriveSetupDialog>(project, database, master, changes, prompter, preferences,
                                                    settings, ports);
    }
    void TearDown() override
    {
        // Destroyed before the fixture's own teardown because the window holds references to
        // fixture members.
        window.reset();
        TransferFixture::TearDown();
    }

    // Shows the window modally and runs act while it is open; the result of Change_drive_setup.
    DriveSetupResult showAnd(const std::function<void()>& act)
    {
        bool ran = false;
        // The timer fires inside the modal loop Change_drive_setup enters; if the act left the
        // window open, Cancel ends that loop so the test cannot hang.
        QTimer::singleShot(0, window.get(), [&] {
            ran = true;
            act();
            if (window->isVisible())
                window->CancelButton->click();
        });
        // Drive number 1 with false is the plain opening; the change test calls it with true,
        // where it compares and stores without showing.
        const DriveSetupResult result = window->Change_drive_setup(1, false);
        EXPECT_TRUE(ran);
        return result;
    }
    // The five list positions in a fixed order (series, software version, rating, control method,
    // initialization), so one vector comparison checks the whole drive selection.
    std::vector<int> positions() const
    {
        return {window->DriveSeries_Combo->currentIndex(), window->SoftwareVersion_Combo->currentIndex(),
                window->ModelRating_Combo->currentIndex(), window->ControlMethod_Combo->currentIndex(),
                window->Initialization_Combo->currentIndex()};
    }
    // Points the link controls at the simulated drive.
    void pointAtDrive()
    {
        // The simulated drive's device path is typed as the port, while baud index 2, station "31"
        // and delay "0" match what the simulated drive is set up to answer.
        window->Comport_Selection->setEditText(sim.path());
        window->Baudrate_Selection->setCurrentIndex(2);
        window->Comm_Address_Selection->setText(QStringLiteral("31"));
        window->Transmission_Delay_Comm->setText(QStringLiteral("0"));
    }

    // The port list the window offers; tests fill it and call refreshPorts or ScanUsbDevices to
    // make the window read it again.
    FakeSerialPorts ports;
    LinkFlags preferences;
    MemorySettingsBackend settings;
    std::unique_ptr<DriveSetupDialog> window;
};

TEST_F(SetupWindow, ANewProjectShowsTheStoredLinkSettingsAndTheFirstSeriesWithDefaults)
{
    // Stored link values are written under the serial section before opening: port index 2 comes
    // back as "Com3" (the index counts from zero) and address 17 is shown as "11" in the label, so
    // the label writes the station in hexadecimal.
    SettingsSection reg(settings);
    reg.Path = CommSettingsKeys::Path;
    reg.WriteInteger(CommSettingsKeys::Serial, QStringLiteral("PORT"), 2);
    reg.WriteInteger(CommSettingsKeys::Serial, QStringLiteral("ADDRESS"), 17);
    record().Series_Index = 0;
    record().CommSettings = CommSettings{};
    // With this flag a new project gets the series' newest software, here version index 1, "V101",
    // instead of the first.
    preferences.defaultToLatestSoftware = true;
    showAnd([&] {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Drive and Communications Setup"));
        EXPECT_EQ(window->MainPage->currentIndex(), 0);
        EXPECT_EQ(positions(), (std::vector<int>{0, 1, 0, 1, 1}));
        EXPECT_EQ(window->DriveSeries_Combo->itemText(1), QStringLiteral("BX Compact"));
        EXPECT_EQ(window->SoftwareVersion_Combo->currentText(), QStringLiteral("V101"));
        EXPECT_TRUE(window->ControlMethod_Combo->isEnabled());
        EXPECT_EQ(window->Comport_Selection->currentText(), QStringLiteral("Com3"));
        EXPECT_EQ(window->lblComsetup->text(), QStringLiteral("[ Com3 :11 ]"));
        EXPECT_TRUE(window->NoImage->isVisibleTo(window.get()));
        EXPECT_FALSE(window->DriveImage->isVisibleTo(window.get()));
    });
    // Cancel leaves Setup_Result at 2; a successful connect sets it to 1.
    EXPECT_EQ(window->Setup_Result, 2);
}

TEST_F(SetupWindow, ALoadedProjectKeepsItsSelectionsAndAnotherSeriesResetsThem)
{
    record().Version_Index = 1;
    record().Model_Index = 2;
    record().Control_Method_Index = 1;
    record().Init_Mode_Index = 1;
    record().CommSettings.Medium = 0;
    record().CommSettings.Port_Index = 4;
    record().CommSettings.Station_Address = 2;
    // The loaded record's indexes are shown as they are. Choosing another series resets every list
    // below it, and choosing series 0 again gives that series' defaults rather than the loaded
    // values.
    showAnd([&] {
        EXPECT_EQ(positions(), (std::vector<int>{0, 0, 1, 0, 0}));
        EXPECT_EQ(window->lblComsetup->text(), QStringLiteral("[ Com5 :02 ]"));
        window->DriveSeries_Combo->setCurrentIndex(1);
        EXPECT_EQ(positions(), (std::vector<int>{1, 0, 0, 0, 0}));
        EXPECT_FALSE(window->ControlMethod_Combo->isEnabled()); // its first entry is not visible by default
        EXPECT_FALSE(window->Initialization_Combo->isEnabled());
        window->DriveSeries_Combo->setCurrentIndex(0);
        EXPECT_EQ(positions(), (std::vector<int>{0, 0, 0, 1, 1}));
    });
}

TEST_F(SetupWindow, ConnectScansTheDriveAndGoesOnline)
{
    connect(axDrive(0x1234, 101, 7, 2, 1));
    record().Series_Index = 0;
    record().CommSettings = CommSettings{};
    // A successful scan closes the window by itself, and the scanned identity replaces the
    // record's selection, so a rebuild is reported.
    const DriveSetupResult result = showAnd([&] {
        pointAtDrive();
        window->ScanDrive->click();
        EXPECT_FALSE(window->isVisible());
    });
    EXPECT_EQ(result, DriveSetupResult::RebuildNeeded);
    EXPECT_EQ(window->Setup_Result, 1);
    EXPECT_EQ((std::vector<int>{record().Series_Index, record().Version_Index, record().Model_Index,
                                record().Control_Method_Index, record().Init_Mode_Index}),
              (std::vector<int>{1, 2, 2, 2, 2}));
    EXPECT_TRUE(record().CommSettings.Drive_Online);
    EXPECT_EQ(record().CommSettings.Port_Name, sim.path());
    EXPECT_TRUE(master.Port_Open);
    // The requests logged by the simulated drive must be exactly the identification sequence and
    // nothing more.
    EXPECT_EQ(requests(), identifiedAx());
}

TEST_F(SetupWindow, ConnectWithoutADriveKeepsTheWindowOpen)
{
    connect(QStringLiteral("0x0001 0 ro\n"));
    // Answers the single "no series" box the failed scan raises.
    prompter.answer(Prompter::Ok);
    const DriveSetupResult result = showAnd([&] {
        pointAtDrive();
        window->ScanDrive->click();
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->ScanDrive->isEnabled());
    });
    EXPECT_EQ(result, DriveSetupResult::Cancelled);
    EXPECT_EQ(prompter.texts(), (std::vector<QString>{IdentificationText::NoSeries}));
    // Cancel closed the port that the scan opened with the discarded settings.
    EXPECT_FALSE(master.Port_Open);
    // Cancelling also put the master's settings back to the record's port name, not the one typed
    // for the scan.
    EXPECT_EQ(master.Setup_Settings.Port_Name, record().CommSettings.Port_Name);
}

TEST_F(SetupWindow, WorkOfflineClosesThePortAndTakesTheSelection)
{
    connect(axDrive());
    // Answers the rating mismatch question with No.
    prompter.answer(Prompter::No);
    const DriveSetupResult result = showAnd([&] {
        pointAtDrive();
        window->TestCom->click();
        EXPECT_EQ(window->Communication_test_bar->value(), 100);
        EXPECT_EQ(window->TestResult->text(), QStringLiteral("Communication OK"));
        EXPECT_TRUE(master.Port_Open);
        window->ModelRating_Combo->setCurrentIndex(1);
        window->OKButton->click();
    });
    EXPECT_FALSE(master.Port_Open);
    EXPECT_FALSE(record().CommSettings.Drive_Online);
    // The test read the identification register ten times; nothing was written to the drive.
    EXPECT_EQ(requests(), S(10, "r 0100"));
    // Series and version as before, rating different: asked, and No keeps the record's rating.
    EXPECT_EQ(prompter.texts(), (std::vector<QString>{DriveSetupChange::MismatchQuestion}));
    EXPECT_EQ(result, DriveSetupResult::Kept);
    EXPECT_EQ(record().Model_Index, 1);
}

TEST_F(SetupWindow, ChangeDriveSetupAnswers)
{
    struct Case
    {
        Prompter::Button answer;
        bool changeOk;
        DriveSetupResult result;
        int model;
        S calls;
        std::vector<QString> texts;
        bool online;
    };
    // Each case starts from a record at rating 1 and online, then picks series 1 and rating 2 so
    // the selection differs from the record. Yes applies the changes in the order init, control
    // and model, and a failed change stops the chain before the model and shows ChangeFailed. No
    // stores nothing, and Cancel also takes the drive offline.
    const QString q = DriveSetupChange::MismatchQuestion;
    const std::vector<Case> cases = {
        {Prompter::Yes, true, DriveSetupResult::Kept, 1, {"init 1 2", "control 1 2", "model 1 2"}, {q}, true},
        {Prompter::Yes,
         false,
         DriveSetupResult::Kept,
         1,
         {"init 1 2", "control 1 2"},
         {q, DriveSetupChange::ChangeFailed},
         true},
        {Prompter::No, true, DriveSetupResult::Kept, 1, {}, {q}, true},
        {Prompter::Cancel, true, DriveSetupResult::Cancelled, 1, {}, {q}, false},
    };
    for (const Case& c : cases) {
        // The fakes are reset on each pass, because the cases share the fixture and queued answers
        // or logged calls would otherwise carry over.
        changes.calls.clear();
        changes.controlOk = c.changeOk;
        prompter.boxes.clear();
        prompter.answer(c.answer);
        // A failed change raises a second box, which needs its own queued Ok.
        if (c.texts.size() > 1)
            prompter.answer(Prompter::Ok);
        record().Model_Index = 1;
        record().CommSettings.Medium = 0;
        record().CommSettings.Drive_Online = true;
        window->LoadDriveSetup(1);
        window->selectSeries(1); // defaults: rating 1, Vector, Region B
        // Rating 2 against the record's 1 is the only difference, so the mismatch question is
        // asked.
        window->selectModel(2);
        EXPECT_EQ(window->Change_drive_setup(1, true), c.result);
        EXPECT_EQ(changes.calls, c.calls);
        EXPECT_EQ(prompter.texts(), c.texts);
        EXPECT_EQ(record().Model_Index, c.model);
        EXPECT_EQ(record().CommSettings.Drive_Online, c.online);
    }
    // Nothing differs: stored without a question.
    prompter.boxes.clear();
    // Reloading the record without choosing anything leaves nothing that differs, so no box may
    // appear.
    window->LoadDriveSetup(1);
    EXPECT_EQ(window->Change_drive_setup(1, true), DriveSetupResult::Kept);
    EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(SetupWindow, PagesButtonsAndMedia)
{
    showAnd([&] {
        // The link label switches to the link settings page, where OK and Connect stay disabled
        // until CloseCommSetup returns to the drive page.
        window->URL->Click();
        EXPECT_EQ(window->MainPage->currentIndex(), 1);
        EXPECT_FALSE(window->OKButton->isEnabled());
        EXPECT_FALSE(window->ScanDrive->isEnabled());
        window->CloseCommSetup->click();
        EXPECT_EQ(window->MainPage->currentIndex(), 0);
        EXPECT_TRUE(window->OKButton->isEnabled());
        EXPECT_EQ(window->ScanDrive->toolTip(), QStringLiteral("Scan drive and start/update project"));
        EXPECT_EQ(window->ScanDrive->text(), QStringLiteral("&Connect to Drive / Go Online"));
        EXPECT_FALSE(window->SER2->isEnabled());
        EXPECT_EQ(window->SER3->text(), QStringLiteral("USB (coming soon)"));
        EXPECT_FALSE(window->Online_checkbox->isVisibleTo(window.get()));
    });
    QString topic;
    // Connected after the window has closed: the help button still emits its topic while the
    // window is hidden.
    QObject::connect(window.get(), &DriveSetupDialog::helpRequested, [&](const QString& t) { topic = t; });
    window->HelpButton->click();
    EXPECT_EQ(topic, QStringLiteral("Establish_Communication"));
}

// A port typed into the list and confirmed with Enter is used as typed.
TEST_F(SetupWindow, ATypedPortConfirmedWithEnterIsUsedAsTyped)
{
    connect(axDrive());
    prompter.answer(Prompter::No);
    showAnd([&] {
        pointAtDrive();
        // Replaces the whole edit text and confirms it with Return; an editable combo box would
        // normally add confirmed text as an item, which the window must not do.
        window->Comport_Selection->lineEdit()->selectAll();
        QTest::keyClicks(window->Comport_Selection->lineEdit(), sim.path());
        QTest::keyClick(window->Comport_Selection->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(window->Comport_Selection->findText(sim.path()), -1) << "not added to the list";
        window->TestCom->click();
        EXPECT_EQ(window->TestResult->text(), QStringLiteral("Communication OK"));
        window->OKButton->click();
    });
    EXPECT_EQ(master.Setup_Settings.Port_Name, sim.path());
}

// Beside the bar, a test says in words how it ended: a drive that does not answer, a port that
// cannot be opened.
TEST_F(SetupWindow, ATestThatFailsSaysWhy)
{
    // The fault option makes the simulated drive leave every request unanswered; the queued Abort
    // answers the error the failed test reports.
    connect(QStringLiteral("0x0001 0 ro\n"),
            {QStringLiteral("--fault"), QStringLiteral("kind=noreply,on=all")});
    errors.answer(CommErrorReporter::Abort);
    showAnd([&] {
        pointAtDrive();
        window->TestCom->click();
        EXPECT_EQ(window->Communication_test_bar->value(), 0);
        EXPECT_EQ(window->TestResult->text(), QStringLiteral("No valid reply"));
        // A path with no device behind it fails at opening, which is reported differently from a
        // drive that does not answer.
        window->Comport_Selection->setEditText(QStringLiteral("/dev/nonexistent-port"));
        window->TestCom->click();
        EXPECT_EQ(window->TestResult->text(), QStringLiteral("Port not available"));
    });
}

// Nothing cut on either page at the usual font sizes, no size jump between the pages, and Enter
// connects from the drive selection and goes back from the link settings.
TEST_F(SetupWindow, WindowLookAtEveryPage)
{
    // A fresh dialog is built for each font size so sizes from one size cannot carry over to the
    // next; its size when opened is the size every page and medium must keep.
    for (qreal points : look::PointSizes()) {
        look::AppFont font(points);
        SCOPED_TRACE(points);
        DriveSetupDialog dialog(project, database, master, changes, prompter, preferences, settings, ports);
        dialog.LoadDriveSetup(1);
        look::settle(dialog);
        const QSize opened = dialog.size();
        look::eachPage(dialog, dialog.MainPage, [&](const QString& page) {
            EXPECT_EQ(look::clippedControls(dialog), QStringList()) << page.toStdString();
            EXPECT_EQ(dialog.size(), opened) << page.toStdString();
            look::shoot(dialog, QStringLiteral("DriveSetupDialog-%1pt%2").arg(points).arg(page));
        });
        // Each medium is chosen on the link page in turn, since a medium that shows or hides
        // controls could resize the window.
        for (QRadioButton* medium : {dialog.SER1, dialog.SER3}) {
            dialog.MainPage->setCurrentIndex(1);
            medium->click();
            look::settle(dialog);
            EXPECT_EQ(dialog.size(), opened) << medium->objectName().toStdString();
        }
        // Puts the medium back to the first one so the rest of the loop checks the serial layout.
        dialog.SER1->click();

        dialog.MainPage->setCurrentIndex(0);
        EXPECT_TRUE(dialog.ScanDrive->isDefault());
        dialog.MainPage->setCurrentIndex(1);
        EXPECT_TRUE(dialog.CloseCommSetup->isDefault());
        // On the link page Enter triggers CloseCommSetup, its default button, which goes back to
        // page 0.
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_EQ(dialog.MainPage->currentIndex(), 0) << "Enter went back to the drive selection";

        // Every button and tab of a page answers to its own letter.
        for (int page = 0; page < 2; ++page) {
            dialog.MainPage->setCurrentIndex(page);
            look::settle(dialog);
            QStringList letters;
            for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
                // Takes the first character after the first '&' in each shown button's text,
                // lowercased, so "&Retry" gives "r"; a set of the same letters is smaller than the
                // list only when two shown buttons share a letter.
                const int amp = b->text().indexOf(QLatin1Char('&'));
                if (amp >= 0 && amp + 1 < b->text().size() && look::shownIn(b, &dialog))
                    letters << b->text().mid(amp + 1, 1).toLower();
            }
            const QStringList unique(QSet<QString>(letters.begin(), letters.end()).values());
            EXPECT_EQ(letters.size(), unique.size())
                << "page " << page << ": " << letters.join(QLatin1Char(' ')).toStdString();
        }
        dialog.hide();
    }
}

// A USB entry with fixed vendor and product numbers; only the name, description and maker differ
// between the adapters the tests add.
SerialPortEntry usbAdapter(const char* name, const char* description, const char* maker)
{
    return SerialPortEntry{QString::fromLatin1(name),
                           QString::fromLatin1(description),
                           QString::fromLatin1(maker),
                           true,
                           0x0403,
                           0x6001};
}

QStringList portTexts(const QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

// The machine's ports head the list as they come and go, before "Com1".."Com12"; a chosen device
// is offered again when the window opens anew and when a project without link settings of its own
// (a new or reopened one) is set up.
TEST_F(SetupWindow, TheMachinesPortsAreOfferedAndAChosenDeviceIsKept)
{
    record().CommSettings = CommSettings{};
    // Lets boxes that have no queued answer be closed with Ok instead of failing the test.
    prompter.allowUnqueuedOk = true;
    showAnd([&] {
        EXPECT_EQ(window->Comport_Selection->count(), 12) << "no device yet";
        // Of the three entries, the one not flagged as USB is left out, so 12 Com entries become
        // 14. The other two come first, not in the order given; each shows as name, dash,
        // description, with the maker in brackets only when it has one.
        ports.list = {usbAdapter("ttyUSB0", "FT232R USB UART", "FTDI"),
                      SerialPortEntry{QStringLiteral("ttyS0"), {}, {}, false, 0, 0},
                      usbAdapter("ttyACM0", "USB Serial", "")};
        window->refreshPorts();
        const QStringList texts = portTexts(window->Comport_Selection);
        ASSERT_EQ(texts.size(), 14);
        EXPECT_EQ(texts.mid(0, 3),
                  (QStringList{QStringLiteral("ttyACM0 — USB Serial"),
                               QStringLiteral("ttyUSB0 — FT232R USB UART (FTDI)"), QStringLiteral("Com1")}));
        EXPECT_EQ(texts.last(), QStringLiteral("Com12"));
        // Rows inserted above do not move the choice off "Com1".
        EXPECT_EQ(window->Comport_Selection->currentText(), QStringLiteral("Com1")) << "the choice stays";
        window->Comport_Selection->setCurrentIndex(1);
        // Updates the summary label from the current selection; a fresh record gives station 1F.
        window->MainPageChange();
        EXPECT_EQ(window->lblComsetup->text(), QStringLiteral("[ ttyUSB0 :1F ]"));
        window->OKButton->click();
    });
    EXPECT_EQ(record().CommSettings.Port_Name, QStringLiteral("ttyUSB0"));

    // The window opened again, and then for a project that starts without link settings.
    for (bool newProject : {false, true}) {
        SCOPED_TRACE(newProject);
        // Clearing the record's link settings still offers the device chosen before, so the choice
        // is remembered outside the project record.
        if (newProject)
            record().CommSettings = CommSettings{};
        showAnd([&] {
            EXPECT_EQ(window->Comport_Selection->currentText(),
                      QStringLiteral("ttyUSB0 — FT232R USB UART (FTDI)"));
        });
    }

    // Unplugged, the device is still the port chosen, by its name; plugged in again, its entry.
    ports.list.clear();
    // With the device unplugged only the 12 Com entries remain and the edit text keeps the bare
    // name; once it is back, the first list entry is chosen again.
    showAnd([&] {
        window->refreshPorts();
        EXPECT_EQ(window->Comport_Selection->count(), 12);
        EXPECT_EQ(window->Comport_Selection->currentText(), QStringLiteral("ttyUSB0"));
        ports.list = {usbAdapter("ttyUSB0", "FT232R USB UART", "FTDI")};
        window->refreshPorts();
        EXPECT_EQ(window->Comport_Selection->currentIndex(), 0);
    });

    // A Com entry keeps its meaning as the port index, whatever stands above it.
    showAnd([&] {
        window->Comport_Selection->setCurrentIndex(
            window->Comport_Selection->findText(QStringLiteral("Com4")));
        window->OKButton->click();
    });
    // "Com4" is stored as port index 3 with no port name, even though device rows stood above it
    // in the list.
    EXPECT_EQ(record().CommSettings.Port_Index, 3);
    EXPECT_TRUE(record().CommSettings.Port_Name.isEmpty());
}

// A test's outcome belongs to the settings it ran with: it is gone when the window opens again and
// as soon as a link setting changes.
TEST_F(SetupWindow, ATestOutcomeIsClearedByReopeningAndByAnyLinkChange)
{
    connect(axDrive());
    prompter.allowUnqueuedOk = true;
    auto test = [&] {
        window->TestCom->click();
        EXPECT_EQ(window->TestResult->text(), QStringLiteral("Communication OK"));
        EXPECT_EQ(window->Communication_test_bar->value(), 100);
    };
    // A cleared outcome is empty text with the bar back at 0.
    auto cleared = [&](const char* after) {
        EXPECT_TRUE(window->TestResult->text().isEmpty()) << after;
        EXPECT_EQ(window->Communication_test_bar->value(), 0) << after;
    };
    showAnd([&] {
        pointAtDrive();
        test();
        window->OKButton->click();
    });
    showAnd([&] { cleared("reopening"); });
    showAnd([&] {
        // This local list hides the fixture's member of the same name inside this block.
        const std::vector<std::pair<const char*, std::function<void()>>> changes = {
            {"baud rate", [&] { window->Baudrate_Selection->setCurrentIndex(3); }},
            {"station", [&] { window->Comm_Address_Selection->setText(QStringLiteral("30")); }},
            {"port", [&] { window->Comport_Selection->setEditText(QStringLiteral("/dev/pts/99")); }},
            {"echo", [&] { window->ECHOB->toggle(); }},
        };
        for (const auto& [what, change] : changes) {
            pointAtDrive();
            window->Baudrate_Selection->setCurrentIndex(2);
            // Echo is switched off before each test, so the echo toggle is always a real change
            // from the tested settings.
            window->ECHOB->setChecked(false);
            test();
            change();
            cleared(what);
        }
    });
}

// The words beside the bar follow the latest action: a scan after a good test says how the scan
// went (the bar back at 0 % when it is over), never the test's "Communication OK".
TEST_F(SetupWindow, AScanAfterATestSaysHowTheScanWent)
{
    // The button is a pointer to a dialog member, so one row can press either Scan Drive or
    // Connect on whichever window is open.
    struct Row
    {
        const char* what;
        QString map;   // the drive's registers: the test reads only the identification
        bool portGoes; // the drive and its port go away between test and scan
        QPushButton* DriveSetupDialog::*button;
        QString outcome;
    };
    // A map holding only the identification register: the test's reads succeed while the scan
    // cannot identify a drive.
    const QString onlyKey = QStringLiteral("0x0100 0x1234 ro\n"); // answers the test, not the scan
    const std::vector<Row> rows = {
        {"Scan Drive, drive found", axDrive(), false, &DriveSetupDialog::Scanbutton,
         QStringLiteral("Drive found")},
        {"Scan Drive, drive not identified", onlyKey, false, &DriveSetupDialog::Scanbutton,
         QStringLiteral("No drive identified")},
        {"Scan Drive, port gone", axDrive(), true, &DriveSetupDialog::Scanbutton,
         QStringLiteral("Port not available")},
        {"Connect, drive not identified", onlyKey, false, &DriveSetupDialog::ScanDrive,
         QStringLiteral("No drive identified")},
    };
    prompter.allowUnqueuedOk = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        connect(row.map);
        showAnd([&] {
            pointAtDrive();
            window->TestCom->click();
            ASSERT_EQ(window->TestResult->text(), QStringLiteral("Communication OK"));
            // Holding the far side keeps the pseudo-terminal's number from being handed to another
            // test's drive while the scan looks for the port that went away.
            const int held =
                row.portGoes ? ::open(sim.path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY) : -1;
            if (row.portGoes)
                sim.stop();
            (window.get()->*row.button)->click();
            if (held >= 0)
                ::close(held);
            ASSERT_TRUE(window->isVisible());
            EXPECT_EQ(window->TestResult->text(), row.outcome);
            EXPECT_EQ(window->Communication_test_bar->value(), 0);
        });
        // Stopped after each row so the next row's connect starts a new simulated drive.
        sim.stop();
    }
}

// Text typed into a number field reaches its check whole: "x-5.5" is refused in words and the
// field gets back what it held, not the digits picked out of it.
TEST_F(SetupWindow, ANumberFieldRefusesTextThatIsNoNumber)
{
    showAnd([&] {
        window->MainPage->setCurrentIndex(1);
        // Focus leaving the field is what starts its check, so the window must be active for the
        // Tab key to move focus.
        QApplication::setActiveWindow(window.get()); // focus moves and leaves fields as for a user
        QLineEdit* delay = window->Response_Delay_Comm;
        delay->setFocus();
        delay->selectAll();
        QTest::keyClicks(delay, QStringLiteral("250"));
        QTest::keyClick(delay, Qt::Key_Tab); // accepted as typed
        delay->setFocus();
        delay->selectAll();
        QTest::keyClicks(delay, QStringLiteral("x-5.5"));
        EXPECT_EQ(delay->text(), QStringLiteral("x-5.5"));
        // Answers the range box that the refused text raises when focus leaves.
        prompter.answer(Prompter::Ok);
        QTest::keyClick(delay, Qt::Key_Tab);
        EXPECT_EQ(delay->text(), QStringLiteral("250"));
        EXPECT_EQ(prompter.texts(),
                  (std::vector<QString>{QStringLiteral("Response delay range 5 - 2000 ms")}));
    });
}

TEST_F(SetupWindow, TheMakersConverterIsFoundAndItsDriverChecked)
{
    auto device = [](const char* name, quint16 vendor, const char* maker) {
        return SerialPortEntry{
            QString::fromLatin1(name), QString(), QString::fromLatin1(maker), true, vendor, 0x6001};
    };
    ports.list = {device("ttyUSB0", 0x1234, "Other"), device("ttyUSB1", 0x0403, "Tervane")};
    // Called directly on the hidden window, so the checks use isHidden rather than visibility. An
    // entry with vendor 0x0403 and the maker text "Tervane" counts as found, while 0x1234 does
    // not; the same vendor with a different maker also brings up the driver label.
    window->ScanUsbDevices();
    EXPECT_TRUE(window->USB_Device_Found);
    EXPECT_FALSE(window->USB_CONNECTED->isHidden());
    EXPECT_TRUE(window->USB_DISCONNECTED->isHidden());
    EXPECT_TRUE(window->DriverLabel->isHidden());

    ports.list = {device("ttyUSB0", 0x0403, "FTDI")};
    window->ScanUsbDevices();
    EXPECT_FALSE(window->DriverLabel->isHidden());

    ports.list.clear();
    window->ScanUsbDevices();
    EXPECT_FALSE(window->USB_Device_Found);
    EXPECT_FALSE(window->USB_DISCONNECTED->isHidden());
}

// Pictures of the setup window with a USB adapter attached, its port list open, for a person to look
// at. Run on a desktop (QT_QPA_PLATFORM=xcb) the picture is the whole screen, window frame included.
TEST_F(SetupWindow, ScreenshotForReview)
{
    const QString dir = qEnvironmentVariable("CORVANEL_SCREENSHOT_DIR");
    // Skipped unless the directory is set, so normal runs write no files.
    if (dir.isEmpty())
        GTEST_SKIP() << "set CORVANEL_SCREENSHOT_DIR to save pictures";
    ports.list = {usbAdapter("ttyUSB0", "FT232R USB UART", "FTDI")};
    record().CommSettings = CommSettings{};
    showAnd([&] {
        window->refreshPorts();
        window->ConfigureConnectionClick();
        window->Comport_Selection->showPopup();
        // Waits so the open list is painted before the screen is grabbed.
        QTest::qWait(500);
        const QPixmap screen = window->screen()->grabWindow(0);
        screen.save(dir + QStringLiteral("/setup-window-usb-adapter.png"));
        window->Comport_Selection->hidePopup();
        window->Comport_Selection->setCurrentIndex(0);
        window->CloseCommSetupClick();
        QTest::qWait(300);
        window->screen()->grabWindow(0).save(dir + QStringLiteral("/setup-window-usb-adapter-chosen.png"));
    });
}

} // namespace
