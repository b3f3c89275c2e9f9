#pragma once

#include "drivelink/DriveIdentification.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class BusyGuard;
class DriveDatabase;
class DriveIdentityChanges;
class DriveRegisters;
class Project;
class ModbusMaster;
class Progress;
class Prompter;
class ScanResultsView;
class TransferStatus;
struct Drive_Prm_Array;
struct Drive_Series_Rec;
enum class LinkResult;

// Why a write ended before its last parameter, or why a parameter was left behind; the advice the
// user is given follows it. A read or compare that goes on without a value has Refused or Unreachable.
enum class NotWrittenCause
{
    Unreachable,   // the drive did not answer, or not in a way that could be used
    Offline,       // the drive is not online
    PortGone,      // its port would not open, or went away
    Running,       // the drive runs, and these parameters are written to a stopped drive only
    Refused,       // the drive answered a request for a parameter's value with a refusal
    WritesRefused, // it refused a step around the values (auto-dependency, unlock): it takes none now
    OtherDrive,    // the drive connected is not the project's
    Stopped,       // the user stopped the write
};

// A parameter a transfer did not move, and why.
struct SkippedParameter
{
    int index = 0;
    NotWrittenCause cause = NotWrittenCause::Unreachable;
};

namespace TransferText {
inline const QString InvalidDrive = QStringLiteral("ERROR : Invalid reference drive network!");
inline const QString Offline = QStringLiteral(
    "Communication has not been established with the drive, click on communication setup to go online.");
inline const QString NoParametersToRead = QStringLiteral("No parameters to read.");
inline const QString NoParametersToCompare = QStringLiteral("No parameters to compare.");
inline const QString NoParametersToWrite = QStringLiteral("No parameters to write.");
inline const QString CompareMismatch = QStringLiteral(
    "Drive parameters comparison function can only performed when drive series, flash version and "
    "control mode matches the current project settings.");
inline const QString NoDifferences =
    QStringLiteral("There are no differences between the working values and drive "
                   "parameters for the selected mode and access level.");
inline const QString ControlMethodMismatch =
    QStringLiteral("The control method in the active project does not match the control method of the drive "
                   "connected.\r\rWould you like to overwrite the drive settings with the project settings?");
inline const QString WriteAllMismatch = QStringLiteral(
    "Drive attached does not match drive selected in the program, unable to write parameter settings.");
inline const QString WriteSomeMismatch = QStringLiteral(
    "Drive attached does not match drive selected in the program, unable to download parameter settings.");
inline const QString RunningWriteAll = QStringLiteral(
    "Drive is currently running. The drive has to be stopped before all parameters can be written.");
inline const QString RunningWriteSome = QStringLiteral(
    "Drive is currently running. The drive has to be stopped before selected parameters can be written.");
inline const QString EndWriteFailed = QStringLiteral(
    "The drive did not confirm the end of the parameter write. The parameters written may not be "
    "stored in the drive.");
inline const QString RefusedHeading = QStringLiteral("These drive values were not taken into the project:");
QString UpdateProjectQuestion(const QString& displayName);
QString OverwriteQuestion(const QString& seriesName);
QString WriteStopped(int written, int total);
// What the user is told after a write that did not write every parameter: how far it got (none when
// it was refused before the first parameter), which parameters the drive did not get, grouped by
// why in the order the causes came (at most NotWrittenListed names a group, then how many more),
// that their values stay in the project, and what to do before writing again. stopped: the write
// ended before its last parameter; otherwise it went on past the ones named.
inline constexpr int NotWrittenListed = 20;
QString NotWritten(const Drive_Prm_Array& d, const std::vector<SkippedParameter>& notWritten, int written,
                   int total, bool stopped);
// The same for a write that stopped, every parameter not written for one cause.
QString NotWritten(const Drive_Prm_Array& d, const std::vector<int>& notWritten, int written, int total,
                   NotWrittenCause cause);
// Write one's: the value it writes is not the project's, so the project is not spoken of.
QString NotWrittenValue(const Drive_Prm_Array& d, const SkippedParameter& notWritten);
// After a read of all parameters (or a compare) that went on without some values: how many were
// read, which were not, and what the project (or the drive's column) holds for them now.
QString NotRead(const Drive_Prm_Array& d, const std::vector<SkippedParameter>& notRead, int total,
                bool compare);
} // namespace TransferText

// The parameter transfers between a drive record and the connected drive. Each runs on the
// user-interface thread under the busy guard, identifies the connected drive first with the
// record's link settings (against the database's catalogue), and shows its progress in the "Data Transfer"
// window. True when the transfer ran to its end.
class ParameterTransfers
{
public:
    ParameterTransfers(Project& project, DriveDatabase& database, ModbusMaster& master,
                       DriveRegisters& registers, TransferStatus& status, Prompter& prompter,
                       DriveIdentityChanges& changes);

    // The drive database window, the identification's progress window; none: no progress.
    Progress* identificationProgress = nullptr;
    // The "Drive Scanning Results" dialog; none: not shown.
    ScanResultsView* scanResults = nullptr;

    // The int argument after the drive is unused; callers pass 0.
    bool ReadAllParameters(int drive, int unused);
    bool CompareParameters(int drive, int unused);
    bool WriteAllParameters(int drive, int unused);
    bool WriteSingleParameter(int drive, int parameter, int unused, uint16_t value);
    // Writes the listed parameters (indexes of the record) at list positions 0..highestListIndex.
    bool WriteParameterList(int drive, int unused, const std::vector<int>& parameters, int highestListIndex);
    // Write all that could not begin because going online found no port: says which parameters
    // were not written. Always false.
    bool WriteAllPortUnavailable(int drive);

    // The identification every transfer starts with.
    DriveIdentifier& Identifier() { return identifier_; }

    // Which parameters a transfer touches, in index order: read all and compare; write all.
    static std::vector<int> ReadableParameters(const Drive_Prm_Array& d);
    static std::vector<int> WritableParameters(const Drive_Prm_Array& d);

private:
    // The common start: refused while another long operation holds the guard, then the drive row,
    // its online flag, the port and the identification; the results dialog when asked for. On a
    // refusal, why names the cause.
    std::optional<DriveIdentity> start(const BusyGuard& busy, int drive, bool showResults,
                                       NotWrittenCause* why = nullptr);
    // Why the last request failed: the port went away, or no usable reply came.
    NotWrittenCause linkCause() const;
    // Why the last request failed: the drive refused it (a parameter's own value, or a step around a
    // write's parameters), or the link.
    NotWrittenCause requestCause(bool parameterValue) const;
    // Reads the parameters that read all and compare take into Drive_Value, with the progress
    // window; false after "none" (its message) or a failed or aborted read.
    bool readEligible(int drive, const DriveIdentity& id, const QString& lead, const QString& noneText,
                      std::vector<int>& parameters, std::vector<SkippedParameter>& notRead);
    QString statusText(const QString& lead, const DriveIdentity& id) const;
    bool openPortFor(int drive);
    // notRead: the reads the user went on without; their Drive_Value is the committed value.
    bool readAll(int drive, const std::vector<int>& parameters, std::vector<SkippedParameter>& notRead);
    enum class Rebase
    {
        Done,
        Failed,
        Cancelled
    };
    Rebase rebase(int drive, const DriveIdentity& id);
    bool matchesForWrite(int drive, const DriveIdentity& id, const QString& mismatchText);
    // True when the write must not go on: the drive runs (its warning shown; why is Running) or its
    // run state could not be read (why follows the link).
    bool refusedWhileRunning(int drive, const QString& runningText, NotWrittenCause& why);
    // Writes the parameters, then closes the write; says which were not written when it stopped or
    // went on without one.
    bool writeSequence(int drive, const Drive_Series_Rec& series, const std::vector<int>& parameters,
                       const QString& text);
    // A write that did not reach the drive: says which parameters were not written and why, keeps
    // their values in the project (marked modified) and takes the ones the drive confirmed into its
    // column. skipped: the writes the user went on without, each with its cause; the others not
    // written have cause. stopped: the write ended before its last parameter.
    bool writeFailed(int drive, const std::vector<int>& parameters, const std::vector<int>& confirmed,
                     const std::vector<SkippedParameter>& skipped, NotWrittenCause cause, bool stopped);
    // A write refused before its first parameter (offline, the port gone, another drive, a running
    // drive): when it had parameters to write, the user is told that not one of them was written.
    bool refusedBeforeFirst(int drive, const std::vector<int>& parameters, NotWrittenCause cause);
    // What write all writes of a drive; none for a row that names no drive.
    std::vector<int> writableOf(int drive) const;
    // The drive holds what it confirmed: its column shows that.
    void takeConfirmed(int drive, const std::vector<int>& confirmed);
    bool endWrite(int drive, const Drive_Series_Rec& series);
    LinkResult commandRegister(int drive, const Drive_Series_Rec& series, uint16_t reg, int retries);

    Project& project_;
    DriveDatabase& database_;
    ModbusMaster& master_;
    DriveRegisters& registers_;
    TransferStatus& status_;
    Prompter& prompter_;
    DriveIdentityChanges& changes_;
    DriveIdentifier identifier_;
};
