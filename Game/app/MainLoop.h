// The main loop's pass, the game frame and the front-end frame, and the
// display form of game dates.
#pragma once

#include <cstdint>
#include <string>

class CDate;
class CImage;

// One pass of the main loop: sleep, drain the window events, poll the
// session and the music, step a video, then a front-end or a game frame
// (creating the game on the first pass after the front end handed over).
// False once the loop is to end (the quit event was taken, or the display
// mode for a new game could not be set and the program has shut down).
bool RunMainLoopPass();

// One frame of a running game; a nested call returns at once.
void RunGameFrame();
// One frame of the front end.
void RunFrontEndFrame();

// The display form of a date by the date pattern: D the calendar day, M the
// month's name from the text database, Y the year, anything else itself.
std::string FormatGameDate(const CDate& date);

// Loop state, for start-up, shutdown and tests.
struct SMainLoopState {
    bool gameCreated = false;  // a game was created since the front end last ran
    bool inGameFrame = false;  // RunGameFrame is running
    int32_t lastPingTick = 0;  // timer ticks at the last ping
    CImage* loadImage = nullptr; // shown while a new game waits for the others
    bool dropDialogShown = false;
    bool videoModeFailed = false; // a new game's display mode could not be set
};
SMainLoopState& MainLoopState();
// Deletes the load image and returns the state to its start.
void ResetMainLoopState();

// The ping rule: when more than 100 timer ticks passed since the last ping,
// a ping (270) with the local player's slot goes to the other players.
void SendPingIfDue();
