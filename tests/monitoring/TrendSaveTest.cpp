/*
 * Tests saving trend recordings, first through the pure name helpers and then through
 * TrendRecording's save flow. A scripted prompter answers the message boxes and a scripted chooser
 * answers the save dialogs. Each TrendSaveFlow test records into a temp folder through Record,
 * then drives SaveRecordClick, RecordingClick or closeWindow. It checks the prompts shown, the
 * file written, the temp recording left behind and the Recording_Unsaved flag. Answers must be
 * queued before the call that asks for them. Failure cases rely on write protection or a file size
 * limit, and skip themselves where a folder cannot be made unwritable.
 */
#include "monitoring/TrendSave.h"

#include "TrendFixtures.h"
#include "monitoring/TrendFileFormat.h"
#include "monitoring/TrendMessages.h"
#include "monitoring/TrendPlayback.h"
#include "monitoring/TrendRecording.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedPrompter.h"
#include "support/TempFolder.h"
#include "support/WriteProtection.h"

#include <QDir>
#include <QFileInfo>
#include <deque>
#include <gtest/gtest.h>

using namespace TrendFixtures;

namespace {

// Fixed start instant for the recording's clock, so recorded times do not depend on when the test
// runs.
const QDateTime Start(QDate(2026, 3, 14), QTime(9, 26, 53, 589));

// The file dialog, answered from a queue; an empty answer cancels.
struct ScriptedChooser : TrendFileChooser
{
    std::deque<std::optional<QString>> answers;
    // Every dialog setup is kept, even when no answer is queued, so tests can check the title,
    // filter and proposed name afterwards.
    std::vector<TrendSaveDialogSetup> setups;
    std::optional<QString> chooseSaveFile(const TrendSaveDialogSetup& setup) override
    {
        setups.push_back(setup);
        // An empty queue means the code opened a dialog the test did not plan for; the test fails,
        // but the call goes on as if the dialog were cancelled.
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected save dialog";
            return std::nullopt;
        }
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

const TrendSaveContext Project{QString(), QStringLiteral("Pump station 3")};

class TrendSaveFlow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The temp folder has to exist before a recording writes its temp file into it; rec itself
        // is built before SetUp runs.
        ASSERT_TRUE(QDir().mkpath(temp()));
        // Lets boxes shown without a queued answer pass, as the NoRecording notice at the start of
        // SavesTheRecordingWithItsDate needs.
        prompter.allowUnqueuedOk = true;
    }

    QString temp() const { return folder.file(QStringLiteral("temp")); }
    QString target(const QString& name) const { return folder.file(name); }

    // Records values 1..count on channel 1 and ends the recording; returns the recording's bytes.
    QByteArray Record(int count = 2)
    {
        // Expected to start at once, since the fixture's recording has nothing unsaved to offer
        // yet.
        EXPECT_EQ(rec.RecordingClick(false, SampleInfo(), Project, prompter, chooser),
                  TrendRecording::RecordingOnResult::Started);
        // Record k carries k in the first value and -k in the fourth, so Record(5) plays back as
        // 1..5 on channel 0 and -1..-5 on channel 3.
        for (int k = 1; k <= count; ++k)
            EXPECT_TRUE(
                rec.Write_Trend_Record({double(k), 0, 0, double(-k), 0, 0}, SampleRanges(), prompter));
        // The recording is ended before its bytes are read, so the returned bytes are the whole
        // recording that a save must reproduce.
        rec.Turn_record_off();
        return ReadBytes(rec.tempRecordingPath());
    }

    TempFolder folder;
    ScriptedPrompter prompter;
    ScriptedChooser chooser;
    // Members are built in declaration order, so folder must stay above rec, whose constructor
    // calls temp().
    TrendRecording rec{temp(), Clock(Start, 100)};
};

} // namespace

// A project file name wins, with only its extension dropped; otherwise the project name is used,
// with ':' turned into '_' and everything from its last dot cut off.
TEST(TrendSaveNames, ProposedName)
{
    const struct
    {
        const char* fileName;
        const char* projectName;
        const char* proposed;
    } cases[] = {
        {"/work/pump.PLOXProj", "Pump", "/work/pump"},
        {"/work.v2/pump", "Pump", "/work.v2/pump"}, // a dot in a folder is no extension
        {"", "Line 3: pump 1.5", "Line 3_ pump 1"},
        {"", "a.b.c", "a.b"},
        {"", "pump", "pump"},
        {"", "", "PLOX Trender File"},
    };
    // Streaming both inputs into the failure message shows which case broke.
    for (const auto& c : cases)
        EXPECT_EQ(ProposedTrendFileName(QString::fromUtf8(c.fileName), QString::fromUtf8(c.projectName)),
                  QString::fromUtf8(c.proposed))
            << c.fileName << " / " << c.projectName;
}

// Any other extension, even the same one in lower case, is replaced and warned about; a name with
// no extension gets it appended silently. Only the part after the last dot of the file name
// counts, so "run.2.txt" keeps "run.2".
TEST(TrendSaveNames, TargetTakesTheTrendExtension)
{
    const struct
    {
        const char* chosen;
        const char* target;
        bool warned;
    } cases[] = {
        {"/d/run.PLOXTR", "/d/run.PLOXTR", false}, {"/d/run.txt", "/d/run.PLOXTR", true},
        {"/d/run.ploxtr", "/d/run.PLOXTR", true},  {"/d/run", "/d/run.PLOXTR", false},
        {"/d.x/run", "/d.x/run.PLOXTR", false},    {"/d/run.2.txt", "/d/run.2.PLOXTR", true},
    };
    for (const auto& c : cases) {
        // The flag starts opposite to the expected value, so the test proves the function writes
        // it in both directions instead of leaving it alone.
        bool warned = !c.warned;
        EXPECT_EQ(TrendSaveTarget(QString::fromUtf8(c.chosen), &warned), QString::fromUtf8(c.target))
            << c.chosen;
        EXPECT_EQ(warned, c.warned) << c.chosen;
    }
}

TEST_F(TrendSaveFlow, SavesTheRecordingWithItsDate)
{
    // With nothing recorded, the save shows only the NoRecording notice and never asks or opens a
    // dialog.
    EXPECT_FALSE(rec.SaveRecordClick(Project, prompter, chooser)) << "nothing recorded yet";
    EXPECT_EQ(prompter.texts(), std::vector<QString>{TrendMessages::NoRecording});
    // Clearing the boxes makes texts() list only the prompts of the next step.
    prompter.boxes.clear();

    const QByteArray recording = Record();
    const QDateTime recorded = QDateTime(QDate(2026, 3, 14), QTime(10, 0));
    {
        QFile f(rec.tempRecordingPath());
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_TRUE(f.setFileTime(recorded, QFileDevice::FileModificationTime));
    }

    // No to "Save recording?" saves nothing.
    prompter.answer(Prompter::No);
    EXPECT_FALSE(rec.SaveRecordClick(Project, prompter, chooser));
    EXPECT_TRUE(chooser.setups.empty());

    // A cancelled dialog keeps the recording unsaved.
    prompter.answer(Prompter::Yes);
    chooser.answers.push_back(std::nullopt);
    EXPECT_FALSE(rec.SaveRecordClick(Project, prompter, chooser));
    EXPECT_TRUE(rec.Recording_Unsaved);
    ASSERT_EQ(chooser.setups.size(), 1u);
    // The dialog is set up with the trend filter, a fixed title, the first filter selected and a
    // name taken from the project.
    EXPECT_EQ(chooser.setups[0].filter, QStringLiteral("Corvanel Trend Recorder Files (*.PLOXTR)"));
    EXPECT_EQ(chooser.setups[0].title, QStringLiteral("Save File"));
    EXPECT_EQ(chooser.setups[0].filterIndex, 0);
    EXPECT_EQ(chooser.setups[0].proposedName, QStringLiteral("Pump station 3"));

    // A name with another extension is saved with the trend extension, after a warning.
    prompter.boxes.clear();
    prompter.answer(Prompter::Yes);
    chooser.answers.push_back(target(QStringLiteral("run.txt")));
    EXPECT_TRUE(rec.SaveRecordClick(Project, prompter, chooser));
    EXPECT_EQ(prompter.texts(),
              (std::vector<QString>{TrendMessages::SaveRecording, TrendMessages::ExtensionMismatch}));
    const QString saved = target(QStringLiteral("run.PLOXTR"));
    EXPECT_EQ(ReadBytes(saved), recording);
    EXPECT_EQ(QFileInfo(saved).lastModified(), recorded) << "playback takes its date from the file";
    // Saving copies the recording: the temp file stays in place for playback.
    EXPECT_EQ(ReadBytes(rec.tempRecordingPath()), recording) << "the recording stays for playing it back";
    EXPECT_FALSE(rec.Recording_Unsaved);
    EXPECT_FALSE(QFileInfo::exists(target(QStringLiteral("run.txt"))));

    prompter.boxes.clear();
    // The temp file still exists, but a saved recording is no longer offered, so NoRecording
    // appears again.
    EXPECT_FALSE(rec.SaveRecordClick(Project, prompter, chooser));
    EXPECT_EQ(prompter.texts(), std::vector<QString>{TrendMessages::NoRecording}) << "saved already";
}

TEST_F(TrendSaveFlow, ReplacingAnExistingFileAsks)
{
    const QByteArray recording = Record();
    const QString existing = folder.write(QStringLiteral("run.PLOXTR"), "older recording");
    const QString question = existing + QStringLiteral(" already exists!\nDo you want to replace it?");

    // Yes answers the save question; No answers the replace warning that follows the chosen
    // existing name.
    prompter.answer(Prompter::Yes).answer(Prompter::No);
    chooser.answers.push_back(existing);
    EXPECT_FALSE(rec.SaveRecordClick(Project, prompter, chooser));
    EXPECT_EQ(prompter.boxes.back().text, question);
    EXPECT_EQ(prompter.boxes.back().kind, Prompter::Kind::Warning);
    // Declining the replacement leaves both the old file and the unsaved state untouched.
    EXPECT_EQ(ReadBytes(existing), QByteArray("older recording"));
    EXPECT_TRUE(rec.Recording_Unsaved);
    EXPECT_TRUE(rec.Temp_Recording_Exists);

    // A second try answers Yes to both prompts and overwrites the older file.
    prompter.answer(Prompter::Yes).answer(Prompter::Yes);
    chooser.answers.push_back(existing);
    EXPECT_TRUE(rec.SaveRecordClick(Project, prompter, chooser)) << "a later save still offers itself";
    EXPECT_EQ(ReadBytes(existing), recording);
    EXPECT_FALSE(rec.Recording_Unsaved);
}

TEST_F(TrendSaveFlow, FailedSaveLosesNothing)
{
    const QByteArray recording = Record();
    const QString locked = folder.file(QStringLiteral("locked"));
    QDir().mkpath(locked);
    const QString existing = folder.write(QStringLiteral("locked/run.PLOXTR"), "older recording");
    {
        // The protection is lifted at the end of this block, before the later steps and the folder
        // cleanup need the folder writable.
        WriteProtection protection(locked);
        if (!protection.active())
            GTEST_SKIP() << "cannot make a folder unwritable here";
        // Yes to save and Yes to replace, so the write itself is reached and fails.
        prompter.answer(Prompter::Yes).answer(Prompter::Yes);
        chooser.answers.push_back(existing);
        EXPECT_FALSE(rec.SaveRecordClick(Project, prompter, chooser));
    }
    EXPECT_TRUE(prompter.boxes.back().text.startsWith(QStringLiteral("Error saving Trend Recorder file!\n")))
        << prompter.boxes.back().text.toStdString();
    // The fixed prefix "Error saving Trend Recorder file!\n" is 34 characters long, so a longer
    // text means a reason follows it.
    EXPECT_GT(prompter.boxes.back().text.size(), 34) << "with the reason";
    EXPECT_EQ(ReadBytes(existing), QByteArray("older recording"));
    EXPECT_EQ(ReadBytes(rec.tempRecordingPath()), recording);
    EXPECT_TRUE(rec.Recording_Unsaved);

    // A write cut short by a full disk.
    prompter.answer(Prompter::Yes);
    chooser.answers.push_back(target(QStringLiteral("new.PLOXTR")));
    // A 256-byte limit stops the copy partway; the error carries "File too large".
    WithFileSizeLimit(256, [&] { EXPECT_FALSE(rec.SaveRecordClick(Project, prompter, chooser)); });
    EXPECT_EQ(prompter.boxes.back().text,
              QStringLiteral("Error saving Trend Recorder file!\nFile too large"));
    EXPECT_FALSE(QFileInfo::exists(target(QStringLiteral("new.PLOXTR"))));
    EXPECT_EQ(ReadBytes(rec.tempRecordingPath()), recording);
    EXPECT_TRUE(rec.Recording_Unsaved);
    // entryList with QDir::Files lists files only, so the temp and locked folders do not count;
    // any stray file beside the targets fails this check.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList()) << "no temporary file is left";

    // The name is a folder's: the replacement fails and says why.
    const QString taken = target(QStringLiteral("taken.PLOXTR"));
    // A folder takes the target's name, so the save first asks to replace it (the second Yes) and
    // then fails with "Is a directory".
    ASSERT_TRUE(QDir().mkpath(taken));
    prompter.answer(Prompter::Yes).answer(Prompter::Yes);
    chooser.answers.push_back(taken);
    EXPECT_FALSE(rec.SaveRecordClick(Project, prompter, chooser));
    EXPECT_EQ(prompter.boxes.back().text,
              QStringLiteral("Error saving Trend Recorder file!\nIs a directory"));
    EXPECT_TRUE(QFileInfo(taken).isDir());
    EXPECT_EQ(ReadBytes(rec.tempRecordingPath()), recording);
    EXPECT_TRUE(rec.Recording_Unsaved);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList()) << "no temporary file is left";
}

TEST_F(TrendSaveFlow, RecordingOnOffersToSaveThePreviousRecording)
{
    const QByteArray first = Record(3);
    const TrendRecordingInfo info = SampleInfo();

    // An unsaved recording makes Recording On ask SavePrevious with Yes, No and Cancel; Cancel
    // starts nothing.
    prompter.answer(Prompter::Cancel);
    EXPECT_EQ(rec.RecordingClick(false, info, Project, prompter, chooser),
              TrendRecording::RecordingOnResult::NotStarted);
    EXPECT_EQ(prompter.boxes.back().text, TrendMessages::SavePrevious);
    EXPECT_EQ(prompter.boxes.back().buttons, Prompter::Yes | Prompter::No | Prompter::Cancel);
    EXPECT_FALSE(rec.Recording_Active);

    // Yes, then a cancelled dialog: the previous recording must not be overwritten.
    prompter.answer(Prompter::Yes);
    // Yes followed by a cancelled dialog also starts nothing, so the previous recording's bytes
    // survive.
    chooser.answers.push_back(std::nullopt);
    EXPECT_EQ(rec.RecordingClick(false, info, Project, prompter, chooser),
              TrendRecording::RecordingOnResult::NotStarted);
    EXPECT_EQ(ReadBytes(rec.tempRecordingPath()), first);
    EXPECT_TRUE(rec.Recording_Unsaved);

    // Yes and a save: the new recording starts.
    prompter.answer(Prompter::Yes);
    chooser.answers.push_back(target(QStringLiteral("first.PLOXTR")));
    // Once the previous recording is saved, the new one starts with zero records and an open file.
    EXPECT_EQ(rec.RecordingClick(false, info, Project, prompter, chooser),
              TrendRecording::RecordingOnResult::Started);
    EXPECT_EQ(ReadBytes(target(QStringLiteral("first.PLOXTR"))), first);
    EXPECT_TRUE(rec.Recording_Active);
    EXPECT_TRUE(rec.Record_File_Open());
    EXPECT_FALSE(rec.Recording_Unsaved);
    EXPECT_EQ(rec.Trend_Record_Count(), 0);
    rec.Turn_record_off();
    EXPECT_FALSE(rec.Record_File_Open());

    // A fresh header holds no records: nothing to offer.
    prompter.boxes.clear();
    // After a header-only recording, RecordingClick asks nothing and starts again.
    EXPECT_EQ(rec.RecordingClick(false, info, Project, prompter, chooser),
              TrendRecording::RecordingOnResult::Started);
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_TRUE(rec.Write_Trend_Record({1, 2, 3, 4, 5, 6}, SampleRanges(), prompter));
    rec.Turn_record_off();

    // No: the unsaved recording is given up.
    prompter.answer(Prompter::No);
    // No gives up the unsaved recording, and the new one starts from zero records.
    EXPECT_EQ(rec.RecordingClick(false, info, Project, prompter, chooser),
              TrendRecording::RecordingOnResult::Started);
    EXPECT_EQ(rec.Trend_Record_Count(), 0);

    // What stops Recording On before anything changes.
    TrendRecordingInfo none = info;
    for (auto& c : none.channels)
        c.hasSignal = false;
    prompter.boxes.clear();
    // A true first argument stops at NoProject; a recording info with no channel signals stops at
    // NoSignals. Each check shows only its own message.
    EXPECT_EQ(rec.RecordingClick(true, info, Project, prompter, chooser),
              TrendRecording::RecordingOnResult::NoProject);
    EXPECT_EQ(rec.RecordingClick(false, none, Project, prompter, chooser),
              TrendRecording::RecordingOnResult::NoSignals);
    EXPECT_EQ(prompter.texts(), (std::vector<QString>{TrendMessages::NoProject, TrendMessages::NoSignals}));
}

TEST_F(TrendSaveFlow, WriteFailuresEndTheRecording)
{
    // The header cannot be written: recording stays off.
    {
        // With the temp folder unwritable, the header cannot be written, so Recording On reports
        // HeaderFailed and recording stays off.
        WriteProtection protection(temp());
        if (!protection.active())
            GTEST_SKIP() << "cannot make a folder unwritable here";
        EXPECT_EQ(rec.RecordingClick(false, SampleInfo(), Project, prompter, chooser),
                  TrendRecording::RecordingOnResult::HeaderFailed);
    }
    EXPECT_FALSE(rec.Recording_Active);
    EXPECT_TRUE(prompter.boxes.back().text.startsWith(QStringLiteral("TREND RECORDER DATA FILE ERROR!")));

    // A record that cannot be written stops the loop and switches recording off.
    ASSERT_EQ(rec.RecordingClick(false, SampleInfo(), Project, prompter, chooser),
              TrendRecording::RecordingOnResult::Started);
    ASSERT_TRUE(rec.Write_Trend_Record({1, 2, 3, 4, 5, 6}, SampleRanges(), prompter));
    // The limit leaves 20 bytes beyond the current size, and the next record does not fit in them.
    WithFileSizeLimit(QFileInfo(rec.tempRecordingPath()).size() + 20, [&] {
        EXPECT_FALSE(rec.Write_Trend_Record({1, 2, 3, 4, 5, 6}, SampleRanges(), prompter));
    });
    // A failed record sets Trend_Stop, ends the recording and closes its file, but keeps the one
    // record written and marks it unsaved.
    EXPECT_TRUE(rec.Trend_Stop);
    EXPECT_FALSE(rec.Recording_Active);
    EXPECT_FALSE(rec.Record_File_Open());
    EXPECT_EQ(rec.Trend_Record_Count(), 1);
    EXPECT_TRUE(rec.Recording_Unsaved) << "the record written is worth saving";
    EXPECT_TRUE(prompter.boxes.back().text.startsWith(QStringLiteral("TREND RECORDER DATA FILE ERROR!")));
}

TEST_F(TrendSaveFlow, ARecordingFoundAtShowingCountsAsUnsaved)
{
    rec.noteShown();
    EXPECT_FALSE(rec.Temp_Recording_Exists);
    EXPECT_FALSE(rec.Recording_Unsaved);
    // A file placed under the temp recording's name before noteShown is treated as an unsaved
    // recording.
    folder.write(QStringLiteral("temp/PQZ_OSC.TMP"), "left from an earlier run");
    rec.noteShown();
    EXPECT_TRUE(rec.Temp_Recording_Exists);
    EXPECT_TRUE(rec.Recording_Unsaved);
}

TEST_F(TrendSaveFlow, FullRecordingStopsTheLoop)
{
    // Shadows the fixture's rec, with a clock that does not advance.
    TrendRecording rec(temp(), Clock(Start)); // a clock that stands still: no syncs to the disk
    ASSERT_EQ(rec.RecordingClick(false, SampleInfo(), Project, prompter, chooser),
              TrendRecording::RecordingOnResult::Started);
    // Exactly MaxRecords writes succeed; the next one fails, sets Trend_Stop and reports that the
    // recorder is full, yet the recording stays active.
    for (int k = 0; k < TrendFileFormat::MaxRecords; ++k)
        ASSERT_TRUE(rec.Write_Trend_Record({}, SampleRanges(), prompter));
    EXPECT_FALSE(rec.Trend_Stop);
    EXPECT_FALSE(rec.Write_Trend_Record({}, SampleRanges(), prompter));
    EXPECT_TRUE(rec.Trend_Stop);
    EXPECT_TRUE(rec.Recording_Active) << "a full recording is still a recording";
    EXPECT_EQ(prompter.boxes.back().text, QStringLiteral("Trend Recorder is full!"));
}

TEST_F(TrendSaveFlow, ClosingTheWindowOffersToSave)
{
    ASSERT_EQ(rec.RecordingClick(false, SampleInfo(), Project, prompter, chooser),
              TrendRecording::RecordingOnResult::Started);
    // Yes to SaveRecorderData on a recording with no records only brings NoDataRecorded; no dialog
    // opens, since none is queued.
    prompter.answer(Prompter::Yes);
    rec.closeWindow(Project, prompter, chooser);
    EXPECT_EQ(prompter.texts(),
              (std::vector<QString>{TrendMessages::SaveRecorderData, TrendMessages::NoDataRecorded}));
    EXPECT_FALSE(rec.Recording_Active);
    EXPECT_FALSE(rec.Record_File_Open());

    ASSERT_EQ(rec.RecordingClick(false, SampleInfo(), Project, prompter, chooser),
              TrendRecording::RecordingOnResult::Started);
    ASSERT_TRUE(rec.Write_Trend_Record({1, 2, 3, 4, 5, 6}, SampleRanges(), prompter));
    prompter.answer(Prompter::Yes);
    // The name given has no extension, so the trend extension is appended on closing.
    chooser.answers.push_back(target(QStringLiteral("closing")));
    rec.closeWindow(Project, prompter, chooser);
    EXPECT_TRUE(QFileInfo::exists(target(QStringLiteral("closing.PLOXTR"))));
    EXPECT_FALSE(rec.Recording_Unsaved);
}

TEST_F(TrendSaveFlow, SavedRecordingPlaysBackItsValues)
{
    // A round trip: five records saved and read back by TrendPlayback, together with the project
    // name.
    Record(5);
    prompter.answer(Prompter::Yes);
    chooser.answers.push_back(target(QStringLiteral("run")));
    ASSERT_TRUE(rec.SaveRecordClick(Project, prompter, chooser));

    TrendPlayback playback;
    ASSERT_EQ(playback.open(target(QStringLiteral("run.PLOXTR")), &rec, prompter),
              TrendPlayback::OpenResult::Opened);
    EXPECT_EQ(playback.records.values[0], (std::vector<double>{1, 2, 3, 4, 5}));
    EXPECT_EQ(playback.records.values[3], (std::vector<double>{-1, -2, -3, -4, -5}));
    EXPECT_EQ(playback.identity.File_Project_Name, QStringLiteral("Pump station 3"));
    EXPECT_EQ(playback.Playback_Record_Count, 5);
}
