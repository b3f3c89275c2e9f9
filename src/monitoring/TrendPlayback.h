#pragma once

#include "monitoring/TrendFileReader.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Progress;
class Prompter;
class TrendRecording;

// Which playback controls are usable, from whether automatic playback runs.
struct PlaybackControls
{
    bool valueLabels = true; // the six channel value labels and their check boxes
    bool speedBar = false;
    bool slideBar = true;
    bool stepButtons = true; // Fast reverse, Reverse, Forward, Fast Forward
    bool rewind = true;
    bool play = true;

    bool operator==(const PlaybackControls&) const = default;
};

// A trend file played back on the chart: what was loaded, the visible part of the time axis, and
// how the playback buttons, the slide bar and the automatic playback move it. The window shows the
// state and forwards the buttons and its timer's ticks; it sets Time_Span and the speed.
class TrendPlayback
{
public:
    bool Playback_Mode = false;
    bool Auto_Playback = false;
    int Playback_Record_Count = 0; // records on the chart, at most 50000
    TrendTime Playback_Start_Time = 0;
    TrendTime Playback_Home_End = 0;
    TrendTime Playback_End_Time = -1; // time of the last record; negative before any load
    QString Playback_File_Name;       // without folder
    QDate fileDate;                   // the date of the file's last change
    std::array<TrendSignal, 6> Playback_Signals;
    TrendIdentity identity;
    QStringList projectInfo;
    TrendRecords records;

    // The visible part of the time axis.
    TrendTime axisMinimum = 0;
    TrendTime axisMaximum = 0;
    TrendTime Time_Span = 10 * TrendSecond; // width of the time axis, set by the window
    int speed = 10;                         // the speed bar, 1..20
    int timerIntervalMs = 250;              // the window's 250 ms timer while no automatic playback runs

    enum class OpenResult
    {
        Opened,
        FileMissing, // "Data File does not exist"
        Refused,     // the file could not be read or was refused; the reason was shown
        NoData,      // "File contains no data!"
        Aborted,     // the user stopped the load
    };
    // Opens a trend file for playback. A running recording is ended first. Nothing of the previous
    // playback changes unless the whole file was read.
    OpenResult open(const QString& fileName, TrendRecording* recording, Prompter& prompter,
                    Progress* progress = nullptr, const bool* abort = nullptr);

    void turn_off_playback_mode();

    void HOME();        // stops automatic playback, else shows the first part of the file again
    void FASTREVERSE(); // 1 s back, unless the view starts at the first record
    void REVNORMAL();   // 0.1 s back
    void FWDNORMAL();   // 0.1 s on, unless the view ends past the last record
    void FASTFORWARD(); // 1 s on
    void AUTOMATIC();   // starts or stops automatic playback

    // The slide bar moved to position; returns the position the bar should show.
    int PLAYBACKBARChange(int position);
    // The window's timer ticked; checkedRecorded is the number of recorded channels whose check box
    // is checked. Steps an automatic playback and stops it at the end or with no channel to show.
    void Timer1Tick(int checkedRecorded, Prompter& prompter);

    PlaybackControls controls() const;
    // The file's part of the window caption: name, " : ", its date as mm/dd/yyyy.
    QString captionFilePart() const;

private:
    void shift(TrendTime by);
    void stopAutomatic();
};

// The timer interval of automatic playback at a speed of 1 (slowest) to 20 (fastest).
int PlaybackIntervalMs(int speed);
// A run time as hh:mm:ss, counted modulo 24 hours.
QString ElapsedTimeText(qint64 milliseconds);
