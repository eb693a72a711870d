// Stand-in: the country simulation's session receiver replaces this class
// (with the ping, ready and event notices). This one carries the day step,
// which the game clock needs to move the date, and the lag screen's stop.
#pragma once

#include "core/IdTable.h"

class CSessionReceiver : public CTypedIdentified {
public:
    // 269 with value n: n times one day on the clock followed by the day
    // message (23) to the game id; a count outside 1..10 (the most the clock
    // posts) comes from a damaged or hostile copy and is dropped.
    // 264 stops the clock. Every other id answers 0.
    int HandleEvent(CZUEvent* message) override;
};

// Creates the receiver and installs it where the router finds it.
void CreateSessionReceiver();
void DeleteSessionReceiver();
