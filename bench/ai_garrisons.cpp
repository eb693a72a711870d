// The cost per game day of the garrison plans, the province cover plans and
// the Kings' redeployment of every computer country on the full-size
// generated world, a year at peace and a year of general war (every
// computer country at war with its bordering neighbours of another parity).
// The whole game day costs some tens of milliseconds and a loaded machine
// moves it by more than these plans cost, so each is timed on its own: on
// every tenth day each started King's garrison run, cover pass (claims and
// armies) and redeployment are timed once, and the per-day cost is each
// call's cost divided by the mean days between its calls (garrison and
// cover 8.5, redeployment 29.5 at peace and 7.4 at war, the King's step; the
// notices that also redeploy are left out). HALBRENT_BENCH_DAYS sets the
// days of each year (default 360).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "BenchFolder.h"
#include "BenchWorld.h"
#include "ai/AICountry.h"
#include "ai/AIGarrisonPlan.h"
#include "ai/AIKing.h"
#include "ai/AIProvinceCoverPlan.h"
#include "app/HeadlessRun.h"
#include "core/MessageHooks.h"
#include "session/Game.h"
#include "world/Country.h"

namespace {

struct SCosts {
    double garrison = 0.0, cover = 0.0, redeploy = 0.0; // seconds, summed over the samples
    int samples = 0;
};

SCosts* g_Costs = nullptr;
long g_Day = 0;

double Since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

void Sample() {
    if (++g_Day % 10 != 0 || !g_Costs) return;
    for (int i = 0; i < kCountryCount; ++i) {
        auto* ai = dynamic_cast<CAICountry*>(GetCountryByIndex(i));
        CAIKing* king = ai ? ai->GetKing() : nullptr;
        if (!king || !king->IsStarted()) continue;
        if (CAIGarrisonPlan* g = king->GetGarrisonPlan()) {
            const auto t = std::chrono::steady_clock::now();
            g->Run();
            g_Costs->garrison += Since(t);
        }
        if (CAIProvinceCoverPlan* c = king->GetProvinceCoverPlan()) {
            const auto t = std::chrono::steady_clock::now();
            c->CollectClaims();
            if (c->GetArmyList()->CountDivisions() >= 1) c->AssignArmies();
            g_Costs->cover += Since(t);
        }
        const auto t = std::chrono::steady_clock::now();
        king->Redeploy();
        g_Costs->redeploy += Since(t);
    }
    ++g_Costs->samples;
}

// Milliseconds a game day, or below 0 when the scenario did not load.
double MsPerDay(bool war) {
    SCosts costs;
    g_Costs = &costs;
    g_Day = 0;
    const SHeadlessRunResult run = RunBenchGame(war ? "garrisons-war" : "garrisons-peace",
                                                war ? &DeclareGeneralWarOnLoad : nullptr, BenchDays(), 20261216, &Sample);
    g_Costs = nullptr;
    if (!run.loaded || costs.samples == 0) return -1.0;
    const double n = costs.samples;
    const double garrison = 1000.0 * costs.garrison / n / 8.5;
    const double cover = 1000.0 * costs.cover / n / 8.5;
    const double redeploy = 1000.0 * costs.redeploy / n / (war ? 7.4 : 29.5);
    std::printf("%s: garrison plans %.4f ms, cover plans %.4f ms, redeployment %.4f ms a game day "
                "(one call each of every King: %.3f, %.3f, %.3f ms)\n",
                war ? "general war" : "peace", garrison, cover, redeploy, 1000.0 * costs.garrison / n,
                1000.0 * costs.cover / n, 1000.0 * costs.redeploy / n);
    return garrison + cover + redeploy;
}

void BM_GarrisonPlansPerDay(benchmark::State& state) {
    double total = 0.0;
    int years = 0;
    for (auto _ : state) {
        double sum = 0.0;
        for (bool war : {false, true}) {
            const double ms = MsPerDay(war);
            if (ms < 0.0) {
                state.SkipWithError("the generated scenario did not load");
                return;
            }
            sum += ms;
            ++years;
        }
        total += sum;
        state.SetIterationTime(sum / 1000.0);
    }
    if (years > 0) {
        state.counters["ms_per_game_day"] = total / years;
        std::printf("garrison and cover plans, redeployment: %.4f ms a game day averaged over peace and war "
                    "(budget 0.5 for these with the attack plans and the Generals)\n",
                    total / years);
    }
}
BENCHMARK(BM_GarrisonPlansPerDay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
