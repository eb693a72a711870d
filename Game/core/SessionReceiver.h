// The session receiver {8, 1}: the messages of the running session itself
// (the host's advance-days message, the execute-event message, game over,
// ping and player-ready notices). The router also hands it {2, 7} and every
// id of type 8.
#pragma once

#include <cstdint>

#include "core/IdTable.h"

class CSessionReceiver : public CTypedIdentified {
public:
    int HandleEvent(CZUEvent* message) override { return OnMessage(message); }

    // 144: to the event database's execute-event handler.
    // 264: the clock stops, the game-end screen is made for the winner in
    //   field 1 and the end reason of field 2 is kept.
    // 269 with n in field 1: n times one day on the clock followed by the day
    //   message (23) to the game id, executed here only; a count outside
    //   1..10 (the most the clock posts) comes from a damaged or hostile copy
    //   and is dropped.
    // 270: the lag counter of the player in field 1 goes down.
    // 279: the waiting mark of the player in field 1 goes; answers 3.
    // Player and country indices outside the session's tables are dropped and
    // logged. Every other message, and all of the above but 279, answer 0.
    int OnMessage(CZUEvent* message);

    // The end reason of the last game-over message, 0 when none came.
    int32_t GetGameEndReason() const { return m_GameEndReason; }

private:
    int32_t m_GameEndReason = 0;
};

// Creates the receiver (deleting one left from an earlier game) and installs
// it where the router finds it.
void CreateSessionReceiver();
void DeleteSessionReceiver();
// The receiver, or null.
CSessionReceiver* GetSessionReceiver();
