// The cost per game day of the computer's navies (the Admirals and their
// blockade plans), of its diplomacy (the foreign ministers' passes with their
// peace moves and expeditionary forces, and their answers) and of the rebels
// on the full-size generated world: the thread CPU time spent inside their
// steps per game day, and the whole day with them and with the naval and
// rebel steps paused. A year at peace and a year of general war (every
// computer country at war with its bordering neighbours of another parity),
// averaged; the budget is 0.5 ms a day. HALBRENT_BENCH_DAYS sets the days of
// each year (default 360).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "BenchFolder.h"
#include "BenchWorld.h"
#include "ai/AIAdmiral.h"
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

double SecondsPerDay(bool navy, bool war, double* inside = nullptr) {
    NavalAndRebelStepsPaused() = !navy;
    // Thread CPU time inside the naval, diplomatic and rebel steps.
    SBenchStepTimes& times = BenchStepTimes();
    times.clock = CLOCK_THREAD_CPUTIME_ID;
    times.Reset();
    NavalStepObserverHook() = navy ? &ObserveBenchStep : nullptr;
    const SHeadlessRunResult run = RunBenchGame(navy ? "navy" : "nonavy", war ? &DeclareGeneralWarOnLoad : nullptr);
    NavalStepObserverHook() = nullptr;
    if (inside && run.days > 0) {
        const double clock = times.EmptyStepSeconds();
        const double days = static_cast<double>(run.days);
        *inside = std::max(0.0, times.seconds - clock * static_cast<double>(times.steps)) / days;
        std::printf("%.1f timed steps a game day; the clock's share of each, %.2f us, taken off\n",
                    static_cast<double>(times.steps) / days, 1e6 * clock);
    }
    NavalAndRebelStepsPaused() = false;
    return SecondsPerGameDay(run);
}

void BM_AdmiralsAndRebelsPerDay(benchmark::State& state) {
    double total = 0.0;
    int years = 0;
    for (auto _ : state) {
        double sum = 0.0;
        for (bool war : {false, true}) {
            double inside = 0.0;
            const double with = SecondsPerDay(true, war, &inside);
            const double without = SecondsPerDay(false, war);
            if (with < 0.0 || without < 0.0) {
                state.SkipWithError("the generated scenario did not load");
                return;
            }
            // The steps' own CPU time; the difference of the two runs also
            // holds what their orders cost elsewhere, but wall time on a
            // loaded machine makes it noisy.
            const double ms = 1000.0 * inside;
            std::printf("%s: %.3f ms a game day inside the Admirals, blockades, foreign ministers, "
                        "peace, answers "
                        "and rebels; the whole day %.3f ms with them, %.3f with the naval and "
                        "rebel steps paused\n",
                        war ? "general war" : "peace", ms, 1000.0 * with, 1000.0 * without);
            sum += ms;
            ++years;
        }
        total += sum;
        state.SetIterationTime(sum / 1000.0);
    }
    if (years > 0) {
        state.counters["ms_per_game_day"] = total / years;
        std::printf(
            "Admirals, blockades, foreign ministers, peace, answers and rebels: %.3f ms a game day "
            "averaged over peace and war (budget 0.5)\n",
            total / years);
    }
}
BENCHMARK(BM_AdmiralsAndRebelsPerDay)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace
