#pragma once

#include <QString>

class Prompter;
class SettingsSection;
struct CommSettings;

// What the link-settings controls of the setup window hold, as the window shows them: list
// indexes, check marks and the entry fields' texts. The window shows this model; the stored
// settings and the setup window's copy of CommSettings are filled from it.
struct CommSettingsForm
{
    int Checked_Medium = 0; // 0 SER1 serial, 1 SER2 Modbus/TCP, 2 SER3 USB; -1 none checked
    int Port_Index = 0;     // Comport_Selection, "Com1".."Com12"
    QString Port_Name;      // the port chosen or typed in the editable list (a path for a pseudo-terminal)
    int Baudrate_Index = 2;
    int Parity_Index = 0;
    int Stopbit_Index = 0;
    QString Comm_Address_Selection = QStringLiteral("31");
    QString Transmission_Delay_Comm = QStringLiteral("1");
    QString Response_Delay_Comm = QStringLiteral("10");
    bool ECHOB = false;
    bool RTS_Control_Selection = false;
    QString IPADDR = QStringLiteral("192.168.1.20");
    QString PortNo = QStringLiteral("502");
    QString Transmission_Delay_Ethernet = QStringLiteral("1");
    QString Response_Delay_Ethernet = QStringLiteral("10");
    bool Online_checkbox = false;
    int Stored_Medium = 0; // "MEDIUM" as read, written back unchanged

    static constexpr int PortCount = 12;
};

// Where the link settings are stored, and their names.
namespace CommSettingsKeys {
inline const QString Path = QStringLiteral("SOFTWARE\\TERVANE\\PLOX\\COMM");
inline const QString Main = QStringLiteral("MAIN");
inline const QString Serial = QStringLiteral("SERIAL");
inline const QString Ethernet = QStringLiteral("ETHERNET_MBTCP");
} // namespace CommSettingsKeys

// Reads the stored settings into the controls; values out of range give their defaults.
bool LoadCommSettings(CommSettingsForm& form, SettingsSection& reg);
// Writes the controls to the store; write failures are ignored.
bool SaveCommSettings(const CommSettingsForm& form, SettingsSection& reg);
// Fills the setup window's copy from the controls. Register_Offset stays as it was.
void StoreFormSettings(const CommSettingsForm& form, CommSettings& windowCopy);
// Shows a drive record's settings in the controls (a record that was set up, Medium 0 or more);
// the window's copy stops blocking requests.
void FillFormSettings(CommSettingsForm& form, const CommSettings& record, CommSettings& windowCopy);

// A dotted address of four groups of at most three digits, each at most 255.
bool IsValidIpAddress(const QString& text);

// The checks made on leaving an entry field. A value out of range warns and corrects the field; a
// text that is not a whole number warns the same way and gives the field back its last accepted
// text. The result tells whether the text was accepted as it was.
bool CheckStationField(QString& text, const QString& lastAccepted, Prompter& prompter);
bool CheckResponseDelayField(QString& text, const QString& lastAccepted, Prompter& prompter);
bool CheckTransmissionDelayField(QString& text, const QString& lastAccepted, Prompter& prompter);
