/*
 * Checks how a recorded trend file is opened for playback and then browsed. The fixture writes a
 * 101-record run, sets a 2 s Time_Span and opens the file, so every test starts with the view on
 * the first two seconds. view() moves that window without changing its width. The tests cover what
 * opening sets, refusals and aborts that keep the loaded file, the step buttons at both ends,
 * automatic playback, the slide bar and the elapsed-time text.
 */
#include "monitoring/TrendPlayback.h"

#include "TrendFixtures.h"
#include "monitoring/TrendMessages.h"
#include "monitoring/TrendRecording.h"
#include "monitoring/TrendText.h"
#include "support/RecordingProgress.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolder.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace TrendFixtures;

namespace {

// WriteRun stamps this date on each file, and both At() and the expected caption date use it.
const QDate FileDate(2026, 3, 14);
// The gap WriteRun leaves between records (100 ms), which is also the size of one normal step and
// one timer tick in the tests below.
constexpr TrendTime Tenth = TrendSecond / 10;

// A recording of 101 records 0.1 s apart from 10:00:00 (ten seconds), channel 1 recorded, dated
// FileDate.
QString WriteRun(const TempFolder& folder, const QString& name, int records = 101)
{
    TrendRecordingInfo info;
    info.projectName = QStringLiteral("Run");
    info.channels[0] = {true, QStringLiteral("U1-01 Frequency"), 2, QStringLiteral("Hz")};
    QByteArray bytes =
        FormatTrendHeader(info, QStringLiteral("x")) + FormatTrendScaling(info, SampleRanges());
    // Each record's first value is its own index k, so the last value loaded shows how many
    // records were kept, e.g. 49999 when 50000 are kept.
    for (int k = 0; k < records; ++k)
        bytes += FormatTrendRecord({double(k), 0, 0, 0, 0, 0}, QTime(10, 0).addMSecs(k * 100)) + "\r\n";
    const QString path = folder.write(name, bytes);
    QFile f(path);
    // QFile sets a file time only on an open file, hence the append open. The time set is
    // 10:00:11, one second after the last record.
    if (f.open(QIODevice::Append))
        f.setFileTime(QDateTime(FileDate, QTime(10, 0, 11)), QFileDevice::FileModificationTime);
    return path;
}

TrendTime At(QTime time)
{
    // Converts a time of day on FileDate, read as UTC, to TrendTime as milliseconds since the
    // epoch times 1000, so 10:00:00 gives start.
    return QDateTime(FileDate, time, Qt::UTC).toMSecsSinceEpoch() * 1000;
}

class TrendPlaybackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before open, because open places the first view at start + Time_Span, which is also
        // Playback_Home_End.
        playback.Time_Span = 2 * TrendSecond;
        ASSERT_EQ(playback.open(WriteRun(folder, QStringLiteral("run.PLOXTR")), nullptr, prompter),
                  TrendPlayback::OpenResult::Opened);
    }
    // Shows Time_Span from min, e.g. view(end - Time_Span) puts the right edge exactly on the last
    // record.
    void view(TrendTime min) { playback.axisMinimum = min, playback.axisMaximum = min + playback.Time_Span; }

    TempFolder folder;
    ScriptedPrompter prompter;
    TrendPlayback playback;
    const TrendTime start = At(QTime(10, 0));
    const TrendTime end = At(QTime(10, 0, 10));
};

} // namespace

TEST_F(TrendPlaybackTest, OpenShowsTheFirstPartOfTheFile)
{
    EXPECT_TRUE(playback.Playback_Mode);
    EXPECT_EQ(playback.Playback_Record_Count, 101);
    EXPECT_EQ(playback.Playback_Start_Time, start);
    EXPECT_EQ(playback.Playback_Home_End, start + 2 * TrendSecond);
    EXPECT_EQ(playback.Playback_End_Time, end);
    EXPECT_EQ(playback.axisMinimum, start);
    EXPECT_EQ(playback.axisMaximum, start + 2 * TrendSecond);
    EXPECT_EQ(playback.Playback_File_Name, QStringLiteral("run.PLOXTR"));
    // The caption joins the file name with its modification date in month/day/year order.
    EXPECT_EQ(playback.captionFilePart(), QStringLiteral("run.PLOXTR : 03/14/2026"));
    EXPECT_TRUE(playback.Playback_Signals[0].recorded);
    EXPECT_EQ(playback.Playback_Signals[0].unit, QStringLiteral("Hz"));
    EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(TrendPlaybackTest, FailedOpenKeepsThePlaybackAsItWas)
{
    prompter.allowUnqueuedOk = true;
    const TrendRecords before = playback.records;
    QByteArray broken = ReadBytes(WriteRun(folder, QStringLiteral("b.PLOXTR")));
    // Corrupts one scaling field so the loader refuses the file and reports the line where it
    // failed.
    broken.replace("S1=    5.00", "S1=    x.00");
    const QString emptyRun = WriteRun(folder, QStringLiteral("empty.PLOXTR"), 0);

    const struct
    {
        QString file;
        TrendPlayback::OpenResult result;
        QString message;
    } cases[] = {
        {folder.file(QStringLiteral("missing.PLOXTR")), TrendPlayback::OpenResult::FileMissing,
         QStringLiteral("Data File does not exist")},
        {emptyRun, TrendPlayback::OpenResult::NoData, QStringLiteral("File contains no data!")},
        {folder.write(QStringLiteral("broken.PLOXTR"), broken), TrendPlayback::OpenResult::Refused,
         QStringLiteral("Error Trend Recorder data , line : 61!")},
    };
    // Each failure must raise exactly its own message and leave run.PLOXTR's name, channel 1's
    // values and its record count untouched.
    for (const auto& c : cases) {
        prompter.boxes.clear();
        prompter.answer(Prompter::Ok);
        EXPECT_EQ(playback.open(c.file, nullptr, prompter), c.result) << c.file.toStdString();
        EXPECT_EQ(prompter.texts(), std::vector<QString>{c.message});
        EXPECT_EQ(playback.Playback_File_Name, QStringLiteral("run.PLOXTR"));
        EXPECT_EQ(playback.records.values[0], before.values[0]);
        EXPECT_EQ(playback.Playback_Record_Count, 101);
    }

    // Abort during the load: no message, nothing changes.
    QByteArray big = ReadBytes(WriteRun(folder, QStringLiteral("big.PLOXTR"), 5000));
    RecordingProgress progress;
    bool abort = false;
    // The first progress pump raises the abort flag, so the 5000-record load stops and open
    // reports Aborted without showing a message.
    progress.onPump = [&] { abort = true; };
    prompter.boxes.clear();
    EXPECT_EQ(
        playback.open(folder.write(QStringLiteral("big.PLOXTR"), big), nullptr, prompter, &progress, &abort),
        TrendPlayback::OpenResult::Aborted);
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_EQ(playback.Playback_Record_Count, 101);
}

TEST_F(TrendPlaybackTest, LongFileShowsItsFirstFiftyThousandRecords)
{
    const QString path = WriteRun(folder, QStringLiteral("long.PLOXTR"), 50010);
    ASSERT_EQ(playback.open(path, nullptr, prompter), TrendPlayback::OpenResult::Opened);
    // 50010 records are written and 50000 kept, so the end time and the last value both belong to
    // record index 49999.
    EXPECT_EQ(playback.Playback_Record_Count, 50000) << "the slide bar's range";
    EXPECT_EQ(playback.Playback_End_Time, start + 49999 * Tenth);
    EXPECT_EQ(playback.records.values[0].back(), 49999.0);
}

TEST_F(TrendPlaybackTest, OpeningEndsARecording)
{
    TrendRecording rec(folder.file(QString()), Clock(QDateTime(FileDate, QTime(9, 0))));
    ScriptedPrompter quiet;
    ASSERT_TRUE(rec.Write_Trend_Header(SampleInfo(), quiet));
    rec.Recording_Active = true;
    ASSERT_EQ(playback.open(folder.file(QStringLiteral("run.PLOXTR")), &rec, prompter),
              TrendPlayback::OpenResult::Opened);
    EXPECT_FALSE(rec.Recording_Active);
    EXPECT_FALSE(rec.Record_File_Open());
}

TEST_F(TrendPlaybackTest, StepsStopAtTheEnds)
{
    // Reverse stops once the view starts at the first record.
    playback.REVNORMAL();
    playback.FASTREVERSE();
    EXPECT_EQ(playback.axisMinimum, start);
    view(start + Tenth);
    playback.FASTREVERSE();
    // A fast step is one second, so from start + Tenth it lands 0.9 s before start. Only the
    // view's start position is checked before stepping, not where the step ends.
    EXPECT_EQ(playback.axisMinimum, start + Tenth - TrendSecond) << "the step itself may pass the start";
    view(start + Tenth);
    playback.REVNORMAL();
    EXPECT_EQ(playback.axisMinimum, start);

    // Forward stops once the view ends past the last record.
    view(end - playback.Time_Span); // ends at the last record: not past it
    // From a view ending exactly at the last record, FWDNORMAL still steps one tenth. Once the
    // edge is past the last record, neither forward button moves the view.
    playback.FWDNORMAL();
    EXPECT_EQ(playback.axisMaximum, end + Tenth);
    playback.FWDNORMAL();
    playback.FASTFORWARD();
    EXPECT_EQ(playback.axisMaximum, end + Tenth);
    view(end - playback.Time_Span);
    // From the same spot a fast step moves a whole second and keeps the width at Time_Span.
    playback.FASTFORWARD();
    EXPECT_EQ(playback.axisMaximum, end + TrendSecond);
    EXPECT_EQ(playback.axisMaximum - playback.axisMinimum, playback.Time_Span);

    playback.HOME();
    EXPECT_EQ(playback.axisMinimum, start);
    EXPECT_EQ(playback.axisMaximum, start + playback.Time_Span);

    // Outside playback the buttons do nothing.
    playback.turn_off_playback_mode();
    playback.FWDNORMAL();
    playback.AUTOMATIC();
    EXPECT_EQ(playback.axisMinimum, start);
    EXPECT_FALSE(playback.Auto_Playback);
}

TEST_F(TrendPlaybackTest, AutomaticPlaybackStepsAndStops)
{
    const struct
    {
        int speed;
        int interval;
    } speeds[] = {{1, 500}, {10, 275}, {20, 25}, {0, 500}, {21, 25}};
    // The interval drops 25 ms per speed step, 500 - (speed - 1) * 25, so speed 10 gives 275.
    // Speeds outside 1..20 get the interval of the nearest end.
    for (const auto& s : speeds)
        EXPECT_EQ(PlaybackIntervalMs(s.speed), s.interval) << s.speed;

    playback.speed = 20;
    playback.AUTOMATIC();
    EXPECT_TRUE(playback.Auto_Playback);
    EXPECT_EQ(playback.timerIntervalMs, 25);
    EXPECT_EQ(playback.controls(), (PlaybackControls{false, true, false, false, true, false}));

    playback.Timer1Tick(1, prompter);
    EXPECT_EQ(playback.axisMinimum, start + Tenth);

    // At the end it stops by itself and the view stays there.
    view(end - playback.Time_Span + Tenth);
    // The view already ends past the last record, so this tick stops playback instead of stepping,
    // and controls() returns a default PlaybackControls.
    playback.Timer1Tick(1, prompter);
    EXPECT_FALSE(playback.Auto_Playback);
    EXPECT_EQ(playback.axisMaximum, end + Tenth);
    EXPECT_EQ(playback.controls(), PlaybackControls{});

    // Rewind during automatic playback only stops it.
    playback.AUTOMATIC();
    // HOME while playing stops the playback and leaves the view at the end.
    playback.HOME();
    EXPECT_FALSE(playback.Auto_Playback);
    EXPECT_EQ(playback.axisMaximum, end + Tenth);

    // No checked recorded channel: a warning, and the playback stops.
    playback.AUTOMATIC();
    prompter.answer(Prompter::Ok);
    // A tick given 0 warns with NoPlaybackSignals, stops playback and sets the timer back to 250
    // ms without moving the view.
    playback.Timer1Tick(0, prompter);
    EXPECT_EQ(prompter.texts(), std::vector<QString>{TrendMessages::NoPlaybackSignals});
    EXPECT_FALSE(playback.Auto_Playback);
    EXPECT_EQ(playback.timerIntervalMs, 250);
    EXPECT_EQ(playback.axisMaximum, end + Tenth);
}

TEST_F(TrendPlaybackTest, SlideBarMovesByRecordIntervals)
{
    // 101 records over 10 s: one bar step is 10 s / 101.
    const double step = 10.0 * TrendSecond / 101;
    for (int p : {1, 50, 101}) {
        EXPECT_EQ(playback.PLAYBACKBARChange(p), p);
        EXPECT_EQ(playback.axisMinimum, start + TrendTime(std::llround(step * p))) << p;
        EXPECT_EQ(playback.axisMaximum - playback.axisMinimum, playback.Time_Span);
    }
    TrendPlayback empty;
    // With nothing loaded, a bar change returns 0.
    EXPECT_EQ(empty.PLAYBACKBARChange(7), 0);
}

TEST(TrendPlaybackTexts, ElapsedTimeModuloADay)
{
    const struct
    {
        qint64 ms;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},        {999, "00:00:00"},      {3661000, "01:01:01"},
        {86399999, "23:59:59"}, {86400000, "00:00:00"}, {90061000, "01:01:01"},
    };
    // Milliseconds are truncated to whole seconds and wrap every 24 h, so 999 gives 00:00:00 and
    // 90061000 (a day plus 1:01:01) gives 01:01:01.
    for (const auto& c : cases)
        EXPECT_EQ(ElapsedTimeText(c.ms), QLatin1String(c.text)) << c.ms;
}
