// The map renderer's shares of a frame's work: a thread takes its own share
// from the front, then what is left of the others' from their backs; every
// piece goes to exactly one thread however the threads meet.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "screen/WorkShares.h"

namespace {

using Range = std::pair<size_t, size_t>;

TEST(WorkShares, AThreadTakesItsOwnShareInOrderThenTheOthersFromTheirBacks) {
    struct Case {
        const char* name;
        std::vector<size_t> bounds;
        size_t chunk;
        // Which thread takes next, and what it gets ({0, 0}: nothing).
        std::vector<std::pair<size_t, Range>> takes;
    };
    const Case cases[] = {
        {"one thread takes everything, its own first",
         {0, 10, 20},
         4,
         {{0, {0, 4}}, {0, {4, 8}}, {0, {8, 10}}, {0, {16, 20}}, {0, {12, 16}}, {0, {10, 12}}, {0, {0, 0}}}},
        {"owner and taker meet in the middle of a share",
         {0, 3, 12},
         3,
         {{1, {3, 6}}, {0, {0, 3}}, {0, {9, 12}}, {1, {6, 9}}, {1, {0, 0}}, {0, {0, 0}}}},
        {"a thread without a share only takes from the others",
         {0, 5, 8},
         2,
         {{5, {3, 5}}, {5, {1, 3}}, {0, {0, 1}}, {5, {6, 8}}, {1, {5, 6}}, {1, {0, 0}}}},
        {"empty shares are passed over; a chunk of 0 is one piece",
         {0, 0, 2, 2},
         0,
         {{0, {1, 2}}, {2, {0, 1}}, {2, {0, 0}}, {1, {0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWorkShares shares(c.bounds, c.chunk);
        for (size_t k = 0; k < c.takes.size(); ++k) {
            SCOPED_TRACE(k);
            const auto& [self, expect] = c.takes[k];
            size_t from = 99, to = 99;
            const bool took = shares.Take(self, from, to);
            EXPECT_EQ(took, expect.first != expect.second);
            if (took) {
                EXPECT_EQ(Range(from, to), expect);
            }
        }
    }
}

// Threads that start at once or one after the other: each piece is taken
// once, and a thread's own pieces come to it in order.
TEST(WorkShares, ThreadsRacingTakeEveryPieceOnce) {
    constexpr size_t kPieces = 5000, kThreads = 4;
    for (const size_t late : {size_t{0}, size_t{3}}) {
        SCOPED_TRACE(late);
        std::vector<size_t> bounds;
        for (size_t t = 0; t <= kThreads; ++t) bounds.push_back(kPieces * t * t / (kThreads * kThreads));
        CWorkShares shares(bounds, 7);
        std::vector<std::atomic<int>> taken(kPieces);
        std::vector<bool> ordered(kThreads, true);
        auto work = [&](size_t self) {
            size_t from = 0, to = 0, lastOwn = bounds[self];
            while (shares.Take(self, from, to)) {
                if (from >= bounds[self] && to <= bounds[self + 1]) {
                    if (from != lastOwn) ordered[self] = false;
                    lastOwn = to;
                }
                for (size_t i = from; i < to; ++i) taken[i].fetch_add(1);
            }
        };
        std::vector<std::thread> threads;
        for (size_t t = 0; t < kThreads; ++t)
            if (t != late) threads.emplace_back(work, t);
        for (std::thread& t : threads) t.join();
        // The late one finds nothing left.
        size_t from = 0, to = 0;
        if (late != 0) {
            EXPECT_FALSE(shares.Take(late, from, to));
        }
        for (size_t i = 0; i < kPieces; ++i) ASSERT_EQ(taken[i].load(), 1) << i;
        for (size_t t = 0; t < kThreads; ++t) EXPECT_TRUE(ordered[t]) << t;
    }
}

} // namespace
