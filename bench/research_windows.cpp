// The research and military production windows on the full-size generated
// world, headless, as the program runs them (start-up, the scenario handed
// over by name, the local player's country with its window table): the
// research window's rebuild of its offer, the land unit construction
// window opened for the country with the most divisions (its culture list
// over every culture, its type and home lists), and the military overview
// of that country drawn and given one mouse event. Each prints its rate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "BenchFolder.h"
#include "app/Startup.h"
#include "gfx/InputAccess.h"
#include "windows/MilitaryOverviewWindow.h"
#include "gfx/ScrollList.h"
#include "military/Unit.h"
#include "screen/PlayerCountry.h"
#include "windows/ResearchWindow.h"
#include "windows/UnitBuildWindow.h"
#include "world/Country.h"

namespace {

double RunMeasured(const std::function<double()>& measure, int country = 5) {
    BenchFolder folder("research");
    SStartupOptions options;
    options.headless = true;
    options.frames = 12;
    options.gameFile = "scenarios/1836";
    options.localCountry = country;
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

void BM_ResearchRefreshList(benchmark::State& state) {
    for (auto _ : state) {
        size_t rows = 0;
        const double rate = RunMeasured([&] {
            CPlayerCountry* player = GetPlayerCountry();
            player->OpenWindow(CResearchWindow::kId, true);
            auto* window = dynamic_cast<CResearchWindow*>(player->GetWindow(CResearchWindow::kId));
            if (!window) return 0.0;
            rows = window->Rows().GetCount();
            return Rate(3000, [&] { window->RefreshList(); });
        });
        state.counters["rows"] = static_cast<double>(rows);
        Report(state, "research_refresh_per_second", rate);
    }
}
BENCHMARK(BM_ResearchRefreshList)->Iterations(1)->Unit(benchmark::kMillisecond);

int DivisionsOf(const CCountry& c) {
    int n = 0;
    for (const CUnit* u : c.units)
        if (u) n += u->DivisionCount();
    return n;
}

// The index of the country with the most divisions in its armies and
// fleets, found in a first run of the world; and its count.
int LargestCountry(int& divisions) {
    int largest = 5;
    divisions = 0;
    RunMeasured([&] {
        for (int i = 1; i < kCountryCount; ++i)
            if (const CCountry* c = GetCountryByIndex(i); c && DivisionsOf(*c) > divisions) {
                divisions = DivisionsOf(*c);
                largest = i;
            }
        return 1.0;
    });
    return largest;
}

void BM_LandUnitBuildOpen(benchmark::State& state) {
    for (auto _ : state) {
        int divisions = 0;
        const int largest = LargestCountry(divisions);
        int played = 0;
        // The local human plays the largest country: the window reads its
        // lists.
        const double rate = RunMeasured(
            [&] {
                CPlayerCountry* player = GetPlayerCountry();
                played = DivisionsOf(*player);
                player->OpenWindow(CUnitBuildWindow::kArmyId, true);
                CPanelWindow* window = player->GetWindow(CUnitBuildWindow::kArmyId);
                if (!window) return 0.0;
                return Rate(400, [&] { window->OnOpen(); });
            },
            largest);
        state.counters["country"] = largest;
        state.counters["largest_divisions"] = divisions;
        state.counters["played_divisions"] = played;
        Report(state, "land_build_open_per_second", rate);
    }
}
BENCHMARK(BM_LandUnitBuildOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MilitaryOverviewDrawAndEvent(benchmark::State& state) {
    for (auto _ : state) {
        int divisions = 0, rows = 0;
        const int largest = LargestCountry(divisions);
        const double rate = RunMeasured(
            [&] {
                CPlayerCountry* player = GetPlayerCountry();
                player->OpenWindow(CMilitaryWindow::kId, true);
                auto* window = dynamic_cast<CMilitaryWindow*>(player->GetWindow(CMilitaryWindow::kId));
                if (!window) return 0.0;
                rows = window->Rows().GetCount();
                // A mouse move over the unit list, as the screen offers it.
                const int mx = window->x + 100, my = window->y + 120;
                CInputAccess::SetMousePos(mx, my);
                CUiInputEvent move(kInputMouseMove);
                move.SetInt(CUiInputEvent::kXOffset, mx);
                move.SetInt(CUiInputEvent::kYOffset, my);
                return Rate(3000, [&] {
                    window->Draw(0);
                    window->HandleEvent(&move);
                });
            },
            largest);
        state.counters["country"] = largest;
        state.counters["rows"] = rows;
        Report(state, "military_overview_draw_event_per_second", rate);
    }
}
BENCHMARK(BM_MilitaryOverviewDrawAndEvent)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
