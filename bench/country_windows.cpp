// The country overview and the politics window on the full-size generated
// world, headless, as the program runs them, for the country with the most
// pops played by the local human: the politics window's opening (the
// opinion poll over every pop of the country) and a draw of the country
// overview. Each prints its rate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "BenchFolder.h"
#include "app/Startup.h"
#include "screen/PanelWindow.h"
#include "screen/PlayerCountry.h"
#include "world/Country.h"
#include "world/Pop.h"
#include "world/Province.h"

namespace {

size_t PopCount(const CCountry& c) {
    size_t n = 0;
    for (int id : c.ownedProvinces)
        if (const CProvince* p = FindProvince(id)) n += static_cast<size_t>(p->pops.GetCount());
    return n;
}

// Runs the full world with a local country; `measure` runs at the tenth
// pass.
double RunMeasured(int localCountry, const std::function<double()>& measure) {
    BenchFolder folder("country");
    SStartupOptions options;
    options.headless = true;
    options.frames = 12;
    options.gameFile = "scenarios/1836";
    options.localCountry = localCountry;
    long pass = 0;
    double rate = 0.0;
    options.afterPass = [&] {
        if (++pass == 10 && GetPlayerCountry()) rate = measure();
    };
    GameMain(options);
    return rate;
}

// The country with the most pops, found by a first run.
int LargestCountry(size_t& pops) {
    int largest = -1;
    RunMeasured(5, [&] {
        for (int i = 0; i < kCountryCount; ++i)
            if (const CCountry* c = GetCountryByIndex(i)) {
                const size_t n = PopCount(*c);
                if (largest < 0 || n > pops) {
                    largest = i;
                    pops = n;
                }
            }
        return 1.0;
    });
    return largest;
}

template <class F> double Rate(int n, F&& step) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) step();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return n / took.count();
}

void Report(benchmark::State& state, const char* what, double rate) {
    if (rate <= 0.0) {
        state.SkipWithError("the game screen did not come up");
        return;
    }
    state.counters[what] = rate;
    std::printf("%s: %.0f\n", what, rate);
}

void BM_PoliticsWindowOpen(benchmark::State& state) {
    for (auto _ : state) {
        size_t pops = 0;
        const int country = LargestCountry(pops);
        const double rate = RunMeasured(country, [] {
            CPlayerCountry* player = GetPlayerCountry();
            player->votingRights = 3; // every pop but the soldiers' votes
            player->OpenWindow(34, true);
            CPanelWindow* window = player->GetWindow(34);
            return Rate(2000, [&] { window->OnOpen(); });
        });
        state.counters["country"] = country;
        state.counters["pops"] = static_cast<double>(pops);
        Report(state, "politics_opens_per_second", rate);
    }
}
BENCHMARK(BM_PoliticsWindowOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CountryOverviewDraw(benchmark::State& state) {
    for (auto _ : state) {
        size_t pops = 0;
        const int country = LargestCountry(pops);
        const double rate = RunMeasured(country, [] {
            CPlayerCountry* player = GetPlayerCountry();
            player->OpenWindow(32, true);
            CPanelWindow* window = player->GetWindow(32);
            return Rate(3000, [&] { window->Draw(0); });
        });
        state.counters["country"] = country;
        Report(state, "overview_draws_per_second", rate);
    }
}
BENCHMARK(BM_CountryOverviewDraw)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
