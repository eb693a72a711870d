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
#include "world/CommandList.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/ProvinceIcons.h"

namespace {

constexpr int32_t kIdStartGameTimer = 262; // _CZUEVT_START_GAME_TIMER_
constexpr int32_t kIdAdvanceDays = 269;    // _CZUEVT_TIMER_DATE_
constexpr int32_t kIdLoopTick = 26;        // _CZUEVT_TIMER_TICK_LOOP_

// The map window offers the provinces every message it receives, in id
// order, until one takes it; a run that made no map window does the same
// here.
int OfferToProvinceIds(CZUEvent* message) {
    return OfferToProvinces(message, 1);
}

std::string GamePath(const std::string& name) {
    const bool hasExtension =
        name.size() >= 4 && name.compare(name.size() - 4, 4, ".zug") == 0;
    return hasExtension ? name : name + ".zug";
}

// The end of the run: the game, the program and the platform go.
void EndProgram(bool ownMapWindow) {
    if (ownMapWindow) MessageHooks().mapWindow = nullptr;
    DeleteRunningGame();
    ShutdownApplication();
    platform::setEventHandler(nullptr);
    platform::shutdown();
}

const char* KindOf(const CGameEvent& e) {
    return e.random ? "random" : e.invention ? "invention" : e.campaign ? "campaign" : "dated";
}

std::string CommandText(const CCommand& c) {
    char text[96];
    std::snprintf(text, sizeof text, "%d(%d,%.9g,%d,%d", c.GetType(), c.GetWhich(), double(c.GetValue()),
                  c.GetWhen(), c.GetWhere());
    return text + (c.GetText().empty() ? std::string() : "," + c.GetText()) + ")";
}

} // namespace

CEventLog::CEventLog(const std::string& path, std::function<long()> day) : m_Day(std::move(day)) {
    if (path.empty()) return;
    m_File = std::fopen(path.c_str(), "w");
    m_Failed = !m_File;
}

CEventLog::~CEventLog() {
    Unhook();
    if (m_File) std::fclose(m_File);
}

std::string CEventLog::FireText(const CGameEvent& e, const CCountry& c) {
    const CCountry* owner = e.GetProvinceOwner();
    std::string line = "fire " + std::to_string(e.GetEventId()) + " " + std::to_string(c.GetIndex()) + " " +
                       KindOf(e) + " at " + std::to_string(e.province) + " owner " +
                       std::to_string(owner ? owner->GetIndex() : -1) + " campaign " +
                       std::to_string(e.campaign ? e.campaignProvince : 0);
    const std::vector<CCommandList>* lists = e.GetFiringLists(c.GetIndex());
    for (size_t i = 0; lists && i < lists->size(); ++i) {
        line += std::string(" ") + "ABCD"[i % 4] + ":";
        const CCommandList& list = (*lists)[i];
        for (int k = 0; k < list.GetCommandCount(); ++k) line += " " + CommandText(list.GetCommand(k));
    }
    return line;
}

void CEventLog::Hook() {
    if (!m_File) return;
    SGameEventHooks& hooks = GameEventHooks();
    hooks.fired = [this](const CGameEvent& e, const CCountry& c) {
        std::fprintf(m_File, "day %ld %s\n", m_Day(), FireText(e, c).c_str());
        std::fflush(m_File);
    };
    hooks.chosen = [this](const CGameEvent& e, const CCountry& c, int choice) {
        std::fprintf(m_File, "day %ld choose %d %d %d\n", m_Day(), e.GetEventId(), c.GetIndex(), choice);
        std::fflush(m_File);
    };
    m_Hooked = true;
}

void CEventLog::Unhook() {
    if (!m_Hooked) return;
    GameEventHooks().fired = nullptr;
    GameEventHooks().chosen = nullptr;
    m_Hooked = false;
}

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
    // No session is joined in this run, so no peer ever receives a network
    // copy: none is made. The switch is given back at the run's end.
    struct SNoPeersSwitch {
        bool kept = !GetScheduler().TakesOutgoing();
        SNoPeersSwitch() { GetScheduler().SetNoPeers(true); }
        ~SNoPeersSwitch() { GetScheduler().SetNoPeers(kept); }
    } noPeers;

    CEventLog eventLog(options.eventLog, [&r] { return r.days; });
    if (eventLog.Failed()) {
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
    // Nothing is drawn in this run and its animation clock never runs, so a
    // destroyed unit's fading figure would never fade: the figures of a long
    // run would pile up in the layer list. None is left; the switch is given
    // back at the run's end.
    struct SUnitEffectsSwitch {
        std::function<bool()> kept = ProvinceIconHooks().unitEffectsOff;
        SUnitEffectsSwitch() { ProvinceIconHooks().unitEffectsOff = [] { return true; }; }
        ~SUnitEffectsSwitch() { ProvinceIconHooks().unitEffectsOff = std::move(kept); }
    } unitEffects;

    CMessageHooks& hooks = MessageHooks();
    const bool ownMapWindow = !hooks.mapWindow;
    if (ownMapWindow) hooks.mapWindow = &OfferToProvinceIds;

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
