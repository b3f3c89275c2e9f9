/*
 * Holds the message texts of the trend recorder as Latin-1 constants, grouped by use: reading and
 * recording the trend file, saving a recording, and opening a file for playback.
 */
#pragma once

#include <QLatin1StringView>

// The texts the trend file code shows to the user, exactly as they appear.
namespace TrendMessages {

// FileError heads a write failure, with its reason added by WithReason; RecorderFull comes with
// stopping the sampling loop.
inline constexpr QLatin1StringView FileError{"TREND RECORDER DATA FILE ERROR!"};
inline constexpr QLatin1StringView RecorderFull{"Trend Recorder is full!"};

// These end in " : " and serve as prefixes that further text follows.
inline constexpr QLatin1StringView BadRecordLine{"Error Trend Recorder data , line : "};
inline constexpr QLatin1StringView BadUnitsLine{"Error Trend Recorder Unit Value line : "};
inline constexpr QLatin1StringView BadMinimumLine{"Error Trend Recorder Minimum Scaling Value line : "};
inline constexpr QLatin1StringView BadMaximumLine{"Error Trend Recorder Maximum Scaling Value line : "};
inline constexpr QLatin1StringView DataBeforeSignals{
    " Signal Information position is now in the correct position!"};
inline constexpr QLatin1StringView SignalsMissing{"Signal information missing!"};
inline constexpr QLatin1StringView NoInformation{"DATA FILE CONTAINS NO INFORMATION!"};
inline constexpr QLatin1StringView NoRecordedSignal{"The Trend Recorder file holds no recorded signal!"};
inline constexpr QLatin1StringView LineTooLong{"The line is longer than 65536 bytes."};
// BadTime is the text TrendLineParser puts into its detail, for a record time that is not a time
// of day.
inline constexpr QLatin1StringView BadTime{"The time of the record is not a time of day."};

// Texts of the recording buttons and of saving; NoProject answers Recording On without an active
// project.
inline constexpr QLatin1StringView NoRecording{"No recording to save!"};
inline constexpr QLatin1StringView SaveRecording{"Save recording?"};
inline constexpr QLatin1StringView SavePrevious{"Save previous recording?"};
inline constexpr QLatin1StringView ExtensionMismatch{
    "The Extension specified does not match the trend recorder's file extension, the program will "
    "automatically update the specified extension to the correct extension."};
// Starts with a space because TrendRecording puts it right after the target path, followed by a
// line break and ReplaceIt.
inline constexpr QLatin1StringView AlreadyExists{" already exists!"};
inline constexpr QLatin1StringView ReplaceIt{"Do you want to replace it?"};
inline constexpr QLatin1StringView SaveFailed{"Error saving Trend Recorder file!"};
inline constexpr QLatin1StringView SaveRecorderData{"Save recorder data?"};
inline constexpr QLatin1StringView NoDataRecorded{"No data recorded!"};
inline constexpr QLatin1StringView NoProject{"Option not active, playback mode only!"};
inline constexpr QLatin1StringView NoSignals{
    "No signals selected, please use dropdown boxes below to select signals."};

// Texts of opening a file for playback and of automatic playback with no channel checked.
inline constexpr QLatin1StringView FileMissing{"Data File does not exist"};
inline constexpr QLatin1StringView NoData{"File contains no data!"};
inline constexpr QLatin1StringView NoPlaybackSignals{"NO PLAYBACK SIGNALS SELECTED!"};

} // namespace TrendMessages
