// A watch on the game messages the session sends to every other player and
// takes from them, for the scripted runs' logs. Empty: nobody watches.
#pragma once

#include <functional>

class CZUEvent;

// player: -1 for a message leaving for every other player, else the slot of
// the player it came from (once it has passed the receive checks).
using SessionWireWatch = std::function<void(const CZUEvent& message, int player)>;
SessionWireWatch& WireWatch();
