#include "core/Random.h"

namespace {
uint32_t g_RandomState = 1;
}

int GameRandom() {
    g_RandomState = g_RandomState * 214013u + 2531011u;
    return static_cast<int>((g_RandomState >> 16) & 0x7FFF);
}

void SeedGameRandom(uint32_t seed) { g_RandomState = seed; }

uint32_t GetGameRandomState() { return g_RandomState; }

void SeedGameRandomFromTime(uint16_t year, uint16_t minute, uint16_t millisecond) {
    SeedGameRandom(static_cast<uint32_t>(year) + minute + millisecond);
}
