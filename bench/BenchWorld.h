// What the benchmarks of whole game days share: the number of days a run
// takes (HALBRENT_BENCH_DAYS, default 360), one headless run of the
// generated scenario, and the general war of the year-long tests
// (support/GeneralWar.h) to declare on the loaded world.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <utility>

#include "BenchFolder.h"
#include "app/HeadlessRun.h"
#include "core/MessageHooks.h"
#include "session/Game.h"
#include "support/GeneralWar.h"

// The time a benchmark spends inside the steps it observes through a step
// hook (nested steps counted once), read from one clock, and the number of
// outermost steps.
struct SBenchStepTimes {
    clockid_t clock = CLOCK_MONOTONIC;
    double seconds = 0.0;
    long steps = 0;
    int depth = 0;
    double begin = 0.0;

    double Now() const {
        timespec t{};
        clock_gettime(clock, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    }
    void Reset() {
        seconds = 0.0;
        steps = 0;
        depth = 0;
    }
    void Observe(bool begins) {
        if (begins) {
            if (depth++ == 0) {
                ++steps;
                begin = Now();
            }
        } else if (--depth == 0) {
            seconds += Now() - begin;
        }
    }
    // What one timed step of nothing measures: the clock's own share of each
    // step (reading the thread clock is a system call).
    double EmptyStepSeconds() {
        constexpr int kPairs = 20000;
        const double before = seconds;
        const long counted = steps;
        for (int i = 0; i < kPairs; ++i) {
            Observe(true);
            Observe(false);
        }
        const double each = (seconds - before) / kPairs;
        seconds = before;
        steps = counted;
        return each;
    }
};

inline SBenchStepTimes& BenchStepTimes() {
    static SBenchStepTimes times;
    return times;
}

// The observer to install in a step hook.
inline void ObserveBenchStep(bool begins) { BenchStepTimes().Observe(begins); }

inline long BenchDays() {
    const char* env = std::getenv("HALBRENT_BENCH_DAYS");
    const long days = env ? std::atol(env) : 360;
    return days > 0 ? days : 360;
}

// One headless run of the generated scenario in a game folder of its own,
// with the observer called once the game is loaded (null: none). The run's
// figures; `loaded` is false when the scenario did not load or the run
// failed.
inline SHeadlessRunResult RunBenchGame(const char* folder, void (*onLoad)(const CGame&), long days = BenchDays(),
                                       uint32_t seed = 20261215, std::function<void()> afterDay = nullptr) {
    BenchFolder where(folder, BenchFolder::NavalTable::Copy);
    SetGameLoadedObserver(onLoad);
    SHeadlessRunOptions options;
    options.game = "scenarios/1836";
    options.seed = seed;
    options.days = days;
    options.report = nullptr;
    options.afterDay = std::move(afterDay);
    // HALBRENT_BENCH_SAVE_DIR: each run saves the game at its end there, as
    // <folder>.zug, so that two builds' runs can be compared byte for byte.
    if (const char* saves = std::getenv("HALBRENT_BENCH_SAVE_DIR"))
        options.saveAtEnd = std::string(saves) + "/" + folder + ".zug";
    SHeadlessRunResult result;
    if (RunHeadlessGame(options, &result) != 0) result.loaded = false;
    SetGameLoadedObserver(nullptr);
    ResetMessageHooks();
    return result;
}

// The wall seconds a game day of the run took, or -1 when it did not load.
inline double SecondsPerGameDay(const SHeadlessRunResult& run) {
    if (!run.loaded || run.days <= 0) return -1.0;
    return run.seconds / static_cast<double>(run.days);
}

// The cost a game day of what secondsPerDay(true, war) runs and
// secondsPerDay(false, war) leaves out, at peace and in a general war: each
// printed, and their mean the benchmark's figure (against the budget, in ms).
inline void BenchCostWithAndWithout(benchmark::State& state, const char* what, double budget,
                                    double (*secondsPerDay)(bool with, bool war)) {
    double total = 0.0;
    int years = 0;
    for (auto _ : state) {
        double sum = 0.0;
        for (bool war : {false, true}) {
            const double with = secondsPerDay(true, war);
            const double without = secondsPerDay(false, war);
            if (with < 0.0 || without < 0.0) {
                state.SkipWithError("the generated scenario did not load");
                return;
            }
            const double ms = 1000.0 * (with - without);
            std::printf("%s: %.3f ms a game day with the %s, %.3f without: %.3f ms for them\n",
                        war ? "general war" : "peace", 1000.0 * with, what, 1000.0 * without, ms);
            sum += ms;
            ++years;
        }
        total += sum;
        state.SetIterationTime(sum / 1000.0);
    }
    if (years > 0) {
        state.counters["ms_per_game_day"] = total / years;
        std::printf("%s: %.3f ms a game day averaged over peace and war (budget %.1f)\n", what, total / years,
                    budget);
    }
}
