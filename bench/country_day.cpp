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
#include "StartedGame.h"
#include "platform/Files.h"
#include "screen/MapLoad.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"


namespace {

StartedGame& Game() {
    static StartedGame game("country", 20261214, nullptr);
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
