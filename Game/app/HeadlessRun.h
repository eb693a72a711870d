// A game run without a window and without a player: a scenario or a save is
// loaded with a given seed, its clock is released at once, and game days
// follow each other as fast as the machine allows. The program's --days
// switch, the benchmarks and the tests all run games this way.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

struct SHeadlessRunOptions {
    // The scenario or save (a game path; ".zug" is added when missing).
    std::string game;
    // The shared generator's seed, set before the file is read.
    uint32_t seed = 0;
    // Game days to advance (0: none).
    long days = 0;
    // When not empty: the game path the game is saved to after the last day.
    std::string saveAtEnd;
    // Every country computer-run, no local player, the rebels as kind 4.
    bool allComputer = false;
    // No agents for the computer countries: they run their economy only.
    bool noComputerMilitary = false;
    // When not empty: the file that takes one line for every event firing
    // and every event choice this machine carries out, in order:
    // "day D fire EVENT COUNTRY" and "day D choose EVENT COUNTRY CHOICE"
    // (D the run's game day, 0 before the first; COUNTRY the index).
    std::string eventLog;
    // Where the closing figure goes (null: nowhere).
    std::FILE* report = stdout;
    // The country the local human plays (its country is then the player's
    // country with the game screen's windows); -1: none.
    int localCountry = -1;
    // Called once the game is loaded, before its start and first day (tests).
    std::function<void()> afterLoad;
    // Called after each game day's messages and loop tick (tests).
    std::function<void()> afterDay;
};

struct SHeadlessRunResult {
    bool loaded = false;
    bool saved = false;
    long days = 0;         // game days advanced (fewer than asked when the game ended)
    double seconds = 0.0;  // wall time of the days alone, for the figure
    double DaysPerSecond() const { return seconds > 0.0 ? static_cast<double>(days) / seconds : 0.0; }
};

// The whole run in the current game folder: the program's start-up on the
// headless backend, the game loaded after seeding the shared generator, the
// game-started message and the clock's release (message 262, as the scenario
// box's button would send it), then one advance-days message (269) of the
// host per game day, each followed by what it made due and by the loop tick
// of a game frame. Wall time never decides what runs. Prints
// "Halbrent: N game days in S s: D game days per second" to the report,
// writes the save when asked and shuts the program down. Answers the exit
// code: 0, or 1 when the start-up, the load or the save failed.
int RunHeadlessGame(const SHeadlessRunOptions& options, SHeadlessRunResult* result = nullptr);
