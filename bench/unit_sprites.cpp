// Unit figures on the map: frames per second of a 1280 x 1024 frame with
// 1000 units visible, each drawn as its figure (the generated world's unit
// animations, frame strips), its strength bar and its country's shield; and
// the same frame with 200 movement arrows over the generated world's map.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchArrows.h"
#include "BenchFolder.h"
#include "BenchScreen.h"
#include "gfx/BarSprite.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/MapSprite.h"
#include "gfx/Palette.h"
#include "gfx/UnitSprite.h"

namespace {

constexpr int kUnits = 1000;

// The map picture and 1000 units spread over the screen.
class UnitFrame {
public:
    UnitFrame() : map_(1280, 1024, 16, kImageSystem) {
        ResetMapSpriteHooks();
        map_.Fill(CGfxAccess::PackColor(60, 110, 50));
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
            figures_.push_back(std::move(figure));
            bars_.push_back(std::move(bar));
            shields_.push_back(std::move(shield));
        }
    }
    ~UnitFrame() {
        figures_.clear();
        FreeUnitAnimations();
    }
    UnitFrame(const UnitFrame&) = delete;
    UnitFrame& operator=(const UnitFrame&) = delete;

    void DrawMap() { map_.BlitAt(0, 0, BackImage); }
    void DrawUnits() {
        for (size_t i = 0; i < figures_.size(); ++i) {
            figures_[i]->Draw(0);
            bars_[i]->Draw(0);
            shields_[i]->Draw(0);
        }
    }

private:
    CImage map_;
    std::vector<std::unique_ptr<CUnitSprite>> figures_;
    std::vector<std::unique_ptr<CBarSprite>> bars_;
    std::vector<std::unique_ptr<CMapSprite>> shields_;
};

void BM_MapFrameWithThousandUnits(benchmark::State& state) {
    BenchFolder folder("unit_sprites");
    if (!SetUpScreen()) {
        state.SkipWithError("no 1280 x 1024 mode");
        return;
    }
    UnitFrame frame;
    for (auto _ : state) {
        frame.DrawMap();
        frame.DrawUnits();
        benchmark::ClobberMemory();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MapFrameWithThousandUnits)->Unit(benchmark::kMillisecond);

// The map picture, the 200 arrows of the arrow benchmark (shadow, band,
// head and markers at zoom 0) and the 1000 units on top.
void BM_MapFrameWithUnitsAndArrows(benchmark::State& state) {
    BenchFolder folder("unit_arrows");
    if (!bencharrows::ReadyMapView()) {
        state.SkipWithError("no display or map");
        return;
    }
    auto arrows = bencharrows::MakeArrows();
    UnitFrame frame;
    for (auto _ : state) {
        frame.DrawMap();
        for (auto& a : arrows)
            a->Draw(0);
        frame.DrawUnits();
        benchmark::ClobberMemory();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MapFrameWithUnitsAndArrows)->Unit(benchmark::kMillisecond);

} // namespace
