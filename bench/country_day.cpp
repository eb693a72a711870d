// One game day of every country alone on the full-size generated scenario:
// each country's day step (the daily pop step included) in index order, then
// the messages the steps queued. A second benchmark runs only the daily pop
// step of every country, to show its share. Reports game days per second.
// The sample world is taken from HALBRENT_WORLD, else from the build tree's
// generated world.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/EventClasses.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/OwningList.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "country/CountrySimulation.h"
#include "BenchFolder.h"
#include "platform/Files.h"
#include "screen/MapLoad.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"


namespace {

// A game folder that links the sample world's files (with a copy of its
// naval distance table, which a start may rewrite), with the generated
// scenario loaded and started.
class StartedGame {
public:
    StartedGame() : folder_("country", BenchFolder::NavalTable::Copy) {
        CTextDb::Load(0);
        CreateProvinceArray();
        ok_ = LoadProvinces();
        InstallSessionServices();
        InstallCountrySimulation();
        MessageHooks().countries = [](CZUEvent* m) {
            return GetCountryReceiverList().Broadcast(m);
        };
        if (!ok_) return;
        CreateRunningGame("scenarios\\1836.zug", 1);
        SeedGameRandom(20261214);
        GetScheduler().RunDue(); // the game start
        for (int i = 0; i < kCountryCount; ++i)
            if (CCountry* c = GetCountryByIndex(i)) countries_.push_back(c);
    }
    ~StartedGame() {
        DeleteRunningGame();
        UninstallSessionServices();
        UnloadMap();
        CTextDb::Unload();
    }
    bool ok() const { return ok_ && !countries_.empty(); }
    const std::vector<CCountry*>& countries() const { return countries_; }

private:
    BenchFolder folder_;
    bool ok_ = false;
    std::vector<CCountry*> countries_;
};

StartedGame& Game() {
    static StartedGame game;
    return game;
}

void BM_EveryCountryDay(benchmark::State& state) {
    if (!Game().ok()) {
        state.SkipWithError("the sample world's scenario did not start");
        return;
    }
    CDateEvent day(23, kGameId, CDate());
    for (auto _ : state) {
        for (CCountry* c : Game().countries())
            CountryOnDay(*c, &day);
        GetScheduler().RunDue();
    }
    state.counters["countries"] = static_cast<double>(Game().countries().size());
    state.counters["days/s"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EveryCountryDay)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_EveryCountryPopStep(benchmark::State& state) {
    if (!Game().ok()) {
        state.SkipWithError("the sample world's scenario did not start");
        return;
    }
    for (auto _ : state)
        for (CCountry* c : Game().countries())
            c->DailyPopAndBudgetStep();
    state.counters["days/s"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EveryCountryPopStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
