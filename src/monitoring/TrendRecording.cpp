/*
 * Keeps the state of the temporary trend recording and carries out the recorder window's commands
 * on it: starting it with a header, writing records, ending it, and saving it under a file the
 * user chooses. Recording_Unsaved is set by each written record and by finding the temporary file
 * when the window is shown, and cleared only by a new header or a successful save; RecordingClick,
 * SaveRecordClick and closeWindow consult it before offering a save. Messages go through the
 * Prompter and file choices through the TrendFileChooser.
 */
#include "monitoring/TrendRecording.h"

#include "monitoring/TrendFileFormat.h"
#include "monitoring/TrendMessages.h"
#include "monitoring/TrendSave.h"
#include "platform/FileDialogFilter.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFileInfo>

bool Check_Trend_File_Error(const TrendWriteResult& result, Prompter& prompter)
{
    // Any status other than FileError, Full included, returns false without a message.
    if (result.status != TrendWriteStatus::FileError)
        return false;
    prompter.warning(WithReason(TrendMessages::FileError, result.reason));
    return true;
}

TrendRecording::TrendRecording(const QString& tempFolder, TrendDateClock clock)
    : tempPath_(QDir(tempFolder).filePath(TrendFileFormat::TempRecordingName)), writer_(std::move(clock))
{}

void TrendRecording::noteShown()
{
    // Only ever raises Recording_Unsaved; a temporary file found here counts as not yet saved.
    Temp_Recording_Exists = QFileInfo::exists(tempPath_);
    if (Temp_Recording_Exists)
        Recording_Unsaved = true;
}

bool TrendRecording::Write_Trend_Header(const TrendRecordingInfo& info, Prompter& prompter)
{
    if (Check_Trend_File_Error(writer_.Write_Trend_Header(tempPath_, info), prompter))
        return false;
    // A fresh header holds no records yet, so nothing is unsaved.
    Temp_Recording_Exists = true;
    Recording_Unsaved = false;
    return true;
}

bool TrendRecording::Write_Trend_Record(const std::array<double, 6>& values,
                                        const std::array<TrendChannelRange, 6>& ranges, Prompter& prompter)
{
    return recordWritten(writer_.Write_Trend_Record(values, ranges), prompter);
}

bool TrendRecording::Write_Trend_Record(const std::array<double, 6>& values,
                                        const std::array<TrendChannelRange, 6>& ranges, const QDateTime& at,
                                        Prompter& prompter)
{
    return recordWritten(writer_.Write_Trend_Record(values, ranges, at), prompter);
}

bool TrendRecording::recordWritten(const TrendWriteResult& r, Prompter& prompter)
{
    switch (r.status) {
    case TrendWriteStatus::Written:
        Recording_Unsaved = true;
        return true;
    // Full stops the sampling loop but leaves Recording_Active and the file as they are.
    case TrendWriteStatus::Full:
        Trend_Stop = true;
        prompter.warning(TrendMessages::RecorderFull);
        return false;
    case TrendWriteStatus::FileError:
        // The records written so far stay a valid recording.
        writer_.Close_Trend_Record_File();
        Trend_Stop = true;
        Recording_Active = false;
        Check_Trend_File_Error(r, prompter);
        return false;
    }
    return false;
}

TrendRecording::RecordingOnResult
TrendRecording::RecordingClick(bool noProjectActive, const TrendRecordingInfo& info,
                               const TrendSaveContext& save, Prompter& prompter, TrendFileChooser& chooser)
{
    if (noProjectActive) {
        prompter.information(TrendMessages::NoProject);
        return RecordingOnResult::NoProject;
    }
    bool anySignal = false;
    for (const TrendChannelChoice& c : info.channels)
        anySignal = anySignal || c.hasSignal;
    if (!anySignal) {
        prompter.information(TrendMessages::NoSignals);
        return RecordingOnResult::NoSignals;
    }
    Temp_Recording_Exists = QFileInfo::exists(tempPath_);
    if (Temp_Recording_Exists && Recording_Unsaved) {
        const auto answer = prompter.ask(Prompter::Kind::Information, TrendMessages::SavePrevious,
                                         Prompter::Yes | Prompter::No | Prompter::Cancel);
        // Cancel, or any answer other than Yes or No, leaves the previous recording as it was.
        if (answer != Prompter::Yes && answer != Prompter::No) {
            Recording_Active = false;
            return RecordingOnResult::NotStarted;
        }
        // The writer's file is closed before the old recording is saved or the new header is
        // written over it; with No the old recording is simply overwritten.
        if (Record_File_Open())
            Close_Trend_Record_File();
        // The new recording overwrites the old one: only a saved one may go.
        if (answer == Prompter::Yes && !SaveScopeFile1(save, prompter, chooser)) {
            Recording_Active = false;
            return RecordingOnResult::NotStarted;
        }
    }
    if (!Write_Trend_Header(info, prompter)) {
        Recording_Active = false;
        return RecordingOnResult::HeaderFailed;
    }
    Recording_Active = true;
    return RecordingOnResult::Started;
}

void TrendRecording::Turn_record_off()
{
    Recording_Active = false;
    Close_Trend_Record_File();
}

bool TrendRecording::SaveRecordClick(const TrendSaveContext& save, Prompter& prompter,
                                     TrendFileChooser& chooser)
{
    // Save needs a temporary file that holds unsaved records.
    if (!Temp_Recording_Exists || !Recording_Unsaved) {
        prompter.information(TrendMessages::NoRecording);
        return false;
    }
    if (prompter.ask(Prompter::Kind::Information, TrendMessages::SaveRecording,
                     Prompter::Yes | Prompter::No) != Prompter::Yes)
        return false;
    if (Record_File_Open())
        Close_Trend_Record_File();
    return SaveScopeFile1(save, prompter, chooser);
}

bool TrendRecording::SaveScopeFile1(const TrendSaveContext& save, Prompter& prompter,
                                    TrendFileChooser& chooser)
{
    TrendSaveDialogSetup setup;
    setup.filter = FileDialogFilter(TrendFileFormat::FileFilter);
    setup.filterIndex = 0;
    setup.title = TrendFileFormat::SaveTitle;
    setup.proposedName = ProposedTrendFileName(save.projectFileName, save.projectName);
    const std::optional<QString> chosen = chooser.chooseSaveFile(setup);
    if (!chosen)
        return false;

    // TrendSaveTarget returns the path to save to and reports a changed extension; the warning
    // only informs, and the save goes on to that path.
    bool mismatch = false;
    const QString target = TrendSaveTarget(*chosen, &mismatch);
    if (mismatch)
        prompter.warning(TrendMessages::ExtensionMismatch);
    if (QFileInfo::exists(target)) {
        const QString question =
            target + TrendMessages::AlreadyExists + QLatin1Char('\n') + TrendMessages::ReplaceIt;
        // Declining the replacement keeps the recording unsaved and returns false.
        if (prompter.ask(Prompter::Kind::Warning, question, Prompter::Yes | Prompter::No) != Prompter::Yes) {
            Temp_Recording_Exists = true;
            return false;
        }
    }
    QString reason;
    if (!SaveTrendRecordingAs(tempPath_, target, &reason)) {
        prompter.warning(WithReason(TrendMessages::SaveFailed, reason));
        return false;
    }
    // Cleared only after the save succeeded, so each failure path keeps the offer to save.
    Recording_Unsaved = false;
    return true;
}

void TrendRecording::closeWindow(const TrendSaveContext& save, Prompter& prompter, TrendFileChooser& chooser)
{
    // Set first, so the sampling loop is asked to end even when no recording runs.
    Trend_Stop = true;
    if (Recording_Active) {
        const auto answer = prompter.ask(Prompter::Kind::Information, TrendMessages::SaveRecorderData,
                                         Prompter::Yes | Prompter::No);
        // The answer is taken before the file is closed, and the file is closed whatever it is;
        // the result of SaveScopeFile1 is not looked at.
        Close_Trend_Record_File();
        if (answer == Prompter::Yes) {
            if (Recording_Unsaved)
                SaveScopeFile1(save, prompter, chooser);
            else
                prompter.information(TrendMessages::NoDataRecorded);
        }
    }
    // Recording ends with the window in every case.
    Recording_Active = false;
}
