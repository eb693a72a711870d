// The game screen of a game the local human plays, on the full-size
// generated world at 1280 x 1024, headless, as the program runs it (its
// start-up, the scenario handed over by name, the player's country made by
// the country factory): a whole frame of the display list (map from a valid
// view, the interface root's frames and buttons, the top bar, the window
// panel, the minimap, the units on the map) redrawn and presented; the same
// with the map invalidated every frame (as on the month message); and the
// loop-tick message through the router, the interface root and the player
// country. Each prints its rate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>

#include "BenchFolder.h"
#include "app/Startup.h"
#include "core/EventClasses.h"
#include "core/LayerList.h"
#include "core/ZUEvent.h"
#include "gfx/GfxAccess.h"
#include "military/Unit.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "world/Country.h"

namespace {

constexpr int kLoopTick = 26;

// Runs the program on the world and calls measure once the game screen has
// been shown for a few frames.
double RunMeasured(const std::function<double()>& measure) {
    BenchFolder folder("screen");
    std::filesystem::remove(folder.path() / "settings.cfg");
    std::ofstream(folder.path() / "settings.cfg", std::ios::binary)
        << "0\r\n0\r\n0\r\n\"SCREEN_SIZE_X 1280\"\r\n\"SCREEN_SIZE_Y 1024\"\r\n\"MUSIC_ON\"\r\n\"localhost\"\r\n";
    SStartupOptions options;
    options.headless = true;
    options.frames = 12;
    options.gameFile = "scenarios/1836";
    options.localCountry = 5;
    long pass = 0;
    double rate = 0.0;
    options.afterPass = [&] {
        if (++pass == 10 && GetPlayerCountry() && CGfxAccess::GetScreenWidth() == 1280) rate = measure();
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

int VisibleUnits() {
    int n = 0;
    for (int i = 0; i < kCountryCount; ++i)
        if (CCountry* c = GetCountryByIndex(i))
            for (CUnit* u : c->units)
                if (u && IsProvinceInView(u->province)) ++n;
    return n;
}

void Report(benchmark::State& state, const char* what, double rate) {
    if (rate <= 0.0) {
        state.SkipWithError("the game screen did not come up");
        return;
    }
    state.counters[what] = rate;
    std::printf("%s: %.0f\n", what, rate);
}

void BM_GameScreenFrame(benchmark::State& state) {
    for (auto _ : state) {
        int units = 0;
        const double fps = RunMeasured([&] {
            units = VisibleUnits();
            return Rate(500, [] {
                g_pLayerList->DrawAll();
                CGfxAccess::Present();
            });
        });
        state.counters["units_in_view"] = units;
        Report(state, "frames_per_second", fps);
    }
}
BENCHMARK(BM_GameScreenFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GameScreenFrameMapInvalid(benchmark::State& state) {
    for (auto _ : state) {
        const double fps = RunMeasured([] {
            return Rate(200, [] {
                InvalidateMap();
                g_pLayerList->DrawAll();
                CGfxAccess::Present();
            });
        });
        Report(state, "frames_per_second_map_invalid", fps);
    }
}
BENCHMARK(BM_GameScreenFrameMapInvalid)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoopTick(benchmark::State& state) {
    for (auto _ : state) {
        const double ticks = RunMeasured([] {
            return Rate(20000, [] { ExecuteEvent(new CSimpleEvent(kLoopTick, kGameId)); });
        });
        Report(state, "loop_ticks_per_second", ticks);
    }
}
BENCHMARK(BM_LoopTick)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
