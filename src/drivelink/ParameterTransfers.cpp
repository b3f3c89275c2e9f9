#include "drivelink/ParameterTransfers.h"

#include "datamodel/DriveDatabase.h"
#include "datamodel/ParameterAccess.h"
#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"
#include "drivelink/CommError.h"
#include "drivelink/DriveRegisters.h"
#include "drivelink/ModbusMaster.h"
#include "drivelink/ScanResultsView.h"
#include "platform/BusyGuard.h"
#include "platform/Prompter.h"

#include <algorithm>
#include <functional>

namespace TransferText {

QString UpdateProjectQuestion(const QString& displayName)
{
    return QStringLiteral(
               "The drive connected does not match the drive selection in the active project, would you "
               "like to update the active project and read the ") +
           displayName + QStringLiteral(" parameters?");
}

QString OverwriteQuestion(const QString& seriesName)
{
    return QStringLiteral("Overwrite ") + seriesName + QStringLiteral(" parameters?");
}

QString WriteStopped(int written, int total)
{
    return QStringLiteral("The write was stopped: %1 of %2 parameters were written to the drive.")
        .arg(written)
        .arg(total);
}

namespace {

// What to do before writing again, for each reason a write ends early.
QString Advice(NotWrittenCause cause)
{
    switch (cause) {
    case NotWrittenCause::Offline:
        return QStringLiteral("go online in the communication setup, and write again.");
    case NotWrittenCause::PortGone:
        return QStringLiteral("reconnect the port, and write again.");
    case NotWrittenCause::Running:
        return QStringLiteral("stop the drive, and write again.");
    case NotWrittenCause::Refused:
        return QStringLiteral("check the value the drive refused, and write again.");
    case NotWrittenCause::WritesRefused:
        return QStringLiteral(
            "check that the drive accepts parameter writes (it refused the step that prepares them), and "
            "write again.");
    case NotWrittenCause::OtherDrive:
        return QStringLiteral("connect the project's drive, and write again.");
    case NotWrittenCause::Stopped:
        return QStringLiteral("and write again to finish the write.");
    case NotWrittenCause::Unreachable:
        break;
    }
    return QStringLiteral("and write again once the drive can be reached.");
}

// Advice as a sentence of its own.
QString AdviceSentence(NotWrittenCause cause)
{
    QString text = Advice(cause);
    if (text.startsWith(QStringLiteral("and ")))
        text.remove(0, 4);
    text[0] = text[0].toUpper();
    return text;
}

// What to do before reading (or comparing) again.
QString ReadAdvice(NotWrittenCause cause, int count, const QString& verb)
{
    if (cause == NotWrittenCause::Refused)
        return QStringLiteral("check that the drive has %1, and %2 again.")
            .arg(count == 1 ? QStringLiteral("this parameter") : QStringLiteral("these parameters"), verb);
    return verb + QStringLiteral(" again once the drive can be reached.");
}

// The names of the parameters a transfer left behind, a group for each cause in the order the causes
// came, each group closed by what closing says for its cause and the number of its parameters.
QString GroupedNames(const Drive_Prm_Array& d, const std::vector<SkippedParameter>& skipped,
                     const QString& heading, const std::function<QString(NotWrittenCause, int)>& closing)
{
    std::vector<NotWrittenCause> causes;
    for (const SkippedParameter& s : skipped)
        if (std::find(causes.begin(), causes.end(), s.cause) == causes.end())
            causes.push_back(s.cause);
    QString text;
    for (NotWrittenCause cause : causes) {
        std::vector<int> group;
        for (const SkippedParameter& s : skipped)
            if (s.cause == cause)
                group.push_back(s.index);
        text += QStringLiteral("\r\r") + heading;
        const int count = static_cast<int>(group.size());
        const int listed = std::min(NotWrittenListed, count);
        for (int k = 0; k < listed; ++k) {
            const PRM_Rec& p = d.Parameters[group[static_cast<size_t>(k)]];
            text += QLatin1Char('\r') + p.Constant + QLatin1Char(' ') + p.ParamName;
        }
        if (count > listed)
            text += QStringLiteral("\rand %1 more").arg(count - listed);
        text += QStringLiteral("\r\r") + closing(cause, count);
    }
    return text;
}

const QString NotWrittenHeading = QStringLiteral("Not written:");

} // namespace

QString NotWritten(const Drive_Prm_Array& d, const std::vector<SkippedParameter>& notWritten, int written,
                   int total, bool stopped)
{
    QString text;
    if (written == 0 && notWritten.size() >= static_cast<size_t>(total))
        text = QStringLiteral("No parameter was written to the drive.");
    else if (stopped)
        text = WriteStopped(written, total);
    else
        text = QStringLiteral("%1 of %2 parameters were written to the drive.").arg(written).arg(total);
    return text + GroupedNames(d, notWritten, NotWrittenHeading, [](NotWrittenCause cause, int count) {
               return (count == 1 ? QStringLiteral("Its value stays") : QStringLiteral("Their values stay")) +
                      QStringLiteral(" in the project, which is marked as modified: save it, ") +
                      Advice(cause);
           });
}

QString NotWritten(const Drive_Prm_Array& d, const std::vector<int>& notWritten, int written, int total,
                   NotWrittenCause cause)
{
    std::vector<SkippedParameter> skipped;
    for (int index : notWritten)
        skipped.push_back({index, cause});
    return NotWritten(d, skipped, written, total, true);
}

QString NotWrittenValue(const Drive_Prm_Array& d, const SkippedParameter& notWritten)
{
    return QStringLiteral("No parameter was written to the drive.") +
           GroupedNames(d, {notWritten}, NotWrittenHeading,
                        [](NotWrittenCause cause, int) { return AdviceSentence(cause); });
}

QString NotRead(const Drive_Prm_Array& d, const std::vector<SkippedParameter>& notRead, int total,
                bool compare)
{
    const int read = total - static_cast<int>(notRead.size());
    QString text = compare ? QStringLiteral("%1 of %2 parameters were compared with the drive.")
                           : QStringLiteral("%1 of %2 parameters were read from the drive.");
    return text.arg(read).arg(total) +
           GroupedNames(d, notRead, QStringLiteral("Not read:"), [compare](NotWrittenCause cause, int count) {
               const bool one = count == 1;
               // A compare keeps the drive's column as last read; a read leaves the project's values.
               const QString kept =
                   compare ? (one ? QStringLiteral("Its drive setting stays as last read: ")
                                  : QStringLiteral("Their drive settings stay as last read: "))
                           : (one ? QStringLiteral("The project keeps its own value for it: ")
                                  : QStringLiteral("The project keeps its own values for them: "));
               return kept +
                      ReadAdvice(cause, count, compare ? QStringLiteral("compare") : QStringLiteral("read"));
           });
}

} // namespace TransferText

namespace {

bool readable(const Drive_Prm_Array& d, const PRM_Rec& p)
{
    return p.In_Groups && p.Address > 0 && IsAvailableInControlMethod(d.Control_Method_Index, p.ControlDisp);
}

bool sameLine(const CommSettings& a, const CommSettings& b)
{
    return a.Medium == b.Medium && ModbusMaster::PortName(a) == ModbusMaster::PortName(b) &&
           a.Baudrate_Index == b.Baudrate_Index && a.Parity_Index == b.Parity_Index;
}

} // namespace

ParameterTransfers::ParameterTransfers(Project& project, DriveDatabase& database, ModbusMaster& master,
                                       DriveRegisters& registers, TransferStatus& status, Prompter& prompter,
                                       DriveIdentityChanges& changes)
    : project_(project), database_(database), master_(master), registers_(registers), status_(status),
      prompter_(prompter), changes_(changes), identifier_(master, database.Catalogue, prompter)
{}

std::vector<int> ParameterTransfers::ReadableParameters(const Drive_Prm_Array& d)
{
    std::vector<int> out;
    for (int i = 1; i <= d.Parameter_Count(); ++i)
        if (readable(d, d.Parameters[i]))
            out.push_back(i);
    return out;
}

std::vector<int> ParameterTransfers::WritableParameters(const Drive_Prm_Array& d)
{
    std::vector<int> out;
    for (int i = 1; i <= d.Parameter_Count(); ++i) {
        const PRM_Rec& p = d.Parameters[i];
        if (readable(d, p) && p.Dispflg == 1 && p.DISP.Committed > 0)
            out.push_back(i);
    }
    return out;
}

bool ParameterTransfers::openPortFor(int drive)
{
    // Every request of a transfer goes out with the record's settings, so the port must be open with
    // the record's line settings too.
    const CommSettings& settings = project_.record(drive).CommSettings;
    if (master_.Port_Open && sameLine(master_.Setup_Settings, settings))
        return true;
    master_.CloseDrivePort();
    const bool online = master_.Setup_Settings.Drive_Online;
    master_.Setup_Settings = settings;
    master_.Setup_Settings.Drive_Online = online;
    if (master_.OpenDrivePort())
        return true;
    master_.ShowPortUnavailable();
    return false;
}

NotWrittenCause ParameterTransfers::linkCause() const
{
    return master_.Port_Open ? NotWrittenCause::Unreachable : NotWrittenCause::PortGone;
}

NotWrittenCause ParameterTransfers::requestCause(bool parameterValue) const
{
    if (!master_.LastRequestRefused())
        return linkCause();
    return parameterValue ? NotWrittenCause::Refused : NotWrittenCause::WritesRefused;
}

std::optional<DriveIdentity> ParameterTransfers::start(const BusyGuard& busy, int drive, bool showResults,
                                                       NotWrittenCause* why)
{
    NotWrittenCause ignored{};
    NotWrittenCause& cause = why ? *why : ignored;
    cause = NotWrittenCause::Unreachable;
    if (!busy.acquired())
        return std::nullopt;
    if (drive < 1 || drive > project_.Drive_Net.Drive_Count || !IsValidDrive(drive)) {
        prompter_.error(TransferText::InvalidDrive);
        return std::nullopt;
    }
    const CommSettings& settings = project_.record(drive).CommSettings;
    if (!settings.Drive_Online) {
        prompter_.information(TransferText::Offline);
        cause = NotWrittenCause::Offline;
        return std::nullopt;
    }
    if (!openPortFor(drive)) {
        cause = NotWrittenCause::PortGone;
        return std::nullopt;
    }
    DriveIdentity id;
    if (!identifier_.IdentifyConnectedDrive(settings, id, identificationProgress)) {
        cause = linkCause();
        return std::nullopt;
    }
    if (showResults)
        ShowIdentifiedDrive(scanResults, database_.Catalogue, id);
    return id;
}

QString ParameterTransfers::statusText(const QString& lead, const DriveIdentity& id) const
{
    const Drive_Series_Rec& s = database_.Catalogue.Series_List[id.series];
    const Inverter_Model_Rec* m = s.Models.find(id.model);
    return lead + s.Display_Name + QStringLiteral(", ") + (m ? m->Model_Text : QString());
}

bool ParameterTransfers::matchesForWrite(int drive, const DriveIdentity& id, const QString& mismatchText)
{
    const Drive_Prm_Array& d = project_.record(drive);
    if (d.Series_Index == id.series && d.Model_Index == id.model && d.Version_Index == id.version)
        return true;
    prompter_.information(mismatchText);
    return false;
}

bool ParameterTransfers::refusedWhileRunning(int drive, const QString& runningText, NotWrittenCause& why)
{
    const int running = registers_.DriveIsRunning(drive);
    if (running == 1) {
        prompter_.warning(runningText);
        why = NotWrittenCause::Running;
    } else if (running != 0) {
        why = linkCause();
    }
    return running != 0;
}
