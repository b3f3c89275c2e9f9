/*
 * Lets the user pick a drive's series, software version, model, control method and initialization
 * mode from the catalogue, and set, scan and test its serial, Ethernet or USB link. The Form
 * record carries the link settings between the controls, the stored settings in REGIST and the
 * master's Setup_Settings, and controlsFromForm and formFromControls copy them in each direction.
 * showEvent loads the current drive, Change_drive_setup runs the dialog and applies the choice,
 * and Fill_Guard keeps the series-change cascade from running while lists are filled. A timer
 * rereads the machine's serial ports, and a port that a scan or test opened is undone on cancel.
 */
#include "drivelink/windows/DriveSetupDialog.h"

#include "datamodel/DriveDatabase.h"
#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"
#include "datamodel/ValueText.h"
#include "drivelink/DriveIdentityChanges.h"
#include "drivelink/DriveSetupChange.h"
#include "drivelink/LinkPreferences.h"
#include "drivelink/ModbusMaster.h"
#include "platform/BusyGuard.h"
#include "platform/Prompter.h"
#include "platform/windows/LinkLabel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

namespace {

// Indices of the CommunicationPage pages, kept in step with the SER1, SER3 and SER2 radio buttons.
enum CommPage
{
    SerialPage = 0,
    UsbPage = 1,
    EthernetPage = 2
};

// Fills a list with the texts of the series' entries.
template <typename Rec>
void fillTexts(QComboBox* list, const Drive_Series_Rec* s, RecordList<Rec> Drive_Series_Rec::*entries,
               QString Rec::*text)
{
    // A null series leaves the list empty.
    list->clear();
    if (s)
        for (const Rec& r : s->*entries)
            list->addItem(r.*text);
}

// A control-method or region list is enabled only when the series has entries and its first one is
// visible by default.
template <typename Rec>
void fillNames(QComboBox* list, const Drive_Series_Rec* s, RecordList<Rec> Drive_Series_Rec::*entries)
{
    fillTexts(list, s, entries, &Rec::InitName);
    // The record lists count from 1, so [1] is the first entry; an empty list or a null series
    // leaves the list disabled.
    list->setEnabled(s && (s->*entries).count() > 0 && (s->*entries)[1].DefaultVisible >= 1);
}

// Selects the first entry, then the first whose default is not negative and equals its own value.
template <typename Rec>
void selectDefault(QComboBox* list, const Drive_Series_Rec* s, RecordList<Rec> Drive_Series_Rec::*entries,
                   int Rec::*value)
{
    // Entry i of the 1-based record list is row i - 1, so a match at entry 3 selects row 2; with a
    // null series the first row stays selected.
    list->setCurrentIndex(0);
    if (!s)
        return;
    const RecordList<Rec>& e = s->*entries;
    for (int i = 1; i <= e.count(); ++i)
        if (e[i].DefaultValue >= 0 && e[i].DefaultValue == e[i].*value) {
            list->setCurrentIndex(i - 1);
            return;
        }
}

} // namespace

DriveSetupDialog::DriveSetupDialog(Project& project, const DriveDatabase& database, ModbusMaster& master,
                                   DriveIdentityChanges& changes, Prompter& prompter,
                                   const LinkPreferences& preferences, SettingsBackend& settings,
                                   const SerialPortEnumerator& ports, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      REGIST(settings), project_(project), master_(master), changes_(changes), prompter_(prompter),
      database_(database), preferences_(preferences), identifier_(master, database.Catalogue, prompter),
      ports_(ports)
{
    setObjectName(QStringLiteral("Drive_Select_Serial_Setup"));
    setWindowTitle(QStringLiteral("Drive and Communications Setup"));
    setModal(true);
    buildLayout();

    // The port list is filled before the stored settings are loaded, so showPort can find the
    // stored port among the attached devices.
    knownPorts_ = ports_.ports();
    fillPortList(knownPorts_);
    REGIST.Path = CommSettingsKeys::Path;
    LoadCommSettings(Form, REGIST);
    // Whatever medium was stored, the controls first open on the serial button; showEvent then
    // loads the drive's own settings.
    Form.Checked_Medium = 0;
    controlsFromForm();

    // The number fields take any text; leaving one checks it, so that a stray letter is refused in
    // words instead of being dropped from what the user typed.
    IPADDR->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this));
    // Each check is given its field's last accepted text from acceptedText_, which
    // controlsFromForm seeds.
    connect(Comm_Address_Selection, &QLineEdit::editingFinished, this,
            [this] { checkNumberField(Comm_Address_Selection, CheckStationField); });
    for (QLineEdit* f : {Response_Delay_Comm, Response_Delay_Ethernet})
        connect(f, &QLineEdit::editingFinished, this,
                [this, f] { checkNumberField(f, CheckResponseDelayField); });
    for (QLineEdit* f : {Transmission_Delay_Comm, Transmission_Delay_Ethernet})
        connect(f, &QLineEdit::editingFinished, this,
                [this, f] { checkNumberField(f, CheckTransmissionDelayField); });

    // A test tells about the settings it ran with; any change of them makes its outcome stale.
    connect(Comport_Selection, &QComboBox::currentTextChanged, this, &DriveSetupDialog::clearTestOutcome);
    for (QComboBox* list : {Baudrate_Selection, Parity_Selection, Stopbit_selection})
        connect(list, &QComboBox::currentIndexChanged, this, &DriveSetupDialog::clearTestOutcome);
    for (QLineEdit* f : {Comm_Address_Selection, Transmission_Delay_Comm, Response_Delay_Comm, IPADDR, PortNo,
                         Transmission_Delay_Ethernet, Response_Delay_Ethernet})
        connect(f, &QLineEdit::textChanged, this, &DriveSetupDialog::clearTestOutcome);
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{ECHOB, RTS_Control_Selection, SER1, SER2, SER3})
        connect(b, &QAbstractButton::toggled, this, &DriveSetupDialog::clearTestOutcome);

    connect(DriveSeries_Combo, &QComboBox::currentIndexChanged, this,
            &DriveSetupDialog::DriveSeries_ComboPropertiesChange);
    connect(ScanDrive, &QPushButton::clicked, this, &DriveSetupDialog::ScanDriveClick);
    connect(OKButton, &QPushButton::clicked, this, &DriveSetupDialog::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &DriveSetupDialog::CancelButtonClick);
    connect(Scanbutton, &QPushButton::clicked, this, &DriveSetupDialog::ScanbuttonClick);
    connect(TestCom, &QPushButton::clicked, this, &DriveSetupDialog::TestComClick);
    connect(ConfigureConnection, &QPushButton::clicked, this, &DriveSetupDialog::ConfigureConnectionClick);
    connect(URL, &LinkLabel::clicked, this, &DriveSetupDialog::ConfigureConnectionClick);
    connect(CloseCommSetup, &QPushButton::clicked, this, &DriveSetupDialog::CloseCommSetupClick);
    connect(HelpButton, &QPushButton::clicked, this, &DriveSetupDialog::HelpButtonClick);
    connect(MainPage, &QTabWidget::currentChanged, this, &DriveSetupDialog::MainPageChange);
    connect(CommunicationPage, &QStackedWidget::currentChanged, this,
            &DriveSetupDialog::CommunicationPageChange);
    // Choosing USB first closes the drive port that the master holds.
    connect(SER1, &QRadioButton::clicked, this, [this] { CommunicationPage->setCurrentIndex(SerialPage); });
    connect(SER2, &QRadioButton::clicked, this, [this] { CommunicationPage->setCurrentIndex(EthernetPage); });
    connect(SER3, &QRadioButton::clicked, this, [this] {
        master_.CloseDrivePort();
        CommunicationPage->setCurrentIndex(UsbPage);
    });

    // The USB converter indicators are set now, and again on each change of the port list.
    findConverter(knownPorts_);
    // Serial devices come and go without a notice to the program: look for changes now and then.
    usbWatch_ = new QTimer(this);
    usbWatch_->setInterval(2000);
    connect(usbWatch_, &QTimer::timeout, this, &DriveSetupDialog::refreshPorts);
    usbWatch_->start();
}

// Whatever the controls show when the dialog is destroyed is written to the stored settings.
DriveSetupDialog::~DriveSetupDialog()
{
    formFromControls();
    SaveCommSettings(Form, REGIST);
}

// Gives the zero-based row, or -1 when nothing is selected; callers add 1 to get the 1-based
// indices of the project records.
int DriveSetupDialog::position(const QComboBox* list) const
{
    return list->currentIndex();
}

void DriveSetupDialog::fillPortList(const std::vector<SerialPortEntry>& machinePorts)
{
    // The shown entry is remembered by port name and COM index, not by row, because rows move as
    // devices come and go.
    const PortListEntry* entry = shownEntry();
    const QString name = entry ? entry->portName : Comport_Selection->currentText();
    const int comIndex = entry ? entry->comIndex : -1;
    // A user typing a path while a device comes or goes keeps typing where they were.
    QLineEdit* edit = Comport_Selection->lineEdit();
    const int cursor = edit ? edit->cursorPosition() : 0;
    portEntries_ = PortListEntries(machinePorts);
    // Signals are blocked while the list is rebuilt, so clearing and refilling it does not clear
    // the test outcome.
    const QSignalBlocker block(Comport_Selection);
    Comport_Selection->clear();
    for (const PortListEntry& e : portEntries_)
        Comport_Selection->addItem(e.text);
    showPort(name, comIndex);
    if (edit && edit->hasFocus())
        edit->setCursorPosition(cursor);
}

// Matches the shown text against the entries' texts; a typed path, or a device that is no longer
// listed, gives null.
const PortListEntry* DriveSetupDialog::shownEntry() const
{
    const QString text = Comport_Selection->currentText();
    for (const PortListEntry& e : portEntries_)
        if (e.text == text)
            return &e;
    return nullptr;
}

void DriveSetupDialog::showPort(const QString& name, int comIndex)
{
    // With no name, an entry is matched by a nonnegative COM index; with a name, by port name with
    // or without /dev/, so both "ttyUSB0" and "/dev/ttyUSB0" find an entry named "ttyUSB0".
    for (size_t i = 0; i < portEntries_.size(); ++i) {
        const PortListEntry& e = portEntries_[i];
        const bool match = name.isEmpty()
                               ? e.comIndex == comIndex && comIndex >= 0
                               : !e.portName.isEmpty() &&
                                     (e.portName == name || QStringLiteral("/dev/") + e.portName == name);
        if (match) {
            Comport_Selection->setCurrentIndex(int(i));
            return;
        }
    }
    // A device that is not attached now, or a path typed by the user, is shown as it was given.
    Comport_Selection->setCurrentIndex(-1);
    Comport_Selection->setEditText(name);
}

QString DriveSetupDialog::chosenPort() const
{
    // An entry with a COM index is given by its list text and any other entry by its port name;
    // text that matches no entry is taken as typed, with surrounding spaces removed.
    if (const PortListEntry* e = shownEntry())
        return e->comIndex >= 0 ? e->text : e->portName;
    return Comport_Selection->currentText().trimmed();
}

void DriveSetupDialog::refreshPorts()
{
    // The list is not changed under a user who has it open; the next look catches up.
    if (Comport_Selection->view()->isVisible())
        return;
    std::vector<SerialPortEntry> ports = ports_.ports();
    // Nothing is refilled while the set of ports is unchanged, so typed text and the test outcome
    // stay as they are.
    if (ports == knownPorts_)
        return;
    knownPorts_ = std::move(ports);
    // The wait cursor covers the refill and the converter search, and restoreOverrideCursor undoes
    // this one setOverrideCursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    fillPortList(knownPorts_);
    findConverter(knownPorts_);
    QApplication::restoreOverrideCursor();
}

void DriveSetupDialog::checkNumberField(QLineEdit* field, bool (*check)(QString&, const QString&, Prompter&))
{
    QString text = field->text();
    // The check may change text; when it fails, the field is set to that text, and either way the
    // field's text becomes the new accepted one.
    if (!check(text, acceptedText_[field], prompter_))
        field->setText(text);
    acceptedText_[field] = field->text();
}

void DriveSetupDialog::clearTestOutcome()
{
    // Both the bar and the words are reset, so neither shows a test run with other settings.
    Communication_test_bar->setValue(0);
    TestResult->clear();
}

void DriveSetupDialog::controlsFromForm()
{
    // showPort matches by name, or by the stored index when no name is stored.
    showPort(Form.Port_Name, Form.Port_Index);
    Baudrate_Selection->setCurrentIndex(Form.Baudrate_Index);
    Parity_Selection->setCurrentIndex(Form.Parity_Index);
    Stopbit_selection->setCurrentIndex(Form.Stopbit_Index);
    Comm_Address_Selection->setText(Form.Comm_Address_Selection);
    Transmission_Delay_Comm->setText(Form.Transmission_Delay_Comm);
    Response_Delay_Comm->setText(Form.Response_Delay_Comm);
    ECHOB->setChecked(Form.ECHOB);
    RTS_Control_Selection->setChecked(Form.RTS_Control_Selection);
    IPADDR->setText(Form.IPADDR);
    PortNo->setText(Form.PortNo);
    Transmission_Delay_Ethernet->setText(Form.Transmission_Delay_Ethernet);
    Response_Delay_Ethernet->setText(Form.Response_Delay_Ethernet);
    Online_checkbox->setChecked(Form.Online_checkbox);
    // Medium 1 is SER2 (Ethernet), 2 is SER3 (USB), and any other value is SER1 (serial).
    QRadioButton* medium = Form.Checked_Medium == 1 ? SER2 : Form.Checked_Medium == 2 ? SER3 : SER1;
    medium->setChecked(true);
    // The loaded texts become the ones that later checks are given as last accepted.
    for (const QLineEdit* f : {Comm_Address_Selection, Transmission_Delay_Comm, Response_Delay_Comm,
                               Transmission_Delay_Ethernet, Response_Delay_Ethernet})
        acceptedText_[f] = f->text();
}

void DriveSetupDialog::formFromControls()
{
    const PortListEntry* entry = shownEntry();
    // A listed COM port is stored by index with the name cleared; anything else is stored by name,
    // and Port_Index is left as it was.
    if (entry && entry->comIndex >= 0) {
        Form.Port_Index = entry->comIndex;
        Form.Port_Name.clear();
    } else {
        Form.Port_Name = chosenPort();
    }
    Form.Baudrate_Index = Baudrate_Selection->currentIndex();
    Form.Parity_Index = Parity_Selection->currentIndex();
    Form.Stopbit_Index = Stopbit_selection->currentIndex();
    Form.Comm_Address_Selection = Comm_Address_Selection->text();
    Form.Transmission_Delay_Comm = Transmission_Delay_Comm->text();
    Form.Response_Delay_Comm = Response_Delay_Comm->text();
    Form.ECHOB = ECHOB->isChecked();
    Form.RTS_Control_Selection = RTS_Control_Selection->isChecked();
    Form.IPADDR = IPADDR->text();
    Form.PortNo = PortNo->text();
    Form.Transmission_Delay_Ethernet = Transmission_Delay_Ethernet->text();
    Form.Response_Delay_Ethernet = Response_Delay_Ethernet->text();
    Form.Online_checkbox = Online_checkbox->isChecked();
    // -1 stands for no medium button checked.
    Form.Checked_Medium = SER1->isChecked() ? 0 : SER2->isChecked() ? 1 : SER3->isChecked() ? 2 : -1;
}

void DriveSetupDialog::updateComsetupLabel()
{
    // An address that is not a number gives toInt 0, so the label then shows FormatHexByte(0).
    lblComsetup->setText(QStringLiteral("[ ") + chosenPort() + QStringLiteral(" :") +
                         FormatHexByte(Comm_Address_Selection->text().toInt()) + QStringLiteral(" ]"));
}

void DriveSetupDialog::showEvent(QShowEvent* event)
{
    // Each showing starts as cancelled (2) on the drive selection tab; only acceptChoice sets 1.
    Setup_Result = 2;
    MainPage->setCurrentIndex(0);
    LoadDriveSetup(project_.Current_Drive);
    // The master's settings as loaded for the drive are kept, so discardOpenedPort can put them
    // back if the user cancels after a scan or test opened the port.
    shownCopy_ = master_.Setup_Settings;
    openedPort_ = false;
    clearTestOutcome();
    QDialog::showEvent(event);
}

const Drive_Series_Rec* DriveSetupDialog::seriesAt(int index) const
{
    return database_.Catalogue.Series_List.find(index);
}

bool DriveSetupDialog::Initialize_Drive_Series()
{
    // The previous guard is restored rather than cleared, so a call from LoadDriveSetup keeps it
    // set. Clearing and filling the list fire currentIndexChanged, and the guard turns that away.
    const bool guard = Fill_Guard;
    Fill_Guard = true;
    DriveSeries_Combo->clear();
    for (const Drive_Series_Rec& s : database_.Catalogue.Series_List)
        DriveSeries_Combo->addItem(s.Display_Name);
    Fill_Guard = guard;
    return database_.Catalogue.Series_Count() > 0;
}

// Always returns true; LoadDriveSetup calls it through a bool-returning member pointer.
bool DriveSetupDialog::Update_Software_Version_Series()
{
    fillTexts(SoftwareVersion_Combo, seriesAt(selectedSeries()), &Drive_Series_Rec::Versions,
              &Inverter_Flash_Version_Rec::Version_Text);
    return true;
}

bool DriveSetupDialog::Update_Model_Series()
{
    fillTexts(ModelRating_Combo, seriesAt(selectedSeries()), &Drive_Series_Rec::Models,
              &Inverter_Model_Rec::Model_Text);
    return true;
}

bool DriveSetupDialog::Update_ControlMode_Series()
{
    fillNames(ControlMethod_Combo, seriesAt(selectedSeries()), &Drive_Series_Rec::Control_Methods);
    return true;
}

bool DriveSetupDialog::Update_InitMode_Series()
{
    fillNames(Initialization_Combo, seriesAt(selectedSeries()), &Drive_Series_Rec::Init_Modes);
    return true;
}

void DriveSetupDialog::Set_ControlMode_Default()
{
    selectDefault(ControlMethod_Combo, seriesAt(selectedSeries()), &Drive_Series_Rec::Control_Methods,
                  &Inverter_Control_Method_Rec::DataValue);
}

void DriveSetupDialog::Set_InitMode_Default()
{
    // The init-mode default is compared with each entry's VerMin.
    selectDefault(Initialization_Combo, seriesAt(selectedSeries()), &Drive_Series_Rec::Init_Modes,
                  &Inverter_Initmode_Rec::VerMin);
}

void DriveSetupDialog::setVersionDefault()
{
    Update_Software_Version_Series();
    // The preference picks the last row, and otherwise the first row is picked.
    SoftwareVersion_Combo->setCurrentIndex(
        preferences_.Default_To_Latest_Software() ? SoftwareVersion_Combo->count() - 1 : 0);
}

void DriveSetupDialog::Update_Drive_Image()
{
    const Drive_Series_Rec* s = seriesAt(selectedSeries());
    QPixmap picture;
    // The image path is relative to the program folder. A missing link, a missing file or a file
    // that does not load shows NoImage instead.
    const QString file = s && !s->Drive_Image_Link.isEmpty()
                             ? database_.Folders().ExeFolder + QLatin1Char('/') + s->Drive_Image_Link
                             : QString();
    const bool shown = !file.isEmpty() && QFileInfo(file).isFile() && picture.load(file);
    if (shown)
        DriveImage->setPixmap(picture);
    DriveImage->setVisible(shown);
    NoImage->setVisible(!shown);
}

void DriveSetupDialog::DriveSeries_ComboPropertiesChange()
{
    // Skipped while lists are being filled, so loading a drive does not replace its stored choices
    // with defaults.
    if (Fill_Guard)
        return;
    // Each list after the series is refilled for the new series and set to its default, in the
    // order version, model, control method, initialization.
    Update_Drive_Image();
    setVersionDefault();
    Update_Model_Series();
    ModelRating_Combo->setCurrentIndex(0);
    Update_ControlMode_Series();
    Set_ControlMode_Default();
    Update_InitMode_Series();
    Set_InitMode_Default();
}

void DriveSetupDialog::LoadDriveSetup(int drive)
{
    // Drive numbers run from 1 to Drive_Count; an invalid number reports an error and leaves the
    // controls as they were.
    if (drive < 1 || drive > project_.Drive_Net.Drive_Count || !IsValidDrive(drive)) {
        prompter_.error(QStringLiteral("ERROR : Invalid reference drive network!"));
        return;
    }
    // The guard stays set until the controls are filled, so setting the series row does not run
    // the default cascade.
    Fill_Guard = true;
    const Drive_Prm_Array& d = project_.record(drive);
    if (d.Series_Index > 0) {
        // The series list is refilled only when the shown row differs from the drive's series or
        // the catalogue's count has changed; e.g. Series_Index 3 with row 2 shown needs nothing.
        if (position(DriveSeries_Combo) + 1 != d.Series_Index ||
            DriveSeries_Combo->count() != database_.Catalogue.Series_Count()) {
            Initialize_Drive_Series();
            DriveSeries_Combo->setCurrentIndex(d.Series_Index - 1);
            setVersionDefault();
            Update_Model_Series();
            ModelRating_Combo->setCurrentIndex(0);
        }
        // Refills a list and selects the drive's 1-based index only when the shown row differs;
        // e.g. Model_Index 4 with row 3 shown is left as it is.
        auto take = [this](QComboBox* list, int index, bool (DriveSetupDialog::*fill)()) {
            if (position(list) + 1 != index) {
                (this->*fill)();
                list->setCurrentIndex(index - 1);
            }
        };
        take(SoftwareVersion_Combo, d.Version_Index, &DriveSetupDialog::Update_Software_Version_Series);
        take(ModelRating_Combo, d.Model_Index, &DriveSetupDialog::Update_Model_Series);
        take(ControlMethod_Combo, d.Control_Method_Index, &DriveSetupDialog::Update_ControlMode_Series);
        take(Initialization_Combo, d.Init_Mode_Index, &DriveSetupDialog::Update_InitMode_Series);
    } else {
        // A drive with no series yet gets the first series and each list's default.
        Initialize_Drive_Series();
        DriveSeries_Combo->setCurrentIndex(0);
        setVersionDefault();
        Update_Model_Series();
        ModelRating_Combo->setCurrentIndex(0);
        Update_ControlMode_Series();
        Set_ControlMode_Default();
        Update_InitMode_Series();
        Set_InitMode_Default();
    }
    master_.Setup_Settings = d.CommSettings;
    // Medium -1 means the drive has no link settings of its own, so the stored ones are used and
    // the Online box keeps its state.
    if (master_.Setup_Settings.Medium == -1) {
        LoadCommSettings(Form, REGIST);
        master_.Setup_Settings.Medium = Form.Stored_Medium;
        Form.Checked_Medium = Form.Stored_Medium;
        Form.Online_checkbox = Online_checkbox->isChecked();
    } else {
        FillFormSettings(Form, master_.Setup_Settings, master_.Setup_Settings);
    }
    controlsFromForm();
    // The label shows the controls as they now stand, not those of the drive shown before.
    updateComsetupLabel();
    Fill_Guard = false;
    // The image is updated directly, because the cascade that would have updated it was held off.
    Update_Drive_Image();
}

void DriveSetupDialog::StoreDriveSetup(int drive)
{
    if (drive < 1 || drive > project_.Drive_Net.Drive_Count || !IsValidDrive(drive)) {
        prompter_.error(QStringLiteral("ERROR : Invalid reference drive network!"));
        return;
    }
    // The controls are written into the master's settings first, then copied into the drive's
    // record.
    storeFormSettings();
    project_.record(drive).CommSettings = master_.Setup_Settings;
}

void DriveSetupDialog::storeFormSettings()
{
    formFromControls();
    StoreFormSettings(Form, master_.Setup_Settings);
}

bool DriveSetupDialog::DriveGoOnline()
{
    // The buttons and tabs stay disabled while the port is closed and reopened, so it opens with
    // the settings now on screen.
    enableButtons(false);
    storeFormSettings();
    master_.CloseDrivePort();
    const bool opened = master_.OpenDrivePort();
    // Going online says why it could not, as the scan and the test do.
    if (!opened)
        master_.ShowPortUnavailable();
    enableButtons(true);
    return opened;
}

bool DriveSetupDialog::ScanDriveSerialSetup(bool showProgress)
{
    if (BusyGuard::isBusy())
        return false; // the scan or test under way keeps its outcome
    // The window tells how the latest test or scan went, never an earlier one.
    clearTestOutcome();
    // The progress bar is handed to the identifier only when asked for. Once any scan or test
    // leaves the port open, openedPort_ stays set until the dialog is accepted, cancelled or shown
    // again.
    const bool found = identifier_.ScanDriveSerialSetup(*this, showProgress ? scanProgress : nullptr);
    openedPort_ = openedPort_ || master_.Port_Open;
    showOutcome(found, QStringLiteral("Drive found"), QStringLiteral("No drive identified"));
    return found;
}

DriveSetupResult DriveSetupDialog::Change_drive_setup(int drive, bool silent)
{
    // Unless silent, the dialog runs modally, and anything but OK or a found drive (Setup_Result
    // 1) cancels. A silent call applies the controls as they stand, without showing them.
    if (!silent) {
        exec();
        if (Setup_Result != 1)
            return DriveSetupResult::Cancelled;
    }
    if (drive < 1 || drive > project_.Drive_Net.Drive_Count || !IsValidDrive(drive))
        return DriveSetupResult::Cancelled;
    // Rows become the 1-based indices of the records, e.g. the first row of each list gives 1.
    const ChosenDrive chosen{position(DriveSeries_Combo) + 1, position(SoftwareVersion_Combo) + 1,
                             position(ModelRating_Combo) + 1, position(ControlMethod_Combo) + 1,
                             position(Initialization_Combo) + 1};
    storeFormSettings();
    const DriveSetupResult result =
        DriveSetupChange(project_, changes_, prompter_).Apply(drive, chosen, master_.Setup_Settings);
    // A cancelled change also takes the drive offline, both in the box and in the master's
    // settings.
    if (result == DriveSetupResult::Cancelled) {
        Online_checkbox->setChecked(false);
        master_.Setup_Settings.Drive_Online = false;
    }
    return result;
}

void DriveSetupDialog::ScanUsbDevices()
{
    findConverter(ports_.ports());
}

void DriveSetupDialog::findConverter(const std::vector<SerialPortEntry>& machinePorts)
{
    USB_Device_Found = false;
    DriverLabel->setVisible(false);
    // Only the first device with the converter's vendor and product ids counts, and its
    // upper-cased manufacturer decides whether the driver note shows.
    for (const SerialPortEntry& device : machinePorts) {
        if (!device.hasUsbIds || device.vendor != UsbVendorId || device.product != UsbProductId)
            continue;
        DriverLabel->setVisible(device.manufacturer.toUpper() != UsbManufacturer);
        USB_Device_Found = true;
        break;
    }
    USB_CONNECTED->setVisible(USB_Device_Found);
    USB_DISCONNECTED->setVisible(!USB_Device_Found);
}

void DriveSetupDialog::ScanDriveClick()
{
    // A scan that finds a drive accepts the dialog online; a scan that fails leaves the dialog
    // open with its outcome shown.
    if (!ScanDriveSerialSetup(false))
        return;
    Online_checkbox->setChecked(true);
    acceptChoice();
}

void DriveSetupDialog::OKButtonClick()
{
    // OK accepts offline and closes any port a scan or test opened.
    Online_checkbox->setChecked(false);
    master_.CloseDrivePort();
    acceptChoice();
}

void DriveSetupDialog::acceptChoice()
{
    Setup_Result = 1;
    // Cleared so that accepting keeps any port a scan opened, together with the accepted settings.
    openedPort_ = false;
    // The accepted link settings are stored at once, so that a new or reopened project, which has
    // none of its own, is offered them (a typed device path above all), even after a crash.
    formFromControls();
    SaveCommSettings(Form, REGIST);
    done(QDialog::Accepted);
}

void DriveSetupDialog::CancelButtonClick()
{
    reject();
}

void DriveSetupDialog::reject()
{
    // Cancel, Escape and the window's close button all end here, and result 2 makes
    // Change_drive_setup return Cancelled.
    Setup_Result = 2;
    discardOpenedPort();
    QDialog::reject();
}

void DriveSetupDialog::discardOpenedPort()
{
    // The port a scan or test opened carries settings the user has just discarded.
    if (!openedPort_)
        return;
    master_.CloseDrivePort();
    // The master gets back the settings that shownCopy_ took when the dialog was shown.
    master_.Setup_Settings = shownCopy_;
    openedPort_ = false;
}

void DriveSetupDialog::ScanbuttonClick()
{
    ScanDriveSerialSetup(false);
}

void DriveSetupDialog::TestComClick()
{
    // Runs like a scan: refused while another one is under way, the outcome cleared first, and an
    // opened port remembered for cancel.
    if (BusyGuard::isBusy())
        return;
    clearTestOutcome();
    identifier_.TestCom(*this);
    openedPort_ = openedPort_ || master_.Port_Open;
    // The bar alone ends at 0 % or 100 %; say in words how the test went.
    showOutcome(Communication_test_bar->value() == Communication_test_bar->maximum(),
                QStringLiteral("Communication OK"), QStringLiteral("No valid reply"));
}

void DriveSetupDialog::showOutcome(bool succeeded, const QString& success, const QString& failure)
{
    // A failure while the port is closed is reported as the port not being available, whatever
    // failure text was given.
    if (succeeded)
        TestResult->setText(success);
    else
        TestResult->setText(master_.Port_Open ? failure : QStringLiteral("Port not available"));
}

void DriveSetupDialog::ConfigureConnectionClick()
{
    MainPage->setCurrentIndex(1);
}

void DriveSetupDialog::CloseCommSetupClick()
{
    MainPage->setCurrentIndex(0);
}

void DriveSetupDialog::HelpButtonClick()
{
    emit helpRequested(QStringLiteral("Establish_Communication"));
}

void DriveSetupDialog::MainPageChange()
{
    // OK and scanning are offered only on the drive selection tab (index 0).
    const bool selection = MainPage->currentIndex() == 0;
    OKButton->setEnabled(selection);
    ScanDrive->setEnabled(selection);
    // Enter goes back from the link settings, and connects from the drive selection.
    CloseCommSetup->setDefault(!selection);
    ScanDrive->setDefault(selection);
    updateComsetupLabel();
}

void DriveSetupDialog::CommunicationPageChange()
{
    // Keeps the medium button in step with the page; checking a button that is already checked, as
    // when its own click changed the page, changes nothing.
    switch (CommunicationPage->currentIndex()) {
    case SerialPage:
        SER1->setChecked(true);
        break;
    case EthernetPage:
        SER2->setChecked(true);
        break;
    case UsbPage:
        SER3->setChecked(true);
        break;
    default:
        break;
    }
}

void DriveSetupDialog::selectSeries(int series)
{
    {
        // The series row is set without a signal and the cascade is then called once, so the lists
        // get their defaults even when the row is unchanged, unless Fill_Guard is set.
        const QSignalBlocker blocker(DriveSeries_Combo);
        DriveSeries_Combo->setCurrentIndex(series - 1);
    }
    DriveSeries_ComboPropertiesChange();
}

void DriveSetupDialog::selectVersion(int version)
{
    // Indices are 1-based; 0 gives row -1, which clears the selection.
    SoftwareVersion_Combo->setCurrentIndex(version - 1);
}

void DriveSetupDialog::selectModel(int model)
{
    ModelRating_Combo->setCurrentIndex(model - 1);
}

void DriveSetupDialog::selectControlMethod(int controlMethod)
{
    ControlMethod_Combo->setCurrentIndex(controlMethod - 1);
}

void DriveSetupDialog::selectInitMode(int initMode)
{
    Initialization_Combo->setCurrentIndex(initMode - 1);
}

int DriveSetupDialog::selectedSeries() const
{
    return DriveSeries_Combo->currentIndex() + 1;
}

void DriveSetupDialog::setTestBar(int percent)
{
    Communication_test_bar->setValue(percent);
}

void DriveSetupDialog::enableButtons(bool enable)
{
    // MainPage is disabled too, so the tabs cannot be switched while the buttons are off.
    for (QWidget* w : std::initializer_list<QWidget*>{TestCom, ScanDrive, OKButton, CancelButton, MainPage})
        w->setEnabled(enable);
}
