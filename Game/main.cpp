// Halbrent: the game. Reads its arguments and runs the start-up, the main
// loop and the shutdown of Game/app.
//   --headless   run without a window (also HALBRENT_HEADLESS=1)
//   --frames N   end after N passes of the main loop
//   --screenshot FILE   write the last frame shown to FILE (24-bit BMP) at the end
//   --game NAME  start the scenario or save NAME (".zug" is added) at once
//   --days N     with --game: run N game days headless as fast as possible,
//                print the game days per second and end (see app/HeadlessRun.h)
//   --seed S     the shared generator's seed: of a --days run (default 0), or
//                in place of the system time's for the program (scripted runs)
//   --save-at-end FILE   save a --days run's game to FILE after its last day
//   --event-log FILE     a --days run writes every event firing and choice to FILE
//                (with --host or --join: this machine's, see app/NetScript.h)
//   --all-computer       a --days run with every country run by the computer
//   --no-computer-military  no agents for the computer countries (economy only)
//   --lobby-port P  the lobby's name-server port (default 33943)
//   --input FILE  replay the input script FILE (replay/InputScript.h): its
//                actions of frame n are injected after the n-th pass
// Scripted multiplayer runs (tests with several game processes on this
// machine; with --host or --join, --game names the scenario played):
//   --host NAME  host a session of that name    --join ADDRESS  join the one there
//   --name NAME  the player's name               --country N     the country taken
//   --players N  host: start once N players are in
//   --chat TEXT  a chat line once everybody is in
//   --net-log FILE  the script's log            --net-port P, --discovery-port P
//   --keepalive MS  the keep-alive time-out     --never-ready   never load the game
//   --quit-after-timer N  quit N passes after the game timer starts
//   --net-tag N  marks this run's application id, so parallel runs stay apart
//   --march N    once the timer runs, order the player's first army N provinces away
//   --order-foreign  once the timer runs, order another country's army too
//   --ferry      once the timer runs, the player's fleet carries its army to another shore
//   --attack     once the timer runs, the player's first army near an enemy army marches on the nearest
//                enemy army and its first fleet on an enemy player's fleet (sailing out
//                and in again while it lies beside that fleet unseen)
//   --sortie     once the timer runs, the player's first fleet sails out of its port
//   --save-in-battle N  host: save as with --save-at-day once a watched unit
//                has fought N game days
//   --game-speed N  the game speed 0..7
//   --order "DAY WORD VALUES"  a player order given DAY game days after the
//                timer starts (repeatable; see app/NetScript.cpp)
//   --hold-at-day N  host: stop after N game days until the others have given
//                    their "hold" orders (--order "hold WORD ...")
//   --save-at-day N  host: stop after N game days and have every machine save
//   --save FILE  where this machine writes that save
//   --watch-messages ID,ID...  log each game message of these ids as it leaves
//                for the other machines or arrives from one, and as the
//                host dispatcher hands it to an executor
//   --frame-wait MS  each drawn game frame waits MS ms more, as a display
//                    that shows frames at its refresh
//   --lag-answer wait|drop  the lag dialog's button clicked once it stands
//   --no-computer-military  the computer countries run their economy only:
//                no agents are made
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "ai/AICountry.h"
#include "app/HeadlessRun.h"
#include "app/NetScript.h"
#include "app/Startup.h"
#include "core/ConfigFile.h"
#include "replay/InputScript.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

// A headless run without --frames ends here, so a forgotten test never hangs.
constexpr long kHeadlessFrames = 600;

int Usage() {
    std::fprintf(stderr,
                 "usage: Halbrent [--headless] [--frames N] [--screenshot FILE] [--game NAME] [--seed S]\n"
                 "                [--host NAME | --join ADDRESS] [--name NAME] [--country N]\n"
                 "                [--players N] [--chat TEXT] [--net-log FILE] [--net-port P]\n"
                 "                [--discovery-port P] [--keepalive MS] [--never-ready]\n"
                 "                [--quit-after-timer N] [--net-tag N] [--game-speed N]\n"
                 "                [--order TEXT]... [--hold-at-day N] [--save-at-day N | --save-in-battle N] [--save FILE] [--input FILE]\n"
                 "                [--watch-messages ID,ID...] [--frame-wait MS] [--lag-answer wait|drop]\n"
                 "                [--lobby-port P] [--event-log FILE]\n"
                 "                [--march N] [--order-foreign] [--ferry] [--attack] [--sortie]\n"
                 "       Halbrent [--headless] --game NAME --days N [--seed S] [--save-at-end FILE]\n"
                 "                [--event-log FILE] [--all-computer] [--no-computer-military]\n");
    return 2;
}

// One line about every game that has been loaded: what it holds.
void ReportLoadedGame(const CGame& game) {
    int countries = 0, owned = 0, controlled = 0;
    for (int i = 0; i < kCountryCount; ++i) {
        if (const CCountry* c = GetCountryByIndex(i)) {
            ++countries;
            owned += c->ownedProvinces.GetCount();
            controlled += c->controlledProvinces.GetCount();
        }
    }
    int pops = 0;
    if (ProvinceArrayExists())
        for (int id = 1; id <= kProvinceLastId; ++id) pops += GetProvince(id)->GetPopCount();
    std::printf("Halbrent: game %s loaded: %d countries, %d provinces owned, %d controlled, %d pops\n",
                game.GetPath().c_str(), countries, owned, controlled, pops);
    std::printf("Halbrent: game seed %d\n", static_cast<int>(game.seed));
    // Who plays, and at which difficulty, as the front end handed them over.
    for (int i = 0; i < kCountryCount; ++i)
        if (GetControllerKind(i) == CONTROLLER_LOCAL_HUMAN)
            std::printf("Halbrent: local human %s, difficulty %d\n", GetCountryTagById(i),
                        GetConfigFile() ? GetConfigFile()->Record().difficulty : -1);
    std::fflush(stdout);
}

// A whole decimal number within [low, high].
bool ParseNumber(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end && end != text && !*end && value >= low && value <= high;
}

// A whole number within 0..max, the whole text.
bool ParseCount(const char* text, unsigned long long max, unsigned long long& value) {
    if (!text || *text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return errno == 0 && end && *end == '\0' && value <= max;
}

} // namespace

int main(int argc, char** argv) {
    SStartupOptions options;
    SNetScriptOptions net;
    SHeadlessRunOptions run;
    bool daysRun = false, runOnly = false;
    std::string inputFile;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc && argv[i + 1][0] != '\0';
        const std::string arg = argv[i];
        long n = 0;
        if (hasValue && (arg == "--host" || arg == "--join" || arg == "--name" || arg == "--chat" ||
                         arg == "--net-log" || arg == "--order" || arg == "--save" ||
                         arg == "--lag-answer")) {
            const std::string value = argv[++i];
            if (arg == "--order") net.orders.push_back(value);
            if (arg == "--save") net.saveFile = value;
            if (arg == "--host") net.host = value;
            if (arg == "--join") net.join = value;
            if (arg == "--name") net.name = value;
            if (arg == "--chat") net.chat = value;
            if (arg == "--net-log") net.logFile = value;
            if (arg == "--lag-answer") net.lagAnswer = value;
            continue;
        }
        if (hasValue && (arg == "--country" || arg == "--players" || arg == "--net-port" ||
                         arg == "--discovery-port" || arg == "--keepalive" ||
                         arg == "--quit-after-timer" || arg == "--net-tag" || arg == "--march" ||
                         arg == "--game-speed" || arg == "--save-at-day" || arg == "--save-in-battle" ||
                         arg == "--hold-at-day" || arg == "--lobby-port" || arg == "--frame-wait")) {
            const bool port =
                arg == "--net-port" || arg == "--discovery-port" || arg == "--lobby-port";
            const long high = port                     ? 65535
                              : arg == "--net-tag"    ? 0x7FFFFFFF
                              : arg == "--game-speed" ? 7
                              : arg == "--frame-wait" ? 1000
                                                      : 1000000;
            if (!ParseNumber(argv[++i], arg == "--country" ? -1 : 0, high, n))
                return Usage();
            if (arg == "--country") net.country = static_cast<int>(n);
            if (arg == "--players") net.players = static_cast<int>(n);
            if (arg == "--net-port") net.port = static_cast<uint16_t>(n);
            if (arg == "--discovery-port") net.discoveryPort = static_cast<uint16_t>(n);
            if (arg == "--keepalive") net.keepAliveTimeoutMs = static_cast<int>(n);
            if (arg == "--quit-after-timer") net.quitAfterTimer = static_cast<int>(n);
            if (arg == "--net-tag") net.tag = static_cast<uint32_t>(n);
            if (arg == "--march") net.march = static_cast<int>(n);
            if (arg == "--game-speed") net.gameSpeed = static_cast<int>(n);
            if (arg == "--save-at-day") net.saveAtDay = static_cast<int>(n);
            if (arg == "--save-in-battle") net.saveInBattle = static_cast<int>(n);
            if (arg == "--hold-at-day") net.holdAtDay = static_cast<int>(n);
            if (arg == "--lobby-port") options.lobbyPort = static_cast<int>(n);
            if (arg == "--frame-wait") net.frameWaitMs = static_cast<int>(n);
            continue;
        }
        if (arg == "--no-computer-military") {
            NoComputerMilitary() = true;
            run.noComputerMilitary = true;
            continue;
        }
        if (arg == "--all-computer") {
            run.allComputer = true;
            continue;
        }
        if (arg == "--never-ready") {
            net.neverReady = true;
            continue;
        }
        if (arg == "--order-foreign") {
            net.orderForeign = true;
            continue;
        }
        if (arg == "--ferry") {
            net.ferry = true;
            continue;
        }
        if (arg == "--attack") {
            net.attack = true;
            continue;
        }
        if (arg == "--sortie") {
            net.sortie = true;
            continue;
        }
        if (arg == "--watch-messages" && hasValue) {
            // Message ids, separated by commas.
            const std::string list = argv[++i];
            for (size_t at = 0; at <= list.size();) {
                const size_t comma = std::min(list.find(',', at), list.size());
                unsigned long long id = 0;
                if (!ParseCount(list.substr(at, comma - at).c_str(), 0xFFFF, id)) return Usage();
                net.watchedMessages.push_back(static_cast<int>(id));
                at = comma + 1;
            }
            continue;
        }
        if (std::strcmp(argv[i], "--headless") == 0) {
            options.headless = true;
            continue;
        }
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            char* end = nullptr;
            options.frames = std::strtol(argv[++i], &end, 10);
            if (!end || *end || options.frames < 0) return Usage();
            continue;
        }
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc && argv[i + 1][0]) {
            options.screenshot = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc && argv[i + 1][0] != '\0') {
            options.gameFile = argv[++i];
            continue;
        }
        unsigned long long value = 0;
        if (std::strcmp(argv[i], "--days") == 0 && i + 1 < argc) {
            if (!ParseCount(argv[++i], LONG_MAX, value)) return Usage();
            run.days = static_cast<long>(value);
            daysRun = true;
            continue;
        }
        if (std::strcmp(argv[i], "--input") == 0 && i + 1 < argc && argv[i + 1][0]) {
            inputFile = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            if (!ParseCount(argv[++i], UINT32_MAX, value)) return Usage();
            run.seed = static_cast<uint32_t>(value);
            options.seed = run.seed;
            continue;
        }
        if (std::strcmp(argv[i], "--save-at-end") == 0 && i + 1 < argc && argv[i + 1][0]) {
            run.saveAtEnd = argv[++i];
            runOnly = true;
            continue;
        }
        if (std::strcmp(argv[i], "--event-log") == 0 && i + 1 < argc && argv[i + 1][0]) {
            run.eventLog = argv[++i];
            continue;
        }
        return Usage();
    }
    SetGameLoadedObserver(&ReportLoadedGame);
    if (daysRun) {
        // A run of days needs its game and draws no frames.
        if (options.gameFile.empty() || options.frames >= 0 || !options.screenshot.empty())
            return Usage();
        run.game = options.gameFile;
        return RunHeadlessGame(run);
    }
    if (runOnly || (!run.eventLog.empty() && !net.enabled())) return Usage();
    net.eventLog = run.eventLog;
    const char* env = std::getenv("HALBRENT_HEADLESS");
    const bool headless = options.headless || (env && std::strcmp(env, "1") == 0);
    if (headless && options.frames < 0) options.frames = kHeadlessFrames;
    // Without a session, --country names the country the local human plays.
    if (!net.enabled() && net.country >= 0) options.localCountry = net.country;
    if (net.enabled()) {
        // The script hands the game over when the session starts it.
        net.game = options.gameFile;
        options.gameFile.clear();
        StartNetScript(net);
        options.afterPass = &NetScriptPass;
    } else if (net.tag || net.discoveryPort || net.port || !net.watchedMessages.empty() || net.frameWaitMs > 0 ||
               net.gameSpeed >= 0) {
        // A session made on the screens, with the test's own ports and tag;
        // or a game without a session, its frames paced or its speed set.
        StartNetScript(net);
        options.afterPass = &NetScriptPass;
    }
    // The replay and its pass counter live as long as the main loop.
    replay::CInputReplay input;
    long pass = 0;
    if (!inputFile.empty()) {
        replay::SInputScript script;
        const bool read = replay::LoadInputScript(inputFile, script);
        for (const std::string& error : script.errors)
            std::fprintf(stderr, "Halbrent: input script %s\n", error.c_str());
        if (!read) return Usage();
        input = replay::CInputReplay(std::move(script));
        if (input.HasWaits()) {
            // A wait reads the script's log.
            if (net.logFile.empty())
                std::fprintf(stderr, "Halbrent: input script waits without --net-log\n");
            NetScriptWatchLog();
            input.SetLogWatch(&NetScriptLogReached);
        }
        input.RunFrame(0);
        options.afterPass = [&input, &pass, netPass = options.afterPass] {
            if (netPass) netPass();
            input.RunFrame(++pass);
        };
    }
    const int code = GameMain(options);
    EndNetScript();
    // What start-up took from settings.cfg.
    const SStartupSettings& s = StartupSettings();
    std::printf("Halbrent: settings: screen %d x %d, music %s, lobby server %s port %d\n",
                s.screenWidth, s.screenHeight, s.musicOff ? "off" : "on", s.lobbyHost.c_str(),
                s.lobbyPort);
    return code;
}
