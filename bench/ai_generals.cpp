// The cost per game day of the Generals of every computer country (their
// candidates and candidate steps, the armies they pass on) and of the land
// attack and invasion plans they and the Admirals start, on the full-size
// generated world: each year is run with them and without them (no Generals,
// no invasions), and the difference per game day is their share. A year at
// peace and a year of general war (every computer country at war with its
// bordering neighbours of the other index parity), averaged. The budget of
// the computer's military plans together is 0.5 ms a game day.
// HALBRENT_BENCH_DAYS sets the days of each year (default 360).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "BenchFolder.h"
#include "BenchWorld.h"
#include "ai/AIGeneral.h"
#include "app/HeadlessRun.h"
#include "core/MessageHooks.h"
#include "session/Game.h"

namespace {

double SecondsPerDay(bool generals, bool war) {
    AIAttackPlansDisabled() = !generals;
    const SHeadlessRunResult run =
        RunBenchGame(generals ? "generals" : "no-generals", war ? &StartGeneralWarOnLoad : nullptr);
    AIAttackPlansDisabled() = false;
    return SecondsPerGameDay(run);
}

void BM_GeneralsAndAttackPlansPerDay(benchmark::State& state) {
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
            std::printf("%s: %.3f ms a game day with the Generals and attack plans, %.3f without: %.3f ms for them\n",
                        war ? "general war" : "peace", 1000.0 * with, 1000.0 * without, ms);
            sum += ms;
            ++years;
        }
        total += sum;
        state.SetIterationTime(sum / 1000.0);
    }
    if (years > 0) {
        state.counters["ms_per_game_day"] = total / years;
        std::printf("Generals and attack plans: %.3f ms a game day averaged over peace and war (budget 0.5)\n",
                    total / years);
    }
}
BENCHMARK(BM_GeneralsAndAttackPlansPerDay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
