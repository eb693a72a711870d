/*
 * Pins down the game's random numbers: known first values for three seeds, a range of 15 bits, and
 * a skip that must land on the state that plain drawing reaches. The generator has one global
 * state, so the tests seed it before they draw. That state doubles as a seed, which lets a
 * sequence be picked up midway.
 */
#include "core/Random.h"

#include <gtest/gtest.h>

namespace {

TEST(Random, SequenceOfTheLinearCongruentialGenerator) {
    struct Case {
        uint32_t seed;
        int first[3];
    };
    // Computed independently from s = s * 214013 + 2531011, value = (s >> 16) & 0x7FFF.
    const Case cases[] = {
        {0, {38, 7719, 21238}},
        {1, {41, 18467, 6334}},
        {0xFFFFFFFFu, {35, 29739, 3374}},
    };
    for (const auto& c : cases) {
        SeedGameRandom(c.seed);
        for (int v : c.first) EXPECT_EQ(GameRandom(), v) << "seed " << c.seed;
    }
}

TEST(Random, ValuesStayIn15BitsAndReseedingRepeats) {
    SeedGameRandom(12345);
    int seen[2] = {0, 0};
    for (int i = 0; i < 10000; ++i) {
        const int v = GameRandom();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
        // The comparison gives index 0 for the lower half of the range and 1 for the upper, so a
        // lopsided generator shows up below.
        seen[v >= 16384]++;
    }
    EXPECT_GT(seen[0], 4000);
    EXPECT_GT(seen[1], 4000);

    SeedGameRandom(777);
    const int a = GameRandom();
    const uint32_t state = GetGameRandomState();
    const int b = GameRandom();
    SeedGameRandom(777);
    EXPECT_EQ(GameRandom(), a);
    // Seeding with a saved state goes on where it was saved: the next draw is b, not a.
    SeedGameRandom(state);
    EXPECT_EQ(GameRandom(), b);
}

TEST(Random, SkippingLeavesTheStateOfAsManyDraws) {
    // Around the jump table's size (63), and past it by several steps.
    const int counts[] = {0, 1, 2, 7, 62, 63, 64, 126, 127, 1000};
    const uint32_t seeds[] = {0u, 1u, 0xFFFFFFFFu, 0x9E3779B9u};
    for (uint32_t seed : seeds) {
        for (int n : counts) {
            SeedGameRandom(seed);
            for (int k = 0; k < n; ++k) GameRandom();
            // Taken before the extra draw, as that draw moves the state on.
            const uint32_t drawn = GetGameRandomState();
            const int next = GameRandom();
            SeedGameRandom(seed);
            SkipGameRandom(n);
            EXPECT_EQ(GetGameRandomState(), drawn) << "seed " << seed << ", " << n << " draws";
            EXPECT_EQ(GameRandom(), next) << "seed " << seed << ", " << n << " draws";
        }
    }
    // A count below 1 moves nothing.
    SeedGameRandom(99);
    SkipGameRandom(-5);
    EXPECT_EQ(GetGameRandomState(), 99u);
}

TEST(Random, StartUpSeedIsTheSumOfYearMinuteAndMillisecond) {
    SeedGameRandomFromTime(1836, 59, 999);
    const int fromTime = GameRandom();
    SeedGameRandom(1836 + 59 + 999);
    EXPECT_EQ(GameRandom(), fromTime);
}

} // namespace
