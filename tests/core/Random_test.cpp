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
    SeedGameRandom(state);
    EXPECT_EQ(GameRandom(), b);
}

TEST(Random, StartUpSeedIsTheSumOfYearMinuteAndMillisecond) {
    SeedGameRandomFromTime(1836, 59, 999);
    const int fromTime = GameRandom();
    SeedGameRandom(1836 + 59 + 999);
    EXPECT_EQ(GameRandom(), fromTime);
}

} // namespace
