// The cost per game day of the computer's forces on the full-size generated
// world: the Kings (their steps and the notices they get, without the
// redeployment, the fronts' upkeep and the naval steps they start, which
// other benchmarks weigh), the production agents, the reinforcers, the
// transport plans and the Kings' request passes (message 169), of every
// computer country. Together they have 0.4 ms a game day, averaged over a
// year at peace and a year of general war (every computer country at war
// with its bordering neighbours of the other index parity).
//
// One game a year, timed by the step meter (StepMeter.h): a King's tick
// leaves out the notices it causes other agents, its redeployment and its
// fronts. The whole day is printed beside it.
// HALBRENT_BENCH_DAYS sets the days of each year (default 360);
// HALBRENT_BENCH_NO_METER=1 runs the same games without the meter, for a
// profiler's count of what the agents cost by themselves.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchFolder.h"
#include "BenchWorld.h"
#include "StepMeter.h"
#include "ai/AIAdmiral.h"
#include "ai/AIFront.h"
#include "ai/AIKing.h"
#include "ai/AIProductionAgent.h"
#include "ai/AIReinforcer.h"
#include "ai/AIStats.h"
#include "ai/AITransport.h"
#include "app/HeadlessRun.h"

namespace {

namespace meter = bench_meter;

enum EWhat { kKings, kProduction, kReinforcers, kTransports, kRequests, kOthers, kWhats };
const std::vector<const char*> kNames = {"Kings",           "production agents", "reinforcers",
                                         "transport plans", "request passes",    "others"};

EWhat Classify(const CAIEventReceiver& agent, EAIStep step) {
    if (step == EAIStep::Requests) return kRequests;
    if (step == EAIStep::Redeploy || step == EAIStep::Retreat) return kOthers;
    if (dynamic_cast<const CAIKing*>(&agent)) return kKings;
    if (dynamic_cast<const CAIProductionAgent*>(&agent)) return kProduction;
    if (dynamic_cast<const CAIReinforcer*>(&agent)) return kReinforcers;
    if (dynamic_cast<const AITransport*>(&agent)) return kTransports;
    return kOthers;
}

void Begin(const CAIEventReceiver& agent, EAIStep step) {
    meter::Open(Classify(agent, step));
}

// The fronts' and the navies' steps inside a King's step are theirs.
void ObserveOthers(bool begins) {
    if (begins)
        meter::Open(kOthers);
    else
        meter::Close();
}

// Milliseconds a game day of each, or an empty result when the scenario did
// not load.
std::vector<double> MsPerDay(bool war, double clockCost) {
    meter::SCosts costs;
    meter::Start(costs, kWhats);
    const bool metered = !std::getenv("HALBRENT_BENCH_NO_METER");
    if (metered) {
        AIStepMeter() = {&Begin, &meter::Close};
        FrontStepObserverHook() = &ObserveOthers;
        NavalStepObserverHook() = &ObserveOthers;
    }
    const SHeadlessRunResult run =
        RunBenchGame(war ? "kings-war" : "kings-peace", war ? &DeclareGeneralWarOnLoad : nullptr);
    AIStepMeter() = {};
    FrontStepObserverHook() = nullptr;
    NavalStepObserverHook() = nullptr;
    meter::Stop();
    if (!run.loaded || run.days <= 0) return {};
    std::printf("%s, %ld game days, %.3f ms a whole day:", war ? "general war" : "peace", run.days,
                1000.0 * SecondsPerGameDay(run));
    return meter::MsPerDay(costs, kNames, run.days, clockCost);
}

void BM_ComputerForcesPerDay(benchmark::State& state) {
    const double clockCost = meter::ClockCost();
    std::printf("the clock's cost in a timed step: %.1f ns\n", 1e9 * clockCost);
    const std::vector<double> avg = meter::AverageOverPeaceAndWar(
        state, kNames, [clockCost](bool war) { return MsPerDay(war, clockCost); });
    if (avg.empty()) return;
    double total = 0.0;
    for (int w = 0; w < kOthers; ++w)
        total += avg[w];
    std::printf(
        "Kings, production agents, reinforcers, transport plans and request passes: %.4f ms a game "
        "day (budget 0.4)\n",
        total);
    state.counters["ms_per_game_day"] = total;
}
BENCHMARK(BM_ComputerForcesPerDay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
