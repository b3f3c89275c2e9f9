#pragma once

#include "monitoring/TrendLineParser.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class Progress;
class Prompter;

// A time on the trend chart: microseconds since 1970-01-01 00:00 of the wall clock the recording
// was made by, counted as if that clock had no time zone (so a day always has 24 hours).
using TrendTime = qint64;
inline constexpr TrendTime TrendSecond = 1000000;
inline constexpr TrendTime TrendDay = 86400 * TrendSecond;

enum class TrendReadError
{
    None,
    FileError,         // the file could not be read; the detail says why
    LineTooLong,       // a line over 64 KiB
    BadRecord,         // a malformed data record (also one with a bad time)
    BadUnits,          // a malformed units line
    BadMinimum,        // a malformed minimum scaling line
    BadMaximum,        // a malformed maximum scaling line
    DataBeforeSignals, // the data header came before any signal line
    SignalsMissing,    // no signal line in the whole file
    NoInformation,     // no data records to load
    NoRecordedSignal,  // every channel is "OFF"
    Aborted,           // the user stopped the load
};

struct TrendReadFailure
{
    TrendReadError kind = TrendReadError::None;
    int line = 0; // 1-based, where one line is at fault
    QString detail;
};

// The message for a failure, as the user reads it (empty for an abort).
QString TrendReadMessage(const TrendReadFailure& failure);
// Shows the failure in the box its kind calls for; an abort shows nothing.
void ShowTrendReadFailure(const TrendReadFailure& failure, Prompter& prompter);

// What a pass over the whole file learns: identity, information, signals, and the records
// (values and times of day) of the first 50000, ready to be placed on the time axis.
struct TrendScan
{
    TrendIdentity identity;
    QStringList projectInfo; // the lines of the last "[PROJECT INFO]" section, as written
    std::array<TrendSignal, 6> File_Signals;
    int recordCount = 0; // every data record of the file, also beyond 50000
    bool hasMilliseconds = false;
    int dayCrossings = 0; // times of day that went back, over the whole file
    // Per stored record: days crossed before it x 24 h + its time of day, in milliseconds; -1 when
    // no record so far carried a time.
    std::vector<qint64> clock;
    std::array<std::vector<double>, 6> values;
};

// The records placed on the time axis.
struct TrendRecords
{
    std::vector<TrendTime> times;
    std::array<std::vector<double>, 6> values;
};

// The first pass: parses every line of the file's bytes. Reports percent progress (of the bytes
// read), pumps events now and then and stops when *abort becomes true. On a failure, scan is left
// in an unspecified state and failure says why and where.
bool Scan_Trend_File(const QByteArray& bytes, TrendScan& scan, TrendReadFailure& failure,
                     Progress* progress = nullptr, const bool* abort = nullptr);

// Records first..last (1-based) of a scan, timed from the file's date: the first record is on
// that date less the midnights the recording passed. Refuses a file without a recorded channel.
bool Load_Trend_Records(const TrendScan& scan, int first, int last, QDate fileDate, TrendRecords& records,
                        TrendReadFailure& failure);
// All records of a scan, at most 50000; refuses a scan without records.
bool Load_Trend_Data(const TrendScan& scan, QDate fileDate, TrendRecords& records, TrendReadFailure& failure);

// The bytes of a trend file and the date of its last change (today when that is unknown).
bool ReadTrendFileBytes(const QString& fileName, QByteArray& bytes, QDate& fileDate,
                        TrendReadFailure& failure);
