// The cost per game day of the garrison plans, the province cover plans and
// the Kings' redeployment of every computer country on the full-size
// generated world: each year is run with them and without them, and the
// difference per game day is their share. A year at peace and a year of
// general war (every computer country at war with its bordering neighbours
// of another parity), averaged. HALBRENT_BENCH_DAYS sets the days of each
// year (default 360).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "BenchFolder.h"
#include "BenchWorld.h"
#include "ai/AIGarrisonPlan.h"
#include "app/HeadlessRun.h"
#include "core/MessageHooks.h"
#include "session/Game.h"

namespace {

double SecondsPerDay(bool plans, bool war) {
    BenchFolder folder(plans ? "garrisons" : "nogarrisons", BenchFolder::NavalTable::Copy);
    AIGarrisonPlansDisabled() = !plans;
    SetGameLoadedObserver(war ? &StartGeneralWarOnLoad : nullptr);
    SHeadlessRunOptions options;
    options.game = "scenarios/1836";
    options.seed = 20261216;
    options.days = BenchDays();
    options.report = nullptr;
    SHeadlessRunResult result;
    const int code = RunHeadlessGame(options, &result);
    SetGameLoadedObserver(nullptr);
    AIGarrisonPlansDisabled() = false;
    ResetMessageHooks();
    if (code != 0 || !result.loaded || result.days <= 0) return -1.0;
    return result.seconds / static_cast<double>(result.days);
}

void BM_GarrisonPlansPerDay(benchmark::State& state) {
    double total = 0.0;
    int years = 0;
    for (auto _ : state) {
        double sum = 0.0;
        for (bool war : {false, true}) {
            const double with = SecondsPerDay(true, war);
            const double without = SecondsPerDay(false, war);
            if (with < 0.0 || without < 0.0) {
                state.SkipWithError("the generated scenario did not load");
                return;
            }
            const double ms = 1000.0 * (with - without);
            std::printf("%s: %.3f ms a game day with the garrison and cover plans, %.3f without: %.3f ms for them\n",
                        war ? "general war" : "peace", 1000.0 * with, 1000.0 * without, ms);
            sum += ms;
            ++years;
        }
        total += sum;
        state.SetIterationTime(sum / 1000.0);
    }
    if (years > 0) {
        state.counters["ms_per_game_day"] = total / years;
        std::printf("garrison and cover plans, redeployment: %.3f ms a game day averaged over peace and war "
                    "(budget 0.5 for all of them with the attack plans and Generals)\n",
                    total / years);
    }
}
BENCHMARK(BM_GarrisonPlansPerDay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
