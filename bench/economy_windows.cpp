// The economy windows on the full-size generated world, headless, as the
// program runs them (start-up, the scenario handed over by name, the local
// player's country with its window table): the budget window drawn and fed
// one mouse move, as a frame of an open budget window costs; and the
// production overview's producer list (its delayed tooltip) of the most
// produced good (the one with the most producers) of the country with
// the most provinces. Each prints its
// rate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "BenchFolder.h"
#include "app/Startup.h"
#include "gfx/InputAccess.h"
#include "screen/PanelWindow.h"
#include "screen/PlayerCountry.h"
#include "windows/EconomyWindows.h"
#include "world/Country.h"
#include "world/Goods.h"

namespace {

double RunMeasured(const std::function<double()>& measure) {
    BenchFolder folder("economy");
    SStartupOptions options;
    options.headless = true;
    options.frames = 12;
    options.gameFile = "scenarios/1836";
    options.localCountry = 5;
    long pass = 0;
    double rate = 0.0;
    options.afterPass = [&] {
        if (++pass == 10 && GetPlayerCountry()) rate = measure();
    };
    GameMain(options);
    return rate;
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

void BM_BudgetWindowDrawAndEvent(benchmark::State& state) {
    for (auto _ : state) {
        const double rate = RunMeasured([] {
            CPlayerCountry* player = GetPlayerCountry();
            player->OpenWindow(33, true);
            CPanelWindow* window = player->GetWindow(33);
            int i = 0;
            return Rate(3000, [&] {
                auto move = std::make_unique<CUiInputEvent>(kInputMouseMove);
                move->SetInt(CUiInputEvent::kXOffset, 60 + (i % 120));
                move->SetInt(CUiInputEvent::kYOffset, 100 + (i++ % 300));
                window->HandleEvent(move.get());
                window->Draw(0);
            });
        });
        Report(state, "budget_draw_and_event_per_second", rate);
    }
}
BENCHMARK(BM_BudgetWindowDrawAndEvent)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ProducerListOfTheLargestCountry(benchmark::State& state) {
    for (auto _ : state) {
        int provinces = 0, good = 0;
        size_t length = 0;
        const double rate = RunMeasured([&] {
            const CCountry* largest = nullptr;
            for (int i = 0; i < kCountryCount; ++i)
                if (const CCountry* c = GetCountryByIndex(i))
                    if (!largest || c->ownedProvinces.GetCount() > largest->ownedProvinces.GetCount()) largest = c;
            if (!largest) return 0.0;
            provinces = largest->ownedProvinces.GetCount();
            // Before the first day nothing has produced yet: the good with
            // the most producers, the longest list, stands for the most
            // produced.
            size_t longest = 0;
            for (int g = 1; g < kGoodsCount; ++g) {
                const size_t n = econwin::ProducerList(*largest, g).size();
                if (n > longest) {
                    longest = n;
                    good = g;
                }
            }
            return Rate(2000, [&] { length += econwin::ProducerList(*largest, good).size(); });
        });
        state.counters["provinces"] = provinces;
        state.counters["good"] = good;
        Report(state, "producer_tooltips_per_second", rate);
    }
}
BENCHMARK(BM_ProducerListOfTheLargestCountry)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
