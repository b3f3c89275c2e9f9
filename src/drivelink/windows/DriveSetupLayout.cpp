// The controls of "Drive and Communications Setup" and where they stand.
#include "drivelink/windows/DriveSetupDialog.h"
#include "platform/windows/LinkLabel.h"
#include "platform/windows/WrapLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Sets the object name and hands back the same widget, so creating, naming and storing a control
// fit in one expression.
template <typename W> W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A named push button whose text keeps its '&', so Qt makes the following letter the keyboard
// shortcut (for example "&Test" gives Alt+T). A null hint leaves the button without a tooltip, as
// Help gets.
QPushButton* button(const char* text, const char* name, const char* hint, QWidget* parent)
{
    auto* b = named(new QPushButton(QString::fromLatin1(text), parent), name);
    if (hint)
        b->setToolTip(QString::fromLatin1(hint));
    return b;
}

// A named combo box filled with the given items in the order given, so each item's index follows
// that order: in the baud list "2400" is 0 and "9600" is 2. With no items the list starts empty,
// to be filled elsewhere.
QComboBox* fixedList(const char* name, QWidget* parent, const QStringList& items = {})
{
    auto* c = named(new QComboBox(parent), name);
    c->addItems(items);
    return c;
}

// Puts a delay field in a row with no margins and a trailing "ms." label, so it lines up in a form
// layout beside plain fields. The layout reparents the field into the row.
QWidget* withMs(QLineEdit* field, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(field);
    l->addWidget(new QLabel(QStringLiteral("ms."), row));
    return row;
}

} // namespace

// Builds the first tab. The drive group puts the picture beside the five drive lists. The
// communication group holds the medium choice, the setup line with its "Change" link, the test bar
// with its outcome label and the three buttons. Controls are only created and placed here; nothing
// is connected or filled.
QWidget* DriveSetupDialog::buildDriveSelectionPage()
{
    auto* page = new QWidget(this);
    auto* intro = new WrapLabel(
        QStringLiteral("To work Offline select drive information and click 'Work Offline' button "
                       "or click on the 'Connect to Drive' button to automatically scan the drive "
                       "connected and go online. Press Cancel to abort."),
        page);

    auto* drive = new QGroupBox(QStringLiteral("Drive Information"), page);
    DriveImage = named(new QLabel(drive), "DriveImage");
    NoImage = named(new QLabel(QStringLiteral("No Image"), drive), "NoImage");
    NoImage->setAlignment(Qt::AlignCenter);
    DriveSeries_Combo = fixedList("DriveSeries_Combo", drive);
    SoftwareVersion_Combo = fixedList("SoftwareVersion_Combo", drive);
    ModelRating_Combo = fixedList("ModelRating_Combo", drive);
    ControlMethod_Combo = fixedList("ControlMethod_Combo", drive);
    Initialization_Combo = fixedList("Initialization_Combo", drive);
    // The region list starts disabled; nothing in this file enables it.
    Initialization_Combo->setEnabled(false);
    auto* lists = new QFormLayout;
    lists->addRow(QStringLiteral("Drive Series"), DriveSeries_Combo);
    lists->addRow(QStringLiteral("Software Version"), SoftwareVersion_Combo);
    lists->addRow(QStringLiteral("Rating / Model"), ModelRating_Combo);
    lists->addRow(QStringLiteral("Control Method"), ControlMethod_Combo);
    lists->addRow(QStringLiteral("Region"), Initialization_Combo);
    // The picture column and the lists sit side by side. Stretch 1 on the lists gives them all
    // spare width, so the picture column keeps its own size.
    auto* driveLayout = new QHBoxLayout(drive);
    auto* pictures = new QVBoxLayout;
    // Both the image label and the "No Image" label are stacked in one column, and both start
    // visible.
    pictures->addWidget(DriveImage);
    pictures->addWidget(NoImage);
    driveLayout->addLayout(pictures);
    driveLayout->addLayout(lists, 1);

    auto* comm = new QGroupBox(QStringLiteral("Communication"), page);
    auto* medium = new QGroupBox(QStringLiteral("Connection Medium"), comm);
    SER1 = named(new QRadioButton(QStringLiteral("Serial (Digital Operator / RS422/485)"), medium), "SER1");
    SER2 = named(new QRadioButton(QStringLiteral("Ethernet MODBUS/TCP (coming soon)"), medium), "SER2");
    SER3 = named(new QRadioButton(QStringLiteral("USB (coming soon)"), medium), "SER3");
    // Serial starts checked and the other two media disabled, so at construction serial is the
    // only medium a user can pick.
    SER1->setChecked(true);
    SER2->setEnabled(false);
    SER3->setEnabled(false);
    auto* mediumLayout = new QVBoxLayout(medium);
    for (QRadioButton* r : {SER1, SER2, SER3})
        mediumLayout->addWidget(r);
    lblComsetup = named(new QLabel(comm), "lblComsetup");
    URL = named(new LinkLabel(QStringLiteral("Change"), comm), "URL");
    URL->setToolTip(QStringLiteral("Change Communication Setup"));
    Communication_test_bar = named(new QProgressBar(comm), "Communication_test_bar");
    // The bar counts percent from 0 to 100 and starts empty.
    Communication_test_bar->setRange(0, 100);
    Communication_test_bar->setValue(0);
    TestResult = named(new QLabel(comm), "TestResult");
    TestCom = button("&Test", "TestCom", "Click here to test communication", comm);
    // "Connect to Drive" and "Cancel" share the page, so this one takes another letter.
    ConfigureConnection = button("Co&mmunication Setup", "ConfigureConnection", "Configure connection", comm);
    Scanbutton = button("&Scan Drive", "Scanbutton", "Scan drive connected", comm);
    // The Online box is hidden and never added to a layout, so it has a parent but no place in the
    // grid.
    Online_checkbox = named(new QCheckBox(QStringLiteral("Online"), comm), "Online_checkbox");
    Online_checkbox->hide();
    // The grid has three columns. The medium box, the setup line and the test row each span all
    // three, and the last row holds the three buttons one per column.
    auto* commLayout = new QGridLayout(comm);
    commLayout->addWidget(medium, 0, 0, 1, 3);
    auto* setupRow = new QHBoxLayout;
    setupRow->addWidget(lblComsetup);
    setupRow->addWidget(URL);
    setupRow->addStretch();
    commLayout->addLayout(setupRow, 1, 0, 1, 3);
    auto* testRow = new QHBoxLayout;
    // Stretch 1 gives the bar the row's spare width, so the outcome label keeps only the width of
    // its text.
    testRow->addWidget(Communication_test_bar, 1);
    testRow->addWidget(TestResult);
    commLayout->addLayout(testRow, 2, 0, 1, 3);
    commLayout->addWidget(TestCom, 3, 0);
    commLayout->addWidget(ConfigureConnection, 3, 1);
    commLayout->addWidget(Scanbutton, 3, 2);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(intro);
    layout->addWidget(drive);
    layout->addWidget(comm);
    return page;
}

// Builds the second tab: a stack of three pages above a back button. The serial, USB and Ethernet
// pages are added in that order, so their indices are 0, 1 and 2. The window titles set on these
// child pages are not drawn by the stack.
QWidget* DriveSetupDialog::buildCommunicationPage()
{
    auto* page = new QWidget(this);
    CommunicationPage = named(new QStackedWidget(page), "CommunicationPage");

    auto* serial = new QWidget(CommunicationPage);
    serial->setWindowTitle(QStringLiteral("Serial RS232/RS485"));
    auto* type = new QGroupBox(QStringLiteral(" Connection Type "), serial);
    DirectLink =
        named(new QCheckBox(QStringLiteral("Direct link (Operator / RS422 / RS485)"), type), "DirectLink");
    // Direct link starts checked, while echo suppression and RTS control start unchecked.
    DirectLink->setChecked(true);
    ECHOB = named(new QCheckBox(QStringLiteral("Echo Back Suppression"), type), "ECHOB");
    RTS_Control_Selection =
        named(new QCheckBox(QStringLiteral("RTS Control"), type), "RTS_Control_Selection");
    auto* typeLayout = new QVBoxLayout(type);
    for (QCheckBox* c : {DirectLink, ECHOB, RTS_Control_Selection})
        typeLayout->addWidget(c);
    auto* setup = new QGroupBox(QStringLiteral(" Setup "), serial);
    // Filled with the machine's ports and "Com1".."Com12" when the window is made; a device's
    // description may be long, so the list does not size itself to its entries.
    Comport_Selection = fixedList("Comport_Selection", setup);
    Comport_Selection->setEditable(true);
    // The list keeps a width of 24 characters plus icon, whatever entries are added later.
    Comport_Selection->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Comport_Selection->setMinimumContentsLength(24);
    // A typed port (a device path) is the port to use, never a new entry of the list: Enter must not
    // add it, or it would be stored as a list position ("Com13").
    Comport_Selection->setInsertPolicy(QComboBox::NoInsert);
    Baudrate_Selection = fixedList(
        "Baudrate_Selection", setup,
        {QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200")});
    Parity_Selection =
        fixedList("Parity_Selection", setup,
                  {QStringLiteral("No Parity"), QStringLiteral("Odd Parity"), QStringLiteral("Even Parity")});
    Stopbit_selection =
        fixedList("Stopbit_selection", setup, {QStringLiteral("1 Stop Bit"), QStringLiteral("2 Stop Bits")});
    // The stop-bit list is filled but hidden, and it is not added to the form, so it takes no row.
    Stopbit_selection->hide();
    // The address field has no validator here, so any text can be typed into it.
    Comm_Address_Selection = named(new QLineEdit(setup), "Comm_Address_Selection");
    Comm_Address_Selection->setToolTip(QStringLiteral("Address used for Test Communications Option"));
    auto* setupLayout = new QFormLayout(setup);
    setupLayout->addRow(QStringLiteral("Communications Port"), Comport_Selection);
    setupLayout->addRow(QStringLiteral("Baud Rate Setting"), Baudrate_Selection);
    setupLayout->addRow(QStringLiteral("Parity Selection"), Parity_Selection);
    setupLayout->addRow(QStringLiteral("Serial Communication Address"), Comm_Address_Selection);
    auto* timing = new QGroupBox(QStringLiteral(" Connection Timing  "), serial);
    Transmission_Delay_Comm = named(new QLineEdit(timing), "Transmission_Delay_Comm");
    Transmission_Delay_Comm->setToolTip(QStringLiteral("Delay time between two messages"));
    Response_Delay_Comm = named(new QLineEdit(timing), "Response_Delay_Comm");
    Response_Delay_Comm->setToolTip(
        QStringLiteral("Time software waits for first character to be received back from the drive"));
    auto* timingLayout = new QFormLayout(timing);
    timingLayout->addRow(QStringLiteral("Transmission Delay:"), withMs(Transmission_Delay_Comm, timing));
    timingLayout->addRow(QStringLiteral("Response Delay:"), withMs(Response_Delay_Comm, timing));
    auto* serialLayout = new QVBoxLayout(serial);
    serialLayout->addWidget(type);
    serialLayout->addWidget(setup);
    serialLayout->addWidget(timing);

    auto* usb = new QWidget(CommunicationPage);
    usb->setWindowTitle(QStringLiteral("USB Connection"));
    USB_CONNECTED = named(new QLabel(QStringLiteral("USB converter connected"), usb), "USB_CONNECTED");
    USB_DISCONNECTED =
        named(new QLabel(QStringLiteral("USB converter not connected"), usb), "USB_DISCONNECTED");
    DriverLabel = named(new QLabel(QStringLiteral("USB DRIVER NOT INSTALLED CORRECTLY"), usb), "DriverLabel");
    auto* usbLayout = new QVBoxLayout(usb);
    for (QLabel* l : {USB_CONNECTED, USB_DISCONNECTED, DriverLabel})
        usbLayout->addWidget(l);

    auto* ethernet = new QWidget(CommunicationPage);
    ethernet->setWindowTitle(QStringLiteral("Ethernet MODBUS/TCP"));
    IPADDR = named(new QLineEdit(ethernet), "IPADDR");
    // The IP field is capped at CommSettings' maximum length. The port field is capped at six
    // characters, one more than the five digits of the largest TCP port, 65535.
    IPADDR->setMaxLength(CommSettings::MaxIpAddressLength);
    PortNo = named(new QLineEdit(ethernet), "PortNo");
    PortNo->setMaxLength(6);
    Transmission_Delay_Ethernet = named(new QLineEdit(ethernet), "Transmission_Delay_Ethernet");
    Response_Delay_Ethernet = named(new QLineEdit(ethernet), "Response_Delay_Ethernet");
    auto* ethernetLayout = new QFormLayout(ethernet);
    ethernetLayout->addRow(QStringLiteral("IP Address"), IPADDR);
    ethernetLayout->addRow(QStringLiteral("Port"), PortNo);
    ethernetLayout->addRow(QStringLiteral("Transmission Delay:"),
                           withMs(Transmission_Delay_Ethernet, ethernet));
    ethernetLayout->addRow(QStringLiteral("Response Delay:"), withMs(Response_Delay_Ethernet, ethernet));

    // The insertion order fixes the page indices: serial 0, USB 1, Ethernet 2.
    CommunicationPage->addWidget(serial);
    CommunicationPage->addWidget(usb);
    CommunicationPage->addWidget(ethernet);
    // The back button sits under the stack rather than on one page, so it shows whichever page is
    // current.
    CloseCommSetup = button("&Back to Drive Selection", "CloseCommSetup", "Go back", page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(CommunicationPage);
    layout->addWidget(CloseCommSetup, 0, Qt::AlignRight);
    return page;
}

// Builds the whole window from top to bottom: a thin band, the two tabs, then the button box. The
// page builders assign the control members, so they must run before any code reads those members.
void DriveSetupDialog::buildLayout()
{
    // The band is an empty label kept at least 8 pixels high.
    auto* band = named(new QLabel(this), "PictureBand");
    band->setMinimumHeight(8);
    MainPage = named(new QTabWidget(this), "MainPage");
    MainPage->addTab(buildDriveSelectionPage(), QStringLiteral("Drive Selection"));
    MainPage->addTab(buildCommunicationPage(), QStringLiteral("Communication Setup"));

    HelpButton = button("&Help", "HelpButton", nullptr, this);
    ScanDrive =
        button("&Connect to Drive / Go Online", "ScanDrive", "Scan drive and start/update project", this);
    OKButton = button("&Work Offline", "OKButton", "Accept selection and work offline", this);
    CancelButton = button("Ca&ncel", "CancelButton", "Discard changes", this);
    // As the default button, Connect to Drive is pressed by Enter in a field unless another button
    // has focus.
    ScanDrive->setDefault(true);
    // The box places buttons by role in the platform's order, not the order they are added. No
    // signal of the box is connected here, so the roles decide only placement.
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(HelpButton, QDialogButtonBox::HelpRole);
    buttons->addButton(ScanDrive, QDialogButtonBox::AcceptRole);
    buttons->addButton(OKButton, QDialogButtonBox::ActionRole);
    buttons->addButton(CancelButton, QDialogButtonBox::RejectRole);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(band);
    layout->addWidget(MainPage);
    layout->addWidget(buttons);
}
