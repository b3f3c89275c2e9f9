#pragma once

#include <QLatin1StringView>

// The names, fixed texts and limits of the trend file (.PLOXTR and the temporary recording), in
// one place.
namespace TrendFileFormat {

inline constexpr QLatin1StringView ProgramLine{"PROGRAM  : Corvanel"};
inline constexpr QLatin1StringView VersionLine{"VERSION  : 0.1.0.2"};
inline constexpr QLatin1StringView DatePrefix{"DATE     : "};

inline constexpr QLatin1StringView FileInfo{"[FILE INFO]"};
inline constexpr QLatin1StringView Info{"[INFO]"};
inline constexpr QLatin1StringView ProjectName{"[PROJECT NAME]"};
inline constexpr QLatin1StringView UserName{"[USER NAME]"};
inline constexpr QLatin1StringView DriveSeries{"[DRIVE SERIES]"};
inline constexpr QLatin1StringView SoftwareVersion{"[SOFTWARE VERSION]"};
inline constexpr QLatin1StringView DriveModel{"[DRIVE MODEL]"};
inline constexpr QLatin1StringView ControlMethod{"[CONTROL METHOD]"};
inline constexpr QLatin1StringView ProjectInfo{"[PROJECT INFO]"};
inline constexpr QLatin1StringView Signals{"[SIGNALS]"};
inline constexpr QLatin1StringView MinScaling{"[TREND RECORDER MIN SCALING]"};
inline constexpr QLatin1StringView MaxScaling{"[TREND RECORDER MAX SCALING]"};
inline constexpr QLatin1StringView Units{"[TREND RECORDER UNITS]"};
inline constexpr QLatin1StringView Data{"[TREND RECORDER DATA]"};

// Every header the reader knows, in no particular order.
inline constexpr int HeaderCount = 14;
inline constexpr QLatin1StringView Headers[HeaderCount] = {
    FileInfo,      Info,    ProjectName, UserName,   DriveSeries, SoftwareVersion, DriveModel,
    ControlMethod, Signals, MinScaling,  MaxScaling, Units,       ProjectInfo,     Data,
};

inline constexpr QLatin1StringView SignalOff{"OFF"};
inline constexpr char SignalKey = 'S';
inline constexpr char DecimalsKey = 'D';
inline constexpr char MinimumKey = 'V';
inline constexpr char MaximumKey = 'Z';
inline constexpr char UnitKey = 'U';
inline constexpr QLatin1StringView TimeKey{";TM="};

// A value line that would read as a header (or that starts with this mark) is written behind it;
// the reader drops it again. A word joiner: invisible wherever the file is shown.
inline constexpr char16_t ValueEscape = 0x2060;

// The data record: six 8-character values at fixed columns, then the time of day.
inline constexpr int ChannelCount = 6;
inline constexpr int ValueWidth = 8;
inline constexpr int ChannelStride = 12; // "S1=" + value + ";"
inline constexpr int ValueColumn(int channel)
{
    return (channel - 1) * ChannelStride + 3;
} // 1-based
inline constexpr int TimeColumn = 75;
inline constexpr int RecordLength = 88;      // hh:mm:ss:zzz
inline constexpr int ShortRecordLength = 84; // hh:mm:ss
inline constexpr int MinimumRecordLength = 72;
inline constexpr int ValueDecimals = 2;
inline constexpr double LargestValue = 99999999.0;  // what an 8-character field holds at most
inline constexpr double SmallestValue = -9999999.0; // ... and at least

inline constexpr int MaxRecords = 50000;
inline constexpr int MaxSignalName = 40;
inline constexpr int MaxUnit = 10;
inline constexpr int MaxDecimals = 9;
inline constexpr int MaxInfoSectionLines = 20;
inline constexpr int MaxLineBytes = 64 * 1024;
inline constexpr double DefaultMinimum = 0.0;
inline constexpr double DefaultMaximum = 100.0;
inline constexpr QLatin1StringView DefaultOnText{"On"};
inline constexpr QLatin1StringView DefaultOffText{"Off"};

// Records without milliseconds are spaced this far apart from the first record's time.
inline constexpr qint64 ShortRecordSpacingUs = 86400; // a millionth of a day

inline constexpr QLatin1StringView Extension{".PLOXTR"};
inline constexpr QLatin1StringView TempRecordingName{"PQZ_OSC.TMP"};
// The open and save dialogs' filter, as description and pattern pairs (see FileDialogFilter).
inline constexpr QLatin1StringView FileFilter{"Corvanel Trend Recorder Files (*.PLOXTR)|*.PLOXTR|"};
inline constexpr QLatin1StringView SaveTitle{"Save File"};
inline constexpr QLatin1StringView OpenTitle{"Open Corvanel Trend Recorder Files"};
inline constexpr QLatin1StringView DefaultSaveName{"PLOX Trender File"};

inline constexpr QLatin1StringView LineEnd{"\r\n"};

} // namespace TrendFileFormat
