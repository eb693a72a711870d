// The cost per game day of the Generals of every computer country (their
// candidates and candidate steps, the armies they pass on) and of the land
// attack and invasion plans they and the Admirals start, on the full-size
// generated world: each year is run with them and without them (no Generals,
// no invasions), and the difference per game day is their share. A year at
// peace and a year of general war (every computer country at war with its
// bordering neighbours of the other index parity), averaged. The budget of
// the computer's military plans together is 0.5 ms a game day.
// HALBRENT_BENCH_DAYS sets the days of each year (default 360).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "BenchFolder.h"
#include "BenchWorld.h"
#include "ai/AIGeneral.h"
#include "app/HeadlessRun.h"
#include "core/MessageHooks.h"
#include "session/Game.h"

namespace {

double SecondsPerDay(bool generals, bool war) {
    AIAttackPlansDisabled() = !generals;
    const SHeadlessRunResult run =
        RunBenchGame(generals ? "generals" : "no-generals", war ? &DeclareGeneralWarOnLoad : nullptr);
    AIAttackPlansDisabled() = false;
    return SecondsPerGameDay(run);
}

void BM_GeneralsAndAttackPlansPerDay(benchmark::State& state) {
    BenchCostWithAndWithout(state, "Generals and attack plans", 0.5, &SecondsPerDay);
}
BENCHMARK(BM_GeneralsAndAttackPlansPerDay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
