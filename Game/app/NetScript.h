// A scripted multiplayer run of the game, for tests with several real game
// processes: the command line says whether this machine hosts or joins at an
// address, its player name and country, and the script does what the
// multiplayer screens would do (host, enumerate and join, fill the player
// records, start the game once everybody is there, close the scenario start
// box), writing one line per step to a log file that the test reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SNetScriptOptions {
    std::string host;   // not empty: this machine hosts (the session takes the player's name)
    std::string join;   // address ("lan": any host of the network): join the session found
    std::string name = "Player";
    int country = -1;   // the country this player takes
    int players = 0;    // host: start once this many players are in
    std::string chat;   // a chat line sent once everybody is in
    std::string game;   // the scenario (without ".zug") played
    std::string logFile; // in the game folder
    uint16_t port = 0;            // game port (0: an ephemeral one)
    uint16_t discoveryPort = 0;   // first discovery port (0: the default)
    int keepAliveTimeoutMs = 0;   // 0: the default
    bool neverReady = false;      // joins but never loads the game
    int quitAfterTimer = -1;      // passes after the game timer starts, then quit
    uint32_t tag = 0;             // marks the application id (TaggedAppId); 0: none
    int march = 0;                // once the timer runs: order the player's first army this many provinces away
    bool orderForeign = false;    // once the timer runs: order another country's army too
    // Once the timer runs: the player's fleet carrying an army sails out of
    // its port into the sea zone, and once there the army lands on another
    // shore of it (another land mass where it may enter one).
    bool ferry = false;
    // Once the timer runs: the player's first army with an army of a
    // country at war with it within 12 land steps marches on the nearest
    // such army, and the player's first fleet sails into the sea zone where
    // the first fleet of an enemy player lies or before its port.
    bool attack = false;
    // Once the timer runs: the player's first fleet sails out of its port
    // into the sea zone before it, and waits there.
    bool sortie = false;
    // Host: once a watched unit has fought this many game days, the clock
    // stops at the first pass a watched unit is still fighting and every
    // machine saves as with saveAtDay; -1: never.
    int saveInBattle = -1;
    int gameSpeed = -1;           // 0..7: the game speed; -1: the configured one
    // Player orders, each "DAY WORD VALUES...", given once DAY game days have
    // passed since the game timer started (see RunOrder in NetScript.cpp), in
    // their turn. DAY "hold": given when the host's hold word arrives.
    std::vector<std::string> orders;
    // Host: once this many game days have passed, the clock stops and the
    // hold word goes out; it runs again when every other player has given
    // its held orders. Between the same two days on every machine: what a
    // client applies at once reaches the host before its next day. -1: never.
    int holdAtDay = -1;
    // Host: once this many game days have passed, the clock stops and every
    // machine writes its save to saveFile when the host's save word reaches
    // it, then quits.
    int saveAtDay = -1;
    std::string saveFile;
    // Game messages logged as they leave for the other machines ("wire out
    // ID to TYPE:ID") or arrive from one ("wire in ID from SLOT to TYPE:ID").
    std::vector<int> watchedMessages;
    // Each drawn game frame waits this many milliseconds more, as a display
    // that shows a frame only at its next refresh does (the lag count covers
    // the frame's own time). 0: no wait.
    int frameWaitMs = 0;
    // Once the lag dialog stands, the player clicks its "wait" or its "drop"
    // (drop and continue, once enabled) button; empty: no click.
    std::string lagAnswer;
    // Not empty: the file of this machine's event log (CEventLog of
    // app/HeadlessRun.h; its day the game days since the timer started, 0
    // before), and at the save the event state is logged too.
    std::string eventLog;

    bool enabled() const { return !host.empty() || !join.empty(); }
};

// Installs the script; call once after start-up, then NetScriptPass after
// every pass of the main loop.
void StartNetScript(const SNetScriptOptions& options);
void NetScriptPass();
// Closes the script's event log and takes its hooks back; call once the main
// loop has ended.
void EndNetScript();
// Writes a line to the script's log (and standard output).
void NetScriptLog(const std::string& line);
// From now on the log's lines are kept for NetScriptLogReached, which
// answers whether one containing the text has been written since the line it
// last answered true for (an input script's wait).
void NetScriptWatchLog();
bool NetScriptLogReached(std::string_view text);
