#pragma once

#include "datamodel/CommSettings.h"
#include "datamodel/SettingsSection.h"
#include "drivelink/CommSettingsForm.h"
#include "drivelink/DriveIdentification.h"
#include "drivelink/DriveSetupChange.h"
#include "drivelink/SerialPorts.h"

#include <QDialog>
#include <map>
#include <vector>

class DriveDatabase;
struct Drive_Series_Rec;
class DriveIdentityChanges;
class LinkPreferences;
class ModbusMaster;
class Project;
class Progress;
class Prompter;
class SettingsBackend;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTimer;
class LinkLabel;

// "Drive and Communications Setup". The user picks the project's drive (series, software version,
// rating, control method, region) and how it is reached, may test the line or scan for the drive,
// and leaves offline or online. The port it opens belongs to the Modbus master handed in; the port
// list offers the machine's serial ports as the enumerator finds them, then "Com1".."Com12".
class DriveSetupDialog : public QDialog, public DriveSelectionView
{
    Q_OBJECT

public:
    DriveSetupDialog(Project& project, const DriveDatabase& database, ModbusMaster& master,
                     DriveIdentityChanges& changes, Prompter& prompter, const LinkPreferences& preferences,
                     SettingsBackend& settings, const SerialPortEnumerator& ports, QWidget* parent = nullptr);
    ~DriveSetupDialog() override;

    // The maker's USB-to-serial converter.
    static constexpr quint16 UsbVendorId = 0x0403;
    static constexpr quint16 UsbProductId = 0x6001;
    static inline const QString UsbManufacturer = QStringLiteral("TERVANE");

    int Setup_Result = 2; // 1 online or offline chosen, 2 cancelled
    bool Fill_Guard = false;
    bool USB_Device_Found = false;
    CommSettingsForm Form; // what the link controls hold
    SettingsSection REGIST;
    // The drive database window as the scan's progress window; none: no progress.
    Progress* scanProgress = nullptr;

    // Modal unless silent; the choice then goes to DriveSetupChange for the record.
    DriveSetupResult Change_drive_setup(int drive, bool silent);
    void LoadDriveSetup(int drive);
    void StoreDriveSetup(int drive);
    bool DriveGoOnline();
    bool ScanDriveSerialSetup(bool showProgress);
    bool Initialize_Drive_Series();
    bool Update_Software_Version_Series();
    bool Update_Model_Series();
    bool Update_ControlMode_Series();
    bool Update_InitMode_Series();
    void Set_ControlMode_Default();
    void Set_InitMode_Default();
    void Update_Drive_Image();
    // Looks for the converter among the attached serial devices.
    void ScanUsbDevices();
    // Asks for the machine's ports again; when they changed, the list and the converter follow
    // (the window does this every 2 s). The port chosen or typed stays chosen.
    void refreshPorts();
    // The port the list stands at: a machine port's name, "ComN", or the text typed.
    QString chosenPort() const;

    void ScanDriveClick();
    void OKButtonClick();
    void CancelButtonClick();
    void ScanbuttonClick();
    void TestComClick();
    void ConfigureConnectionClick();
    void CloseCommSetupClick();
    void HelpButtonClick();
    void MainPageChange();
    void CommunicationPageChange();
    void DriveSeries_ComboPropertiesChange();

    // DriveSelectionView
    void selectSeries(int series) override;
    void selectVersion(int version) override;
    void selectModel(int model) override;
    void selectControlMethod(int controlMethod) override;
    void selectInitMode(int initMode) override;
    int selectedSeries() const override;
    void setTestBar(int percent) override;
    void enableButtons(bool enable) override;
    void storeFormSettings() override;

    // Controls; their names are also their object names.
    QTabWidget* MainPage;
    QStackedWidget* CommunicationPage;
    QLabel* DriveImage;
    QLabel* NoImage;
    QComboBox* DriveSeries_Combo;
    QComboBox* SoftwareVersion_Combo;
    QComboBox* ModelRating_Combo;
    QComboBox* ControlMethod_Combo;
    QComboBox* Initialization_Combo;
    QRadioButton* SER1;
    QRadioButton* SER2;
    QRadioButton* SER3;
    QLabel* lblComsetup;
    LinkLabel* URL;
    QProgressBar* Communication_test_bar;
    QLabel* TestResult; // how the last test or scan ended, beside the bar
    QPushButton* TestCom;
    QPushButton* ConfigureConnection;
    QPushButton* Scanbutton;
    QCheckBox* Online_checkbox;
    QPushButton* HelpButton;
    QPushButton* ScanDrive;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* CloseCommSetup;
    QCheckBox* ECHOB;
    QCheckBox* RTS_Control_Selection;
    QCheckBox* DirectLink;
    QComboBox* Comport_Selection;
    QComboBox* Baudrate_Selection;
    QComboBox* Parity_Selection;
    QComboBox* Stopbit_selection;
    QLineEdit* Comm_Address_Selection;
    QLineEdit* Transmission_Delay_Comm;
    QLineEdit* Response_Delay_Comm;
    QLineEdit* IPADDR;
    QLineEdit* PortNo;
    QLineEdit* Transmission_Delay_Ethernet;
    QLineEdit* Response_Delay_Ethernet;
    QLabel* USB_CONNECTED;
    QLabel* USB_DISCONNECTED;
    QLabel* DriverLabel;

signals:
    // "&Help": the topic to open.
    void helpRequested(const QString& topic);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    // The series at a position of the catalogue; nullptr outside it.
    const Drive_Series_Rec* seriesAt(int index) const;
    void buildLayout();
    QWidget* buildDriveSelectionPage();
    QWidget* buildCommunicationPage();
    void controlsFromForm();
    void formFromControls();
    // Fills the port list for the machine's ports, keeping the port shown.
    void fillPortList(const std::vector<SerialPortEntry>& machinePorts);
    // Looks for the converter among these ports (the ones the port list was just filled with).
    void findConverter(const std::vector<SerialPortEntry>& machinePorts);
    // Shows a port: the machine's port of that name, or else the text; no name: the Com entry.
    void showPort(const QString& name, int comIndex);
    // The list entry whose text the port list shows; nullptr for a typed port.
    const PortListEntry* shownEntry() const;
    // The leave-check of a number field against the text it last accepted.
    void checkNumberField(QLineEdit* field, bool (*check)(QString&, const QString&, Prompter&));
    // The outcome of a test or scan belongs to the settings it was made with.
    void clearTestOutcome();
    // Beside the bar, in words: how the test or scan just made ended.
    void showOutcome(bool succeeded, const QString& success, const QString& failure);
    void acceptChoice();
    void updateComsetupLabel();
    void setVersionDefault();
    int position(const QComboBox* list) const;
    void discardOpenedPort();

    Project& project_;
    ModbusMaster& master_;
    DriveIdentityChanges& changes_;
    Prompter& prompter_;
    const DriveDatabase& database_;
    const LinkPreferences& preferences_;
    DriveIdentifier identifier_;
    const SerialPortEnumerator& ports_;
    QTimer* usbWatch_;
    std::vector<SerialPortEntry> knownPorts_;
    std::vector<PortListEntry> portEntries_; // what the port list holds, in its order
    std::map<const QLineEdit*, QString> acceptedText_;
    CommSettings shownCopy_;  // the window's copy when it was shown, for Cancel
    bool openedPort_ = false; // Scan or Test opened the port during this showing
};
