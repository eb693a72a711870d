/*
 * Keeps one 32-bit state that drawing, seeding and skipping share. Skipping uses a table built at
 * compile time and must leave the state exactly where single draws would, or later draws would
 * differ.
 */
#include "core/Random.h"

namespace {

uint32_t g_RandomState = 1;

constexpr uint32_t kMultiplier = 214013u;
constexpr uint32_t kIncrement = 2531011u;

// n draws at once: s -> s * multiplier[n] + increment[n], for n below 64.
struct SJumps {
    uint32_t multiplier[64];
    uint32_t increment[64];
};

constexpr SJumps MakeJumps() {
    SJumps j{};
    j.multiplier[0] = 1u;
    j.increment[0] = 0u;
    for (int n = 1; n < 64; ++n) {
        // Step n is step n - 1 followed by one draw: (s * a + c) * m + i = s * (a * m) + (c * m +
        // i). Unsigned wraparound keeps this exact.
        j.multiplier[n] = j.multiplier[n - 1] * kMultiplier;
        j.increment[n] = j.increment[n - 1] * kMultiplier + kIncrement;
    }
    return j;
}

constexpr SJumps kJumps = MakeJumps();

} // namespace

int GameRandom() {
    g_RandomState = g_RandomState * kMultiplier + kIncrement;
    return static_cast<int>((g_RandomState >> 16) & 0x7FFF);
}

void SeedGameRandom(uint32_t seed) { g_RandomState = seed; }

void SkipGameRandom(int count) {
    uint32_t s = g_RandomState;
    // A count of 130 takes two jumps of 63, then one of 4.
    for (; count >= 63; count -= 63) s = s * kJumps.multiplier[63] + kJumps.increment[63];
    if (count > 0) s = s * kJumps.multiplier[count] + kJumps.increment[count];
    g_RandomState = s;
}

uint32_t GetGameRandomState() { return g_RandomState; }

void SeedGameRandomFromTime(uint16_t year, uint16_t minute, uint16_t millisecond) {
    SeedGameRandom(static_cast<uint32_t>(year) + minute + millisecond);
}
