// The map view: one full map frame (every block rendered, pass 2 with its
// province loops, pass 3 with the minimap, presented headless) at 1280 x
// 1024 and 1024 x 768 at each zoom, the same on a worst-case map of 2 x 2
// cells everywhere, a one-block scroll frame and a frame of a view that did
// not move at each zoom, RecolourMap per mode on the full world, and
// ProvinceAtMapPixel at random points; a full frame after a jump to blocks
// not decoded before; full, scroll and still frames drawn by the calling
// thread alone (the others share the blocks out between the renderer's
// threads), and the scroll frame under an interface drawn over the map.
// Each reports frames (or calls) per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/Random.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "platform/Files.h"
#include "screen/Lightmap.h"
#include "screen/MapLoad.h"
#include "screen/MapModes.h"
#include "screen/MapRenderer.h"
#include "screen/MapView.h"

namespace {

int g_Width = 0;

// The full generated world, loaded once, on a screen of the given width.
bool Ready(int width) {
    static bool loaded = false;
    if (!loaded) {
        platform::setGameFolder(HALBRENT_SAMPLE_WORLD_DIR);
        CGfxAccess::Init(false);
        if (!CGfxAccess::SetMode(1280, 1024, 16)) return false;
        g_Width = 1280;
        if (!LoadMap()) return false;
        CreateMapWindow();
        loaded = true;
    }
    if (g_Width != width) {
        if (!CGfxAccess::SetMode(width, width == 1280 ? 1024 : 768, 16)) return false;
        g_Width = width;
    }
    SetupMapView();
    return true;
}

// HALBRENT_BENCH_FRAMES=n runs each frame benchmark for n frames exactly,
// so that instruction counts of two builds cover the same frames.
void Frames(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("HALBRENT_BENCH_FRAMES"); n && std::atoi(n) > 0) b->Iterations(std::atoi(n));
}

void Frame() {
    CMapWindow* w = GetMapWindow();
    w->Draw(0);
    w->Draw(2);
    w->Draw(4);
    w->Draw(3);
    CGfxAccess::Present();
}

// The frames the loops time, apart, so that an instruction count can name
// them.
[[gnu::noinline]] void FullFrame() {
    InvalidateMap();
    Frame();
}
[[gnu::noinline]] void ScrollFrame(int dx) {
    ScrollMapBy(dx, 0);
    Frame();
}

[[gnu::noinline]] void StillFrame() { Frame(); }

// Panels over the map as the game screen draws them every frame: a tinted
// bar at the top left, a faded box at the right, a line between them.
void DrawInterface() {
    CImage* back = BackImage;
    back->TintRect({0, 0, 400, 24}, 0.6f, 0.6f, 0.7f);
    back->FadeRect({back->width - 160, 60, back->width - 20, 140}, 10);
    back->penColor = CGfxAccess::PackColor(250, 240, 200);
    back->DrawLine(300, 500, 700, 620);
}

[[gnu::noinline]] void ScrollFrameUnderInterface(int dx) {
    ScrollMapBy(dx, 0);
    CMapWindow* w = GetMapWindow();
    w->Draw(0);
    w->Draw(2);
    w->Draw(4);
    w->Draw(3);
    DrawInterface();
    CGfxAccess::Present();
}

// Every block of every level split down to 2 x 2 cells of four provinces.
void InstallWorstCaseMap() {
    std::vector<int> bits = {1};
    // 16 -> 8 -> 4 -> 2: every node splits; a 2 x 2 node reads one bit 0.
    std::vector<int> tree;
    auto node = [&](auto&& self, int size) -> void {
        if (size == 2) {
            tree.push_back(0);
            return;
        }
        tree.push_back(1);
        for (int i = 0; i < 4; ++i) self(self, size / 2);
    };
    node(node, 32);
    std::vector<uint8_t> block;
    const int ids[4] = {120, 121, 122, 123 | 0x8000};
    for (int id : ids) {
        block.push_back(static_cast<uint8_t>(id));
        block.push_back(static_cast<uint8_t>(id >> 8));
    }
    std::vector<uint8_t> packed((tree.size() + 7) / 8, 0);
    for (size_t i = 0; i < tree.size(); ++i)
        if (tree[i]) packed[i / 8] = static_cast<uint8_t>(packed[i / 8] | 1 << (i % 8));
    block.insert(block.end(), packed.begin(), packed.end());
    const int cells = 256;
    for (int i = 0; i < cells / 4; ++i) block.push_back(0xE4); // indices 0, 1, 2, 3
    for (int i = 0; i < cells / 4; ++i) {
        block.push_back(0x5A);
        block.push_back(0xC3);
        block.push_back(0x96);
    }
    for (int level = 0; level < CLightmap::kLevels; ++level) {
        std::vector<uint32_t> offsets(static_cast<size_t>(CLightmap::Columns(level)) * CLightmap::Rows(level), 0);
        if (!Lightmap().InstallLevel(level, offsets, block)) std::fprintf(stderr, "worst case refused\n");
    }
}

void BM_FullFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), zoom = static_cast<int>(state.range(1));
    if (!Ready(width)) {
        state.SkipWithError("no map");
        return;
    }
    SetMapZoom(zoom);
    ScrollMapTo(15000, 5000);
    RecolourMap(0, zoom == 3 ? 1 : 0);
    for (auto _ : state) FullFrame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullFrame)->ArgsProduct({{1280, 1024}, {0, 1, 2, 3}})->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(Frames);

// A full frame after a jump of 64 blocks east: no block of the view has
// been decoded before.
void BM_FullFrameAfterJump(benchmark::State& state) {
    const int zoom = static_cast<int>(state.range(0));
    if (!Ready(1280)) {
        state.SkipWithError("no map");
        return;
    }
    SetMapZoom(zoom);
    ScrollMapTo(15000, 5000);
    RecolourMap(0, zoom == 3 ? 1 : 0);
    Frame();
    for (auto _ : state) {
        ScrollMapBy(64 * (32 << zoom), 0);
        Frame();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullFrameAfterJump)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(Frames);

// The same frame rendered by the calling thread alone.
void BM_FullFrameOneThread(benchmark::State& state) {
    SetMapRenderThreads(1);
    BM_FullFrame(state);
    SetMapRenderThreads(0);
}
BENCHMARK(BM_FullFrameOneThread)
    ->ArgsProduct({{1280}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Apply(Frames);

// The 1280 x 1024 view at the zoom, in the map mode of the full frame at
// that zoom, settled: false (the state told) without a map.
bool SettledView(benchmark::State& state, int zoom) {
    if (!Ready(1280)) {
        state.SkipWithError("no map");
        return false;
    }
    SetMapZoom(zoom);
    ScrollMapTo(15000, 5000);
    RecolourMap(0, zoom == 3 ? 1 : 0);
    // The first frame after a recolouring lets the icons recolour the
    // canals, which the next one renders in full: both before the timing.
    Frame();
    Frame();
    return true;
}

// One block a frame, east for 200 frames, then west, at each zoom (in the
// map mode of the full frame at that zoom), each frame drawn by `frame`.
void ScrollFrames(benchmark::State& state, void (*frame)(int dx)) {
    const int zoom = static_cast<int>(state.range(0));
    if (!SettledView(state, zoom)) return;
    int dir = 32 << zoom;
    int n = 0;
    for (auto _ : state) {
        if (++n % 200 == 0) dir = -dir;
        frame(dir);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ScrollFrame(benchmark::State& state) {
    ScrollFrames(state, ScrollFrame);
}
BENCHMARK(BM_ScrollFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(Frames);

// The same under the interface: what the panels drew over is copied again
// next frame, the rest of the screen is taken over.
void BM_ScrollFrameUnderInterface(benchmark::State& state) {
    ScrollFrames(state, ScrollFrameUnderInterface);
}
BENCHMARK(BM_ScrollFrameUnderInterface)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(Frames);

// A frame of a view that did not move: nothing rendered, the view image
// copied to the screen, the icons, the minimap and the present. What a
// scroll frame costs beyond it is its new blocks; what it costs itself is
// the floor of every scroll frame while the view image is copied whole.
void BM_StillFrame(benchmark::State& state) {
    if (!SettledView(state, static_cast<int>(state.range(0)))) return;
    for (auto _ : state) StillFrame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StillFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(Frames);

void BM_StillFrameOneThread(benchmark::State& state) {
    SetMapRenderThreads(1);
    BM_StillFrame(state);
    SetMapRenderThreads(0);
}
BENCHMARK(BM_StillFrameOneThread)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(Frames);

void BM_ScrollFrameOneThread(benchmark::State& state) {
    SetMapRenderThreads(1);
    BM_ScrollFrame(state);
    SetMapRenderThreads(0);
}
BENCHMARK(BM_ScrollFrameOneThread)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(Frames);

void BM_RecolourMap(benchmark::State& state) {
    if (!Ready(1280)) {
        state.SkipWithError("no map");
        return;
    }
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) RecolourMap(0, mode);
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecolourMap)->DenseRange(0, 13)->Unit(benchmark::kMicrosecond);

void BM_ProvinceAtMapPixel(benchmark::State& state) {
    if (!Ready(1280)) {
        state.SkipWithError("no map");
        return;
    }
    RecolourMap(0, 0);
    SetMapZoom(0);
    uint32_t s = 12345;
    for (auto _ : state) {
        s = s * 214013 + 2531011;
        const int x = static_cast<int>((s >> 8) % kMapWidth);
        s = s * 214013 + 2531011;
        const int y = static_cast<int>((s >> 8) % kMapHeight);
        benchmark::DoNotOptimize(ProvinceAtMapPixel(x, y));
    }
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProvinceAtMapPixel);

// Last: it replaces the world's lightmap.
void BM_WorstCaseFullFrame(benchmark::State& state) {
    if (!Ready(1280)) {
        state.SkipWithError("no map");
        return;
    }
    InstallWorstCaseMap();
    SetMapZoom(static_cast<int>(state.range(0)));
    ScrollMapTo(15000, 5000);
    RecolourMap(0, 0);
    for (auto _ : state) {
        InvalidateMap();
        Frame();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WorstCaseFullFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(Frames);

} // namespace
