// What the diplomacy records ask of the rest of the game beyond the country
// table: today's date, the game messages shown to the local player and the
// window refresh.
#pragma once

#include <string>

#include "core/Date.h"

// Today's date of the game clock; the zero date while there is no clock.
CDate MilitaryToday();

// Shows a game message of one of the message kinds (41 alliance expiry, 42..46
// treaty expiries) to the local player with the names of the countries
// concerned, through the show hooks (ShowGameMessage2: the message log or a
// box, by the player's settings for the kind).
void MilitaryShowMessage(int kind, const std::string& names);

// Queues message 71 (refresh the windows) to the running game {-1, -1}.
void MilitaryQueueRefreshWindows();
