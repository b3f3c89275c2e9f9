#pragma once

#include "datamodel/CommSettings.h"
#include "datamodel/SettingsSection.h"
#include "drivelink/CommSettingsForm.h"
#include "drivelink/DriveIdentification.h"
#include "drivelink/DriveSetupChange.h"

#include <QDialog>
#include <QStringList>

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
// and leaves offline or online. The port it opens belongs to the Modbus master handed in.
class DriveSetupDialog : public QDialog, public DriveSelectionView
{
    Q_OBJECT

public:
    DriveSetupDialog(Project& project, ModbusMaster& master, DriveIdentityChanges& changes,
                     Prompter& prompter, const LinkPreferences& preferences, SettingsBackend& settings,
                     QWidget* parent = nullptr);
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
    // The attached devices as (vendor, product, manufacturer); the system's unless set (tests).
    struct UsbDevice
    {
        quint16 vendor = 0;
        quint16 product = 0;
        QString manufacturer;
    };
    std::function<std::vector<UsbDevice>()> usbDevices;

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
    QLabel* TestResult; // how the last Test ended, beside the bar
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
    void buildLayout();
    QWidget* buildDriveSelectionPage();
    QWidget* buildCommunicationPage();
    void controlsFromForm();
    void formFromControls();
    void updateComsetupLabel();
    void setVersionDefault();
    int position(const QComboBox* list) const;
    void discardOpenedPort();

    Project& project_;
    ModbusMaster& master_;
    DriveIdentityChanges& changes_;
    Prompter& prompter_;
    const LinkPreferences& preferences_;
    DriveIdentifier identifier_;
    QTimer* usbWatch_;
    QStringList knownPorts_;
    CommSettings shownCopy_;  // the window's copy when it was shown, for Cancel
    bool openedPort_ = false; // Scan or Test opened the port during this showing
};
