// Read all and compare: the drive's values into Drive_Value, then into the project or beside it.
#include "datamodel/DriveDatabase.h"
#include "datamodel/ParameterValue.h"
#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"
#include "datamodel/UserParameterList.h"
#include "drivelink/DriveIdentityChanges.h"
#include "drivelink/DriveRegisters.h"
#include "drivelink/LinkAttempts.h"
#include "drivelink/ParameterTransfers.h"
#include "drivelink/ScanResultsView.h"
#include "drivelink/TransferStatus.h"
#include "platform/BusyGuard.h"
#include "platform/Progress.h"
#include "platform/Prompter.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

// The master's retries count the attempts before its error dialog.
constexpr int Retries = LinkAttempts;

QString refusalReason(int result)
{
    switch (result) {
    case SetBelowMin:
        return QStringLiteral("below the minimum");
    case SetAboveMax:
        return QStringLiteral("above the maximum");
    case SetNotInList:
        return QStringLiteral("not in the selection list");
    default:
        return QStringLiteral("refused by the dependency script");
    }
}

// An identity index the drive did not report keeps the project's, as far as the series has it.
int keptIndex(int found, int current, int count)
{
    if (found > 0)
        return found;
    return current >= 1 && current <= count ? current : (count > 0 ? 1 : 0);
}

std::vector<int> withoutSkipped(const std::vector<int>& parameters,
                                const std::vector<SkippedParameter>& skipped)
{
    std::vector<int> out;
    for (int index : parameters)
        if (std::none_of(skipped.begin(), skipped.end(),
                         [index](const SkippedParameter& s) { return s.index == index; }))
            out.push_back(index);
    return out;
}

void pumpEvents()
{
    SilentProgress().pump();
}

// What the identity changes before a read may alter in the record: the identity, every parameter
// (their dependency scripts run) and the user-parameter list. A read that stops after them puts
// these back, so a failed or aborted read leaves the project as it was; the drive values that were
// read stay, as for any stopped read.
class RecordBeforeRead
{
public:
    explicit RecordBeforeRead(const Drive_Prm_Array& d)
        : parameters_(d.Parameters), userIndex_(d.User_Parameter_Index),
          userAddress_(d.User_Parameter_Address), identity_{d.Model_Index, d.Control_Method_Index,
                                                            d.Init_Mode_Index},
          modified_(d.Drive_Modified)
    {}

    void restore(Drive_Prm_Array& d) const
    {
        std::vector<int> read;
        for (const PRM_Rec& p : d.Parameters)
            read.push_back(p.Drive_Value);
        d.Parameters = parameters_;
        for (int i = 1; i <= d.Parameter_Count() && i <= static_cast<int>(read.size()); ++i)
            d.Parameters[i].Drive_Value = read[static_cast<size_t>(i - 1)];
        d.User_Parameter_Index = userIndex_;
        d.User_Parameter_Address = userAddress_;
        d.Model_Index = identity_[0];
        d.Control_Method_Index = identity_[1];
        d.Init_Mode_Index = identity_[2];
        d.Drive_Modified = modified_;
    }

private:
    RecordList<PRM_Rec> parameters_;
    OneBasedList<int> userIndex_;
    OneBasedList<int> userAddress_;
    std::array<int, 3> identity_;
    bool modified_;
};

} // namespace

bool ParameterTransfers::readEligible(int drive, const DriveIdentity& id, const QString& lead,
                                      const QString& noneText, std::vector<int>& parameters,
                                      std::vector<SkippedParameter>& notRead)
{
    parameters = ReadableParameters(project_.record(drive));
    if (parameters.empty()) {
        prompter_.error(noneText);
        project_.notifyCommandsEnabled(true);
        return false;
    }
    status_.SetBar(0);
    status_.StartTransferStatus(static_cast<int>(parameters.size()), statusText(lead, id));
    return readAll(drive, parameters, notRead);
}

bool ParameterTransfers::readAll(int drive, const std::vector<int>& parameters,
                                 std::vector<SkippedParameter>& notRead)
{
    notRead.clear();
    int done = 0;
    for (int index : parameters) {
        const LinkResult r = registers_.ReadParameter(drive, index, Retries);
        if (r == LinkResult::Failed || status_.Abort_Requested()) {
            status_.HideTransferStatus();
            return false;
        }
        if (r == LinkResult::Ignored)
            notRead.push_back({index, requestCause(true)});
        status_.SetBar(++done);
    }
    status_.HideTransferStatus();
    return true;
}

ParameterTransfers::Rebase ParameterTransfers::rebase(int drive, const DriveIdentity& id)
{
    Drive_Prm_Array& d = project_.record(drive);
    if (d.Series_Index == id.series && d.Version_Index == id.version) {
        const std::array<int, 3> before{d.Init_Mode_Index, d.Control_Method_Index, d.Model_Index};
        // An identity the drive did not report (0 or -1) is left as the project has it.
        bool ok = id.initMode <= 0 || changes_.ChangeInitMode(drive, id.initMode);
        ok = ok && (id.controlMethod <= 0 || changes_.ChangeControlMethod(drive, id.controlMethod));
        ok = ok && (id.model <= 0 || changes_.ChangeDriveModel(drive, id.model));
        if (ok && before != std::array<int, 3>{d.Init_Mode_Index, d.Control_Method_Index, d.Model_Index})
            project_.notifyIdentityChanged(drive);
        return ok ? Rebase::Done : Rebase::Failed;
    }
    const Drive_Series_Rec& s = database_.Catalogue.Series_List[id.series];
    if (prompter_.ask(Prompter::Kind::Confirmation, TransferText::UpdateProjectQuestion(s.Display_Name),
                      Prompter::Yes | Prompter::Cancel) != Prompter::Yes)
        return Rebase::Cancelled;
    d.Series_Index = id.series;
    d.Version_Index = id.version;
    d.Model_Index = id.model;
    d.Control_Method_Index = keptIndex(id.controlMethod, d.Control_Method_Index, s.Control_Method_Count());
    if (id.initMode >= 0)
        d.Init_Mode_Index = id.initMode;
    else
        d.Init_Mode_Index = keptIndex(-1, d.Init_Mode_Index, s.Init_Mode_Count());
    project_.notifyCommandsEnabled(false);
    if (!changes_.PrepareDriveData(drive))
        return Rebase::Failed;
    pumpEvents();
    project_.notifyDriveRecordRebuilt(drive);
    pumpEvents();
    project_.notifyCommandsEnabled(true);
    return Rebase::Done;
}

bool ParameterTransfers::ReadAllParameters(int drive, int)
{
    const BusyGuard busy;
    const std::optional<DriveIdentity> id = start(busy, drive, true);
    if (!id)
        return false;
    Drive_Prm_Array& d = project_.record(drive);
    // Within the series the identity changes without a question, so a read that stops takes them
    // back; another series is rebuilt only after the user agreed to update the project.
    const bool sameSeries = d.Series_Index == id->series && d.Version_Index == id->version;
    std::optional<RecordBeforeRead> before;
    if (sameSeries)
        before.emplace(d);
    if (const Rebase r = rebase(drive, *id); r != Rebase::Done) {
        if (before)
            before->restore(d);
        // Cancel of the update question leaves the main window as it was.
        if (r == Rebase::Failed)
            project_.notifyCommandsEnabled(true);
        return false;
    }
    std::vector<int> parameters;
    std::vector<SkippedParameter> notRead;
    if (!readEligible(drive, *id, QStringLiteral("Reading parameters from the "),
                      TransferText::NoParametersToRead, parameters, notRead)) {
        if (before)
            before->restore(d);
        return false;
    }
    const std::vector<int> read = withoutSkipped(parameters, notRead);

    project_.notifyCommandsEnabled(false);
    // A value the user went on without is not the drive's: it is not applied.
    for (int index : read) {
        PRM_Rec& p = d.Parameters[index];
        if (p.VAL.Committed != p.Drive_Value)
            p.Refresh = true;
        SetParameterValue(database_, d, index, p.Drive_Value, false);
    }
    // Again, for values whose range a later parameter's script changed.
    QStringList refused;
    for (int index : read) {
        PRM_Rec& p = d.Parameters[index];
        const int result = SetParameterValue(database_, d, index, p.Drive_Value, false);
        if (result != SetOk)
            refused << p.Constant + QLatin1Char(' ') + p.ParamName + QStringLiteral(": ") +
                           QString::number(ValueFromDrive(p, p.Drive_Value)) + QStringLiteral(" (") +
                           refusalReason(result) + QLatin1Char(')');
    }
    RebuildUserParameterList(d, database_.FactoryModeAccess());
    project_.notifyParameterValuesChanged(drive);
    project_.notifyCommandsEnabled(true);
    if (!notRead.empty())
        prompter_.information(TransferText::NotRead(d, notRead, static_cast<int>(parameters.size()), false));
    if (!refused.isEmpty())
        prompter_.information(TransferText::RefusedHeading + QLatin1Char('\r') +
                              refused.join(QLatin1Char('\r')));
    return true;
}

bool ParameterTransfers::CompareParameters(int drive, int)
{
    const BusyGuard busy;
    const std::optional<DriveIdentity> id = start(busy, drive, false);
    if (!id)
        return false;
    Drive_Prm_Array& d = project_.record(drive);
    if (d.Series_Index != id->series || d.Model_Index != id->model ||
        d.Control_Method_Index != id->controlMethod || d.Version_Index != id->version) {
        prompter_.information(TransferText::CompareMismatch);
        project_.notifyCommandsEnabled(true);
        return false;
    }
    ShowIdentifiedDrive(scanResults, database_.Catalogue, *id);
    std::vector<int> parameters;
    std::vector<SkippedParameter> notRead;
    if (!readEligible(drive, *id, QStringLiteral("Comparing parameters against the "),
                      TransferText::NoParametersToCompare, parameters, notRead))
        return false;

    project_.notifyCommandsEnabled(false);
    bool difference = false;
    // A value the user went on without is not the drive's: the drive's column keeps what it had.
    for (int index : withoutSkipped(parameters, notRead)) {
        PRM_Rec& p = d.Parameters[index];
        if (p.Compare_Value != p.Drive_Value) {
            p.Compare_Value = p.Drive_Value;
            p.Refresh = true;
        }
        if (p.VAL.Committed != ValueFromDrive(p, p.Drive_Value))
            difference = true;
    }
    project_.notifyParameterValuesChanged(drive);
    project_.notifyCommandsEnabled(true);
    // Where a read was ignored, "no differences" would not be known: what was not read is named.
    if (!notRead.empty())
        prompter_.information(TransferText::NotRead(d, notRead, static_cast<int>(parameters.size()), true));
    else if (!difference)
        prompter_.information(TransferText::NoDifferences);
    return true;
}
