/*
 * Holds the state of a trend file being played back and moves the visible part of the time axis
 * over it. open reads, scans and loads the whole file before it sets any member, so a failed open
 * leaves the previous playback as it was. The step buttons and Timer1Tick shift axisMinimum and
 * axisMaximum together, keeping their distance, while HOME and PLAYBACKBARChange set them anew.
 * timerIntervalMs tells the window how often to tick.
 */
#include "monitoring/TrendPlayback.h"

#include "monitoring/TrendFileFormat.h"
#include "monitoring/TrendMessages.h"
#include "monitoring/TrendRecording.h"
#include "platform/Prompter.h"

#include <QFileInfo>
#include <cmath>

namespace {

// A tenth of a second: the step of REVNORMAL, FWDNORMAL and each automatic tick.
constexpr TrendTime Step = TrendSecond / 10;
constexpr int IdleIntervalMs = 250;

} // namespace

int PlaybackIntervalMs(int speed)
{
    // Speed 1 gives 500 ms, 10 gives 275 ms and 20 gives 25 ms; speeds outside 1..20 are clamped
    // first.
    return (21 - std::clamp(speed, 1, 20)) * 25;
}

QString ElapsedTimeText(qint64 milliseconds)
{
    constexpr qint64 day = 86400000;
    // Wraps into one day, negatives too: -1000 gives 86399000, shown as 23:59:59.
    const qint64 ms = ((milliseconds % day) + day) % day;
    const qint64 s = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

TrendPlayback::OpenResult TrendPlayback::open(const QString& fileName, TrendRecording* recording,
                                              Prompter& prompter, Progress* progress, const bool* abort)
{
    if (!QFileInfo::exists(fileName)) {
        prompter.information(TrendMessages::FileMissing);
        return OpenResult::FileMissing;
    }
    // A running recording ends before the file is read, so it stays ended when the open fails.
    if (recording && recording->Recording_Active) {
        recording->Recording_Active = false;
        if (recording->Record_File_Open())
            recording->Close_Trend_Record_File();
    }

    QByteArray bytes;
    QDate date;
    TrendScan scan;
    TrendRecords loaded;
    TrendReadFailure failure;
    if (!ReadTrendFileBytes(fileName, bytes, date, failure) ||
        !Scan_Trend_File(bytes, scan, failure, progress, abort)) {
        ShowTrendReadFailure(failure, prompter);
        return failure.kind == TrendReadError::Aborted ? OpenResult::Aborted : OpenResult::Refused;
    }
    if (scan.recordCount < 1) {
        prompter.information(TrendMessages::NoData);
        return OpenResult::NoData;
    }
    if (!Load_Trend_Data(scan, date, loaded, failure)) {
        ShowTrendReadFailure(failure, prompter);
        return OpenResult::Refused;
    }

    // Everything was read: only now does the playback change.
    Auto_Playback = false;
    timerIntervalMs = IdleIntervalMs;
    Playback_Mode = true;
    Playback_Record_Count = int(loaded.times.size());
    Playback_Start_Time = loaded.times.front();
    // The first view spans Time_Span as it is at load time; HOME returns to this span.
    Playback_Home_End = Playback_Start_Time + Time_Span;
    Playback_End_Time = loaded.times.back();
    Playback_File_Name = QFileInfo(fileName).fileName();
    fileDate = date;
    Playback_Signals = scan.File_Signals;
    identity = scan.identity;
    projectInfo = scan.projectInfo;
    records = std::move(loaded);
    axisMinimum = Playback_Start_Time;
    axisMaximum = Playback_Home_End;
    return OpenResult::Opened;
}

void TrendPlayback::turn_off_playback_mode()
{
    Playback_Mode = false;
}

void TrendPlayback::shift(TrendTime by)
{
    axisMinimum += by;
    axisMaximum += by;
}

void TrendPlayback::stopAutomatic()
{
    Auto_Playback = false;
    timerIntervalMs = PlaybackIntervalMs(speed);
}

void TrendPlayback::HOME()
{
    if (!Playback_Mode)
        return;
    // With automatic playback running HOME only stops it and leaves the view; stopAutomatic sets
    // the speed interval, which the next Timer1Tick turns back to 250 ms.
    if (Auto_Playback) {
        stopAutomatic();
        return;
    }
    axisMinimum = Playback_Start_Time;
    axisMaximum = Playback_Home_End;
}

void TrendPlayback::FASTREVERSE()
{
    // Checked before the step only, so the view can start up to one step before the first record.
    if (Playback_Mode && axisMinimum > Playback_Start_Time)
        shift(-TrendSecond);
}

void TrendPlayback::REVNORMAL()
{
    if (Playback_Mode && axisMinimum > Playback_Start_Time)
        shift(-Step);
}

void TrendPlayback::FWDNORMAL()
{
    // A negative Playback_End_Time never blocks the step; otherwise stepping stops once the view's
    // end passes the last record.
    if (Playback_Mode && !(axisMaximum > Playback_End_Time && Playback_End_Time >= 0))
        shift(Step);
}

void TrendPlayback::FASTFORWARD()
{
    if (Playback_Mode && !(axisMaximum > Playback_End_Time && Playback_End_Time >= 0))
        shift(TrendSecond);
}

void TrendPlayback::AUTOMATIC()
{
    if (!Playback_Mode)
        return;
    Auto_Playback = !Auto_Playback;
    timerIntervalMs = PlaybackIntervalMs(speed);
}

int TrendPlayback::PLAYBACKBARChange(int position)
{
    if (Playback_Record_Count <= 0)
        return 0;
    // The average time per record times the bar position; e.g. start 0, end 10000, 100 records and
    // position 50 give an offset of 5000.
    const double interval = double(Playback_End_Time - Playback_Start_Time) / Playback_Record_Count;
    const TrendTime offset = TrendTime(std::llround(interval * position));
    axisMinimum = Playback_Start_Time + offset;
    axisMaximum = axisMinimum + Time_Span;
    return position;
}

void TrendPlayback::Timer1Tick(int checkedRecorded, Prompter& prompter)
{
    if (!Playback_Mode)
        return;
    // Set on every tick, so a changed speed takes effect on the next one.
    timerIntervalMs = Auto_Playback ? PlaybackIntervalMs(speed) : IdleIntervalMs;
    if (checkedRecorded == 0 && Auto_Playback) {
        prompter.warning(TrendMessages::NoPlaybackSignals);
        Auto_Playback = false;
        timerIntervalMs = IdleIntervalMs;
    }
    if (!Auto_Playback)
        return;
    if (axisMaximum > Playback_End_Time && Playback_End_Time >= 0)
        HOME(); // the end: automatic playback stops and the view stays
    else
        shift(Step);
}

PlaybackControls TrendPlayback::controls() const
{
    PlaybackControls c;
    c.valueLabels = !Auto_Playback;
    // Only rewind is usable in both modes; the speed bar only during automatic playback.
    c.speedBar = Auto_Playback;
    c.slideBar = !Auto_Playback;
    c.stepButtons = !Auto_Playback;
    c.rewind = true;
    c.play = !Auto_Playback;
    return c;
}

QString TrendPlayback::captionFilePart() const
{
    return Playback_File_Name + QStringLiteral(" : ") + fileDate.toString(QStringLiteral("MM/dd/yyyy"));
}
