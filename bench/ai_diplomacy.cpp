// The cost per game day of the foreign ministers on the full-size generated
// world: one planning pass of every computer country is timed at peace and
// again in a general war (every computer country at war with its bordering
// neighbours of the other index parity); a minister passes once every 20 to
// 49 days (34.5 on average), so a game day costs the passes' time / 34.5.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

#include "BenchFolder.h"
#include "BenchWorld.h"
#include "ai/AICountry.h"
#include "ai/AIForeignMinister.h"
#include "ai/AIKing.h"
#include "app/HeadlessRun.h"
#include "core/MessageHooks.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/Relation.h"
#include "military/War.h"
#include "session/Game.h"
#include "world/Country.h"

namespace {

constexpr double kDaysBetweenPasses = 34.5;
double g_PeaceSeconds = -1.0;
double g_WarSeconds = -1.0;


// One pass of a fresh minister under every computer country's King.
double TimePasses() {
    double seconds = 0.0;
    for (int i = 0; i < kCountryCount - 1; ++i) {
        auto* ai = dynamic_cast<CAICountry*>(GetCountryByIndex(i));
        if (!ai || !ai->GetKing()) continue;
        auto* minister = new CAIForeignMinister(ai->GetKing());
        minister->AssignNewId();
        // Processor time: the shared machine's load stays out of the figure.
        const std::clock_t start = std::clock();
        minister->Run();
        seconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        delete minister;
    }
    return seconds;
}

void Measure(const CGame&) {
    g_PeaceSeconds = TimePasses();
    DeclareGeneralWar();
    g_WarSeconds = TimePasses();
}

void BM_ForeignMinistersPerDay(benchmark::State& state) {
    double msPerDay = 0.0;
    for (auto _ : state) {
        const SHeadlessRunResult run = RunBenchGame("ministers", &Measure, 1);
        if (!run.loaded || g_PeaceSeconds < 0.0) {
            state.SkipWithError("the generated scenario did not load");
            return;
        }
        const double peace = 1000.0 * g_PeaceSeconds / kDaysBetweenPasses;
        const double war = 1000.0 * g_WarSeconds / kDaysBetweenPasses;
        msPerDay = (peace + war) / 2.0;
        std::printf("foreign ministers: %.3f ms a game day at peace, %.3f in a general war, %.3f averaged "
                    "(budget 0.5 with the Admirals, blockades and rebels)\n",
                    peace, war, msPerDay);
        state.SetIterationTime(msPerDay / 1000.0);
    }
    state.counters["ms_per_game_day"] = msPerDay;
}
BENCHMARK(BM_ForeignMinistersPerDay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
