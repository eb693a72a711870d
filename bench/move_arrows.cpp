// Movement arrows on a 1280 x 1024 screen at zoom 0: 200 arrows of three
// legs each (shadow, band, head, two markers), alone on the back buffer and
// in a full map frame of the generated world (every block rendered, the
// map window's passes, the arrows, presented headless). Each reports frames
// per second.
#include <benchmark/benchmark.h>

#include "BenchArrows.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"

namespace {

using bencharrows::MakeArrows;

bool Ready() {
    return bencharrows::ReadyMapView();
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
