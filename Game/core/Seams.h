// Where the core's start-up, main loop and game clock reach services that
// other subsystems build: the options record, the running game, the local
// player's interface, the front end and the session. Each subsystem fills its
// entries when it builds the service; an empty entry does the least the core
// relies on, as each comment says. Entries are called on the main thread.
#pragma once

#include <functional>

struct CSeams {
    // --- options record (game screen) ----------------------------------------
    // The game speed option 0..7. Empty: 3.
    std::function<int()> gameSpeed;

    // --- running game (game session) ------------------------------------------
    // The running game's hold-clock flag. Empty: clear.
    std::function<bool()> gameHoldsClock;
    std::function<void()> clearGameHoldsClock;

    // --- local player's interface (game screen) --------------------------------
    // The local player's pause control holds the game. Empty: not paused.
    std::function<bool()> isPaused;
};

CSeams& Seams();
// Empties every entry.
void ResetSeams();

// Helpers with the defaults above.
int SeamGameSpeed();
bool SeamGameHoldsClock();
bool SeamIsPaused();
