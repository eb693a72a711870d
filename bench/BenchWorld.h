// What the benchmarks of whole game days share: the number of days a run
// takes (HALBRENT_BENCH_DAYS, default 360), a general war to start on the
// loaded world, and one headless run of the generated scenario.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

#include "BenchFolder.h"
#include "app/HeadlessRun.h"
#include "core/MessageHooks.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/Relation.h"
#include "military/War.h"
#include "session/Game.h"
#include "world/Country.h"

inline long BenchDays() {
    const char* env = std::getenv("HALBRENT_BENCH_DAYS");
    const long days = env ? std::atol(env) : 360;
    return days > 0 ? days : 360;
}

// A war of country a against country b, each alone on its side. The caller
// recomputes the relation flags once all its wars are made.
inline void DeclareBenchWar(int a, int b) {
    auto* war = new CWar;
    war->attackers = new CAlliance;
    war->defenders = new CAlliance;
    for (CAlliance* side : {war->attackers, war->defenders}) {
        side->Init();
        side->warSide = 1;
    }
    war->attackers->members.AddTail(a);
    war->defenders->members.AddTail(b);
    war->attackerPoints.side = war->attackers;
    war->defenderPoints.side = war->defenders;
    WorldWars().AddTail(war);
}

// Every computer country goes to war with each bordering country of the
// other index parity.
inline void StartGeneralWar() {
    for (int a = 1; a < kCountryCount - 1; ++a) {
        CCountry* x = GetCountryByIndex(a);
        if (!x) continue;
        for (int b = a + 1; b < kCountryCount - 1; ++b) {
            CCountry* y = GetCountryByIndex(b);
            if (!y || (a + b) % 2 == 0 || !x->borderNeighbours[b]) continue;
            DeclareBenchWar(a, b);
        }
    }
    RecomputeAllRelationFlags();
}

// The same, as the observer of a loaded game.
inline void StartGeneralWarOnLoad(const CGame&) { StartGeneralWar(); }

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
