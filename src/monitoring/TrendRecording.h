#pragma once

#include "monitoring/TrendFileWriter.h"

#include <QString>

class Prompter;
class TrendFileChooser;

// A write that failed shows "TREND RECORDER DATA FILE ERROR!" with its reason and gives true; a
// written one gives false and shows nothing.
bool Check_Trend_File_Error(const TrendWriteResult& result, Prompter& prompter);

// What a save needs to know of the open project.
struct TrendSaveContext
{
    QString projectFileName;
    QString projectName;
};

// The recording state of the trend recorder: the temporary recording "<TempFolder>/PQZ_OSC.TMP",
// its writer and the flags the recorder window's buttons follow. Messages go through the prompter;
// the window shows the flags and forwards the user's commands. The window stops an automatic
// playback before it calls RecordingClick, Turn_record_off, SaveRecordClick or closeWindow.
class TrendRecording
{
public:
    TrendRecording(const QString& tempFolder, TrendDateClock clock);

    QString tempRecordingPath() const { return tempPath_; }

    bool Recording_Active = false;      // the sampling loop hands its passes to the writer
    bool Temp_Recording_Exists = false; // the temporary recording is there
    bool Recording_Unsaved = false;     // it holds records not saved as a trend file
    bool Trend_Stop = false;            // set to ask the sampling loop to end
    bool Record_File_Open() const { return writer_.Record_File_Open(); }
    int Trend_Record_Count() const { return writer_.Trend_Record_Count(); }

    // The window is shown: a temporary recording found there counts as unsaved.
    void noteShown();

    // Starts the temporary recording anew; a failure says so and leaves recording off.
    bool Write_Trend_Header(const TrendRecordingInfo& info, Prompter& prompter);
    // One pass's values; "Trend Recorder is full!" or a write error stop the loop (and an error
    // switches recording off). True when the record was written.
    bool Write_Trend_Record(const std::array<double, 6>& values,
                            const std::array<TrendChannelRange, 6>& ranges, Prompter& prompter);
    // The same at a time the caller read (the sampling pass's own).
    bool Write_Trend_Record(const std::array<double, 6>& values,
                            const std::array<TrendChannelRange, 6>& ranges, const QDateTime& at,
                            Prompter& prompter);
    void Close_Trend_Record_File() { writer_.Close_Trend_Record_File(); }

    enum class RecordingOnResult
    {
        NoProject,  // "Option not active, playback mode only!"
        NoSignals,  // no channel has a signal
        NotStarted, // the user cancelled, or the previous recording could not be saved
        Started,
        HeaderFailed, // the header could not be written; recording stays off
    };
    // Recording On. With an unsaved recording it offers to save it first; it starts only when that
    // recording is saved or given up.
    RecordingOnResult RecordingClick(bool noProjectActive, const TrendRecordingInfo& info,
                                     const TrendSaveContext& save, Prompter& prompter,
                                     TrendFileChooser& chooser);
    // Recording Off.
    void Turn_record_off();
    // Save: asks, then saves through SaveScopeFile1. True when the recording was saved.
    bool SaveRecordClick(const TrendSaveContext& save, Prompter& prompter, TrendFileChooser& chooser);
    // Lets the user choose a file and saves the recording there. True only when it was saved;
    // cancelling or a failure keeps the recording unsaved.
    bool SaveScopeFile1(const TrendSaveContext& save, Prompter& prompter, TrendFileChooser& chooser);
    // The recorder window closes: a recording in progress is ended, with the offer to save it.
    void closeWindow(const TrendSaveContext& save, Prompter& prompter, TrendFileChooser& chooser);

private:
    bool recordWritten(const TrendWriteResult& result, Prompter& prompter);

    QString tempPath_;
    TrendFileWriter writer_;
};
