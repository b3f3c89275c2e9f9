/*
 * Tests StatusPanelCore, which polls five main lamps, bit-type I/O rows, the chosen signal
 * displays and the fault-history rows through a monitor reader, and reports each result to a
 * StatusView. The fixture fills a FakeMonitorReader and sets fixed rows, so every pass reads a
 * known list of monitors. Tests either call pass() directly or let the core's PollingLoop run
 * under the event loop until stop() ends it. Failed reads show as "?", two unheard reads in a row
 * end a pass, and fault rows are read only while an update is asked for. Row extraction from a
 * drive record, the offline refusal and the status texts are checked too.
 */
#include "monitoring/StatusPanelCore.h"

#include "FakeMonitorReader.h"
#include "RecordingViews.h"
#include "datamodel/DriveRecord.h"
#include "support/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

MON_Rec& addMonitor(Drive_Prm_Array& d, const char* constant, const char* name, int group, int dispType)
{
    MON_Rec* m = d.Monitors.add();
    m->Constant = QString::fromLatin1(constant);
    m->MonName = QString::fromLatin1(name);
    m->GroupID = group;
    m->DispType = dispType;
    return *m;
}

class StatusPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Monitors 10..14 the lamps, 20..21 I/O, 30..32 fault rows, 40 a signal.
        for (int m : {10, 11, 12, 13, 20, 21, 30, 31, 32, 40})
            reader.add(m, 0, 100, 1, QStringLiteral("V"), m);
        // Only monitors 10 and 20 have Bit set, so lamp 0 and I/O row 0 read on, while the other
        // lamps read off.
        reader.monitors[10].info.Bit = true;
        reader.monitors[20].info.Bit = true;
        reader.monitors[31].raw = 5;
        // Monitor 31's raw code 5 has a matching alarm, so fault row 1 shows "OC/Overcurrent"; a
        // code with no match, like monitor 32's, shows "-/-".
        reader.monitors[31].alarm = {5, QStringLiteral("Overcurrent"), QStringLiteral("OC")};
        reader.monitors[32].raw = 9; // matches no fault of the drive
        // A no-op pump hook, so running passes never process events on their own account.
        core.loop().pump = [] {};
        // DATASET: the drive has no such monitor.
        core.setRows({10, 11, 12, 13, -1}, {{20, QStringLiteral("DI1")}, {21, QStringLiteral("DO1")}},
                     {{30, QStringLiteral("U2-01 Last")},
                      {31, QStringLiteral("U2-02 Prev")},
                      {32, QStringLiteral("U2-03 Older")}});
        // setRows has already reported its rows as unknown; clearing leaves only the events the
        // test itself causes.
        view.events.clear();
    }

    FakeMonitorReader reader;
    RecordingStatus view;
    ScriptedPrompter prompter;
    bool running = false;
    // running is the core's run flag; statusText and the tests' final checks read it directly.
    StatusPanelCore core{reader, view, prompter, running};
};

} // namespace

TEST(StatusRows, OnlyBitMonitorsOfTheIoGroupsAndFaultCodeMonitorsOfTheHistoryGroupMakeRows)
{
    auto d = std::make_unique<Drive_Prm_Array>();
    // Row monitors are 1-based positions in add order: Inputs is the second monitor added, so its
    // row reports monitor 2, and U2-01 is the sixth, so it reports 6.
    addMonitor(*d, "U1-01", "Frequency", 1, 0);
    addMonitor(*d, "U1-10", "Inputs", 3, 6);
    addMonitor(*d, "U1-11", "Outputs", 4, 6);
    addMonitor(*d, "U1-12", "Input word", 3, 5); // not shown as a bit
    addMonitor(*d, "U1-13", "Bit of group 1", 1, 6);
    addMonitor(*d, "U2-01", "Last fault", 2, 9);
    addMonitor(*d, "U2-02", "Fault time", 2, 0); // history group, not a fault code
    addMonitor(*d, "U2-03", "Code elsewhere", 5, 9);
    addMonitor(*d, "U2-04", "Previous fault", 2, 9);

    const std::vector<StatusRow> io = IoRowsOf(*d);
    ASSERT_EQ(io.size(), 2u);
    EXPECT_EQ(io[0].monitor, 2);
    EXPECT_EQ(io[0].text, QStringLiteral("Inputs"));
    EXPECT_EQ(io[1].monitor, 3);
    const std::vector<StatusRow> faults = FaultRowsOf(*d);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].monitor, 6);
    EXPECT_EQ(faults[0].text, QStringLiteral("U2-01 Last fault"));
    EXPECT_EQ(faults[1].monitor, 9);

    // Only the first five entries become lamps; the sixth (8) is dropped, and -1 and 0 pass
    // through unchanged.
    d->Status_Monitor = {3, 4, -1, 7, 0, 8};
    EXPECT_EQ(MainLampMonitorsOf(*d), (std::array<int, 5>{3, 4, -1, 7, 0}));
}

TEST_F(StatusPanel, APassReadsLampsThenIoThenSignalsThenTheRequestedFaultRows)
{
    // Slot index 1 picks monitor 40, which shows up as display 2 ("value 2 40"), so display
    // numbers are one more than the slot index.
    ASSERT_EQ(core.start({0, 40, 0, 0, 0, 0, 0, 0}), StatusPanelCore::StartResult::Started);
    view.events.clear();
    reader.reads.clear();
    // Failing reads of lamp 1 (11), I/O row 1 (21) and fault row 0 (30) show "?" in place of a
    // value.
    reader.failing = {11, 21, 30};

    core.pass();
    // Reads follow a fixed order: lamps, I/O rows, signals, then fault rows, the last only while
    // an update is asked for, as it is right after start.
    EXPECT_EQ(reader.reads, (std::vector<int>{10, 11, 12, 13, 20, 21, 40, 30, 31, 32}));
    const std::vector<QString> expected = {
        "lamp 0 on",
        "lamp 1 ?",
        "lamp 2 off",
        "lamp 3 off",
        "lamp 4 off",
        "io 0 on",
        "io 1 ?",
        "value 2 40",
        "updating",
        "fault 0 ?/?",
        "fault 1 OC/Overcurrent",
        "fault 2 -/-",
        "done",
    };
    EXPECT_EQ(view.events, std::vector<QString>(expected.begin(), expected.end()));

    // The unread row stays asked for; the others are not read again.
    EXPECT_TRUE(core.faultUpdateRequested());
    reader.failing.clear();
    reader.reads.clear();
    view.events.clear();
    core.pass();
    // Only fault row 0 is read again; rows 1 and 2 succeeded in the previous pass.
    EXPECT_EQ(reader.reads, (std::vector<int>{10, 11, 12, 13, 20, 21, 40, 30}));
    // The fault row is the second-last event, just before "done".
    EXPECT_EQ(view.events[view.events.size() - 2], QStringLiteral("fault 0 -/-"));
    EXPECT_FALSE(core.faultUpdateRequested());

    reader.reads.clear();
    core.pass();
    EXPECT_EQ(reader.reads.size(), 7u); // no fault row until asked
    core.requestFaultUpdate();
    reader.reads.clear();
    core.pass();
    // requestFaultUpdate makes the next pass read all three fault rows again: 7 + 3 = 10 reads.
    EXPECT_EQ(reader.reads.size(), 10u);

    // stop only asks, so the loop has to run under the event loop before it ends and clears
    // running.
    core.stop();
    QDeadlineTimer deadline(10000);
    while (core.loop().active() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(running);
}

// A drive that falls silent: two reads in a row that heard nothing end the pass, and what it did not
// read shows unread; one register the drive does not answer costs only its own read.
TEST_F(StatusPanel, TwoReadsInARowThatHeardNothingEndThePass)
{
    ASSERT_EQ(core.start({0, 40, 0, 0, 0, 0, 0, 0}), StatusPanelCore::StartResult::Started);
    reader.reads.clear();
    // Monitor 11 alone is unheard and the next read (12) is heard, so the count starts over and
    // the whole pass is read.
    reader.unheard = {11};
    core.pass();
    EXPECT_EQ(reader.reads, (std::vector<int>{10, 11, 12, 13, 20, 21, 40, 30, 31, 32}));

    // 12 and 13 are unheard one after the other, so the pass ends after reading 13 and never
    // requests the I/O rows or the signal.
    reader.unheard = {12, 13, 20, 21, 40};
    reader.reads.clear();
    view.events.clear();
    core.pass();
    EXPECT_EQ(reader.reads, (std::vector<int>{10, 11, 12, 13}));
    // After the lamps read so far, the early end sets lamps 0..3 and both I/O rows back to "?" and
    // marks display 2 stale; lamp 4 has no monitor and stays off.
    const std::vector<QString> expected = {"lamp 0 on",  "lamp 1 off", "lamp 2 ?", "lamp 3 ?",
                                           "lamp 0 ?",   "lamp 1 ?",   "lamp 2 ?", "lamp 3 ?",
                                           "lamp 4 off", "io 0 ?",     "io 1 ?",   "stale 2"};
    EXPECT_EQ(view.events, std::vector<QString>(expected.begin(), expected.end()));
    core.stop();
    QDeadlineTimer deadline(10000);
    while (core.loop().active() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST_F(StatusPanel, StartNeedsTheLinkButNoSignalAndSetsUpOnlyChosenDisplays)
{
    int beeps = 0;
    // beep is a hook; counting it shows the offline refusal sounds exactly once.
    core.beep = [&] { ++beeps; };
    // The offline message is shown without a queued answer, so the prompter has to accept that.
    prompter.allowUnqueuedOk = true;
    reader.isOnline = false;
    EXPECT_EQ(core.start({}), StatusPanelCore::StartResult::NotOnline);
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(prompter.texts().size(), 1u);
    EXPECT_EQ(
        prompter.texts()[0],
        QStringLiteral("In order to use the Status Panel you have to go Online.\n\nTo \"Go Online\" select "
                       "\"Drive Selection & Communication Setup\" option from the main window to establish "
                       "communication."));
    EXPECT_FALSE(running);

    reader.isOnline = true;
    // With the link up, start succeeds even though no display has a signal.
    ASSERT_EQ(core.start({}), StatusPanelCore::StartResult::Started);
    EXPECT_EQ(view.events.front(), QStringLiteral("reset 1"));
    // With no signal chosen, start emits only eight display events, the first being "reset 1".
    EXPECT_EQ(view.events.size(), 8u);
    // A stop asked during the first read still lets that pass finish, so exactly one pass's reads
    // are recorded.
    reader.afterRead = [&](int) { core.stop(); }; // one pass
    QDeadlineTimer deadline(10000);
    while (core.loop().active() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The lamps and fault rows were polled although no signal was chosen.
    EXPECT_EQ(reader.reads, (std::vector<int>{10, 11, 12, 13, 20, 21, 30, 31, 32}));
    EXPECT_FALSE(running);
}

TEST_F(StatusPanel, NewRowsShowUnknownUntilReadAndALampWithoutMonitorOff)
{
    // Every lamp with a monitor starts as "?" before any read; both -1 and 0 mean no monitor and
    // show off.
    core.setRows({1, 11, -1, 13, 0}, {{20, QStringLiteral("DI1")}}, {{30, QStringLiteral("U2-01 Last")}});
    EXPECT_EQ(view.events, (std::vector<QString>{"lamp 0 ?", "lamp 1 ?", "lamp 2 off", "lamp 3 ?",
                                                 "lamp 4 off", "io 0 ?", "fault 0 ?/?"}));
    EXPECT_TRUE(reader.reads.empty());

    // The same rows with the record rebuilt: only a lamp whose monitor changed is unread again.
    view.events.clear();
    // Only lamp 1 (11 to 12) and lamp 4 (0 to 14) changed, so only they go back to "?".
    core.followMainLamps({1, 12, -1, 13, 14});
    EXPECT_EQ(view.events, (std::vector<QString>{"lamp 1 ?", "lamp 4 ?"}));
    view.events.clear();
    // Lamp 3 goes from 13 to 0, which means no monitor, so it shows off at once.
    core.followMainLamps({1, 12, -1, 0, 14});
    EXPECT_EQ(view.events, (std::vector<QString>{"lamp 3 off"}));
}

TEST_F(StatusPanel, ADriveWithNothingToReadWaitsInsteadOfSpinning)
{
    // With no monitor anywhere, pass returns 0, which PollingLoop treats as a pass without
    // requests and waits on.
    core.setRows({-1, -1, -1, -1, -1}, {}, {});
    view.events.clear();
    EXPECT_EQ(core.pass(), 0);
    EXPECT_TRUE(reader.reads.empty());
    // Each dark lamp is set off without a request.
    EXPECT_EQ(view.events.size(), 5u);
}

TEST_F(StatusPanel, StatusTexts)
{
    // ACTIVE needs the running flag and a true argument; the start hint appears only for true
    // while stopped, and false always gives the bare text.
    EXPECT_EQ(core.statusText(false), QStringLiteral(" STATUS: OFF"));
    EXPECT_EQ(core.statusText(true),
              QStringLiteral(" STATUS: OFF (Click start button to activate monitor real-time)"));
    running = true;
    EXPECT_EQ(core.statusText(true), QStringLiteral(" STATUS: ACTIVE"));
    EXPECT_EQ(core.statusText(false), QStringLiteral(" STATUS: OFF"));
    running = false;
}
