// Whole game days on the full-size generated world, run as `Halbrent --days`
// runs them (RunHeadlessGame: the program's start-up, the scenario loaded
// from a seed, one advance-days message per day). Each iteration is a fresh
// run of HALBRENT_BENCH_DAYS days (default 360); the time taken is that of
// the days alone, and the figure is game days per second. The world is taken
// from HALBRENT_WORLD, else from the build tree's generated world.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "BenchFolder.h"
#include "BenchWorld.h"
#include "app/HeadlessRun.h"
#include "core/MessageHooks.h"
#include "platform/Files.h"


namespace {

void BM_GameDays(benchmark::State& state) {
    // What a run writes (logs, the naval distance table) stays out of the world.
    BenchFolder folder("days", BenchFolder::NavalTable::Copy);
    SHeadlessRunOptions options;
    options.game = "scenarios/1836";
    options.seed = 20261214;
    options.days = BenchDays();
    options.report = nullptr;
    double days = 0.0, seconds = 0.0;
    for (auto _ : state) {
        SHeadlessRunResult result;
        if (RunHeadlessGame(options, &result) != 0 || !result.loaded) {
            state.SkipWithError("the generated scenario did not load");
            break;
        }
        ResetMessageHooks();
        state.SetIterationTime(result.seconds);
        days += static_cast<double>(result.days);
        seconds += result.seconds;
    }
    if (seconds > 0.0) {
        state.counters["game_days_per_second"] = days / seconds;
        state.counters["ms_per_game_day"] = 1000.0 * seconds / days;
        std::printf("game days per second: %.0f (%.3f ms a day)\n", days / seconds,
                    1000.0 * seconds / days);
    }
}
BENCHMARK(BM_GameDays)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The same world with every country run by the computer and no computer
// military: the world, the pops, every country's day and the whole computer
// economy with the budget and trade automation.
void BM_ComputerWorldDays(benchmark::State& state) {
    BenchFolder folder("computer-days", BenchFolder::NavalTable::Copy);
    SHeadlessRunOptions options;
    options.game = "scenarios/1836";
    options.seed = 20261214;
    options.days = BenchDays();
    options.allComputer = true;
    options.noComputerMilitary = true;
    options.report = nullptr;
    double days = 0.0, seconds = 0.0;
    for (auto _ : state) {
        SHeadlessRunResult result;
        if (RunHeadlessGame(options, &result) != 0 || !result.loaded) {
            state.SkipWithError("the generated scenario did not load");
            break;
        }
        ResetMessageHooks();
        state.SetIterationTime(result.seconds);
        days += static_cast<double>(result.days);
        seconds += result.seconds;
    }
    if (seconds > 0.0) {
        state.counters["game_days_per_second"] = days / seconds;
        std::printf("all-computer game days per second: %.0f (%.3f ms a day)\n", days / seconds,
                    1000.0 * seconds / days);
    }
}
BENCHMARK(BM_ComputerWorldDays)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Each stage's share of the computer economy: bench/ai_economy.cpp.

} // namespace
