// Write all, one and a list: the project's values to the drive, bracketed by the auto-dependency
// register where the series has one, and closed by the end-of-write command.
#include "datamodel/DriveDatabase.h"
#include "datamodel/Project.h"
#include "datamodel/SeriesCatalogue.h"
#include "drivelink/DriveRegisters.h"
#include "drivelink/LinkAttempts.h"
#include "drivelink/ModbusMaster.h"
#include "drivelink/ParameterTransfers.h"
#include "drivelink/ScanResultsView.h"
#include "drivelink/TransferStatus.h"
#include "platform/BusyGuard.h"
#include "platform/Prompter.h"

#include <algorithm>

namespace {

// The master's retries count the attempts before its error dialog.
constexpr int Retries = LinkAttempts;
// Written with value 0 through commandRegister; every write that reaches the drive ends with this
// one.
constexpr uint16_t EndWriteRegister = 0x0900;
// Sent after the auto-dependency data, before any parameter of a bracketed write.
constexpr uint16_t UnlockRegister = 0x0910;
const QString WritingLead = QStringLiteral("Writing parameters to the ");

// A series brackets its writes only when it names both an address and a parameter constant for
// auto-dependency.
bool hasAutoDependency(const Drive_Series_Rec& s)
{
    return s.Autodependency_address != 0 && !s.Autodependency_ID.isEmpty();
}

} // namespace

// Writes 0 to the register with the drive's own comm settings, naming the series; the master's
// result comes back unchanged.
LinkResult ParameterTransfers::commandRegister(int drive, const Drive_Series_Rec& series, uint16_t reg,
                                               int retries)
{
    return master_.WriteDriveRegister(project_.record(drive).CommSettings, reg, 0, series.SeriesName,
                                      retries);
}

// The status window is hidden whatever the end command returns, and only a failure shows the error
// dialog.
bool ParameterTransfers::endWrite(int drive, const Drive_Series_Rec& series)
{
    // An end the user went on without was not confirmed either: what was written may not be kept.
    const bool ended = commandRegister(drive, series, EndWriteRegister, Retries) == LinkResult::Ok;
    status_.HideTransferStatus();
    if (!ended)
        prompter_.error(TransferText::EndWriteFailed);
    return ended;
}

// Takes each confirmed parameter's committed value as the drive's and flags it for refresh; the
// project is notified once, and only when some value changed.
void ParameterTransfers::takeConfirmed(int drive, const std::vector<int>& confirmed)
{
    Drive_Prm_Array& d = project_.record(drive);
    bool changed = false;
    for (int index : confirmed) {
        PRM_Rec& p = d.Parameters[index];
        if (p.Compare_Value != p.VAL.Committed) {
            p.Compare_Value = p.VAL.Committed;
            p.Refresh = true;
            changed = true;
        }
    }
    if (changed)
        project_.notifyParameterValuesChanged(drive);
}

// Every listed parameter not confirmed goes in the report with the cause it was skipped for, else
// the shared cause: parameters {4,7,9}, confirmed {4}, 7 skipped as refused and cause Stopped list
// 7 as refused and 9 as stopped. Returns false so callers can return it directly.
bool ParameterTransfers::writeFailed(int drive, const std::vector<int>& parameters,
                                     const std::vector<int>& confirmed,
                                     const std::vector<SkippedParameter>& skipped, NotWrittenCause cause,
                                     bool stopped)
{
    takeConfirmed(drive, confirmed);
    std::vector<SkippedParameter> notWritten;
    for (int index : parameters) {
        if (std::find(confirmed.begin(), confirmed.end(), index) != confirmed.end())
            continue;
        const auto passed = std::find_if(skipped.begin(), skipped.end(),
                                         [index](const SkippedParameter& s) { return s.index == index; });
        notWritten.push_back({index, passed != skipped.end() ? passed->cause : cause});
    }
    // The project now holds values the drive does not: a save must not be skipped for it.
    project_.setProjectModified(true);
    prompter_.information(TransferText::NotWritten(project_.record(drive), notWritten,
                                                   static_cast<int>(confirmed.size()),
                                                   static_cast<int>(parameters.size()), stopped));
    return false;
}

bool ParameterTransfers::refusedBeforeFirst(int drive, const std::vector<int>& parameters,
                                            NotWrittenCause cause)
{
    // An empty list shows no report; otherwise every parameter is reported with the one cause and
    // none confirmed.
    return !parameters.empty() && writeFailed(drive, parameters, {}, {}, cause, true);
}

std::vector<int> ParameterTransfers::writableOf(int drive) const
{
    // A drive that is invalid or beyond the network's drive count yields an empty list, so its
    // refusal shows nothing.
    const bool validDrive = IsValidDrive(drive) && drive <= project_.Drive_Net.Drive_Count;
    return validDrive ? WritableParameters(project_.record(drive)) : std::vector<int>{};
}

// Reports every writable parameter as not written because the port is gone; the result is always
// false.
bool ParameterTransfers::WriteAllPortUnavailable(int drive)
{
    return refusedBeforeFirst(drive, writableOf(drive), NotWrittenCause::PortGone);
}

// Without an auto-dependency register the parameters are written in order, one progress step each.
// With one, its value is read and saved, the series' data written and unlock sent, the parameters
// written, then the held-back parameter written last or else the saved value put back. A failed or
// aborted step stops the sequence, puts the saved value back when it may be out, and reports what
// was not written.
bool ParameterTransfers::writeSequence(int drive, const Drive_Series_Rec& series,
                                       const std::vector<int>& parameters, const QString& text)
{
    const Drive_Prm_Array& d = project_.record(drive);
    const bool bracket = hasAutoDependency(series);
    // The auto-dependency parameter goes last, once, so that the drive re-derives nothing after it.
    int heldBack = 0;
    // When the constant matches more than one parameter, the last match is the one held back.
    if (bracket)
        for (int index : parameters)
            if (d.Parameters[index].Constant == series.Autodependency_ID)
                heldBack = index;
    const int total = static_cast<int>(parameters.size());
    status_.SetBar(0);
    status_.StartTransferStatus(bracket ? total + 2 : total, text);

    // Only the low 16 bits of the stored address and data go to the drive.
    const auto reg = static_cast<uint16_t>(series.Autodependency_address & 0xFFFF);
    uint16_t saved = 0;
    bool savedValueOut = false; // the register may hold the unlock value instead of the saved one
    std::vector<int> confirmed;
    std::vector<SkippedParameter> skipped; // failed writes the user went on without
    int done = 0;
    NotWrittenCause cause = NotWrittenCause::Unreachable;
    // The saved value goes back with 0 retries before the report, so the drive is left as found
    // where the link still allows it.
    auto stop = [&] {
        if (savedValueOut)
            registers_.WriteRegisterValue(drive, reg, 0, saved); // no dialog: the link may be gone
        status_.HideTransferStatus();
        return writeFailed(drive, parameters, confirmed, skipped, cause, true);
    };
    // A refused parameter is its value; a refused step of the bracket is the drive not taking the
    // write at all.
    auto stepDone = [&](bool ok, bool parameter = false) {
        // A failed step takes its cause from the last request; an abort is looked at only after a
        // step succeeded, so the request in flight always completes first.
        if (!ok) {
            cause = requestCause(parameter);
            return false;
        }
        if (status_.Abort_Requested()) {
            cause = NotWrittenCause::Stopped;
            return false;
        }
        status_.SetBar(++done);
        return true;
    };
    // An ignored write goes on to the next parameter, but the drive did not take this one.
    auto write = [&](int index) {
        // Only the low word of the committed value is sent; Ignored is recorded with this
        // request's cause so the final report can name it.
        const LinkResult r =
            registers_.WriteParameter(drive, index, Retries, LowWord(d.Parameters[index].VAL.Committed));
        if (r == LinkResult::Ok)
            confirmed.push_back(index);
        else if (r == LinkResult::Ignored)
            skipped.push_back({index, requestCause(true)});
        return stepDone(Succeeded(r), true);
    };

    if (bracket) {
        // Nothing has been changed yet, so the failure is reported without putting a value back.
        if (!registers_.ReadRegisterValue(drive, reg, Retries, saved)) {
            status_.HideTransferStatus();
            return writeFailed(drive, parameters, confirmed, skipped, requestCause(false), true);
        }
        status_.SetBar(++done);
        // From here the register may hold the auto-dependency data, so every stop writes the saved
        // value back.
        savedValueOut = true;
        if (!stepDone(registers_.WriteRegisterValue(
                drive, reg, Retries, static_cast<uint16_t>(series.Autodependency_data & 0xFFFF))))
            return stop();
        // Unlock is no progress step; its failure takes the cause of a request, not of a
        // parameter.
        if (!Succeeded(commandRegister(drive, series, UnlockRegister, Retries))) {
            cause = requestCause(false);
            return stop();
        }
    }
    for (int index : parameters) {
        // The held-back parameter is skipped here and written after all others.
        if (index == heldBack)
            continue;
        if (!write(index))
            return stop();
    }
    if (bracket) {
        // A held-back parameter's own write takes the place of putting the saved value back.
        if (heldBack) {
            if (!write(heldBack))
                return stop();
        } else if (!stepDone(registers_.WriteRegisterValue(drive, reg, Retries, saved))) {
            return stop();
        }
    }
    // Confirmed values are taken before the end command, so they stay taken even when ending
    // fails.
    takeConfirmed(drive, confirmed);
    const bool ended = endWrite(drive, series);
    // With nothing skipped the result is the end command's; with skips the report follows with
    // stopped false, since the sequence ran to its end, and the result is false.
    if (skipped.empty())
        return ended;
    return writeFailed(drive, parameters, confirmed, skipped, cause, false);
}

// A control method differing from the project's needs a Yes to go on; the overwrite question is
// asked only when they match, so one confirmation is asked either way.
bool ParameterTransfers::WriteAllParameters(int drive, int)
{
    const BusyGuard busy;
    const std::vector<int> parameters = writableOf(drive);
    NotWrittenCause why{};
    const std::optional<DriveIdentity> id = start(busy, drive, true, &why);
    // A failed start reports every writable parameter with the cause start gave.
    if (!id)
        return refusedBeforeFirst(drive, parameters, why);
    const Drive_Prm_Array& d = project_.record(drive);
    const bool sameControlMethod = d.Control_Method_Index == id->controlMethod;
    if (!sameControlMethod && prompter_.ask(Prompter::Kind::Confirmation, TransferText::ControlMethodMismatch,
                                            Prompter::Yes | Prompter::Abort) != Prompter::Yes)
        return false;
    if (!matchesForWrite(drive, *id, TransferText::WriteAllMismatch))
        return refusedBeforeFirst(drive, parameters, NotWrittenCause::OtherDrive);
    if (refusedWhileRunning(drive, TransferText::RunningWriteAll, why))
        return refusedBeforeFirst(drive, parameters, why);
    const Drive_Series_Rec& s = database_.Catalogue.Series_List[id->series];
    if (sameControlMethod &&
        prompter_.ask(Prompter::Kind::Confirmation, TransferText::OverwriteQuestion(s.SeriesName),
                      Prompter::Yes | Prompter::Cancel) != Prompter::Yes)
        return false;
    // Nothing writable is noted only after the drive was checked and the questions answered.
    if (parameters.empty()) {
        prompter_.information(TransferText::NoParametersToWrite);
        return false;
    }
    return writeSequence(drive, s, parameters, statusText(WritingLead, *id));
}

// Writes the value the caller gives, not the project's committed one, and takes nothing into the
// project; a value not taken is reported by a message only.
bool ParameterTransfers::WriteSingleParameter(int drive, int parameter, int, uint16_t value)
{
    const BusyGuard busy;
    const std::optional<DriveIdentity> id = start(busy, drive, true);
    if (!id)
        return false;
    if (!matchesForWrite(drive, *id, TransferText::WriteSomeMismatch) ||
        !IsLoadedParameter(project_.Drive_Net, drive, parameter))
        return false;
    const Drive_Prm_Array& d = project_.record(drive);
    NotWrittenCause why{};
    // Only a parameter whose Changeflg is 0 goes through the running check.
    if (d.Parameters[parameter].Changeflg == 0 &&
        refusedWhileRunning(drive, TransferText::RunningWriteSome, why))
        return false;
    const Drive_Series_Rec& s = database_.Catalogue.Series_List[id->series];
    status_.StartTransferStatus(1, QStringLiteral("Writing parameter to the ") + s.SeriesName);
    const LinkResult r = registers_.WriteParameter(drive, parameter, Retries, value);
    // A failed write or an abort ends without the end-of-write command and without a report; any
    // other result goes on to end the write.
    if (r == LinkResult::Failed || status_.Abort_Requested()) {
        status_.HideTransferStatus();
        return false;
    }
    const NotWrittenCause cause = requestCause(true); // before the end command is asked for
    status_.SetBar(1);
    const bool ended = endWrite(drive, s);
    // Only Ok returns the end command's result; any other result reaching here reports the value
    // as not written and returns false, even when ending succeeded.
    if (r == LinkResult::Ok)
        return ended;
    prompter_.information(TransferText::NotWrittenValue(project_.record(drive), {parameter, cause}));
    return false;
}

bool ParameterTransfers::WriteParameterList(int drive, int, const std::vector<int>& listed,
                                            int highestListIndex)
{
    // Only the first highestListIndex+1 entries count: list {5,3,5,99} with highest 3, where 99
    // names no loaded parameter, writes 5 then 3.
    const BusyGuard busy;
    // A parameter listed twice is written once, at its first place; entries that name no parameter
    // are left out.
    const int n = std::min(highestListIndex + 1, static_cast<int>(listed.size()));
    std::vector<int> parameters;
    for (int k = 0; k < n; ++k)
        if (IsLoadedParameter(project_.Drive_Net, drive, listed[static_cast<size_t>(k)]) &&
            std::find(parameters.begin(), parameters.end(), listed[static_cast<size_t>(k)]) ==
                parameters.end())
            parameters.push_back(listed[static_cast<size_t>(k)]);
    NotWrittenCause why{};
    const std::optional<DriveIdentity> id = start(busy, drive, true, &why);
    if (!id)
        return refusedBeforeFirst(drive, parameters, why);
    if (!matchesForWrite(drive, *id, TransferText::WriteSomeMismatch))
        return refusedBeforeFirst(drive, parameters, NotWrittenCause::OtherDrive);
    const Drive_Prm_Array& d = project_.record(drive);
    // The running check is made only when some listed parameter has Changeflg 0.
    const bool anyStopOnly = std::any_of(parameters.begin(), parameters.end(),
                                         [&](int index) { return d.Parameters[index].Changeflg == 0; });
    if (anyStopOnly && refusedWhileRunning(drive, TransferText::RunningWriteSome, why))
        return refusedBeforeFirst(drive, parameters, why);
    // An empty filtered list is noted only after identification and checks passed; the refusals
    // above report nothing for it.
    if (parameters.empty()) {
        prompter_.information(TransferText::NoParametersToWrite);
        return false;
    }
    return writeSequence(drive, database_.Catalogue.Series_List[id->series], parameters,
                         statusText(WritingLead, *id));
}
