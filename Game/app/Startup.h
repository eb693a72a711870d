// Program entry: the start-up settings, the start-up sequence that builds
// every program-wide service in its fixed order, the window procedure that
// turns window events into input messages, and the shutdown.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/SoundEffectList.h"

namespace platform {
struct Event;
}

// Settings read at start-up (settings.cfg, music.ini, the text database).
struct SStartupSettings {
    int screenWidth = 1024; // for games: 1280 x 1024 when settings.cfg says 1280
    int screenHeight = 768;
    bool musicOff = false;
    std::string lobbyHost;
    int lobbyPort = 33943;
    std::string musicFolder = "music";
    std::string datePattern = "M D, Y";
    int backgroundChoice = 0; // 0..2: which start picture the front end shows
};
SStartupSettings& StartupSettings();
// The defaults (start-up step 1).
void ResetStartupSettings();
// The lobby host before settings.cfg names one.
inline constexpr const char* kDefaultLobbyHost = "localhost";

// Reads settings.cfg as the settings program writes it: seven quoted lines,
// of which the screen width (line 4), the music switch (line 6) and the
// lobby host (line 7) are used. Lines are at most 255 characters; a missing
// file or a short line keeps the default.
void ReadSettingsFile(const char* path = "settings.cfg");
// The music folder from the second line of music.ini, after its first six
// characters.
void ReadMusicIni(const char* path = "music.ini");


// Application state kept by the window procedure.
extern int g_AppActive;  // 1 while the program's window is active
extern bool g_QuitFlag;  // set when the window is destroyed

struct SStartupOptions {
    bool headless = false;
    long frames = -1; // end after this many passes of the main loop (-1: no limit)
    // When not empty: the last frame shown is written to this file in the
    // game folder (a 24-bit BMP) when the main loop ends.
    std::string screenshot;
    // A scenario or save name (without ".zug") that the front end hands to
    // the main loop at once, as if the player had chosen it; empty: none.
    std::string gameFile;
    // The country the local human plays in that game (-1: none), as the
    // single-player set-up assigns it when the game starts from the menus.
    int localCountry = -1;
    // Called after every pass of the main loop (the scripted test runs).
    std::function<void()> afterPass;
    // The lobby's name-server port in place of the default (-1: the
    // default), so that tests run lobby servers of their own on free ports.
    int lobbyPort = -1;
    // The generator's seed in place of the one taken from the system time,
    // so that a scripted test run draws alike every time it runs.
    std::optional<uint32_t> seed;
};

// The program: start-up, the main loop, and the exit code.
int GameMain(const SStartupOptions& options);
// What GameMain does before its first pass of the main loop: the start-up
// (RunStartup) and, with a game file, its hand-over to the main loop, which
// creates the game on its next pass. False as RunStartup.
bool StartProgram(const SStartupOptions& options, int& exitCode);
// Steps of start-up up to the open front end. False when the program is to
// end; exitCode then holds its code (everything is already shut down).
bool RunStartup(const SStartupOptions& options, int& exitCode);
// Marks the program as started: the next ShutdownApplication releases
// everything (start-up calls it first).
void BeginApplication();
// Releases everything in its fixed order, once after BeginApplication.
void ShutdownApplication();
// Wires the core's own objects into the message hooks and seams: the running
// game, the front end and the clock's restart message.
void InstallCoreHooks();

// The window procedure.
void MainWindowProc(const platform::Event& event);
// Takes and dispatches at most one waiting window event; false when none
// waited or it was the quit event.
bool PumpMessages();
