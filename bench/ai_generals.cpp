// The cost per game day of the computer's military agents of every computer
// country on the full-size generated world: the Generals (their steps, the
// notices they get, the armies they pass on), the land attack and invasion
// plans (their steps, notices and the battles' questions whether to
// retreat), and with them the garrison plans, the province cover plans and
// the Kings' redeployment: together they have 0.5 ms a game day, averaged
// over a year at peace and a year of general war (every computer country at
// war with its bordering neighbours of the other index parity).
//
// One game a year, timed by the step meter (StepMeter.h): a King's tick
// leaves out its redeployment. HALBRENT_BENCH_DAYS sets the days of each
// year (default 360).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchFolder.h"
#include "BenchWorld.h"
#include "StepMeter.h"
#include "ai/AIAttackPlan.h"
#include "ai/AIGarrisonPlan.h"
#include "ai/AIGeneral.h"
#include "ai/AIProvinceCoverPlan.h"
#include "ai/AIStats.h"
#include "app/HeadlessRun.h"

namespace {

namespace meter = bench_meter;

enum EWhat { kGarrison, kCover, kRedeploy, kLandAttack, kInvasion, kGenerals, kOthers, kWhats };
const std::vector<const char*> kNames = {
    "garrison plans", "cover plans", "redeployment", "land attack plans",
    "invasion plans", "Generals",    "others"};

EWhat Classify(const CAIEventReceiver& agent, EAIStep step) {
    if (step == EAIStep::Redeploy) return kRedeploy;
    if (dynamic_cast<const CAIMilitaryMinister*>(&agent)) return kGenerals;
    if (dynamic_cast<const CAIInvasionPlan*>(&agent)) return kInvasion;
    if (dynamic_cast<const CAIAttackPlan*>(&agent)) return kLandAttack;
    if (dynamic_cast<const CAIGarrisonPlan*>(&agent)) return kGarrison;
    if (dynamic_cast<const CAIProvinceCoverPlan*>(&agent)) return kCover;
    return kOthers;
}

void Begin(const CAIEventReceiver& agent, EAIStep step) {
    meter::Open(Classify(agent, step));
}

// The general war, on loading the game or, when the countries did not know
// their neighbours yet (they learn them as the game starts), after the first
// day.
bool g_WarPending = false;

void WarOnLoad(const CGame& game) {
    const int before = WorldWars().GetCount();
    DeclareGeneralWarOnLoad(game);
    g_WarPending = WorldWars().GetCount() == before;
}

void WarOnFirstDay() {
    if (!g_WarPending) return;
    g_WarPending = false;
    const int before = WorldWars().GetCount();
    DeclareGeneralWar();
    std::printf("general war: %d wars declared after the first day\n",
                WorldWars().GetCount() - before);
}

// Milliseconds a game day of each, or an empty result when the scenario did
// not load.
std::vector<double> MsPerDay(bool war, double clockCost) {
    meter::SCosts costs;
    meter::Start(costs, kWhats);
    // HALBRENT_BENCH_NO_METER=1 runs the same games without the meter, for
    // a profiler's count of what the agents cost by themselves.
    const bool metered = !std::getenv("HALBRENT_BENCH_NO_METER");
    if (metered) AIStepMeter() = {&Begin, &meter::Close};
    const SHeadlessRunResult run =
        RunBenchGame(war ? "generals-war" : "generals-peace", war ? &WarOnLoad : nullptr,
                     BenchDays(), 20261215, war ? &WarOnFirstDay : nullptr);
    AIStepMeter() = {};
    meter::Stop();
    if (!run.loaded || run.days <= 0) return {};
    std::printf("%s, %ld game days:", war ? "general war" : "peace", run.days);
    return meter::MsPerDay(costs, kNames, run.days, clockCost);
}

void BM_MilitaryAgentsPerDay(benchmark::State& state) {
    const double clockCost = meter::ClockCost();
    std::printf("the clock's cost in a timed step: %.1f ns\n", 1e9 * clockCost);
    const std::vector<double> avg = meter::AverageOverPeaceAndWar(
        state, kNames, [clockCost](bool war) { return MsPerDay(war, clockCost); });
    if (avg.empty()) return;
    double total = 0.0;
    for (int w = 0; w < kOthers; ++w)
        total += avg[w];
    std::printf("Generals, attack and invasion plans, garrison and cover plans, redeployment: %.4f "
                "ms a game day (budget 0.5)\n",
                total);
    state.counters["ms_per_game_day"] = total;
    state.counters["generals_and_attack_plans_ms"] =
        avg[kLandAttack] + avg[kInvasion] + avg[kGenerals];
}
BENCHMARK(BM_MilitaryAgentsPerDay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
