// Movement arrows on a 1280 x 1024 screen at zoom 0: 200 arrows of three
// legs each (shadow, band, head, two markers), alone on the back buffer and
// in a full map frame of the generated world (every block rendered, the
// map window's passes, the arrows, presented headless). Each reports frames
// per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/Random.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "platform/Files.h"
#include "screen/MapLoad.h"
#include "screen/MapView.h"
#include "screen/MoveArrow.h"

namespace {

constexpr int kArrows = 200;
constexpr SMapPoint kCentre{12000, 4000};

bool Ready() {
    static bool loaded = false;
    if (!loaded) {
        platform::setGameFolder(HALBRENT_SAMPLE_WORLD_DIR);
        CGfxAccess::Init(false);
        if (!CGfxAccess::SetMode(1280, 1024, 16)) return false;
        if (!LoadMap()) return false;
        CreateMapWindow();
        LoadMoveArrows();
        loaded = true;
    }
    SetupMapView();
    ScrollMapTo(kCentre.x, kCentre.y);
    return true;
}

// Paths of three legs of 150..400 map pixels inside the view, the same on
// every run.
std::vector<std::unique_ptr<CMoveArrow>> MakeArrows() {
    uint32_t seed = 12345;
    auto next = [&](int n) {
        seed = seed * 214013u + 2531011u;
        return static_cast<int>((seed >> 16) & 0x7FFF) % n;
    };
    std::vector<std::unique_ptr<CMoveArrow>> arrows;
    for (int i = 0; i < kArrows; ++i) {
        auto arrow = std::make_unique<CMoveArrow>();
        SMapPoint p{kCentre.x - 500 + next(1000), kCentre.y - 350 + next(700)};
        arrow->AddWaypoint(p, true);
        for (int leg = 0; leg < 3; ++leg) {
            p.x += next(2) ? 150 + next(250) : -150 - next(250);
            p.y += next(2) ? 100 + next(150) : -100 - next(150);
            arrow->AddWaypoint(p, true);
        }
        arrow->BuildSpline();
        arrow->Show(false);
        arrows.push_back(std::move(arrow));
    }
    return arrows;
}

void BM_ArrowsAlone(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("no display or map");
        return;
    }
    auto arrows = MakeArrows();
    for (auto _ : state)
        for (auto& a : arrows)
            a->Draw(0);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArrowsAlone)->Unit(benchmark::kMicrosecond);

void BM_MapFrameWithArrows(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("no display or map");
        return;
    }
    auto arrows = MakeArrows();
    CMapWindow* w = GetMapWindow();
    for (auto _ : state) {
        InvalidateMap();
        w->Draw(0);
        w->Draw(2);
        for (auto& a : arrows)
            a->Draw(0);
        w->Draw(4);
        w->Draw(3);
        CGfxAccess::Present();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MapFrameWithArrows)->Unit(benchmark::kMillisecond);

} // namespace
