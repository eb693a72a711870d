// The province windows on the full-size generated world, headless, for the
// country with the most provinces as the local human plays it: OnOpen and a
// draw of the province window (its capital) and of the state overview;
// OnOpen of the country's population window; OnOpen of the population
// overview of its state with the most pops. Each prints its rate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>

#include "GameScreenRun.h"
#include "app/Startup.h"
#include "core/ObjectId.h"
#include "gfx/GfxAccess.h"
#include "screen/MapView.h"
#include "screen/PanelWindow.h"
#include "screen/PlayerCountry.h"
#include "windows/PopulationWindow.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/State.h"

namespace {

// The country with the most provinces of the full world, found once.
int LargestCountry() {
    static int largest = -1;
    if (largest >= 0) return largest;
    BenchFolder folder("province_windows_probe");
    SStartupOptions options;
    options.headless = true;
    options.frames = 4;
    options.gameFile = "scenarios/1836";
    options.afterPass = [&] {
        if (largest >= 0) return;
        int most = -1;
        for (int i = 0; i < kCountryCount; ++i)
            if (CCountry* c = GetCountryByIndex(i))
                if (c->ownedProvinces.GetCount() > most && i != 0) {
                    most = c->ownedProvinces.GetCount();
                    largest = i;
                }
        std::printf("the largest country: %d with %d provinces\n", largest, most);
    };
    GameMain(options);
    return largest;
}

double RunMeasured(const std::function<double(CPlayerCountry&)>& measure) {
    return RunOnGameScreen({"province_windows", LargestCountry(), 8, 6}, [&] { return measure(*GetPlayerCountry()); });
}

// Opens the window on the province once, then measures OnOpen (and a draw).
double OpenRate(CPlayerCountry& pc, int window, int province, bool draw, int n) {
    SelectProvince(province);
    pc.OpenWindow(window, true);
    CPanelWindow* w = pc.GetWindow(window);
    return Rate(n, [&] {
        w->OnOpen();
        if (draw) w->Draw(0);
    });
}

void BM_ProvinceWindow(benchmark::State& state) {
    for (auto _ : state)
        Report(state, "province_window_open_draw_per_second", RunMeasured([](CPlayerCountry& pc) {
                   return OpenRate(pc, 7, pc.capital, true, 3000);
               }),
               600);
}
BENCHMARK(BM_ProvinceWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StateOverview(benchmark::State& state) {
    for (auto _ : state)
        Report(state, "state_overview_open_draw_per_second", RunMeasured([](CPlayerCountry& pc) {
                   return OpenRate(pc, 12, pc.capital, true, 3000);
               }),
               600);
}
BENCHMARK(BM_StateOverview)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PopulationWindow(benchmark::State& state) {
    for (auto _ : state)
        Report(state, "population_window_open_per_second", RunMeasured([](CPlayerCountry& pc) {
                   const double rate = OpenRate(pc, 35, pc.capital, false, 1000);
                   const auto* w = dynamic_cast<CPopulationWindow*>(pc.GetWindow(35));
                   std::printf("the country's pops: %.1f in %d states\n", w ? w->Total() : 0.0f,
                               pc.states.GetCount());
                   return rate;
               }),
               100);
}
BENCHMARK(BM_PopulationWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PopulationOverview(benchmark::State& state) {
    for (auto _ : state)
        Report(state, "population_overview_open_per_second", RunMeasured([](CPlayerCountry& pc) {
                   const CState* largest = nullptr;
                   for (const CState* s : pc.states)
                       if (s && (!largest || s->CountPops() > largest->CountPops())) largest = s;
                   const int province = largest ? largest->GetFirstProvinceId() : pc.capital;
                   return OpenRate(pc, 15, province, false, 2000);
               }),
               200);
}
BENCHMARK(BM_PopulationOverview)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
