// What the game screen finds under the mouse, on the full-size generated
// world at 1280 x 1024 with every country's units placed, headless, as the
// program runs it: PickAt at points spread over the map (the screen picks up
// to three times a loop tick). Prints picks per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>

#include "BenchFolder.h"
#include "app/Startup.h"
#include "military/Unit.h"
#include "screen/PlayerCountry.h"
#include "world/Country.h"

namespace {

double RunMeasured(const std::function<double()>& measure) {
    BenchFolder folder("picking");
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
        if (++pass == 10 && GetPlayerCountry()) rate = measure();
    };
    GameMain(options);
    return rate;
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

} // namespace
