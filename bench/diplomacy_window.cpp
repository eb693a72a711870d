// The diplomacy window on the full-size generated world, headless, played
// by the country with the most provinces as the local human: the window's
// information and action lists rebuilt for another great power, and the
// window drawn with that country's actions. Each prints its rate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "BenchFolder.h"
#include "app/Startup.h"
#include "screen/PlayerCountry.h"
#include "windows/DiplomacyWindow.h"
#include "world/Country.h"

namespace {

// The first call runs a short headless game to find the index; the static keeps it, so later calls
// return at once. It stays -1 if no country turned up.
int LargestCountry() {
    static int largest = -1;
    if (largest >= 0) return largest;
    BenchFolder folder("diplomacy_window_probe");
    SStartupOptions options;
    options.headless = true;
    options.frames = 4;
    options.gameFile = "scenarios/1836";
    options.afterPass = [&] {
        // The hook runs on every pass, but the first pass that finds a country settles the answer.
        if (largest >= 0) return;
        // Starting at -1 lets even a country without provinces qualify; on a tie the lower index
        // stays, as only a larger count replaces it.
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

// Calls per second by wall time: 2000 steps in half a second give 4000.
template <class F> double Rate(int n, F&& step) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) step();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return n / took.count();
}

// The window open on another great power (else any other country).
double RunMeasured(const std::function<double(CDiplomacyWindow&, CCountry&)>& measure) {
    // Asked before this run's folder and options are set up, because the first call plays a whole
    // game of its own.
    const int country = LargestCountry();
    BenchFolder folder("diplomacy_window");
    SStartupOptions options;
    options.headless = true;
    options.frames = 8;
    options.gameFile = "scenarios/1836";
    options.localCountry = country;
    long pass = 0;
    double rate = 0.0;
    options.afterPass = [&] {
        CPlayerCountry* pc = GetPlayerCountry();
        // The count goes up on every pass, and only the sixth of the eight frames measures. With
        // no player country at that pass, the rate stays 0.
        if (++pass != 6 || !pc) return;
        CCountry* target = nullptr;
        for (int i = 1; i < kCountryCount && !target; ++i)
            if (CCountry* c = GetCountryByIndex(i); c && c != pc && c->IsGreatPower()) target = c;
        // Runs only when the search above found no great power.
        for (int i = 1; i < kCountryCount && !target; ++i)
            if (CCountry* c = GetCountryByIndex(i); c && c != pc) target = c;
        pc->OpenWindow(CDiplomacyWindow::kId, true);
        auto* w = dynamic_cast<CDiplomacyWindow*>(pc->GetWindow(CDiplomacyWindow::kId));
        // The cast gives null for a missing window or one of another type; leaving here keeps the
        // rate at 0, which Report turns into an error.
        if (!w || !target) return;
        std::printf("local country %d (great power: %d), target %d\n", country, pc->IsGreatPower() ? 1 : 0,
                    target->GetIndex());
        // Done once ahead of the measurement, so choosing the target is not part of the rate.
        w->SelectTarget(target);
        w->RefreshInfo();
        rate = measure(*w, *target);
    };
    GameMain(options);
    return rate;
}

void Report(benchmark::State& state, const char* what, double rate, double floor) {
    if (rate <= 0.0) {
        state.SkipWithError("the game screen did not come up");
        return;
    }
    state.counters[what] = rate;
    // The floor is only printed beside the rate; nothing here compares the two.
    std::printf("%s: %.0f (at least %.0f)\n", what, rate, floor);
}

void BM_DiplomacyRefresh(benchmark::State& state) {
    for (auto _ : state)
        Report(state, "diplomacy_refresh_and_actions_per_second",
               RunMeasured([](CDiplomacyWindow& w, CCountry& target) {
                   // One step is a refresh plus a rebuilt action list, so the rate counts such
                   // pairs.
                   return Rate(2000, [&] {
                       w.RefreshInfo();
                       w.BuildActionList(&target);
                   });
               }),
               200);
}
// A single iteration, since each one starts a whole game; the library's own time includes that
// start-up, and the counter holds the real figure.
BENCHMARK(BM_DiplomacyRefresh)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DiplomacyDraw(benchmark::State& state) {
    for (auto _ : state)
        Report(state, "diplomacy_draw_per_second",
               RunMeasured([](CDiplomacyWindow& w, CCountry&) { return Rate(3000, [&] { w.Draw(0); }); }), 600);
}
BENCHMARK(BM_DiplomacyDraw)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
