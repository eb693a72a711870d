// The diplomacy window on the full-size generated world, headless, played
// by the country with the most provinces as the local human: the window's
// information and action lists rebuilt for another great power, and the
// window drawn with that country's actions. Each prints its rate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "GameScreenRun.h"
#include "app/Startup.h"
#include "screen/PlayerCountry.h"
#include "windows/DiplomacyWindow.h"
#include "world/Country.h"

namespace {

int LargestCountry() {
    static int largest = -1;
    if (largest >= 0) return largest;
    BenchFolder folder("diplomacy_window_probe");
    SStartupOptions options;
    options.headless = true;
    options.frames = 4;
    options.gameFile = "scenarios/1836";
    options.afterPass = [&] {
        if (largest >= 0) return;
        int most = -1;
        for (int i = 1; i < kCountryCount; ++i)
            if (CCountry* c = GetCountryByIndex(i); c && c->ownedProvinces.GetCount() > most) {
                most = c->ownedProvinces.GetCount();
                largest = i;
            }
    };
    GameMain(options);
    return largest;
}

// The window open on another great power (else any other country).
double RunMeasured(const std::function<double(CDiplomacyWindow&, CCountry&)>& measure) {
    const int country = LargestCountry();
    return RunOnGameScreen({"diplomacy_window", country, 8, 6}, [&] {
        CPlayerCountry* pc = GetPlayerCountry();
        CCountry* target = nullptr;
        for (int i = 1; i < kCountryCount && !target; ++i)
            if (CCountry* c = GetCountryByIndex(i); c && c != pc && c->IsGreatPower()) target = c;
        for (int i = 1; i < kCountryCount && !target; ++i)
            if (CCountry* c = GetCountryByIndex(i); c && c != pc) target = c;
        pc->OpenWindow(CDiplomacyWindow::kId, true);
        auto* w = dynamic_cast<CDiplomacyWindow*>(pc->GetWindow(CDiplomacyWindow::kId));
        if (!w || !target) return 0.0;
        std::printf("local country %d (great power: %d), target %d\n", country, pc->IsGreatPower() ? 1 : 0,
                    target->GetIndex());
        w->SelectTarget(target);
        w->RefreshInfo();
        return measure(*w, *target);
    });
}

void BM_DiplomacyRefresh(benchmark::State& state) {
    for (auto _ : state)
        Report(state, "diplomacy_refresh_and_actions_per_second",
               RunMeasured([](CDiplomacyWindow& w, CCountry& target) {
                   return Rate(2000, [&] {
                       w.RefreshInfo();
                       w.BuildActionList(&target);
                   });
               }),
               200);
}
BENCHMARK(BM_DiplomacyRefresh)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DiplomacyDraw(benchmark::State& state) {
    for (auto _ : state)
        Report(state, "diplomacy_draw_per_second",
               RunMeasured([](CDiplomacyWindow& w, CCountry&) { return Rate(3000, [&] { w.Draw(0); }); }), 600);
}
BENCHMARK(BM_DiplomacyDraw)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
