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
    // When not empty: the file of the run's event log (CEventLog), D the
    // run's game day, 0 before the first.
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

class CGameEvent;
class CCountry;

// An event log: one line for every event firing and every event choice this
// machine carries out, in order, so that two machines' (or two runs') logs
// can be set side by side:
//   "day D fire EVENT COUNTRY KIND at PROVINCE owner OWNER campaign CAMPAIGN
//    A: CMD... B: CMD... C: CMD... D: CMD..."
//   "day D choose EVENT COUNTRY CHOICE"
// KIND dated, random, invention or campaign; PROVINCE the event's province,
// OWNER the index of its owner (-1: none), CAMPAIGN the province a campaign
// firing chose (0 otherwise); after each letter the commands of that action
// as the firing resolved them, each "TYPE(WHICH,VALUE,WHEN,WHERE)" with the
// command's word last where it has one. COUNTRY is the country's index, D
// what the day function answers.
class CEventLog {
public:
    CEventLog(const std::string& path, std::function<long()> day);
    ~CEventLog();
    CEventLog(const CEventLog&) = delete;
    CEventLog& operator=(const CEventLog&) = delete;

    // The path was given but the file could not be written.
    bool Failed() const { return m_Failed; }
    // From now on every firing and choice is written (once a game is loaded).
    void Hook();
    void Unhook();

    // The firing's line after "day D ".
    static std::string FireText(const CGameEvent& event, const CCountry& country);

private:
    std::FILE* m_File = nullptr;
    bool m_Failed = false;
    std::function<long()> m_Day;
    bool m_Hooked = false;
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
