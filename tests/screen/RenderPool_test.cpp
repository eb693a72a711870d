// The map renderer's thread pool: every piece of a run's work is done once
// whichever threads join, a run ends only after every thread that joined
// it, and a pool that adapts takes fewer threads after a run they did not
// pay for, and more again after a row of runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "screen/RenderPool.h"
#include "screen/WorkShares.h"

namespace {

// Runs that follow each other at once (the workers still watching) and
// after a pause (the workers asleep): each piece is done exactly once, by
// a thread of a part below the run's count, the calling thread among them,
// and nothing is still running once Run returned.
TEST(RenderPool, EveryPieceIsDoneOnceAndARunEndsAfterItsThreads) {
    CRenderPool pool;
    constexpr size_t kPieces = 600;
    const std::thread::id caller = std::this_thread::get_id();
    for (int threads : {1, 2, 4, 3}) {
        for (int run = 0; run < 40; ++run) {
            SCOPED_TRACE(testing::Message() << threads << " threads, run " << run);
            std::vector<std::atomic<int>> done(kPieces);
            std::atomic<int> inside{0}, badIndex{0}, callerAsOther{0};
            std::vector<size_t> bounds;
            for (int t = 0; t <= threads; ++t) bounds.push_back(kPieces * static_cast<size_t>(t) / threads);
            CWorkShares shares(bounds, 3);
            pool.Run(threads, [&](int self) {
                inside.fetch_add(1);
                if (self < 0 || self >= threads) badIndex.fetch_add(1);
                if ((self == 0) != (std::this_thread::get_id() == caller)) callerAsOther.fetch_add(1);
                size_t from = 0, to = 0;
                long mine = 0;
                while (shares.Take(static_cast<size_t>(self), from, to)) {
                    for (size_t i = from; i < to; ++i) done[i].fetch_add(1);
                    mine += static_cast<long>(to - from);
                    // Long enough that woken workers join now and then.
                    if (run % 2 == 0) std::this_thread::sleep_for(std::chrono::microseconds(20));
                }
                inside.fetch_sub(1);
                return mine;
            });
            EXPECT_EQ(inside.load(), 0);
            EXPECT_EQ(badIndex.load(), 0);
            EXPECT_EQ(callerAsOther.load(), 0);
            for (size_t i = 0; i < kPieces; ++i) ASSERT_EQ(done[i].load(), 1) << "piece " << i;
            if (run % 10 == 9) std::this_thread::sleep_for(CRenderPool::kWatch * 2);
        }
        EXPECT_GE(pool.Workers(), threads - 1);
    }
}

// A pool of one worker and the count it adapts, with the two kinds of run
// the judgement tells apart.
class AdaptingPool : public testing::Test {
protected:
    // The calling thread waits (up to a while) for the worker to join, so
    // that the run is held up by it (here: the worker holds its part for
    // 30 ms while the calling thread did its own at once).
    void HeldUp(CRenderPool::CLimit* adapt, std::atomic<int>& joined) {
        std::atomic<bool> started{false};
        pool.Run(2, [&](int self) -> long {
            if (self == 0) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (!started.load() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
                return 1000;
            }
            joined.fetch_add(1);
            started.store(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            return 1;
        }, adapt);
    }
    // Two threads side by side, the worker doing thirty times the calling
    // thread's work in the same time, so that a worker woken late or slept
    // long on a busy machine still pays.
    void Paying() {
        std::atomic<bool> started{false};
        pool.Run(2, [&](int self) -> long {
            if (self == 0) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (!started.load() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
            } else {
                started.store(true);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return self == 0 ? 1 : 30;
        }, &limit);
    }

    CRenderPool pool;
    CRenderPool::CLimit limit;
};

// Two runs close together that the worker held up (the first alone is let
// pass) make the next runs take a thread fewer, and the row of runs that
// raises the count again twice as long; at one thread a run is the calling
// thread's alone, and such a row lets the next try two again. A run without
// adapting keeps its count, and so do the first run at a count just raised
// and a run whose workers did none of the work.
TEST_F(AdaptingPool, RunsTakeFewerThreadsAfterTwoThatDidNotPay) {
    ASSERT_GE(limit.Threads(), 2);
    ASSERT_EQ(limit.RunsToRaise(), CRenderPool::kRunsToRaise);
    // Runs at one thread up to the one that raises the count to two.
    auto aloneUntilRaised = [&] {
        const int runs = limit.RunsToRaise();
        for (int run = 1; run < runs; ++run) {
            std::atomic<int> others{0};
            pool.Run(4, [&](int self) -> long {
                if (self != 0) others.fetch_add(1);
                return 1;
            }, &limit);
            EXPECT_EQ(others.load(), 0) << "run " << run;
            EXPECT_EQ(limit.Threads(), 1) << "run " << run;
        }
        pool.Run(4, [](int) -> long { return 1; }, &limit);
        EXPECT_EQ(limit.Threads(), 2);
        // The first run at two is not judged, even when held up.
        EXPECT_FALSE(limit.Judged());
        std::atomic<int> warming{0};
        HeldUp(&limit, warming);
        EXPECT_EQ(warming.load(), 1);
        EXPECT_EQ(limit.Threads(), 2);
        EXPECT_TRUE(limit.Judged());
    };
    // A run in which the worker took no part of the work (it returns
    // nothing), however long it took, keeps the count.
    auto workersIdle = [&] {
        const int before = limit.Threads();
        std::atomic<int> others{0};
        pool.Run(2, [&](int self) -> long {
            if (self != 0) {
                others.fetch_add(1);
                return 0;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return 1000;
        }, &limit);
        EXPECT_EQ(limit.Threads(), before);
    };
    std::atomic<int> joined{0};
    HeldUp(nullptr, joined);
    ASSERT_EQ(joined.load(), 1);
    workersIdle();
    EXPECT_EQ(limit.Threads(), CRenderPool::kMostThreads);
    HeldUp(&limit, joined);
    ASSERT_EQ(joined.load(), 2);
    EXPECT_EQ(limit.Threads(), CRenderPool::kMostThreads);
    HeldUp(&limit, joined);
    ASSERT_EQ(joined.load(), 3);
    EXPECT_EQ(limit.Threads(), 1);
    EXPECT_EQ(limit.RunsToRaise(), 2 * CRenderPool::kRunsToRaise);
    aloneUntilRaised();
    workersIdle();
    // At two, the first held-up run is let pass and the second takes it
    // back to one, for twice as long again; one without adapting leaves
    // the count alone.
    HeldUp(&limit, joined);
    EXPECT_EQ(limit.Threads(), 2);
    HeldUp(&limit, joined);
    EXPECT_EQ(limit.Threads(), 1);
    EXPECT_EQ(limit.RunsToRaise(), 4 * CRenderPool::kRunsToRaise);
    HeldUp(nullptr, joined);
    EXPECT_EQ(limit.Threads(), 1);
    aloneUntilRaised();
    // Two threads that pay for a row of runs: the next count comes sooner.
    for (int run = 0; run < 4 * CRenderPool::kRunsToRaise; ++run) {
        Paying();
        ASSERT_EQ(limit.Threads(), run + 1 < 4 * CRenderPool::kRunsToRaise ? 2 : 3) << "run " << run;
    }
    EXPECT_EQ(limit.RunsToRaise(), 2 * CRenderPool::kRunsToRaise);
}

// A held-up run is let pass again once a row of kRunsToPardon runs that
// paid came after the last one let pass, and lowers the count when the row
// was a run short.
TEST_F(AdaptingPool, ARunThatDidNotPayIsLetPassOnlyAfterARowThatPaid) {
    struct SCase {
        int paid;
        bool lowered;
    };
    for (const SCase c : {SCase{CRenderPool::kRunsToPardon, false}, SCase{CRenderPool::kRunsToPardon - 1, true}}) {
        SCOPED_TRACE(testing::Message() << c.paid << " runs that paid between");
        limit = CRenderPool::CLimit();
        std::atomic<int> joined{0};
        HeldUp(&limit, joined);
        ASSERT_EQ(limit.Threads(), CRenderPool::kMostThreads);
        for (int run = 0; run < c.paid; ++run) Paying();
        ASSERT_EQ(limit.Threads(), CRenderPool::kMostThreads);
        HeldUp(&limit, joined);
        ASSERT_EQ(joined.load(), 2);
        EXPECT_EQ(limit.Threads(), c.lowered ? 1 : CRenderPool::kMostThreads);
    }
}

} // namespace
