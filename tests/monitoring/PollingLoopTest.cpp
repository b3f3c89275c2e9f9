/*
 * Tests PollingLoop's life cycle. begin() claims the caller's flag and the shared BusyGuard only
 * when neither is held. startLoop() runs its passes from a one-shot, so the starting call returns
 * first, and the run ends after the pass in which requestStop() was called or linkLost turned
 * true. Each test drives the Qt event loop by hand until active() turns false, then checks that
 * the flag and guard are released. The pump hook before each pass, the wait after a pass that
 * returns zero, and deletion during a run are covered too.
 */
#include "monitoring/PollingLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the event loop until the loop has finished (or a generous deadline passed).
bool waitUntilFinished(const PollingLoop& loop)
{
    // Ten seconds keeps a loop that never ends from hanging the suite; the caller then gets false
    // and its ASSERT fails.
    QDeadlineTimer deadline(10000);
    while (loop.active() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return !loop.active();
}

} // namespace

TEST(PollingLoop, RefusesToBeginWhileItsFlagIsSetOrAnotherOperationRuns)
{
    bool flag = true;
    PollingLoop loop(flag);
    // With the flag already true begin refuses and leaves the flag as it was, so a second user of
    // the same flag cannot start.
    EXPECT_FALSE(loop.begin());
    EXPECT_TRUE(flag);
    EXPECT_FALSE(loop.active());

    flag = false;
    {
        // A held BusyGuard stands for another running operation; begin must see it and refuse
        // without touching the flag.
        BusyGuard transfer;
        ASSERT_TRUE(transfer.acquired());
        EXPECT_FALSE(loop.begin());
        EXPECT_FALSE(flag);
    }
    // Once the inner scope has released the guard, begin takes both the flag and the guard.
    ASSERT_TRUE(loop.begin());
    EXPECT_TRUE(flag);
    EXPECT_TRUE(BusyGuard::isBusy());
    // A second start inside the run is refused as well.
    EXPECT_FALSE(loop.begin());
    // abandon gives back the flag and the guard although no pass ever ran.
    loop.abandon();
    EXPECT_FALSE(flag);
    EXPECT_FALSE(BusyGuard::isBusy());
}

TEST(PollingLoop, StartsFromTheOneShotAndEndsAfterThePassInWhichStopWasAsked)
{
    bool flag = false;
    PollingLoop loop(flag);
    int started = 0;
    int finished = 0;
    QObject::connect(&loop, &PollingLoop::loopStarted, [&] { ++started; });
    QObject::connect(&loop, &PollingLoop::finished, [&] { ++finished; });
    int passes = 0;
    bool flagWhenStopAsked = false;
    ASSERT_TRUE(loop.begin());
    // Returning 1 marks a pass that issued requests, so the next pass follows without a wait.
    loop.startLoop([&] {
        ++passes;
        if (passes == 3) {
            loop.requestStop();
            // Stop only asks: the run still holds its flag and the busy guard.
            flagWhenStopAsked = flag && BusyGuard::isBusy();
        }
        return 1;
    });
    // The command that started the run returns before any pass.
    EXPECT_EQ(passes, 0);
    // loopStarted is emitted from the one-shot, not from startLoop, so it is still zero here.
    EXPECT_EQ(started, 0);
    ASSERT_TRUE(waitUntilFinished(loop));
    // The pass that asked for the stop is the last one: three passes, not four.
    EXPECT_EQ(passes, 3);
    EXPECT_TRUE(flagWhenStopAsked);
    EXPECT_FALSE(flag);
    EXPECT_FALSE(BusyGuard::isBusy());
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
}

TEST(PollingLoop, AStopAskedBeforeTheFirstPassRunsNoPass)
{
    // A stop or close during the preparation, and a stop in the 10 ms before the one-shot.
    for (bool stopBeforeStartLoop : {true, false}) {
        // true stops during the preparation, before startLoop; false stops after startLoop but
        // before its one-shot fires; both must end with no pass and the flag cleared.
        bool flag = false;
        PollingLoop loop(flag);
        int passes = 0;
        ASSERT_TRUE(loop.begin());
        if (stopBeforeStartLoop)
            loop.requestStop();
        loop.startLoop([&] { return ++passes; });
        if (!stopBeforeStartLoop)
            loop.requestStop();
        ASSERT_TRUE(waitUntilFinished(loop));
        EXPECT_EQ(passes, 0) << stopBeforeStartLoop;
        EXPECT_FALSE(flag);
    }
}

TEST(PollingLoop, ALostLinkEndsTheRunAfterThatPass)
{
    bool flag = false;
    PollingLoop loop(flag);
    int passes = 0;
    // linkLost is checked after each pass and turns true once the second pass has run, so the run
    // ends there.
    loop.linkLost = [&] { return passes == 2; };
    ASSERT_TRUE(loop.begin());
    loop.startLoop([&] { return ++passes; });
    ASSERT_TRUE(waitUntilFinished(loop));
    EXPECT_EQ(passes, 2);
    EXPECT_FALSE(flag);
    // A lost link ends the run by itself; it does not go through requestStop.
    EXPECT_FALSE(loop.stopRequested());
}

TEST(PollingLoop, EventsArePumpedBeforeEveryPass)
{
    bool flag = false;
    PollingLoop loop(flag);
    int pumps = 0;
    int passes = 0;
    std::vector<int> pumpsSeenByPass;
    // The pump hook counts its calls and each pass records the count it saw, so {1, 2, 3} proves
    // exactly one pump ahead of every pass.
    loop.pump = [&] { ++pumps; };
    ASSERT_TRUE(loop.begin());
    loop.startLoop([&] {
        pumpsSeenByPass.push_back(pumps);
        if (++passes == 3)
            loop.requestStop();
        return 1;
    });
    ASSERT_TRUE(waitUntilFinished(loop));
    EXPECT_EQ(pumpsSeenByPass, (std::vector<int>{1, 2, 3}));
}

TEST(PollingLoop, APassWithoutRequestsWaitsInsteadOfSpinning)
{
    bool flag = false;
    PollingLoop loop(flag);
    int passes = 0;
    ASSERT_TRUE(loop.begin());
    loop.startLoop([&] {
        ++passes;
        // Zero means the pass issued no requests, which makes the loop wait before the next pass.
        return 0;
    });
    QTimer::singleShot(300, [&] { loop.requestStop(); });
    ASSERT_TRUE(waitUntilFinished(loop));
    // 300 ms hold at most seven 50 ms waits; a spinning loop would run thousands of passes.
    EXPECT_GE(passes, 1);
    EXPECT_LE(passes, 7);
}

TEST(PollingLoop, DestroyedDuringARunReleasesItsFlagAndTheGuard)
{
    bool flag = false;
    // Made on the heap so that the pass callback can delete the loop from inside its own run.
    auto* loop = new PollingLoop(flag);
    int passes = 0;
    ASSERT_TRUE(loop->begin());
    loop->startLoop([&] {
        if (++passes == 2)
            delete loop;
        return 1;
    });
    QDeadlineTimer deadline(5000);
    // The loop object is gone after the second pass, so the flag is watched instead of active().
    while (flag && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // No third pass runs after the deletion.
    EXPECT_EQ(passes, 2);
    EXPECT_FALSE(flag);
    EXPECT_FALSE(BusyGuard::isBusy());
}
