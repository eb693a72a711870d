// The event side of a game day on the full-size generated game: every
// country's invention roll, the random chains and dated events falling due,
// the campaign events of the countries whose campaign day it is, with their
// trigger tests, firings (resolution and checks on message 144) and the
// computer's choices (message 114). The effect messages of the chosen lists
// are counted and dropped: applying them is the country simulation's side.
// Figure: game days per second, averaged over a game year per iteration; six
// years, so that the inventions, dated from the fourth year on, are rolled
// for too.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchFolder.h"
#include "ai/AIPrefs.h"
#include "core/GameClock.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "events/CommandRules.h"
#include "events/ConsoleLog.h"
#include "events/EventDatabase.h"
#include "events/GameEvent.h"
#include "screen/MapLoad.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/Rankings.h"

namespace {

class EventWorld {
public:
    EventWorld() : folder_("events") {
        CTextDb::Load(0);
        CreateProvinceArray();
        if (!LoadProvinces()) return;
        InstallSessionServices();
        InstallAiPrefs();
        InstallCommandExecution();
        InstallEventDatabase();
        CreateRunningGame("scenarios\\1836.zug", 1);
        UpdateCountryRankings();
        for (int i = 0; i < kCountryCount; ++i)
            if (CCountry* c = GetCountryByIndex(i)) countries.push_back(c);
        ok_ = !countries.empty() && GetEventDatabase() && !GetEventDatabase()->GetEvents().empty();
    }
    ~EventWorld() {
        DeleteRunningGame();
        UninstallSessionServices();
        SetAiPrefsFactory(nullptr);
        UnloadMap();
        CTextDb::Unload();
    }
    bool ok() const { return ok_; }

    std::vector<CCountry*> countries;

private:
    BenchFolder folder_;
    bool ok_ = false;
};

EventWorld& World() {
    static EventWorld world;
    return world;
}

void BM_EventDay(benchmark::State& state) {
    if (!World().ok()) {
        state.SkipWithError("the generated game or its event files did not load");
        return;
    }
    int64_t effects = 0;
    auto drop = [&effects](CZUEvent* m) {
        ++effects;
        delete m;
    };
    CommandPosting().queueBroadcast = drop;
    CommandPosting().broadcast = drop;
    CommandPosting().scheduleBroadcast = [&effects](CZUEvent* m, const CDate&) {
        ++effects;
        delete m;
    };
    CEventDatabase& db = *GetEventDatabase();
    // The game's date, moved on a day at a time, so that dated and random
    // events fall due and inventions and campaigns reach their dates.
    static CDate today;
    today = GetWorldStartDate();
    MessageHooks().currentDate = [] { return &today; };
    // The clock runs: dated messages fall due (a started game holds it until
    // every player has loaded).
    if (g_pGame) g_pGame->holdClock = 0;
    SeedGameRandom(1836);
    for (CCountry* c : World().countries) db.ScheduleRandomEvent(c->GetIndex());
    const uint64_t linesBefore = ConsoleLineCount();
    int64_t days = 0;
    for (auto _ : state) {
        for (int d = 0; d < CDate::kDaysPerYear; ++d, ++days) {
            today.AddDays(1);
            for (CCountry* c : World().countries) {
                db.RollInvention(c->GetIndex());
                if (days % 90 == c->GetIndex() % 90) db.FireCampaignEvent(c->GetIndex());
            }
            GetScheduler().RunDue();
            GetScheduler().FlushOutgoing();
        }
    }
    int64_t inventions = 0;
    for (CCountry* c : World().countries) inventions += c->inventions.GetCount();
    int64_t pending = 0;
    for (const auto& e : db.GetEvents()) pending += static_cast<int64_t>(e->pendingChoices.size());
    state.SetItemsProcessed(days);
    state.counters["days"] = static_cast<double>(days);
    state.counters["effect_messages"] = static_cast<double>(effects);
    state.counters["history"] = db.GetHistoryList().GetCount();
    state.counters["pending"] = static_cast<double>(pending);
    state.counters["console_lines"] = static_cast<double>(ConsoleLineCount() - linesBefore);
    state.counters["inventions"] = static_cast<double>(inventions);
    state.counters["years"] = static_cast<double>(today.year - GetWorldStartDate().year);
    MessageHooks().currentDate = nullptr;
    CommandPosting() = SCommandPosting();
}
BENCHMARK(BM_EventDay)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace
