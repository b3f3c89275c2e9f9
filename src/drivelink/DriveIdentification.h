#pragma once

#include <QString>

class ModbusMaster;
class Progress;
class Prompter;
struct SeriesCatalogue;
struct CommSettings;

// What an identification found, as list indexes numbered from 1: version, model and control method
// 0 when not found; initialization mode -1 when not found, 0 when the series has no such register.
struct DriveIdentity
{
    int series = 0;
    int version = 0;
    int model = 0;
    int controlMethod = 0;
    int initMode = -1;
};

// The setup window's lists and controls as a scan changes them.
class DriveSelectionView
{
public:
    virtual ~DriveSelectionView() = default;

    // Selects a series (1-based); its version, rating, control-method and region lists are refilled
    // with their defaults selected.
    virtual void selectSeries(int series) = 0;
    // Select an entry (1-based) of the selected series' lists.
    virtual void selectVersion(int version) = 0;
    virtual void selectModel(int model) = 0;
    virtual void selectControlMethod(int controlMethod) = 0;
    virtual void selectInitMode(int initMode) = 0;
    // The series selected in the series list (1-based; 0 none).
    virtual int selectedSeries() const = 0;
    virtual void setTestBar(int percent) = 0;
    // The buttons that must not be pressed while the port is opened, tested or scanned.
    virtual void enableButtons(bool enable) = 0;
    // Copies the link controls into the window's copy of the settings.
    virtual void storeFormSettings() = 0;
};

namespace IdentificationText {
inline const QString ProgressText = QStringLiteral("Please wait scanning drive...");
inline const QString NoSeries = QStringLiteral(
    "Unable to determine drive series. Please check communication settings, connection and try again.");
inline const QString UnknownVersion =
    QStringLiteral("The software version of the drive connected is currently not supported by this software. "
                   "Please check updates to "
                   "see if a software update is available.");
inline const QString UnknownControlMethod =
    QStringLiteral("The control mode of the drive connected is currently not supported by this software. "
                   "Please check updates to see "
                   "if a software update is available.");
inline const QString UnknownModel = QStringLiteral(
    "Drive model connected is currently not supported by this software. Please check updates to see if "
    "a software update is available.");
inline const QString UnknownInitMode =
    QStringLiteral("The initialization mode of the drive connected is currently not supported by this "
                   "software. Please check updates "
                   "to see if a software update is available.");
inline const QString ScanVersionFailed = QStringLiteral(
    "Unable to scan drive software version. Please check communication connection and try again.");
inline const QString ScanModelFailed =
    QStringLiteral("Unable to scan drive model. Please check communication connection and try again.");
inline const QString ScanControlMethodFailed =
    QStringLiteral("Unable to scan control method. Please check communication connection and try again.");
inline const QString ScanInitModeFailed = QStringLiteral(
    "Unable to scan initialization mode. Please check communication connection and try again.");
} // namespace IdentificationText

// Asks the connected drive, series by series of the catalogue, for its identity. Each register is
// read once (no retries, no error dialog): a register that does not answer is not readable.
class DriveIdentifier
{
public:
    DriveIdentifier(ModbusMaster& master, const SeriesCatalogue& catalogue, Prompter& prompter);

    // Reads with the given settings on the open port. Stops at the first series whose version and
    // model match (true, after a message about a control method or initialization mode not found);
    // otherwise false after the message of the first item not found. progress may be null.
    bool IdentifyConnectedDrive(const CommSettings& settings, DriveIdentity& found, Progress* progress);

    // Opens the port with the window's copy of the settings and selects what the drive reports in
    // the view's lists. True only when everything was found; the port stays open.
    bool ScanDriveSerialSetup(DriveSelectionView& view, Progress* progress, DriveIdentity* found = nullptr);

    // The "&Test" button: opens the port and reads the selected series' identification register ten
    // times, the bar showing each read. The port stays open.
    void TestCom(DriveSelectionView& view);

private:
    bool openWindowPort(DriveSelectionView& view);

    ModbusMaster& master_;
    const SeriesCatalogue& catalogue_;
    Prompter& prompter_;
};
