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
// steps themselves. The number of timed steps a day and the clock's share
// in them are printed beside the figure (the figure keeps that share), and
// the thread's processor time over the days against their wall time: a
// step's wall time counts the moments the thread waits for a processor,
// which a loaded machine makes many. The whole day with fronts and without
// them is printed as well: the two runs are different games (without
// fronts the armies stay with the King's other agents and nobody attacks),
// so their difference is not the fronts' cost, and it moves by several
// milliseconds a day from run to run. HALBRENT_BENCH_DAYS sets the days
// (default 360).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

#include "BenchFolder.h"
#include "BenchWorld.h"
#include "ai/AIFront.h"
#include "ai/AIKing.h"
#include "app/HeadlessRun.h"

namespace {

double ClockSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The thread's processor and wall seconds from the end of the first game
// day to the end of the last.
struct SDayClocks {
    double cpu0 = 0.0, wall0 = 0.0, cpu = 0.0, wall = 0.0;
    long days = 0;
    void AfterDay() {
        const double c = ClockSeconds(CLOCK_THREAD_CPUTIME_ID), w = ClockSeconds(CLOCK_MONOTONIC);
        if (days++ == 0) {
            cpu0 = c;
            wall0 = w;
        }
        cpu = c - cpu0;
        wall = w - wall0;
    }
};

// Wall seconds a game day; `inside`, when given, the seconds a day spent in
// the fronts' steps.
double SecondsPerDay(bool fronts, double* inside = nullptr) {
    CAIKing::SetFrontsInGame(fronts);
    // Wall time inside the fronts' steps.
    BenchStepTimes().Reset();
    FrontStepObserverHook() = fronts ? &ObserveBenchStep : nullptr;
    SDayClocks clocks;
    const SHeadlessRunResult run = RunBenchGame(fronts ? "fronts" : "nofronts", &DeclareGeneralWarOnLoad,
                                                BenchDays(), 20261215, [&clocks] { clocks.AfterDay(); });
    FrontStepObserverHook() = nullptr;
    CAIKing::SetFrontsInGame(true);
    if (inside && run.days > 0) {
        SBenchStepTimes& times = BenchStepTimes();
        const double days = static_cast<double>(run.days);
        const double clock = times.EmptyStepSeconds();
        *inside = times.seconds / days;
        std::printf("%.1f timed steps a game day; the clock's share of each %.3f us, %.4f ms a game day\n",
                    static_cast<double>(times.steps) / days, 1e6 * clock,
                    1000.0 * clock * static_cast<double>(times.steps) / days);
    }
    if (clocks.wall > 0.0)
        std::printf("%s: the thread ran on a processor %.1f%% of the days' wall time\n",
                    fronts ? "with fronts" : "without", 100.0 * clocks.cpu / clocks.wall);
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
