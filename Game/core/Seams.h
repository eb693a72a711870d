// Where the program's start-up and main loop and the core's game clock reach
// services that other subsystems build: the running
// game, the local player's interface, the front end, the session, sound and
// music, and the world loaders that are not written yet. Each subsystem fills its
// entries when it builds the service; an empty entry does the least the core
// relies on, as each comment says (mostly nothing). Entries are called on the
// main thread.
// Stand-in: every empty entry below waits for its subsystem to fill it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CZUEvent;

using SeamStep = std::function<void()>;

struct CSeams {
    // --- game session and save files -----------------------------------------
    SeamStep computeDataChecksum;
    // The running scenario's header says tutorial = yes. Empty: false.
    std::function<bool()> isTutorialScenario;
    // The running game's hold-clock flag (see RunningGame.h for the rest).
    // Empty: the running game's own flag.
    std::function<bool()> gameHoldsClock;

    // --- country simulation and commands --------------------------------------
    // The name pools read at start-up, emptied again at shutdown.
    SeamStep loadRandomLeaders, freeRandomLeaders;
    SeamStep loadUnitNames, freeUnitNames;

    // --- military -------------------------------------------------------------
    SeamStep initBarColourTables;

    // --- graphics, sound, input and widgets ------------------------------------
    SeamStep loadButtonSkins, freeButtonSkins;
    SeamStep createMusicPlayer, destroyMusicPlayer, updateMusicPlayer;
    SeamStep createRowSpanTable, freeRowSpanTable;
    SeamStep createHintLayer, freeHintLayer;
    SeamStep createWindowFrames, freeWindowFrames; // the three frame skins 16, 8, 7
    SeamStep createSoundSettings, deleteSoundSettings;
    // The video stream: a video that plays is stepped once a pass; input
    // stops it. Empty: no video plays.
    std::function<bool()> videoPlaying;
    std::function<bool()> updateVideoFrame; // false when the video ended
    SeamStep stopVideo;
    // The shared-image cache is emptied at shutdown.
    SeamStep freeImageCache;

    // --- game screen and map view ---------------------------------------------
    SeamStep createMapWindow, deleteMapWindow;
    SeamStep createInterfaceRoot, deleteInterfaceRoot;
    SeamStep loadInterfaceFrames;                   // CInterfaceRoot::LoadFrames
    std::function<void(int x, int y)> setupMapView; // SetupMapView
    SeamStep createConsole, drawConsole, deleteConsole;
    SeamStep createMessageLog, deleteMessageLog;
    // The start box of a loaded game that is not a tutorial; its button
    // releases the clock. Empty: the clock waits for message 262.
    SeamStep openScenarioInfoBox;
    // The local player's country: fog refresh, game end screen.
    std::function<bool()> needsVisibilityUpdate;
    SeamStep updateVisibility;
    SeamStep showGameEnd;
    // The game-end screen on the interface root for the winning country
    // (the session receiver's message 264). Empty: no screen.
    std::function<void(int winner)> createGameEndScreen;
    // The event database's handler of the execute-event message (144).
    std::function<void(CZUEvent*)> executeEvent;
    // Deletes every widget on the interface root's overlay list.
    SeamStep clearOverlayWidgets;
    // The local player's pause control holds the game. Empty: not paused.
    std::function<bool()> isPaused;
    // The lag dialog: built and shown, or hidden. Empty: no dialog.
    std::function<void(bool lagging)> showPlayerDropDialog;

    // --- world loaders not built yet --------------------------------------------
    SeamStep loadGlobals;   // CGlobals::LoadData
    SeamStep unloadGlobals; // CGlobals::Unload
};

CSeams& Seams();
// Empties every entry.
void ResetSeams();

// Runs a step when it is filled.
inline void RunSeam(const SeamStep& step) {
    if (step) step();
}

// Helpers with the defaults above.
bool SeamGameHoldsClock();
bool SeamIsPaused();
