// The program's one random generator. Every draw of the simulation comes from
// here, so that machines seeded alike draw alike:
// s = s * 214013 + 2531011 (mod 2^32), value = (s >> 16) & 0x7FFF.
#pragma once

#include <cstdint>

// A draw 0..32767; callers take it modulo N for a draw below N.
int GameRandom();
void SeedGameRandom(uint32_t seed);
// Moves the generator on as count draws would (none for a count below 1),
// for draws whose values could not change anything.
void SkipGameRandom(int count);
// The generator's state, to save and restore it (tests, saves).
uint32_t GetGameRandomState();
// Start-up seeding: the sum of the system time's year, minute and
// millisecond, each taken as an unsigned 16-bit number.
void SeedGameRandomFromTime(uint16_t year, uint16_t minute, uint16_t millisecond);
