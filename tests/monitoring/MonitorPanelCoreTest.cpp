#include "monitoring/MonitorPanelCore.h"

#include "FakeMonitorReader.h"
#include "RecordingViews.h"
#include "monitoring/MeterScaling.h"
#include "platform/BusyGuard.h"
#include "support/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

namespace {

class MonitorPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        reader.add(1, 0, 60, 1, QStringLiteral("Hz"), 50.0);
        reader.add(2, 0, 200, 0, QStringLiteral("A"), 120.0);
        reader.add(3, -300, 300, 0, QStringLiteral("%"), -25.0);
        core.random = [](int) { return 0; };
        core.demoWait = [] {};
        core.loop().pump = [] {};
    }

    bool waitForEnd()
    {
        QDeadlineTimer deadline(10000);
        while (core.loop().active() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return !core.loop().active();
    }

    FakeMonitorReader reader;
    RecordingMeters view;
    MeterScaling scaling;
    ScriptedPrompter prompter;
    bool running = false;
    MonitorPanelCore core{reader, view, scaling, prompter, running};
};

} // namespace

TEST_F(MonitorPanel, StartRefusalsShowTheirBoxAndLeaveNothingRunning)
{
    int beeps = 0;
    core.beep = [&] { ++beeps; };
    prompter.allowUnqueuedOk = true;

    running = true; // another showing's run
    EXPECT_EQ(core.start({1, 0, 0, 0}), MonitorPanelCore::StartResult::Busy);
    running = false;

    reader.isOnline = false;
    EXPECT_EQ(core.start({1, 0, 0, 0}), MonitorPanelCore::StartResult::NotOnline);
    EXPECT_EQ(beeps, 1);

    reader.isOnline = true;
    EXPECT_EQ(core.start({0, 0, 0, 0}), MonitorPanelCore::StartResult::NoSignal);
    {
        BusyGuard transfer;
        EXPECT_EQ(core.start({1, 0, 0, 0}), MonitorPanelCore::StartResult::Busy);
    }
    ASSERT_EQ(prompter.boxes.size(), 2u);
    EXPECT_EQ(prompter.boxes[0].kind, Prompter::Kind::Confirmation);
    EXPECT_EQ(
        prompter.boxes[0].text,
        QStringLiteral("In order to use the monitor panel go Online or select Demo Mode.\n\nTo \"Go Online\" "
                       "select \"Drive Selection & Communication Setup\" option from the main window to "
                       "establish communication."));
    EXPECT_EQ(prompter.boxes[1].text, QStringLiteral("No signal(s) selected!"));
    EXPECT_FALSE(running);
    EXPECT_TRUE(reader.reads.empty());

    // Offline in demo mode starts.
    reader.isOnline = false;
    core.Demo_Active = true;
    EXPECT_EQ(core.start({1, 0, 0, 0}), MonitorPanelCore::StartResult::Started);
    EXPECT_TRUE(running);
    core.stop();
    ASSERT_TRUE(waitForEnd());
}

TEST_F(MonitorPanel, EachMeterIsSetUpFromItsOwnMonitorAndAFailedReadMarksOnlyItStale)
{
    reader.failing = {2};
    int passes = 0;
    reader.afterRead = [&](int monitor) {
        if (monitor == 3 && ++passes == 3) // the set-up read is the first: stop in the second pass
            core.stop();
    };
    ASSERT_EQ(core.start({1, 2, 0, 3}), MonitorPanelCore::StartResult::Started);
    EXPECT_EQ(reader.rangeUpdates, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(view[3].resets, 1);
    // Meter 2 failed its first read: its own range and unit, never meter 1's.
    ASSERT_TRUE(view[2].setup);
    EXPECT_EQ(view[2].setup->gaugeMaximum, 200);
    EXPECT_EQ(view[2].setup->unitsText, QStringLiteral(" A"));
    EXPECT_EQ(view[4].setup->gaugeMinimum, -300);
    EXPECT_EQ(view[1].setup->valueFormat, QStringLiteral("00.0"));

    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(running);
    // Reads go in meter order, one attempt each; the run ended after the pass that asked.
    EXPECT_EQ(reader.reads, (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(view[1].values, (std::vector<double>{50.0, 50.0}));
    EXPECT_TRUE(view[2].values.empty());
    EXPECT_EQ(view[2].staleMarks, 2);
    EXPECT_EQ(view[4].values, (std::vector<double>{-25.0, -25.0}));
    EXPECT_EQ(view[1].staleMarks + view[4].staleMarks, 0);
    EXPECT_EQ(view.zeroed, 1);
}

TEST_F(MonitorPanel, AStopOrCloseWhileTheMetersAreSetUpStartsNoLoop)
{
    reader.afterRead = [&](int) { core.stop(); };
    EXPECT_EQ(core.start({1, 2, 0, 0}), MonitorPanelCore::StartResult::Stopped);
    EXPECT_FALSE(running);
    EXPECT_FALSE(BusyGuard::isBusy());
    QCoreApplication::processEvents();
    EXPECT_EQ(reader.reads, (std::vector<int>{1, 2}));
}

TEST_F(MonitorPanel, ALostPortEndsTheRun)
{
    reader.afterRead = [&](int monitor) {
        if (monitor == 1 && reader.reads.size() > 2)
            reader.lost = true;
    };
    ASSERT_EQ(core.start({1, 2, 0, 0}), MonitorPanelCore::StartResult::Started);
    ASSERT_TRUE(waitForEnd());
    // The pass stops at the read that found the port gone.
    EXPECT_EQ(reader.reads, (std::vector<int>{1, 2, 1}));
    EXPECT_FALSE(running);
}

// A drive that falls silent: two reads in a row that heard nothing end the pass, so that a stop takes
// effect without waiting a window for every meter; the meters not read show stale. One meter whose
// register the drive does not answer costs only its own read.
TEST_F(MonitorPanel, TwoReadsInARowThatHeardNothingEndThePass)
{
    reader.add(4, 0, 10, 0, QStringLiteral("V"), 5.0);
    reader.unheard = {2};
    int passes = 0;
    reader.afterRead = [&](int monitor) {
        if (monitor == 1 && ++passes == 3) // the set-up read is the first
            reader.unheard = {1, 2, 3, 4};
        if (passes == 4)
            core.stop();
    };
    ASSERT_EQ(core.start({1, 2, 3, 4}), MonitorPanelCore::StartResult::Started);
    ASSERT_TRUE(waitForEnd());
    // Set-up, a full pass with meter 2 unheard, then the drive falls silent: a pass ends at its
    // second read that heard nothing, and once two came in a row, at its first.
    EXPECT_EQ(reader.reads, (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 1}));
    EXPECT_EQ(view[3].values.size(), 1u);
    EXPECT_EQ(view[3].staleMarks, 2);
    EXPECT_EQ(view[4].staleMarks, 2);
}

TEST_F(MonitorPanel, DemoValuesAreThousandthsOfTheMaximumNearTheMetersLevel)
{
    reader.isOnline = false;
    core.Demo_Active = true;
    std::vector<int> bounds;
    int draw = 0;
    core.random = [&](int n) {
        bounds.push_back(n);
        return draw++ == 0 ? 924 : n - 1; // first level at the top; every offset 4
    };
    ASSERT_EQ(core.start({2, 0, 0, 0}), MonitorPanelCore::StartResult::Started);
    // Four levels drawn at the start, 50..974.
    EXPECT_EQ(std::vector<int>(bounds.begin(), bounds.begin() + 4), (std::vector<int>{925, 925, 925, 925}));
    EXPECT_EQ(core.Demo_Base[0], 974);
    ASSERT_TRUE(core.takeReading(1, 2, false));
    EXPECT_DOUBLE_EQ(core.takeReading(1, 2, false)->Value, (4 + 974) * 200.0 / 1000);
    core.stop();
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(reader.reads.empty()); // offline: nothing sent
    // Offline without demo there is no value at all, never a zero that would pass for a reading.
    core.Demo_Active = false;
    EXPECT_FALSE(core.takeReading(1, 2, true));
}

TEST_F(MonitorPanel, ACustomMaximumReplacesTheRangeOnlyWhenActiveAndAboveTheMinimum)
{
    struct Case
    {
        bool active;
        double maximum;
        int monitor;
        double expected;
    };
    const Case cases[] = {
        {false, 2000, 2, 200},
        {true, 2000, 2, 2000},
        {true, 1, 2, 1},
        // Meter 3's minimum is -300: a maximum at or below it would turn the range over.
        {true, 1, 3, 1},
        {true, 2000, 3, 2000},
    };
    for (const Case& c : cases) {
        scaling.Monitor_Scale_Active[0] = c.active;
        scaling.Monitor_Scale_Max[0] = c.maximum;
        EXPECT_EQ(core.takeReading(1, c.monitor, false)->Max_Value, c.expected) << c.maximum;
    }
    scaling.Monitor_Scale_Max[0] = 1500;
    EXPECT_EQ(core.rescale(1, 2)->gaugeMaximum, 1500);
    reader.monitors[3].info.Min_Value = 5;
    scaling.Monitor_Scale_Active[0] = true;
    scaling.Monitor_Scale_Max[0] = 5;
    EXPECT_EQ(core.takeReading(1, 3, false)->Max_Value, 300);
    EXPECT_FALSE(core.rescale(1, 0));
    EXPECT_FALSE(core.rescale(5, 2));
}

TEST_F(MonitorPanel, StatusTextsFollowDemoRunAndLink)
{
    struct Case
    {
        bool demo, run, online;
        const char* text;
    };
    const Case cases[] = {
        {true, false, true, " STATUS: DEMO MODE"},
        {true, false, false, " STATUS: DEMO MODE"},
        {true, true, false, " STATUS: DEMO RUNNING"},
        {false, true, true, " STATUS: ACTIVE"},
        {false, false, true, " STATUS: OFF (Click start button to activate monitor real-time)"},
        {false, true, false, " STATUS: OFF"},
        {false, false, false, " STATUS: OFF"},
    };
    for (const Case& c : cases) {
        core.Demo_Active = c.demo;
        running = c.run;
        EXPECT_EQ(core.statusText(c.online), QString::fromLatin1(c.text));
    }
    running = false;
}

TEST_F(MonitorPanel, SwitchingDemoOffStopsARun)
{
    core.Demo_Active = true;
    ASSERT_EQ(core.start({1, 0, 0, 0}), MonitorPanelCore::StartResult::Started);
    core.toggleDemo();
    EXPECT_FALSE(core.Demo_Active);
    EXPECT_TRUE(core.loop().stopRequested());
    ASSERT_TRUE(waitForEnd());
    core.toggleDemo(); // on while idle: only the mode changes
    EXPECT_TRUE(core.Demo_Active);
    EXPECT_FALSE(running);
}
