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
        RunBenchGame(military ? "forces" : "economy", war ? &DeclareGeneralWarOnLoad : nullptr);
    NoComputerMilitary() = false;
    return SecondsPerGameDay(run);
}

void BM_ComputerForcesPerDay(benchmark::State& state) {
    BenchCostWithAndWithout(state, "computer's forces", 0.4, &SecondsPerDay);
}
BENCHMARK(BM_ComputerForcesPerDay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
