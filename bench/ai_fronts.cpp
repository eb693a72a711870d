// The cost per game day of the computer's fronts (their evaluations, battle
// checks and offensives, the Kings' upkeep of fronts and the division
// requests) on the full-size generated world in a general war: every
// computer country at war with its bordering neighbours of the other index
// parity, declared before the first day. The year is run with fronts and
// without them; the difference per game day is the fronts' share. The
// budget is 0.6 ms a game day. HALBRENT_BENCH_DAYS sets the days (default
// 360).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchFolder.h"
#include "BenchWorld.h"
#include "ai/AICountry.h"
#include "ai/AIFront.h"
#include "ai/AIKing.h"
#include "app/HeadlessRun.h"
#include "core/MessageHooks.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/Relation.h"
#include "military/War.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

// Pairs of countries of the other index parity whose provinces touch by
// land, found from the map itself.
void StartWarsAlongLandBorders(const CGame&) {
    std::vector<char> pair(static_cast<size_t>(kCountryCount) * kCountryCount, 0);
    for (int id = 1; id <= kProvinceLastId; ++id) {
        const CProvince* p = FindProvince(id);
        if (!p || !p->owner || p->IsWater()) continue;
        for (int i = 0; i < p->GetAdjacencyCount(); ++i) {
            const CProvince* q = FindProvince(p->GetAdjacency(i).neighbour);
            if (!q || !q->owner || q->IsWater()) continue;
            const int a = std::min(p->owner->GetIndex(), q->owner->GetIndex());
            const int b = std::max(p->owner->GetIndex(), q->owner->GetIndex());
            if ((a + b) % 2 == 0 || a < 1 || b >= kCountryCount - 1) continue;
            pair[static_cast<size_t>(a) * kCountryCount + b] = 1;
        }
    }
    for (int a = 1; a < kCountryCount - 1; ++a) {
        for (int b = a + 1; b < kCountryCount - 1; ++b) {
            if (!pair[static_cast<size_t>(a) * kCountryCount + b] || !GetCountryByIndex(a) || !GetCountryByIndex(b))
                continue;
            DeclareBenchWar(a, b);
        }
    }
    RecomputeAllRelationFlags();
}

double SecondsPerDay(bool fronts) {
    CAIKing::SetFrontsInGame(fronts);
    const SHeadlessRunResult run = RunBenchGame(fronts ? "fronts" : "nofronts", &StartWarsAlongLandBorders);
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
