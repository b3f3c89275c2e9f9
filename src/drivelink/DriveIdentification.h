#pragma once

#include "drivelink/LinkAttempts.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <set>

class ModbusMaster;
class Progress;
class Prompter;
struct SeriesCatalogue;
struct Drive_Series_Rec;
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
// A register that gave no value however often it was asked (the text above that names it, or
// NoSeries for the identification registers), with the cause the error dialog gives for that kind
// of failure.
QString Unreadable(const QString& text, int causeKind);
} // namespace IdentificationText

// Asks the connected drive, series by series of the catalogue, for its identity. Each register is
// asked up to `attempts` times without the error dialog; a register that still gives no value is
// told as one that could not be read, never as a drive this program does not know: the "not
// supported" messages are for values the drive did send. A refusal is the drive's answer and is not
// asked again.
class DriveIdentifier
{
public:
    DriveIdentifier(ModbusMaster& master, const SeriesCatalogue& catalogue, Prompter& prompter);

    int attempts = LinkAttempts;

    // Reads with the given settings on the open port. Stops at the first series whose version and
    // model match (true, after a message about a control method or initialization mode not found);
    // otherwise false after the message of the first item not found, or of the first register of
    // the series that answered with its key that could not be read. progress may be null.
    bool IdentifyConnectedDrive(const CommSettings& settings, DriveIdentity& found, Progress* progress);

    // Opens the port with the window's copy of the settings and selects what the drive reports in
    // the view's lists. True only when everything was found; the port stays open.
    bool ScanDriveSerialSetup(DriveSelectionView& view, Progress* progress, DriveIdentity* found = nullptr);

    // The "&Test" button: opens the port and reads the selected series' identification register ten
    // times, the bar showing each read. The port stays open.
    void TestCom(DriveSelectionView& view);

private:
    // One register's value, or none when it could not be read.
    struct Read
    {
        std::optional<uint16_t> value;
        bool linkFailed = false; // no usable reply came (or the port went): not the drive's answer
    };
    Read read(const CommSettings& settings, int reg, const QString& deviceName);
    // The message of a register that could not be read, with the cause that fits the link's state.
    QString unreadable(const QString& text) const;
    // Whether the drive answers the series' identification register with the series' key. A
    // register the link could not read goes into unread and is not asked again for a later series,
    // which would cost every attempt once more.
    bool answersWithKey(const CommSettings& settings, const Drive_Series_Rec& series,
                        const QString& deviceName, std::set<int>& unread);
    bool openWindowPort(DriveSelectionView& view);

    ModbusMaster& master_;
    const SeriesCatalogue& catalogue_;
    Prompter& prompter_;
};
