// The cost per game day of the computer's forces (the Kings, production
// agents, reinforcers, transport plans and the request passes of every
// computer country) on the full-size generated world: each year is run with
// the computer military and without it (--no-computer-military), and the
// difference per game day is the agents' share. A year at peace and a year
// of general war (every computer country at war with its bordering
// neighbours of another parity), averaged; the budget is 0.4 ms a day.
// HALBRENT_BENCH_DAYS sets the days of each year (default 360).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "BenchFolder.h"
#include "BenchWorld.h"
#include "ai/AICountry.h"
#include "app/HeadlessRun.h"
#include "core/MessageHooks.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/Relation.h"
#include "military/War.h"
#include "session/Game.h"
#include "world/Country.h"

namespace {


double SecondsPerDay(bool military, bool war) {
    NoComputerMilitary() = !military;
    const SHeadlessRunResult run =
        RunBenchGame(military ? "forces" : "economy", war ? &StartGeneralWarOnLoad : nullptr);
    NoComputerMilitary() = false;
    return SecondsPerGameDay(run);
}

void BM_ComputerForcesPerDay(benchmark::State& state) {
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
            std::printf("%s: %.3f ms a game day with the computer's forces, %.3f without: %.3f ms for them\n",
                        war ? "general war" : "peace", 1000.0 * with, 1000.0 * without, ms);
            sum += ms;
            ++years;
        }
        total += sum;
        state.SetIterationTime(sum / 1000.0);
    }
    if (years > 0) {
        state.counters["ms_per_game_day"] = total / years;
        std::printf("computer forces: %.3f ms a game day averaged over peace and war (budget 0.4)\n", total / years);
    }
}
BENCHMARK(BM_ComputerForcesPerDay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
