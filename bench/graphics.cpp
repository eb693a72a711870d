// Graphics: frames per second of a full-screen 1280 x 1024 present, and of
// a frame's worth of drawing into the back buffer (the map picture, unit
// sprites as frame strips, interface icons and blended strips).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchScreen.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/Palette.h"
#include "platform/Display.h"

namespace {

// Shared by the sprites of every benchmark here. The colours and shade tables are made on the
// first call only, and the static object lives until the program ends, so the pointers that images
// keep to it stay valid. The colours must be set before the shade tables are built from them.
CPalette& BenchPalette() {
    static CPalette palette;
    static bool built = false;
    if (!built) {
        for (int i = 0; i < 256; ++i) {
            palette.colors[i][0] = static_cast<uint8_t>(i);
            palette.colors[i][1] = static_cast<uint8_t>(255 - i);
            // Wraps past 255: entry 100 gives 300, stored as 44.
            palette.colors[i][2] = static_cast<uint8_t>(i * 3);
        }
        palette.BuildShadeTables();
        built = true;
    }
    return palette;
}

// An 8-bit picture of frames side by side: a round body with an outline and
// a shadow on a transparent ground, like a unit figure.
std::unique_ptr<CImage> MakeSprite(int frameWidth, int height, int frames) {
    auto image = std::make_unique<CImage>(frameWidth * frames, height, 8, kImageSystem);
    uint8_t* p = image->Lock();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < frameWidth * frames; ++x) {
            // fx and fy count from the centre of the current frame, so each frame repeats the same
            // shape. With 48 x 48 frames the radius is 16: the body lies where r2 is below 256,
            // the outline where it is below 324.
            const int fx = x % frameWidth - frameWidth / 2, fy = y - height / 2;
            const int r2 = fx * fx + fy * fy, radius = height / 3;
            uint8_t v = 0;
            // Body colours run from 20 to 219, clear of 0 (ground), 1 (shadow) and 2 (outline). x
            // is the position in the whole strip, not in the frame, so the pattern differs from
            // one frame to the next.
            if (r2 < radius * radius) v = static_cast<uint8_t>(20 + (x * 7 + y * 3) % 200);
            else if (r2 < (radius + 2) * (radius + 2)) v = 2;
            else if (fy > radius / 2 && fx > 0 && fx < radius) v = 1;
            // Rows are stepped by the image's pitch, which need not equal its width.
            p[y * image->pitch + x] = v;
        }
    image->Unlock();
    image->palette = &BenchPalette();
    return image;
}

void BM_PresentFullScreen(benchmark::State& state) {
    if (!SetUpScreen()) {
        state.SkipWithError("no 1280 x 1024 mode");
        return;
    }
    // Filled once, outside the timed loop, so that an iteration holds nothing but the present.
    BackImage->Fill(CGfxAccess::PackColor(40, 80, 120));
    for (auto _ : state) benchmark::DoNotOptimize(CGfxAccess::Present());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PresentFullScreen)->Unit(benchmark::kMillisecond);

void BM_FrameOfSpritesAndStrips(benchmark::State& state) {
    if (!SetUpScreen()) {
        state.SkipWithError("no 1280 x 1024 mode");
        return;
    }
    CImage map(1280, 1024, 16, kImageSystem);
    map.Fill(CGfxAccess::PackColor(60, 110, 50));
    auto units = MakeSprite(48, 48, 8);
    // The count must match the frames MakeSprite laid out; the source rectangles below step by the
    // same 48 pixels.
    units->CompressFrames(8);
    auto blended = MakeSprite(64, 64, 4);
    blended->CompressFrames(4);
    blended->kind = kImageStripBlend;
    blended->blendLevel = 16;
    auto icons = MakeSprite(24, 24, 1);
    const int unitCount = 1500, iconCount = 500, blendCount = 200;
    for (auto _ : state) {
        // The map covers the whole back buffer, so each iteration starts by painting over the
        // sprites of the one before.
        map.BlitAt(0, 0, BackImage);
        for (int i = 0; i < unitCount; ++i) {
            const int frame = i % 8;
            BlitParams p;
            // x runs from -10 to 1289 and y from -10 to 1029, so some units hang over an edge or
            // miss the screen. Unit 14 gives 1358 % 1300 - 10 = 48.
            p.x = (i * 97) % 1300 - 10;
            p.y = (i * 61) % 1040 - 10;
            p.source = {frame * 48, 0, frame * 48 + 48, 48};
            p.target = BackImage;
            // The zoom belongs to the shared image, not to the blit, so it is set again before
            // each one. Every third unit, 500 of the 1500, is drawn with a shift of 1.
            units->zoomShift = i % 3 == 0 ? 1 : 0;
            units->Blit(p);
        }
        for (int i = 0; i < iconCount; ++i) icons->BlitAt((i * 53) % 1260, (i * 29) % 1000, BackImage);
        for (int i = 0; i < blendCount; ++i) {
            const int frame = i % 4;
            BlitParams p;
            p.x = (i * 131) % 1220;
            p.y = (i * 71) % 960;
            p.source = {frame * 64, 0, frame * 64 + 64, 64};
            p.target = BackImage;
            blended->Blit(p);
        }
        // Makes the compiler treat the drawn pixels as used. Nothing is presented here, so the
        // rate is that of drawing alone.
        benchmark::ClobberMemory();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
    state.counters["blits_per_frame"] = 1 + unitCount + iconCount + blendCount;
}
BENCHMARK(BM_FrameOfSpritesAndStrips)->Unit(benchmark::kMillisecond);

// One frame of a unit strip (48 x 48) and of a blended strip (64 x 64) drawn
// at zoom 0, wholly on the screen; reports the time a pixel.
void StripBlit(benchmark::State& state, int side, bool blend) {
    if (!SetUpScreen()) {
        state.SkipWithError("no 1280 x 1024 mode");
        return;
    }
    auto sprite = MakeSprite(side, side, 4);
    sprite->CompressFrames(4);
    if (blend) {
        sprite->kind = kImageStripBlend;
        sprite->blendLevel = 16;
    }
    int i = 0;
    for (auto _ : state) {
        const int frame = i % 4;
        BlitParams p;
        // x stays within 100 to 1099 and y within 100 to 899, so even a 64-pixel frame ends by
        // 1163 and 963 and no blit is clipped.
        p.x = 100 + (i * 37) % 1000;
        p.y = 100 + (i * 23) % 800;
        p.source = {frame * side, 0, frame * side + side, side};
        p.target = BackImage;
        benchmark::DoNotOptimize(sprite->Blit(p));
        ++i;
    }
    // Rate and invert together give seconds per pixel. The whole square counts, transparent pixels
    // too: 2304 for a 48-pixel frame.
    state.counters["time_per_pixel"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * side * side,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_UnitStripBlit(benchmark::State& state) {
    StripBlit(state, 48, false);
}
BENCHMARK(BM_UnitStripBlit)->Unit(benchmark::kMicrosecond);

void BM_BlendedStripBlit(benchmark::State& state) {
    StripBlit(state, 64, true);
}
BENCHMARK(BM_BlendedStripBlit)->Unit(benchmark::kMicrosecond);

} // namespace
