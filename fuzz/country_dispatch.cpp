// Feeds arbitrary datagrams from a session player through the receive path
// into the countries of a game: every accepted message goes through the
// scheduler and the router to the dispatcher of the country it names (or to
// every country for the game id), with the program's hooks installed as at
// start-up, so every country handler the program installs is reached. This
// machine is the host: the host dispatcher and its executors are made as a
// game start makes them, so a player's requests are checked and executed.
// Every input must end without a crash or a sanitizer report.
//
// Input: one byte naming the sender (0 the host, 1 a client playing country
// 12, anything else a player without a country), then the datagram.
//
// The countries read the small generated world's tables, copied once into the
// run's own folder so that nothing a handler writes reaches the shared world.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "FuzzFolder.h"
#include "app/ProgramHooks.h"
#include "core/EventFactory.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Globals.h"
#include "world/CountryHandlers.h"

namespace {

// The countries of the game: the first slots of the small world, the
// client's country 12 and the rebel pseudo-country among them.
constexpr int kCountries[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 40, 296};

CDate g_Clock(0, 0, 1836);

fuzz::RunFolder& Folder() {
    static fuzz::RunFolder folder("country_dispatch");
    return folder;
}

void CopyWorldTables() {
    namespace fs = std::filesystem;
    const fs::path world = HALBRENT_SAMPLE_WORLD_SMALL_DIR;
    for (const char* part : {"db", "config"}) {
        std::error_code error;
        fs::copy(world / part, Folder().path() / part, fs::copy_options::recursive, error);
        if (error) std::abort();
    }
}

void Setup() {
    CopyWorldTables();
    InstallProgramHooks();
    CMessageHooks& h = MessageHooks();
    h.isSimulationPlayer = [](int player) { return player == 0; };
    h.countryOfPlayer = [](int player) { return player == 1 ? 12 : -1; };
    h.isSimulationAllowed = [] { return true; };
    h.netLog = [](const std::string&) {};
    h.currentDate = [] { return &g_Clock; };
    h.isGameActive = [] { return true; };
    h.isGameStarted = [] { return true; };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    if (size < 1) return 0;
    const int sender = data[0] == 0 ? 0 : data[0] == 1 ? 1 : 2;
    std::unique_ptr<CZUEvent> message = ReceiveDatagram(data + 1, size - 1, sender);
    if (!message) return 0;

    // A fresh game for every input, so that no input sees what an earlier one
    // left.
    ResetObjectIds(kNullId, 0);
    for (int index : kCountries)
        if (!CCountry::Create(index)) __builtin_trap();
    const SHostObjectHooks& host = HostObjectHooks();
    if (!host.createDispatcher || !host.createExecutors) __builtin_trap();
    host.createDispatcher();
    host.createExecutors();

    QueueEvent(message.release());
    GetScheduler().RunDue();
    GetScheduler().Reset();

    host.deleteExecutors();
    host.deleteDispatcher();
    DestroyAllCountries();
    // The wars, alliances, treaties and peace offers an input made go with
    // its game.
    Globals().ClearDiplomacy();
    ClearIdTable();
    return 0;
}
