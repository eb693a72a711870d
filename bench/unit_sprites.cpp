// Unit figures on the map: frames per second of a 1280 x 1024 frame with
// 1000 units visible, each drawn as its figure (the generated world's unit
// animations, frame strips), its strength bar and its country's shield.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchFolder.h"
#include "gfx/BarSprite.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/MapSprite.h"
#include "gfx/Palette.h"
#include "gfx/UnitSprite.h"

namespace {

bool SetUpScreen() {
    static bool ready = false;
    if (!ready) {
        CGfxAccess::Init(false);
        ready = CGfxAccess::SetMode(1280, 1024, 16);
    }
    return ready;
}

void BM_MapFrameWithThousandUnits(benchmark::State& state) {
    BenchFolder folder("unit_sprites");
    if (!SetUpScreen()) {
        state.SkipWithError("no 1280 x 1024 mode");
        return;
    }
    ResetMapSpriteHooks();
    CImage map(1280, 1024, 16, kImageSystem);
    map.Fill(CGfxAccess::PackColor(60, 110, 50));
    constexpr int kUnits = 1000;
    std::vector<std::unique_ptr<CUnitSprite>> figures;
    std::vector<std::unique_ptr<CBarSprite>> bars;
    std::vector<std::unique_ptr<CMapSprite>> shields;
    CPalette* shieldPalette = GetPalette("shield palette.bmp");
    for (int i = 0; i < kUnits; ++i) {
        const int x = 20 + (i * 97) % 1240, y = 30 + (i * 61) % 970;
        auto figure = std::make_unique<CUnitSprite>();
        figure->SetKey(0, i % 5 == 0 ? 1 + i % 12 : 0, i % 3, i % 8, 1);
        figure->SetPosition(x, y);
        auto bar = std::make_unique<CBarSprite>();
        bar->SetFill(i % 101, 40 + i % 5);
        bar->SetPosition(x - 22, y + 8);
        auto shield = std::make_unique<CMapSprite>("gfx\\map\\shields\\ENG.bmp");
        shield->SetFrameCount(4);
        shield->SetFrame(0);
        shield->SetPalette(shieldPalette);
        shield->SetPosition(x + 6, y - 38);
        figures.push_back(std::move(figure));
        bars.push_back(std::move(bar));
        shields.push_back(std::move(shield));
    }
    for (auto _ : state) {
        map.BlitAt(0, 0, BackImage);
        for (int i = 0; i < kUnits; ++i) {
            figures[static_cast<size_t>(i)]->Draw(0);
            bars[static_cast<size_t>(i)]->Draw(0);
            shields[static_cast<size_t>(i)]->Draw(0);
        }
        benchmark::ClobberMemory();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    figures.clear();
    FreeUnitAnimations();
}
BENCHMARK(BM_MapFrameWithThousandUnits)->Unit(benchmark::kMillisecond);

} // namespace
