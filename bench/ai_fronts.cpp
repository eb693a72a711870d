// The cost per game day of the computer's fronts (their evaluations, battle
// checks and offensives, the Kings' upkeep of fronts and the division
// requests) on the full-size generated world in a general war: every
// computer country at war with its bordering neighbours of the other index
// parity, declared through the war command once the game is loaded
// (support/GeneralWar.h). The year is run with fronts and
// without them; the difference per game day is the fronts' share. The
// budget is 0.6 ms a game day. HALBRENT_BENCH_DAYS sets the days (default
// 360).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "BenchFolder.h"
#include "BenchWorld.h"
#include "ai/AIKing.h"
#include "app/HeadlessRun.h"

namespace {

double SecondsPerDay(bool fronts) {
    CAIKing::SetFrontsInGame(fronts);
    const SHeadlessRunResult run = RunBenchGame(fronts ? "fronts" : "nofronts", &DeclareGeneralWarOnLoad);
    CAIKing::SetFrontsInGame(true);
    return SecondsPerGameDay(run);
}

void BM_FrontsPerDay(benchmark::State& state) {
    double ms = 0.0;
    for (auto _ : state) {
        const double with = SecondsPerDay(true);
        const double without = SecondsPerDay(false);
        if (with < 0.0 || without < 0.0) {
            state.SkipWithError("the generated scenario did not load");
            return;
        }
        ms = 1000.0 * (with - without);
        std::printf("general war: %.3f ms a game day with fronts, %.3f without: %.3f ms for the fronts (budget 0.6)\n",
                    1000.0 * with, 1000.0 * without, ms);
        state.SetIterationTime(ms > 0.0 ? ms / 1000.0 : 0.0);
    }
    state.counters["ms_per_game_day"] = ms;
}
BENCHMARK(BM_FrontsPerDay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
