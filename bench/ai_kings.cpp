// The cost per game day of the computer's forces on the full-size generated
// world: the Kings (their steps and the notices they get, without the
// redeployment, the fronts' upkeep and the naval steps they start, which
// other benchmarks weigh), the production agents, the reinforcers, the
// transport plans and the Kings' request passes (message 169), of every
// computer country. Together they have 0.4 ms a game day, averaged over a
// year at peace and a year of general war (every computer country at war
// with its bordering neighbours of the other index parity).
//
// One game a year: an agents' step meter times each step where it runs, so
// nothing is compared across two games that part ways. A step's own time
// leaves out the steps it starts inside (a King's tick leaves out the
// notices it causes other agents, its redeployment and its fronts); the
// clock's own cost in each timed step, and in a step for each step inside
// it, is measured first and taken off. The whole day is printed beside it.
// HALBRENT_BENCH_DAYS sets the days of each year (default 360);
// HALBRENT_BENCH_NO_METER=1 runs the same games without the meter, for a
// profiler's count of what the agents cost by themselves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchFolder.h"
#include "BenchWorld.h"
#include "ai/AIAdmiral.h"
#include "ai/AIFront.h"
#include "ai/AIKing.h"
#include "ai/AIProductionAgent.h"
#include "ai/AIReinforcer.h"
#include "ai/AIStats.h"
#include "ai/AITransport.h"
#include "app/HeadlessRun.h"

namespace {

using Clock = std::chrono::steady_clock;

enum EWhat { kKings, kProduction, kReinforcers, kTransports, kRequests, kOthers, kWhats };
constexpr std::array<const char*, kWhats> kNames = {"Kings",           "production agents", "reinforcers",
                                                    "transport plans", "request passes",    "others"};

struct SOpen {
    EWhat what;
    Clock::time_point start;
    Clock::duration own;
    long children; // steps started inside it, each read the clock once more in it
};

struct SCosts {
    std::array<Clock::duration, kWhats> time{};
    std::array<long, kWhats> steps{};
    std::array<long, kWhats> clockReads{}; // the clock's cost to take off
};

SCosts* g_Costs = nullptr;
std::vector<SOpen> g_Open;

EWhat Classify(const CAIEventReceiver& agent, EAIStep step) {
    if (step == EAIStep::Requests) return kRequests;
    if (step == EAIStep::Redeploy || step == EAIStep::Retreat) return kOthers;
    if (dynamic_cast<const CAIKing*>(&agent)) return kKings;
    if (dynamic_cast<const CAIProductionAgent*>(&agent)) return kProduction;
    if (dynamic_cast<const CAIReinforcer*>(&agent)) return kReinforcers;
    if (dynamic_cast<const AITransport*>(&agent)) return kTransports;
    return kOthers;
}

void Open(EWhat what) {
    const Clock::time_point now = Clock::now();
    if (!g_Open.empty()) {
        g_Open.back().own += now - g_Open.back().start;
        ++g_Open.back().children;
    }
    g_Open.push_back({what, Clock::now(), Clock::duration::zero(), 0});
}

void Close() {
    const Clock::time_point now = Clock::now();
    if (g_Open.empty()) return;
    SOpen& top = g_Open.back();
    if (g_Costs) {
        g_Costs->time[top.what] += top.own + (now - top.start);
        ++g_Costs->steps[top.what];
        g_Costs->clockReads[top.what] += 1 + top.children;
    }
    g_Open.pop_back();
    if (!g_Open.empty()) g_Open.back().start = Clock::now();
}

void Begin(const CAIEventReceiver& agent, EAIStep step) { Open(Classify(agent, step)); }

// The fronts' and the navies' steps inside a King's step are theirs.
void ObserveOthers(bool begins) {
    if (begins) Open(kOthers);
    else Close();
}

// The seconds one timed step adds by reading the clock at its two ends: the
// median of many back-to-back readings (the mean would count the times the
// machine took the thread away).
double ClockCost() {
    std::vector<Clock::duration> reads(200001);
    for (Clock::duration& d : reads) {
        const Clock::time_point a = Clock::now();
        d = Clock::now() - a;
    }
    std::nth_element(reads.begin(), reads.begin() + reads.size() / 2, reads.end());
    return std::chrono::duration<double>(reads[reads.size() / 2]).count();
}

// Milliseconds a game day of each, or an empty result when the scenario did
// not load.
std::vector<double> MsPerDay(bool war, double clockCost) {
    SCosts costs;
    g_Costs = &costs;
    g_Open.clear();
    const bool metered = !std::getenv("HALBRENT_BENCH_NO_METER");
    if (metered) {
        AIStepMeter() = {&Begin, &Close};
        FrontStepObserverHook() = &ObserveOthers;
        NavalStepObserverHook() = &ObserveOthers;
    }
    const SHeadlessRunResult run =
        RunBenchGame(war ? "kings-war" : "kings-peace", war ? &DeclareGeneralWarOnLoad : nullptr);
    AIStepMeter() = {};
    FrontStepObserverHook() = nullptr;
    NavalStepObserverHook() = nullptr;
    g_Costs = nullptr;
    if (!run.loaded || run.days <= 0) return {};
    std::vector<double> ms(kWhats);
    std::printf("%s, %ld game days, %.3f ms a whole day:", war ? "general war" : "peace", run.days,
                1000.0 * SecondsPerGameDay(run));
    for (int w = 0; w < kWhats; ++w) {
        const double seconds = std::chrono::duration<double>(costs.time[w]).count() -
                               clockCost * static_cast<double>(costs.clockReads[w]);
        ms[w] = 1000.0 * seconds / static_cast<double>(run.days);
        std::printf("%s %s %.4f ms (%ld steps)", w ? "," : "", kNames[w], ms[w], costs.steps[w]);
    }
    std::printf("\n");
    return ms;
}

void BM_ComputerForcesPerDay(benchmark::State& state) {
    const double clockCost = ClockCost();
    std::printf("the clock's cost in a timed step: %.1f ns\n", 1e9 * clockCost);
    std::vector<double> sum(kWhats, 0.0);
    int years = 0;
    for (auto _ : state) {
        double iteration = 0.0;
        for (bool war : {false, true}) {
            const std::vector<double> ms = MsPerDay(war, clockCost);
            if (ms.empty()) {
                state.SkipWithError("the generated scenario did not load");
                return;
            }
            for (int w = 0; w < kWhats; ++w) sum[w] += ms[w];
            for (int w = 0; w < kOthers; ++w) iteration += ms[w];
            ++years;
        }
        state.SetIterationTime(iteration / 1000.0);
    }
    if (years == 0) return;
    double total = 0.0;
    std::printf("averaged over peace and war:");
    for (int w = 0; w < kOthers; ++w) {
        std::printf("%s %s %.4f", w ? "," : "", kNames[w], sum[w] / years);
        total += sum[w] / years;
    }
    std::printf(" ms a game day\n");
    std::printf("Kings, production agents, reinforcers, transport plans and request passes: %.4f ms a game "
                "day (budget 0.4)\n",
                total);
    std::printf("(the other agents' steps: %.4f ms a game day)\n", sum[kOthers] / years);
    state.counters["ms_per_game_day"] = total;
}
BENCHMARK(BM_ComputerForcesPerDay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
