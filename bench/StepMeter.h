// The step meter of the computer agents' benchmarks: the game's agent step
// hook opens and closes a timed step where each step runs, so one game is
// timed by itself and nothing is compared across two games that part ways.
// A step's own time leaves out the steps it starts inside; the clock's own
// cost in each timed step, and in a step for each step inside it, is
// measured first and taken off.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench_meter {

using Clock = std::chrono::steady_clock;

struct SOpen {
    int what;
    Clock::time_point start;
    Clock::duration own;
    long children; // steps started inside it, each read the clock once more in it
};

struct SCosts {
    std::vector<Clock::duration> time;
    std::vector<long> steps;
    std::vector<long> clockReads; // the clock's cost to take off
};

inline SCosts* g_Costs = nullptr;
inline std::vector<SOpen> g_Open;

// Starts counting into `costs`, for `kinds` kinds of step.
inline void Start(SCosts& costs, int kinds) {
    costs.time.assign(static_cast<size_t>(kinds), Clock::duration::zero());
    costs.steps.assign(static_cast<size_t>(kinds), 0);
    costs.clockReads.assign(static_cast<size_t>(kinds), 0);
    g_Costs = &costs;
    g_Open.clear();
}

inline void Stop() {
    g_Costs = nullptr;
    g_Open.clear();
}

inline void Open(int what) {
    const Clock::time_point now = Clock::now();
    if (!g_Open.empty()) {
        g_Open.back().own += now - g_Open.back().start;
        ++g_Open.back().children;
    }
    g_Open.push_back({what, Clock::now(), Clock::duration::zero(), 0});
}

inline void Close() {
    const Clock::time_point now = Clock::now();
    if (g_Open.empty()) return;
    SOpen& top = g_Open.back();
    if (g_Costs) {
        const auto w = static_cast<size_t>(top.what);
        g_Costs->time[w] += top.own + (now - top.start);
        ++g_Costs->steps[w];
        g_Costs->clockReads[w] += 1 + top.children;
    }
    g_Open.pop_back();
    if (!g_Open.empty()) g_Open.back().start = Clock::now();
}

// The seconds one timed step adds by reading the clock at its two ends: the
// median of many back-to-back readings (the mean would count the times the
// machine took the thread away).
inline double ClockCost() {
    std::vector<Clock::duration> reads(200001);
    for (Clock::duration& d : reads) {
        const Clock::time_point a = Clock::now();
        d = Clock::now() - a;
    }
    std::nth_element(reads.begin(), reads.begin() + reads.size() / 2, reads.end());
    return std::chrono::duration<double>(reads[reads.size() / 2]).count();
}

// Milliseconds a game day of each kind, printed after `heading` with their
// step counts.
inline std::vector<double> MsPerDay(const SCosts& costs, const std::vector<const char*>& names,
                                    long days, double clockCost) {
    std::vector<double> ms(names.size());
    for (size_t w = 0; w < names.size(); ++w) {
        const double seconds = std::chrono::duration<double>(costs.time[w]).count() -
                               clockCost * static_cast<double>(costs.clockReads[w]);
        ms[w] = 1000.0 * seconds / static_cast<double>(days);
        std::printf("%s %s %.4f ms (%ld steps)", w ? "," : "", names[w], ms[w], costs.steps[w]);
    }
    std::printf("\n");
    return ms;
}

// Runs a year at peace and a year of general war for each benchmark
// iteration (`year(war)` gives the milliseconds a day of each kind, or
// nothing when the scenario did not load) and prints the averages of the
// kinds but the last ("others"). Returns the averages of every kind, or
// nothing when no year ran.
inline std::vector<double>
AverageOverPeaceAndWar(benchmark::State& state, const std::vector<const char*>& names,
                       const std::function<std::vector<double>(bool)>& year) {
    const size_t timed = names.size() - 1;
    std::vector<double> sum(names.size(), 0.0);
    int years = 0;
    for (auto _ : state) {
        double iteration = 0.0;
        for (bool war : {false, true}) {
            const std::vector<double> ms = year(war);
            if (ms.empty()) {
                state.SkipWithError("the generated scenario did not load");
                return {};
            }
            for (size_t w = 0; w < names.size(); ++w)
                sum[w] += ms[w];
            for (size_t w = 0; w < timed; ++w)
                iteration += ms[w];
            ++years;
        }
        state.SetIterationTime(iteration / 1000.0);
    }
    if (years == 0) return {};
    std::printf("averaged over peace and war:");
    for (size_t w = 0; w < names.size(); ++w) {
        sum[w] /= years;
        if (w < timed) std::printf("%s %s %.4f", w ? "," : "", names[w], sum[w]);
    }
    std::printf(" ms a game day\n");
    std::printf("(the other agents' steps: %.4f ms a game day)\n", sum[timed]);
    return sum;
}

} // namespace bench_meter
