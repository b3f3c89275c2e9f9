/*
 * Tests TrendSampler against fakes for the reader, clock, chart, writer and random source. The
 * areas covered are the trigger gate and single shot, the record divider, the chart restarting
 * after MaxTimeIndexes, demo values, and failed reads, which leave stale marks, keep last good
 * values and hold recording until every channel is read. The tests also cover pass times under a
 * clock change, stop requests, a lost port or failed write, and idle waits. Table tests build a
 * fresh sampler per case so armed state and counts never carry over. The last test covers
 * CheckTrendStart's refusals and its trigger question.
 */
#include "monitoring/TrendSampler.h"

#include "TrendFakes.h"
#include "monitoring/TrendStart.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <set>

namespace {

struct Sampling : ::testing::Test
{
    FakeReader reader;
    FakeClock clock;
    FakeChart chart;
    FakeWriter writer;
    FakeRandom random;
    TrendSampler sampler{reader, clock, chart, writer, random};

    // Channels 1..6 on monitors 11..16 unless given.
    static TrendRunSettings allSix()
    {
        TrendRunSettings s;
        // Monitor 0 in a slot means that channel has no signal, which the recording tests below
        // rely on.
        s.monitors = {11, 12, 13, 14, 15, 16};
        return s;
    }
};

} // namespace

TEST_F(Sampling, TheGateComparesTheLevelOnEveryPass)
{
    // A rising gate passes at value >= level and a falling one at value <= level, so 10 passes
    // both ways. Single shot disarms only after a passing pass.
    struct Case
    {
        bool falling;
        double value;
        bool singleShot;
        bool passes;
        bool armedAfter;
    } cases[] = {
        {false, 9.9, false, false, true}, {false, 10, false, true, true}, {false, 10.1, false, true, true},
        {true, 9.9, false, true, true},   {true, 10, false, true, true},  {true, 10.1, false, false, true},
        {false, 9.9, true, false, true},  {false, 10, true, true, false}, {true, 10.1, true, false, true},
        {true, 10, true, true, false},
    };
    for (const Case& c : cases) {
        // A fresh reader, chart and sampler per case, so no read position or armed state carries
        // over.
        FakeReader r;
        FakeChart ch;
        TrendSampler s{r, clock, ch, writer, random};
        // Channel 3 is monitor 13, the trigger, and its one value decides the pass.
        r.values[13] = {c.value};
        TrendRunSettings settings = allSix();
        settings.triggerChannel = 3;
        settings.triggerLevel = 10;
        settings.triggerFalling = c.falling;
        settings.singleShot = c.singleShot;
        settings.armed = true;
        s.start(settings);
        const TrendSampler::Pass pass = s.runPass();
        SCOPED_TRACE(testing::Message()
                     << (c.falling ? "Fall" : "Rise") << " v=" << c.value << " single=" << c.singleShot);
        EXPECT_EQ(pass, c.passes ? TrendSampler::Pass::Sampled : TrendSampler::Pass::Gated);
        EXPECT_EQ(s.armed(), c.armedAfter);
        EXPECT_EQ(ch.times.size(), c.passes ? 1u : 0u) << "a held pass does not advance the chart";
        // A held pass reads only the trigger. A passing one reads the trigger, then all six
        // channels, including the trigger channel again.
        const std::vector<int> expected =
            c.passes ? std::vector<int>{13, 11, 12, 13, 14, 15, 16} : std::vector<int>{13};
        EXPECT_EQ(r.requests, expected) << "the trigger channel is read first";
    }
}

TEST_F(Sampling, SingleShotSamplesFreelyAfterTheFirstPassingPass)
{
    // Trigger reads in order. The third read, 20, releases the gate, and channel 1's own read in
    // that pass takes the next value, 5, so only 5s are plotted.
    reader.values[11] = {5, 5, 20, 5, 5};
    TrendRunSettings s = allSix();
    s.triggerChannel = 1;
    s.triggerLevel = 10;
    s.singleShot = true;
    s.armed = true;
    sampler.start(s);
    std::vector<TrendSampler::Pass> passes;
    for (int i = 0; i < 5; ++i)
        passes.push_back(sampler.runPass());
    using P = TrendSampler::Pass;
    EXPECT_EQ(passes, (std::vector<P>{P::Gated, P::Gated, P::Sampled, P::Sampled, P::Sampled}));
    EXPECT_EQ(chart.channel(1), (std::vector<double>{5, 5, 5}))
        << "every pass after the release samples, though the level no longer holds";
}

TEST_F(Sampling, RecordsEveryDividerthPass)
{
    struct Case
    {
        uint16_t divider;
        int passes;
        size_t records;
    } cases[] = {{1, 10, 10}, {5, 10, 2}, {5, 9, 1}, {4, 12, 3}, {4, 3, 0}, {0, 3, 3}};
    for (const Case& c : cases) {
        FakeWriter w;
        FakeChart ch; // a new run starts on a cleared chart
        TrendSampler s{reader, clock, ch, w, random};
        TrendRunSettings settings = allSix();
        settings.recording = true;
        settings.recordDivider = c.divider;
        s.start(settings);
        for (int i = 0; i < c.passes; ++i)
            s.runPass();
        EXPECT_EQ(w.records.size(), c.records) << "divider " << c.divider << ", " << c.passes << " passes";
    }

    // A divider lowered below the count mid-run writes at the next pass.
    TrendRunSettings settings = allSix();
    settings.recording = true;
    settings.recordDivider = 10;
    sampler.start(settings);
    for (int i = 0; i < 6; ++i)
        sampler.runPass();
    EXPECT_TRUE(writer.records.empty());
    // Six passes have been counted against 10. Lowering the divider to 4 makes the seventh pass
    // write and reset the count.
    sampler.setRecordDivider(4);
    sampler.runPass();
    EXPECT_EQ(writer.records.size(), 1u);
    EXPECT_EQ(sampler.dividerCount(), 0);
}

TEST_F(Sampling, TheChartStartsAgainAfterItsLastIndex)
{
    TrendRunSettings s = allSix();
    s.monitors = {11, 0, 0, 0, 0, 0};
    s.recording = true;
    // A divider above 1 leaves a count to watch restarting when the chart wraps.
    s.recordDivider = 7;
    sampler.start(s);
    for (int i = 0; i < TrendSampler::MaxTimeIndexes; ++i)
        sampler.runPass();
    EXPECT_EQ(sampler.trendIndex(), TrendSampler::MaxTimeIndexes - 1);
    EXPECT_EQ(chart.clears, 0);
    EXPECT_NE(sampler.dividerCount(), 0);

    // The pass after the last index clears the chart and is plotted at index 0.
    sampler.runPass();
    EXPECT_EQ(chart.clears, 1);
    EXPECT_EQ(sampler.trendIndex(), 0);
    EXPECT_EQ(chart.times.size(), 1u);
    EXPECT_EQ(sampler.dividerCount(), 1) << "the count restarts with the chart and counts this pass";
}

TEST_F(Sampling, DemoValuesStayWithinTheirBand)
{
    // The first six draws set the channel bases at draw + 50, so 0 gives 50 and 924 gives 974.
    // Each sample then adds one draw to its channel's base.
    random.draws = {0, 924, 462, 0, 1, 2, /* per sample: */ 0, 49, 25, 49, 0, 10};
    reader.maximum = {{11, 400}, {12, 400}, {13, 60}, {14, 1000}, {15, 50}, {16, 8}};
    reader.isOnline = false;
    TrendRunSettings s = allSix();
    s.demo = true;
    sampler.start(s);
    EXPECT_EQ(random.seeds, 1);
    EXPECT_EQ(sampler.demoBases(), (std::array<int, 6>{50, 974, 512, 50, 51, 52}));
    sampler.runPass();
    ASSERT_EQ(chart.plotted.size(), 6u);
    // Plotted value = (base + draw) * maximum / 1000, so channel 1 is (50 + 0) * 400 / 1000 and
    // channel 2 is (974 + 49) * 400 / 1000.
    EXPECT_DOUBLE_EQ(chart.plotted[0].value, 50 * 400 / 1000.0) << "lowest: 0.050 of the maximum";
    EXPECT_DOUBLE_EQ(chart.plotted[1].value, 1023 * 400 / 1000.0) << "highest: 1.023 of the maximum";
    EXPECT_TRUE(reader.requests.empty()) << "demo sends nothing";
    // Demo waits DemoChannelMs per channel instead of sending requests.
    EXPECT_EQ(clock.waits, (std::vector<int>(6, TrendSampler::DemoChannelMs)));
}

TEST_F(Sampling, AFailedReadKeepsTheChannelsOwnLastValue)
{
    reader.values[11] = {1, 2, 3, 4};
    reader.values[12] = {40};
    TrendRunSettings s = allSix();
    s.monitors = {11, 12, 0, 0, 0, 0};
    s.recording = true;
    sampler.start(s);
    sampler.runPass();
    // Channel 2 fails in pass 2 and both channels fail in pass 3. staleAt holds (channel, chart
    // index) pairs.
    reader.failing = {12};
    sampler.runPass();
    reader.failing = {11, 12};
    sampler.runPass();

    EXPECT_EQ(chart.channel(1), (std::vector<double>{1, 2}));
    EXPECT_EQ(chart.channel(2), (std::vector<double>{40}));
    EXPECT_EQ(chart.staleAt, (std::vector<std::pair<int, int>>{{2, 1}, {1, 2}, {2, 2}}))
        << "gaps, not values";
    ASSERT_EQ(writer.records.size(), 3u);
    // Records keep each channel's own last good value in place of a failed read.
    EXPECT_EQ(writer.records[1].second[1], 40) << "the last good value, not another channel's";
    EXPECT_EQ(writer.records[1].second[0], 2);
    EXPECT_EQ(writer.records[2].second[0], 2);
    EXPECT_EQ(writer.records[2].second[1], 40);
}

// No record may hold a value the drive never sent: writing begins with the first pass by which
// every channel with a signal has had a good read in this run.
TEST_F(Sampling, RecordingWaitsUntilEveryChannelHasBeenRead)
{
    struct Case
    {
        const char* what;
        std::vector<std::set<int>> failingPerPass; // reads that fail, pass by pass (then none)
        int gatedPasses;                           // passes held by the trigger before any sampling
        uint16_t divider;
        size_t firstRecordedPass; // 0-based pass whose time the first record carries
    } cases[] = {
        {"nothing fails", {}, 0, 1, 0},
        {"one channel's first two reads fail", {{12}, {12}}, 0, 1, 2},
        {"all channels fail twice", {{11, 12, 13}, {11, 12, 13}}, 0, 1, 2},
        {"each channel fails once, in turn", {{11}, {12}, {13}}, 0, 1, 1},
        {"a channel read once, then the other ones", {{12, 13}, {11, 13}, {11}}, 0, 1, 2},
        {"the divider counts from the first complete pass", {{13}}, 0, 3, 3},
        {"after a trigger gate, the released pass fails", {{}, {}, {12}}, 2, 1, 3},
    };
    // For example, divider 3 with monitor 13 failing in pass 0: pass 1 is the first complete one,
    // the count starts there, and passes 1, 2 and 3 put the first record at pass 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeReader r;
        FakeChart ch;
        FakeWriter w;
        TrendSampler s{r, clock, ch, w, random};
        r.values[11] = {11};
        r.values[12] = {12};
        r.values[13] = {13};
        // Used only in the gated case as channel 4's trigger: 5 and 5 hold the first two passes,
        // and 50 releases the third.
        r.values[14] = {5, 5, 50}; // the trigger channel: below the level twice
        TrendRunSettings settings;
        settings.monitors = {11, 12, 13, 0, 0, 0};
        settings.recording = true;
        settings.recordDivider = c.divider;
        // In the gated case passes 0 and 1 are held, and pass 2 is released but monitor 12 fails,
        // so pass 3 is the first one recorded.
        if (c.gatedPasses > 0) {
            settings.monitors[3] = 14;
            settings.triggerChannel = 4;
            settings.triggerLevel = 10;
            settings.singleShot = true;
            settings.armed = true;
        }
        s.start(settings);
        std::vector<double> passTimes;
        for (size_t pass = 0; pass < 6; ++pass) {
            r.failing = pass < c.failingPerPass.size() ? c.failingPerPass[pass] : std::set<int>{};
            // The steady clock advances by one per pass, so each plotted time is distinct.
            clock.steady += 1;
            const double before = ch.times.size();
            s.runPass();
            // -1 stands for a pass that plotted nothing, such as a gated one.
            passTimes.push_back(ch.times.size() > before ? ch.times.back() : -1);
        }
        ASSERT_FALSE(w.records.empty());
        EXPECT_EQ(w.records.front().first, passTimes[c.firstRecordedPass]);
        for (const auto& record : w.records) {
            EXPECT_EQ(record.second[0], 11);
            EXPECT_EQ(record.second[1], 12);
            EXPECT_EQ(record.second[2], 13);
            EXPECT_EQ(record.second[4], 0) << "a channel without a signal records 0";
        }
    }
}

TEST_F(Sampling, AFailedTriggerReadHoldsThePass)
{
    reader.failing = {11};
    TrendRunSettings s = allSix();
    s.triggerChannel = 1;
    s.triggerLevel = -1000; // any value would pass
    s.armed = true;
    sampler.start(s);
    // A failed trigger read holds the pass even though any value would pass. Because a request was
    // sent, the pass does not also wait.
    EXPECT_EQ(sampler.runPass(), TrendSampler::Pass::Gated);
    EXPECT_TRUE(chart.times.empty());
    EXPECT_TRUE(clock.waits.empty()) << "a pass with a request does not wait as well";
}

TEST_F(Sampling, PassTimesNeverRunBackWhenTheClockIsSetBack)
{
    sampler.start(allSix());
    sampler.runPass();
    // Setting the fake wall clock back an hour must not make later pass times smaller than earlier
    // ones.
    clock.wall -= 3600; // the wall clock goes back an hour mid-run
    sampler.runPass();
    sampler.runPass();
    ASSERT_EQ(chart.times.size(), 3u);
    EXPECT_LT(chart.times[0], chart.times[1]);
    EXPECT_LT(chart.times[1], chart.times[2]);
    EXPECT_NEAR(chart.times[0], 1.7e9, 1.0);
}

TEST_F(Sampling, TheRunEndsAfterThePassInProgress)
{
    // A stop asked for during a read ends the run once that pass is complete.
    int reads = 0;
    // The second read of the first pass asks to stop, yet the pass still makes all six reads and
    // ends the chart once.
    reader.duringRead = [&] {
        if (++reads == 2)
            sampler.requestStop();
    };
    sampler.start(allSix());
    sampler.run();
    EXPECT_EQ(reader.requests.size(), 6u);
    EXPECT_EQ(chart.ends, 1);

    // A stop asked for while events run before a pass: that pass sends nothing.
    FakeReader r2;
    TrendSampler s2{r2, clock, chart, writer, random};
    // A stop requested from the event pump before any read returns Stopped with nothing sent.
    clock.onPump = [&] { s2.requestStop(); };
    s2.start(allSix());
    EXPECT_EQ(s2.runPass(), TrendSampler::Pass::Stopped);
    EXPECT_TRUE(r2.requests.empty());
    clock.onPump = nullptr;
}

TEST_F(Sampling, ALostPortOrAFailedRecordEndsTheRun)
{
    reader.failing = {12};
    // Once two requests have gone out, the port counts as lost, and run() ends with
    // stopRequested() set.
    reader.duringRead = [&] { reader.lost = reader.requests.size() >= 2; };
    sampler.start(allSix());
    sampler.run();
    EXPECT_EQ(chart.ends, 1);
    EXPECT_TRUE(sampler.stopRequested());

    FakeReader r2;
    FakeWriter w2;
    // A writer that fails ends the run after its first recorded pass.
    w2.fail = true;
    TrendSampler s2{r2, clock, chart, w2, random};
    TrendRunSettings s = allSix();
    s.recording = true;
    s2.start(s);
    s2.run();
    EXPECT_EQ(r2.requests.size(), 6u) << "one pass";
}

TEST_F(Sampling, APassThatSendsNothingWaitsInsteadOfSpinning)
{
    // Offline without demo: nothing is sent, and nothing is shown as read.
    reader.isOnline = false;
    TrendRunSettings recording = allSix();
    recording.recording = true;
    sampler.start(recording);
    sampler.runPass();
    // Nothing is sent, so the pass waits IdlePassMs, marks all six channels stale, and plots and
    // records nothing.
    EXPECT_EQ(clock.waits, (std::vector<int>{TrendSampler::IdlePassMs}));
    EXPECT_TRUE(chart.plotted.empty());
    EXPECT_EQ(chart.staleAt.size(), 6u);
    EXPECT_TRUE(writer.records.empty()) << "no zero the drive never sent";

    // Demo with a failing gate.
    clock.waits.clear();
    TrendRunSettings s = allSix();
    s.demo = true;
    s.triggerChannel = 2;
    // With an unreachable level the gate stays shut, and the gated demo pass idles too.
    s.triggerLevel = 1e9;
    s.armed = true;
    sampler.start(s);
    EXPECT_EQ(sampler.runPass(), TrendSampler::Pass::Gated);
    EXPECT_EQ(clock.waits, (std::vector<int>{TrendSampler::IdlePassMs}));
}

TEST(TrendStart, RefusalsAndTheTriggerQuestion)
{
    const QString noSignals = QStringLiteral("No signal(s) selected!");
    // Case by case: already running refuses without a prompt, and offline without demo shows the
    // offline text and beeps once. Offline with demo starts, no monitors at all refuses, and a
    // trigger channel that has a signal starts armed.
    struct Case
    {
        bool running, online, demo;
        std::array<int, 6> monitors;
        int trigger;
        Prompter::Button answer; // NoButton: no question expected
        TrendStartVerdict verdict;
        int triggerAfter;
        bool armed;
        std::vector<QString> texts;
        int beeps;
    } cases[] = {
        {true,
         true,
         false,
         {1, 0, 0, 0, 0, 0},
         0,
         Prompter::NoButton,
         TrendStartVerdict::AlreadyRunning,
         0,
         false,
         {},
         0},
        {false,
         false,
         false,
         {1, 0, 0, 0, 0, 0},
         0,
         Prompter::Ok,
         TrendStartVerdict::Offline,
         0,
         false,
         {TrendOfflineText()},
         1},
        {false,
         false,
         true,
         {1, 0, 0, 0, 0, 0},
         0,
         Prompter::NoButton,
         TrendStartVerdict::Start,
         0,
         false,
         {},
         0},
        {false,
         true,
         false,
         {0, 0, 0, 0, 0, 0},
         0,
         Prompter::Ok,
         TrendStartVerdict::NoSignals,
         0,
         false,
         {noSignals},
         0},
        {false,
         true,
         false,
         {0, 0, 0, 0, 0, 9},
         6,
         Prompter::NoButton,
         TrendStartVerdict::Start,
         6,
         true,
         {},
         0},
        {false,
         true,
         false,
         {5, 0, 0, 0, 0, 0},
         3,
         Prompter::Yes,
         TrendStartVerdict::Start,
         0,
         false,
         {TrendNoTriggerSignalText(3)},
         0},
        {false,
         true,
         false,
         {5, 0, 0, 0, 0, 0},
         3,
         Prompter::Abort,
         TrendStartVerdict::TriggerAborted,
         0,
         false,
         {TrendNoTriggerSignalText(3)},
         0},
    };
    // A trigger on channel 3 without a signal asks whether to go on untriggered. Yes starts with
    // trigger 0 and unarmed, and Abort returns TriggerAborted.
    for (const Case& c : cases) {
        ScriptedPrompter prompter;
        if (c.answer != Prompter::NoButton)
            prompter.answer(c.answer);
        int beeps = 0;
        const TrendStartResult r =
            CheckTrendStart({c.running, c.online, c.demo, c.monitors, c.trigger}, prompter, [&] { ++beeps; });
        EXPECT_EQ(r.verdict, c.verdict);
        EXPECT_EQ(r.triggerChannel, c.triggerAfter);
        EXPECT_EQ(r.armed, c.armed);
        EXPECT_EQ(prompter.texts(), c.texts);
        EXPECT_EQ(beeps, c.beeps);
    }
    EXPECT_EQ(
        TrendNoTriggerSignalText(3),
        QStringLiteral(
            "No trigger signal selected for channel :3\n\nAuto triggering will be used instead, continue?"));
}
