// Ids of divisions, armies, fleets, diplomacy records and leaders read
// without an id (or with the null id). They come from a type and a running number of their own that every
// machine advances alike while it reads the same file, never from the local
// player's range, so that messages naming them reach the same object
// everywhere.
#pragma once

#include <cstdint>

#include "core/ObjectId.h"

inline constexpr int16_t kReadIdTypeDivision = 5297; // land and naval alike
inline constexpr int16_t kReadIdTypeArmy = 5298;
inline constexpr int16_t kReadIdTypeFleet = 5299;
inline constexpr int16_t kReadIdTypeLeader = 5300;
inline constexpr int16_t kReadIdTypeAlliance = 5301;
inline constexpr int16_t kReadIdTypeTreaty = 5302;
inline constexpr int16_t kReadIdTypeWar = 5303;
inline constexpr int16_t kReadIdTypeDevelopment = 5304; // units under recruitment

// The next free id of a type: the running number goes up by one, skipping
// numbers that an object read earlier already holds.
CObjectId NextReadId(int16_t type);
// Starts every running number again at 0; called when a game is torn down,
// so that each load numbers from 1 on every machine.
void ResetReadIdCounters();

template <class T> void EnsureReadId(T& object, int16_t type) {
    if (object.GetId().IsNull()) object.SetId(NextReadId(type));
}
