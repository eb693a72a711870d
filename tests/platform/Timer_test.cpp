/*
 * Tests the two kinds of timer that createTimer hands out. A virtual timer calls back only when it
 * is advanced, on the caller's thread, and so gives exact counts. With virtual time off, the timer
 * ticks on a thread of its own, and these tests wait on atomics instead of counting on exact
 * timing.
 */
#include "platform/Timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(VirtualTimer, TicksOnlyWhenAdvanced) {
    platform::VirtualTimer t;
    int calls = 0;
    EXPECT_FALSE(t.running());
    t.advance(3);
    EXPECT_EQ(calls, 0) << "a stopped timer does not tick";

    ASSERT_TRUE(t.start(15, [&] { ++calls; }));
    EXPECT_TRUE(t.running());
    EXPECT_EQ(t.period(), 15);
    EXPECT_FALSE(t.start(15, [] {})) << "already running";
    EXPECT_EQ(t.ticks(), 0u);
    // The argument is a number of ticks, not milliseconds: 134 means 134 callbacks, whatever the
    // period of 15. Zero and negative counts do nothing.
    t.advance(134);
    EXPECT_EQ(calls, 134);
    EXPECT_EQ(t.ticks(), 134u);
    t.advance(0);
    t.advance(-2);
    EXPECT_EQ(calls, 134);

    t.stop();
    t.advance(5);
    EXPECT_EQ(calls, 134);
    // A new start counts from zero.
    ASSERT_TRUE(t.start(10, [&] { ++calls; }));
    t.advance(2);
    EXPECT_EQ(t.ticks(), 2u);
    EXPECT_EQ(calls, 136);
}

TEST(VirtualTimer, ACallbackThatStopsTheTimerEndsTheAdvance) {
    platform::VirtualTimer t;
    int calls = 0;
    ASSERT_TRUE(t.start(15, [&] {
        // The fourth tick still counts, and the other six of the ten are dropped.
        if (++calls == 4) t.stop();
    }));
    t.advance(10);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(t.ticks(), 4u);
}

TEST(VirtualTimer, RejectsPeriodsBelowOneMillisecond) {
    platform::VirtualTimer t;
    EXPECT_FALSE(t.start(0, [] {}));
    EXPECT_FALSE(t.start(-15, [] {}));
    EXPECT_FALSE(t.running());
}

TEST(VirtualTime, CreateTimerFollowsTheSwitchAndAdvanceDrivesEveryRunningTimer) {
    platform::setVirtualTime(true);
    auto a = platform::createTimer();
    auto b = platform::createTimer();
    auto idle = platform::createTimer();
    ASSERT_NE(dynamic_cast<platform::VirtualTimer*>(a.get()), nullptr);
    int ca = 0, cb = 0;
    ASSERT_TRUE(a->start(15, [&] { ++ca; }));
    ASSERT_TRUE(b->start(30, [&] { ++cb; }));
    // All running timers get the same 25 ticks although their periods are 15 and 30; the idle one
    // gets none.
    platform::advanceVirtualTime(25);
    EXPECT_EQ(ca, 25);
    EXPECT_EQ(cb, 25);
    EXPECT_EQ(idle->ticks(), 0u);
    b.reset(); // a destroyed timer leaves the set
    platform::advanceVirtualTime(1);
    EXPECT_EQ(ca, 26);

    // The switch decides what createTimer makes from now on, and it is global, so it is turned off
    // again.
    platform::setVirtualTime(false);
    auto real = platform::createTimer();
    EXPECT_EQ(dynamic_cast<platform::VirtualTimer*>(real.get()), nullptr);
    EXPECT_FALSE(platform::virtualTime());
}

TEST(ThreadTimer, TicksOnItsOwnThreadUntilStopped) {
    platform::setVirtualTime(false);
    auto t = platform::createTimer();
    std::atomic<int> calls{0};
    std::atomic<bool> otherThread{true};
    const auto mainId = std::this_thread::get_id();
    ASSERT_TRUE(t->start(1, [&] {
        if (std::this_thread::get_id() == mainId) otherThread = false;
        ++calls;
    }));
    EXPECT_FALSE(t->start(1, [] {}));
    while (calls.load() < 3)
        std::this_thread::yield();
    // The counters are compared only after stop, when the timer thread can no longer change them.
    t->stop();
    EXPECT_FALSE(t->running());
    EXPECT_TRUE(otherThread.load());
    const int after = calls.load();
    EXPECT_EQ(static_cast<int>(t->ticks()), after);
    // Once stop returned, no callback runs any more.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(calls.load(), after);
}

TEST(ThreadTimer, StopWaitsForTheCallbackInProgress) {
    auto t = platform::createTimer();
    std::atomic<bool> inside{false}, finished{false};
    ASSERT_TRUE(t->start(1, [&] {
        // Later ticks return at once, so only the first callback is slow.
        if (finished.load()) return;
        inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        finished = true;
    }));
    // Waiting for the flag makes sure that stop is called during the 20 ms callback and not before
    // it.
    while (!inside.load())
        std::this_thread::yield();
    t->stop();
    EXPECT_TRUE(finished.load());
}

TEST(TickCount, NeverRunsBackwards) {
    const uint32_t a = platform::tickCountMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const uint32_t b = platform::tickCountMs();
    // The unsigned difference stays right even if the counter wraps between the two readings.
    EXPECT_GE(b - a, 2u);
    EXPECT_LT(b - a, 60000u);
}

} // namespace
