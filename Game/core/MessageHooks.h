// Where the router, the scheduler and the receive path reach the objects of
// other subsystems: the running game, the session, the clock, the interface
// and the computer opponents. Each subsystem fills its entries when it builds
// the object and clears them when it deletes it; an empty entry means the
// object does not exist.
#pragma once

#include <functional>
#include <string>

#include "core/Date.h"

class CZUEvent;
class CWireEvent;
class CTypedIdentified;

using EventReceiver = std::function<int(CZUEvent*)>;

struct CMessageHooks {
    // --- the machine ---------------------------------------------------------
    // True on the machine that runs the simulation (no session, a session not
    // joined, or its host). Empty: true.
    std::function<bool()> isSimulationAllowed;
    // A session exists and is joined. Empty: false.
    std::function<bool()> isSessionJoined;
    // A game is active (the front end is closed and a game has been started).
    // Empty: false.
    std::function<bool()> isGameActive;
    // The running game's game-started flag. Empty: false.
    std::function<bool()> isGameStarted;
    // The game clock's current date, or null when there is no clock. Empty:
    // no clock.
    std::function<const CDate*()> currentDate;

    // --- receivers of the game id, in delivery order --------------------------
    EventReceiver optionsMenu;   // the in-game options menu, while it is open
    EventReceiver playerCountry; // the local player's country (message 75)
    EventReceiver game;          // the running game
    EventReceiver hostDispatcher;
    EventReceiver session; // the multiplayer session object
    EventReceiver mapWindow;
    EventReceiver worldState;
    EventReceiver interfaceRoot;
    EventReceiver countries; // broadcast over the game's receiver list
    EventReceiver frontEnd;  // messages to the game id while no game is active
    // Message 262: when the game clock's timer runs, clears the running game's
    // hold-clock flag, resumes the clock and answers true.
    std::function<bool()> startGameTimer;
    // After message 73 (game started) has been delivered.
    std::function<void()> recomputeRelationFlags;
    std::function<void()> aiNotifyWarSides; // only where the simulation runs

    // --- the days -----------------------------------------------------------
    // Every machine, just before each day that an advance of the clock runs:
    // what follows in the world from the state that the last day and the
    // messages after it left (a province goes back to its owner at peace, a
    // country left without land goes) is carried out here, dated that last
    // day. The host tells the others of the day just before, so every machine
    // does it after the same messages and before the same day; the frame's
    // loop tick falls at no such point (a frame may run several days, and a
    // client carries out the host's messages in frames of its own).
    std::function<void()> beforeDay;

    // The session receiver {8, 1}; also gets {2, 7} and every id of type 8.
    CTypedIdentified* sessionReceiver = nullptr;

    // --- network ------------------------------------------------------------
    // Sends a wire copy to every other player (the session's send, which
    // holds the netlog lock).
    std::function<void(const CWireEvent&)> sendWire;
    // Whether a session player is the machine that runs the simulation.
    // Empty: nobody is.
    std::function<bool(int player)> isSimulationPlayer;
    // The country a session player plays, or -1. Empty: none.
    std::function<int(int player)> countryOfPlayer;
    // Where refused received messages are reported. Empty: standard error.
    std::function<void(const std::string&)> netLog;
};

// The program's one set of hooks. Inline: the date and the machine's flags
// are asked for thousands of times a day.
inline CMessageHooks& MessageHooks() {
    static CMessageHooks hooks;
    return hooks;
}
// Empties every entry (tests, and the end of the program).
void ResetMessageHooks();

// Helpers with the defaults above.
inline bool HookSimulationAllowed() {
    const auto& f = MessageHooks().isSimulationAllowed;
    return f ? f() : true;
}
inline bool HookSessionJoined() {
    const auto& f = MessageHooks().isSessionJoined;
    return f ? f() : false;
}
inline bool HookGameActive() {
    const auto& f = MessageHooks().isGameActive;
    return f ? f() : false;
}
inline bool HookGameStarted() {
    const auto& f = MessageHooks().isGameStarted;
    return f ? f() : false;
}
inline const CDate* HookCurrentDate() {
    const auto& f = MessageHooks().currentDate;
    return f ? f() : nullptr;
}
// Writes one line to the net log (the hook, else standard error).
void NetLogLine(const std::string& line);
