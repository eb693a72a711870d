#include "app/HeadlessRun.h"

#include <chrono>

#include "ai/AICountry.h"
#include "app/Startup.h"
#include "core/EventClasses.h"
#include "core/MessageHooks.h"
#include "core/NamedObject.h"
#include "core/ObjectId.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "core/Services.h"
#include "core/ZUEvent.h"
#include "events/GameEvent.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

constexpr int32_t kIdStartGameTimer = 262; // _CZUEVT_START_GAME_TIMER_
constexpr int32_t kIdAdvanceDays = 269;    // _CZUEVT_TIMER_DATE_
constexpr int32_t kIdLoopTick = 26;        // _CZUEVT_TIMER_TICK_LOOP_

// The map window offers the provinces every message it receives, in id
// order, until one takes it; a run that made no map window does the same
// here.
int OfferToProvinces(CZUEvent* message) {
    if (!ProvinceArrayExists()) return 0;
    for (int id = 1; id <= kProvinceLastId; ++id)
        if (GetProvince(id)->HandleMessage(message) == kEventTaken) return kEventTaken;
    return 0;
}

std::string GamePath(const std::string& name) {
    const bool hasExtension =
        name.size() >= 4 && name.compare(name.size() - 4, 4, ".zug") == 0;
    return hasExtension ? name : name + ".zug";
}

// The event log of a run: firings and choices as they are carried out.
class CEventLog {
public:
    explicit CEventLog(const std::string& path, const long& day)
        : m_File(path.empty() ? nullptr : std::fopen(path.c_str(), "w")), m_Day(day) {}
    ~CEventLog() {
        Unhook();
        if (m_File) std::fclose(m_File);
    }
    CEventLog(const CEventLog&) = delete;
    CEventLog& operator=(const CEventLog&) = delete;

    bool Failed(const std::string& path) const { return !path.empty() && !m_File; }
    // Installed once the game is loaded, so its firings and choices are seen.
    void Hook() {
        if (!m_File) return;
        SGameEventHooks& hooks = GameEventHooks();
        hooks.fired = [this](const CGameEvent& e, const CCountry& c) {
            std::fprintf(m_File, "day %ld fire %d %d\n", m_Day, e.GetEventId(), c.GetIndex());
        };
        hooks.chosen = [this](const CGameEvent& e, const CCountry& c, int choice) {
            std::fprintf(m_File, "day %ld choose %d %d %d\n", m_Day, e.GetEventId(), c.GetIndex(), choice);
        };
        m_Hooked = true;
    }
    void Unhook() {
        if (!m_Hooked) return;
        GameEventHooks().fired = nullptr;
        GameEventHooks().chosen = nullptr;
        m_Hooked = false;
    }

private:
    std::FILE* m_File;
    const long& m_Day;
    bool m_Hooked = false;
};

// The end of the run: the game, the program and the platform go.
void EndProgram(bool ownMapWindow) {
    if (ownMapWindow) MessageHooks().mapWindow = nullptr;
    DeleteRunningGame();
    ShutdownApplication();
    platform::setEventHandler(nullptr);
    platform::shutdown();
}

} // namespace

int RunHeadlessGame(const SHeadlessRunOptions& options, SHeadlessRunResult* result) {
    SHeadlessRunResult local;
    SHeadlessRunResult& r = result ? *result : local;
    r = SHeadlessRunResult{};

    // The switch holds for the whole run and is given back at its end.
    struct SMilitarySwitch {
        bool kept = NoComputerMilitary();
        ~SMilitarySwitch() { NoComputerMilitary() = kept; }
    } military;
    if (options.noComputerMilitary) NoComputerMilitary() = true;

    CEventLog eventLog(options.eventLog, r.days);
    if (eventLog.Failed(options.eventLog)) {
        if (options.report)
            std::fprintf(options.report, "Halbrent: the event log %s could not be written\n",
                         options.eventLog.c_str());
        return 1;
    }

    SStartupOptions startup;
    startup.headless = true;
    int exitCode = 0;
    if (!RunStartup(startup, exitCode)) return exitCode != 0 ? exitCode : 1;
    if (options.allComputer) ResetPlayerAssignments();

    CMessageHooks& hooks = MessageHooks();
    const bool ownMapWindow = !hooks.mapWindow;
    if (ownMapWindow) hooks.mapWindow = &OfferToProvinces;

    // The front end hands the game over as the player's choice would.
    const std::string path = GamePath(options.game);
    if (g_pFrontEnd) g_pFrontEnd->HandOver(path, options.seed);
    if (options.localCountry >= 0 && !options.allComputer)
        SetControllerKind(options.localCountry, CONTROLLER_LOCAL_HUMAN);
    SeedGameRandom(options.seed);
    CreateRunningGame(path, options.seed);
    CGame* game = GetGame();
    if (!game || !game->IsLoaded()) {
        if (options.report) std::fprintf(options.report, "Halbrent: the game %s did not load\n", path.c_str());
        EndProgram(ownMapWindow);
        return 1;
    }
    r.loaded = true;
    eventLog.Hook();
    if (options.afterLoad) options.afterLoad();

    // The game start, then the clock released without the scenario box.
    CScheduler& scheduler = GetScheduler();
    scheduler.RunDue();
    ExecuteEvent(new CSimpleEvent(kIdStartGameTimer, kGameId));
    scheduler.RunDue();

    const auto start = std::chrono::steady_clock::now();
    // The game's end (its final date, or a winner) ends the run early.
    while (r.days < options.days && !game->gameOver && !game->gameEndReceived) {
        QueueEvent(new CValueEvent(kIdAdvanceDays, kSessionReceiverId, 1));
        scheduler.RunDue();
        scheduler.FlushOutgoing();
        ExecuteEvent(new CSimpleEvent(kIdLoopTick, kGameId));
        ++r.days;
        if (options.afterDay) options.afterDay();
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (options.report) {
        std::fprintf(options.report, "Halbrent: %ld game days in %.3f s: %.0f game days per second\n",
                     r.days, r.seconds, r.DaysPerSecond());
        std::fflush(options.report);
    }

    int code = 0;
    if (!options.saveAtEnd.empty()) {
        scheduler.RunDue();
        r.saved = game->WriteSave(options.saveAtEnd.c_str());
        if (!r.saved) {
            if (options.report)
                std::fprintf(options.report, "Halbrent: the game could not be saved to %s\n",
                             options.saveAtEnd.c_str());
            code = 1;
        }
    }
    eventLog.Unhook();
    EndProgram(ownMapWindow);
    return code;
}
