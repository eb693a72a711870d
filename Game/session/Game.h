// The running game: the one object that turns a scenario or a saved game into
// a playing world and gives it back. The main loop creates it (its
// constructor loads the whole game), the interface sets its save and load
// requests, and the end of every game frame services them. Deleting it tears
// the world down so that the next game starts from a clean program.
//
// The fields the core reads keep their core names (core/Services.h):
// gameOver is the winner (non-zero leaves the game), gameStarted the started
// flag (message 73), holdClock the clock hold (cleared by message 262) and
// noDrawing the end request (while set the frame draws no render list).
#pragma once

#include <cstdint>
#include <string>

#include "core/Date.h"
#include "core/Services.h"

class CParser;

class CGame : public CRunningGame {
public:
    static constexpr int kFinalYear = 1936;
    static constexpr size_t kMaxPath = 255;
    static constexpr int kOverlayArgument = 300;

    // Keeps the seed, copies the path (at most 255 characters) and starts.
    CGame(const char* path, int32_t seed);
    ~CGame() override;

    // Builds the world and loads the path: true when the game is loaded. A
    // file that could not be read whole leaves no game behind (what was
    // built is torn down again) and answers false.
    bool Start();
    // Reads the file into the world and repairs ownership: false (reported
    // with the file's name) when the file could not be opened, ended early
    // or stopped on an error.
    bool Load(const char* path);
    // The game of the path in place of the running one: false, with the
    // running game as it was, when the file could not be loaded (or the
    // running game could not be written aside first).
    bool LoadKeepingTheRunningGame(const std::string& path);
    // Writes the whole game to the path at once (it becomes the game's path):
    // true when the save was written. A failed save leaves any earlier file
    // of that name as it was.
    bool WriteSave(const char* path);
    // Destroys what Start built. Always true.
    bool Teardown();
    // Owner and controller consistency after a load: an owner without a
    // controller controls as well, a controller without an owner owns as
    // well; a water province with an owner is an error of the scenario,
    // reported once after every province was checked.
    void CheckProvinceOwnership();
    // The path with every '+', '?' and '*' removed.
    void SetPath(const char* path);
    const std::string& GetPath() const { return m_Path; }
    // The end-of-frame service of the save and load requests.
    void ProcessPendingSaveLoad() override;
    // 73 sets the started flag, 74 the game-end flag; nothing is taken.
    int HandleEvent(CZUEvent* message) override;
    bool IsLoaded() const override;

    void RequestSave() { saveRequested = true; }
    void RequestLoad() { loadRequested = true; }
    bool LastSaveSucceeded() const { return m_LastSaveOk; }

    int32_t seed = 0;
    bool loadRequested = false;
    bool saveRequested = false;
    bool gameEndReceived = false; // message 74 was executed here (a headless run ends on it)

private:
    std::string m_Path;
    std::string m_LoadedPath; // the path of the game last loaded
    bool m_LastSaveOk = true;
};

// The running game when it is a CGame, else null.
CGame* GetGame();
// The running game's path ("" without one).
std::string RunningGamePath();

// Whether a game is loaded and the front end is closed.
bool IsGameLoaded();
// True on the machine that runs the simulation: no session object, a session
// that is not joined, or this machine is the session's host.
bool IsSimulationAllowed();
// The country's game start ends the session's wait for the players (nothing
// when no session waits).
void EndStartWait();
// The scenario header's tutorial flag.
bool IsTutorialScenario();
// The world's start and end dates and the clock's date (the start date when
// there is no clock).
CDate& GetStartDate();
CDate& GetEndDate();
const CDate& GetCurrentDate();

// Writes a save through a statement writer open for writing: 0, or the
// first failed write's code (-2).
int SaveGame(CParser& writer);
// Writes a save to a temporary file beside the target and renames it over
// the target only when everything was written: true then.
bool SaveGameToFile(const std::string& path);

// The host objects of the country simulation, which the game's start makes
// and its teardown deletes in their fixed order: the host dispatcher before
// the session receiver, the executors after it. The country simulation fills
// the entries; an empty entry makes nothing.
struct SHostObjectHooks {
    void (*createDispatcher)() = nullptr;
    void (*deleteDispatcher)() = nullptr;
    // The host state checker, the unit executor and the country executor.
    void (*createExecutors)() = nullptr;
    void (*deleteExecutors)() = nullptr;
};
SHostObjectHooks& HostObjectHooks();

// Told once at the end of every game start (null: nobody).
void SetGameLoadedObserver(void (*observer)(const CGame& game));

// Makes the running game's services the program's: the game factory of the
// main loop, the top-level readers of the script format, the data checksum
// and tutorial seams, the simulation test of the router.
void InstallSessionServices();
void UninstallSessionServices();
