// What the game screen finds under the mouse, on the full-size generated
// world at 1280 x 1024 with every country's units placed, headless, as the
// program runs it: PickAt at points spread over the map (the screen picks up
// to three times a loop tick), and the hover tooltip's texts rebuilt with the
// mouse resting on a land province; and the fog of war recomputed in the
// political map mode and in the revolt set-up mode. Prints picks, updates
// and runs per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>

#include "GameScreenRun.h"
#include "app/Startup.h"
#include "gfx/InputAccess.h"
#include "military/Unit.h"
#include "screen/InterfaceRoot.h"
#include "screen/MapModes.h"
#include "screen/MapPicking.h"
#include "screen/PlayerCountry.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

double RunMeasured(const std::function<double()>& measure) {
    return RunOnGameScreen({"picking", 5, 12, 10, true}, measure);
}

int AllUnits() {
    int n = 0;
    for (int i = 0; i < kCountryCount; ++i)
        if (CCountry* c = GetCountryByIndex(i)) n += c->units.GetCount();
    return n;
}

void BM_PickAt(benchmark::State& state) {
    for (auto _ : state) {
        int units = 0;
        const double rate = RunMeasured([&] {
            units = AllUnits();
            CPlayerCountry* player = GetPlayerCountry();
            unsigned s = 12345;
            int hits = 0;
            const int n = 20000;
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < n; ++i) {
                s = s * 214013u + 2531011u;
                const int x = 244 + static_cast<int>((s >> 16) % 1036u);
                s = s * 214013u + 2531011u;
                const int y = 40 + static_cast<int>((s >> 16) % 900u);
                hits += player->PickAt(x, y) != 0;
            }
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            benchmark::DoNotOptimize(hits);
            return n / took.count();
        });
        state.counters["units"] = units;
        if (rate <= 0.0) {
            state.SkipWithError("the game screen did not come up");
            continue;
        }
        state.counters["picks_per_second"] = rate;
        std::printf("picks_per_second: %.0f (units %d)\n", rate, units);
    }
}
BENCHMARK(BM_PickAt)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_UpdateHoverTooltip(benchmark::State& state) {
    for (auto _ : state) {
        int code = 0;
        const double rate = RunMeasured([&] {
            CPlayerCountry* player = GetPlayerCountry();
            // The first point of a coarse grid over the map that lies on land
            // in the open.
            int x = 0, y = 0;
            for (int gy = 100; gy < 900 && !code; gy += 37)
                for (int gx = 300; gx < 1200 && !code; gx += 41) {
                    // Not under a window or a box: the map's texts are what is measured.
                    if (player->IsOverInterface(gx, gy) || GetInterfaceRoot()->ClaimsPoint(gx, gy)) continue;
                    const int c = player->PickAt(gx, gy);
                    if (c == kPickOwnProvince || c == kPickUnownedProvince || c == kPickForeignProvince) {
                        code = c;
                        x = gx;
                        y = gy;
                    }
                }
            if (!code) return 0.0;
            CInputAccess::SetMousePos(x, y);
            size_t length = 0;
            const int n = 20000;
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < n; ++i) {
                player->UpdateHoverTooltip();
                length += player->instantTooltip.size() + player->delayedTooltip.size();
            }
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            benchmark::DoNotOptimize(length);
            return n / took.count();
        });
        if (rate <= 0.0) {
            state.SkipWithError("no land province on the game screen");
            continue;
        }
        state.counters["updates_per_second"] = rate;
        std::printf("tooltip_updates_per_second: %.0f (pick code %d)\n", rate, code);
    }
}
BENCHMARK(BM_UpdateHoverTooltip)->Iterations(1)->Unit(benchmark::kMillisecond);

// The fog of war in the map mode of the benchmark's argument (0: every
// country's units and alliances looked at; 10: the own provinces only), as
// the game screen recomputes it after a unit's move.
void BM_UpdateVisibility(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        int visible = 0;
        const double rate = RunMeasured([&] {
            CPlayerCountry* player = GetPlayerCountry();
            RecolourMap(player->GetIndex(), mode);
            const double runs = Rate(2000, [&] { player->UpdateVisibility(); });
            for (int id = 1; id <= kProvinceLastId; ++id)
                visible += GetProvince(id)->IsVisible();
            return runs;
        });
        state.counters["visible_provinces"] = visible;
        Report(state,
               mode == 0 ? "visibility_runs_per_second_mode_0"
                         : "visibility_runs_per_second_mode_10",
               rate, 500.0);
    }
}
BENCHMARK(BM_UpdateVisibility)->Arg(0)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
