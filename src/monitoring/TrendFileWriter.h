#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>
#include <array>
#include <functional>
#include <memory>

// What a recording's header shows: the project's and the drive's identity texts and the six
// channel choices. Filled by the caller from the project; the writer never reads a window.
struct TrendChannelChoice
{
    bool hasSignal = false; // false: the chooser shows "No Signal Selected"
    QString name;           // the chooser's item text: the monitor's constant, a blank, its name
    int decimals = 0;       // the monitor's digits; written as their absolute value, at most 9
    QString unitName;
};

struct TrendRecordingInfo
{
    QString projectName;
    QString userName;
    QString seriesName;
    QString versionText;
    QString modelText;
    QString controlMethodText;
    QString projectInfo;                        // any number of lines
    std::array<TrendChannelChoice, 6> channels; // [0] is channel 1
};

// A channel's scale when the first record is written (the scaling sections come with it).
struct TrendChannelRange
{
    double minimum = 0.0;
    double maximum = 0.0;
};

enum class TrendWriteStatus
{
    Written,
    Full,     // 50000 records are in the file; nothing was written
    FileError // the reason says why; records written before stay valid
};

struct TrendWriteResult
{
    TrendWriteStatus status = TrendWriteStatus::Written;
    QString reason;
    bool ok() const { return status == TrendWriteStatus::Written; }
};

using TrendDateClock = std::function<QDateTime()>;

// The header as written: the date text is the date of writing in the user's short date format.
QByteArray FormatTrendHeader(const TrendRecordingInfo& info, const QString& dateText);
// The three scaling sections and the data header, written with the first record.
QByteArray FormatTrendScaling(const TrendRecordingInfo& info, const std::array<TrendChannelRange, 6>& ranges);

// Writes one recording: the header, then record after record, each appended with one write and
// checked. The records reach the operating system at once; they are forced to the disk at most a
// second apart, so a crash or a power cut loses at most about a second of them.
class TrendFileWriter
{
public:
    explicit TrendFileWriter(TrendDateClock clock);
    ~TrendFileWriter();

    // Creates the file anew with the header; closes a file still open first.
    TrendWriteResult Write_Trend_Header(const QString& fileName, const TrendRecordingInfo& info);
    // Appends a record of the six channel values at the clock's time of day; the first record
    // brings the scaling sections with the channels' ranges.
    TrendWriteResult Write_Trend_Record(const std::array<double, 6>& values,
                                        const std::array<TrendChannelRange, 6>& ranges);
    // The same at a time the caller read (the sampling pass's own).
    TrendWriteResult Write_Trend_Record(const std::array<double, 6>& values,
                                        const std::array<TrendChannelRange, 6>& ranges, const QDateTime& at);
    void Close_Trend_Record_File();

    bool Record_File_Open() const { return file_ != nullptr; }
    // Records in the file being written (kept after closing until the next header).
    int Trend_Record_Count() const { return count_; }

private:
    TrendWriteResult writeAll(const QByteArray& bytes);

    TrendDateClock clock_;
    std::unique_ptr<QFile> file_;
    TrendRecordingInfo info_;
    int count_ = 0;
    QDateTime lastSync_;
};
