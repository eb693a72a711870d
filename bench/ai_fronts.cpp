// The cost per game day of the computer's fronts (their evaluations, battle
// checks and offensives, the Kings' upkeep of fronts and the division
// requests) on the full-size generated world in a general war: every
// computer country at war with its bordering neighbours of the other index
// parity, declared through the war command once the game is loaded
// (support/GeneralWar.h). The figure is the time spent inside those steps
// per game day, over the year; the budget is 0.6 ms. The steps are short
// and many (some three hundred a day): they are timed with the monotonic
// clock, which costs some 30 ns a reading, where the thread CPU clock costs
// a system call of a microsecond or more and would weigh as much as the
// steps themselves. The whole
// day with fronts and without them is printed beside it: that difference
// also holds the battles and marches the fronts cause. HALBRENT_BENCH_DAYS
// sets the days (default 360).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "BenchFolder.h"
#include "BenchWorld.h"
#include "ai/AIFront.h"
#include "ai/AIKing.h"
#include "app/HeadlessRun.h"

namespace {

// Wall seconds a game day; `inside`, when given, the seconds a day spent in
// the fronts' steps.
double SecondsPerDay(bool fronts, double* inside = nullptr) {
    CAIKing::SetFrontsInGame(fronts);
    // Wall time inside the fronts' steps.
    BenchStepTimes().Reset();
    FrontStepObserverHook() = fronts ? &ObserveBenchStep : nullptr;
    const SHeadlessRunResult run = RunBenchGame(fronts ? "fronts" : "nofronts", &DeclareGeneralWarOnLoad);
    FrontStepObserverHook() = nullptr;
    CAIKing::SetFrontsInGame(true);
    if (inside && run.days > 0) *inside = BenchStepTimes().seconds / static_cast<double>(run.days);
    return SecondsPerGameDay(run);
}

void BM_FrontsPerDay(benchmark::State& state) {
    double ms = 0.0;
    for (auto _ : state) {
        double inside = 0.0;
        const double with = SecondsPerDay(true, &inside);
        const double without = SecondsPerDay(false);
        if (with < 0.0 || without < 0.0) {
            state.SkipWithError("the generated scenario did not load");
            return;
        }
        ms = 1000.0 * inside;
        std::printf("general war (%d wars declared): %.3f ms a game day inside the fronts' steps (budget 0.6); "
                    "the whole day %.3f ms with fronts, %.3f without\n",
                    GeneralWarCounts().declared, ms, 1000.0 * with, 1000.0 * without);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["ms_per_game_day"] = ms;
}
BENCHMARK(BM_FrontsPerDay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
