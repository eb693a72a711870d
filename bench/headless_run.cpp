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
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "BenchFolder.h"
#include "BenchWorld.h"
#include "app/HeadlessRun.h"
#include "core/MessageHooks.h"
#include "country/AIEconomy.h"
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

// Where the computer economy's time goes: its order marks the stages in the
// decision lines, and a sink that notes the time of each mark gives every
// stage its share (the sink's own cost included, so the run is slower than
// the one above; the shares are what it reports).
using Clock = std::chrono::steady_clock;
struct SStageClock {
    Clock::time_point last;
    std::string stage;
    std::map<std::string, double> seconds;
};
SStageClock* g_Clock = nullptr;

const char* StageAfter(const char* line) {
    static const std::pair<const char*, const char*> kMarks[] = {
        {"Auto AI Stuff Starts\n", "force plan"},
        {"1\n", "mode and factory freeze"},
        {"2\n", "workers, convoys, leaders, research, resource buildings, budget"},
        {"3\n", "pop conversions"},
        {"4\n", "reforms"},
        {"4.5\n", "colonisation"},
        {"5\n", "colony claims, statehood, rival, factories"},
        {"6\n", "construction focus and trade"},
        {"Auto AI Stuff Ends\n", ""},
    };
    for (const auto& [mark, stage] : kMarks)
        if (std::strcmp(line, mark) == 0) return stage;
    return nullptr;
}

void NoteStage(const char* line) {
    const char* next = StageAfter(line);
    if (!next || !g_Clock) return;
    const Clock::time_point now = Clock::now();
    if (!g_Clock->stage.empty())
        g_Clock->seconds[g_Clock->stage] += std::chrono::duration<double>(now - g_Clock->last).count();
    g_Clock->stage = next;
    g_Clock->last = Clock::now();
}

void BM_ComputerEconomyStages(benchmark::State& state) {
    BenchFolder folder("computer-stages", BenchFolder::NavalTable::Copy);
    SHeadlessRunOptions options;
    options.game = "scenarios/1836";
    options.seed = 20261214;
    options.days = BenchDays();
    options.allComputer = true;
    options.noComputerMilitary = true;
    options.report = nullptr;
    SStageClock clock;
    g_Clock = &clock;
    SetAIEconomyTraceSink(&NoteStage);
    double seconds = 0.0;
    for (auto _ : state) {
        SHeadlessRunResult result;
        if (RunHeadlessGame(options, &result) != 0 || !result.loaded) {
            state.SkipWithError("the generated scenario did not load");
            break;
        }
        ResetMessageHooks();
        state.SetIterationTime(result.seconds);
        seconds += result.seconds;
    }
    SetAIEconomyTraceSink(nullptr);
    g_Clock = nullptr;
    double economy = 0.0;
    for (const auto& [stage, s] : clock.seconds)
        economy += s;
    if (seconds > 0.0) {
        std::printf("computer economy: %.1f %% of the run\n", 100.0 * economy / seconds);
        for (const auto& [stage, s] : clock.seconds)
            std::printf("  %-64s %5.1f %% of the run\n", stage.c_str(), 100.0 * s / seconds);
    }
}
BENCHMARK(BM_ComputerEconomyStages)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
