// The unit counters' pictures: the army and fleet images, the simple
// counter's strip (one frame per unit type, drawn through the owner's
// colours), its direction arrows and stack-size marks, the flags the units
// fly (one waving flag of 25 frames for every country tag) and the white
// retreat flag with its palette. 8-bit strips have even frame widths, index
// 0 transparent and 1 the shadow.
#include <cmath>
#include <string>
#include <vector>

#include "Bitmaps.h"
#include "WorldGen.h"
#include "world/CountryTag.h"

namespace {

using worldgen::IndexedBitmap;
using worldgen::Rgb;
using worldgen::TrueColourBitmap;

constexpr Rgb kKey{0, 255, 0};
constexpr double kPi = 3.14159265358979323846;

const char* const kTags[194] = {
#include "world/CountryTagList.inc"
};

// Simple counter: 20 x 14 frames, one per unit type 0..24. Indices follow
// the country palettes: 112 the country's colour, 40 its dark edge, 255 the
// light mark.
constexpr int kStripW = 20, kStripH = 14, kStripFrames = 25;
// Direction arrows: 12 x 12, north first, clockwise.
constexpr int kArrowW = 12, kArrowFrames = 8;
// Stack size: 12 x 6, one, two or three pips.
constexpr int kSizeW = 12, kSizeH = 6, kSizeFrames = 3;
// Flags: 12 x 10 frames, 25 of them, a cloth waving from a pole.
constexpr int kFlagW = 12, kFlagH = 10, kFlagFrames = 25;

std::vector<Rgb> GreyTable() {
    std::vector<Rgb> t(256);
    for (int i = 0; i < 256; ++i)
        t[static_cast<size_t>(i)] = {i, i, i};
    t[0] = {255, 0, 255};
    return t;
}

// The mark of a unit type on the strip: infantry a cross, cavalry a
// diagonal, dragoons both, irregulars a dot, ships a hull whose length grows
// with the type.
bool TypeMark(int type, int x, int y) {
    const int cx = x - kStripW / 2, cy = y - kStripH / 2;
    switch (type) {
    case 0:
        return (std::abs(cx) == std::abs(cy) * 2 || std::abs(cx) == std::abs(cy) * 2 + 1) &&
               std::abs(cy) <= 3;
    case 1:
        return cx == cy * 2 && std::abs(cy) <= 3;
    case 2:
        return (cx == cy * 2 || -cx == cy * 2) && std::abs(cy) <= 3;
    case 3:
        return cx * cx + cy * cy <= 4;
    default: {
        const int half = 2 + (type - 4) / 4;
        return cy >= 0 && cy <= 2 && std::abs(cx) <= half - cy;
    }
    }
}

int StripPixel(int px, int y) {
    const int type = px / kStripW, x = px % kStripW;
    if (x == 0 || y == 0 || x == kStripW - 1 || y == kStripH - 1)
        return x == kStripW - 1 || y == kStripH - 1 ? 1 : 40;
    return TypeMark(type, x, y) ? 255 : 112;
}

bool InArrow(int d, double x, double y) {
    const double angle = -kPi / 2 + d * kPi / 4;
    const double ux = std::cos(angle), uy = std::sin(angle);
    const double dx = x - (kArrowW - 1) / 2.0, dy = y - (kArrowW - 1) / 2.0;
    const double a = dx * ux + dy * uy, p = -dx * uy + dy * ux;
    return a >= -4.5 && a <= 5.0 && std::abs(p) <= (5.0 - a) * 0.5;
}

int ArrowPixel(int px, int y) {
    const int d = px / kArrowW, x = px % kArrowW;
    if (InArrow(d, x, y)) return 250;
    return InArrow(d, x - 1, y - 1) ? 1 : 0;
}

int SizePixel(int px, int y) {
    const int f = px / kSizeW, x = px % kSizeW;
    if (y == 0 || y == kSizeH - 1 || x == 0 || x == kSizeW - 1) return 20;
    const int pips = f + 1;
    for (int i = 0; i < pips; ++i) {
        const int cx = kSizeW / 2 + (2 * i - (pips - 1)) * 3 / 2;
        if (x == cx && y >= 2 && y <= 3) return 20;
    }
    return 200;
}

// A waving cloth: the wave moves one step a frame.
template <class Cloth> std::string Flag(Cloth cloth) {
    return TrueColourBitmap(kFlagW * kFlagFrames, kFlagH, [=](int px, int y) {
        const int f = px / kFlagW, x = px % kFlagW;
        if (x == 0) return Rgb{60, 40, 20}; // the pole
        const int wave =
            static_cast<int>(std::lround(std::sin((x + f) * 2 * kPi / 8.0) * (x / 6.0)));
        const int cy = y - wave;
        if (cy < 1 || cy > 6) return kKey;
        return cloth(x, cy);
    });
}

std::string CountryFlag(int index) {
    const Rgb a{60 + (index * 53) % 190, 40 + (index * 97) % 200, 50 + (index * 31) % 190};
    const Rgb b{255 - a.r / 2, 255 - a.g / 2, 255 - a.b / 2};
    const bool vertical = index % 2 == 0;
    return Flag([=](int x, int cy) { return (vertical ? x < 6 : cy < 4) ? a : b; });
}

void WriteUnitCounterArt(const worldgen::Writer& w) {
    w.file("gfx\\army.bmp",
           TrueColourBitmap(16, 16,
                            [](int x, int y) {
                                const int cx = x - 8, cy = y - 8;
                                if (cx * cx + (cy + 4) * (cy + 4) <= 5) return Rgb{230, 200, 160};
                                if (std::abs(cx) <= 3 && cy >= -1 && cy <= 6)
                                    return Rgb{120, 30, 30};
                                return kKey;
                            }),
           false);
    w.file("gfx\\navy.bmp",
           TrueColourBitmap(16, 16,
                            [](int x, int y) {
                                const int cx = x - 8, cy = y - 8;
                                if (cy >= 2 && cy <= 5 && std::abs(cx) <= 7 - (cy - 2))
                                    return Rgb{90, 70, 50};
                                if (cx == 0 && cy >= -6 && cy < 2) return Rgb{40, 40, 40};
                                if (cy >= -5 && cy <= 0 && cx > 0 && cx <= 5 + cy)
                                    return Rgb{240, 240, 230};
                                return kKey;
                            }),
           false);
    const std::vector<Rgb> grey = GreyTable();
    w.file("gfx\\map\\counter_strip.bmp",
           IndexedBitmap(kStripW * kStripFrames, kStripH, grey, StripPixel), false);
    w.file("gfx\\map\\direction_counter.bmp",
           IndexedBitmap(kArrowW * kArrowFrames, kArrowW, grey, ArrowPixel), false);
    w.file("gfx\\map\\counter_size.bmp",
           IndexedBitmap(kSizeW * kSizeFrames, kSizeH, grey, SizePixel), false);
    w.file("gfx\\map\\flags\\flag_retreat.bmp", Flag([](int, int) {
               return Rgb{250, 250, 250};
           }),
           false);
    w.file("gfx\\palette\\flag_palette.bmp",
           IndexedBitmap(16, 16, grey, [](int x, int y) { return y * 16 + x; }), false);
    for (int i = 0; i < 194; ++i)
        w.file(std::string("gfx\\map\\flags\\") + kTags[i] + ".bmp", CountryFlag(i), false);
    for (int id = 195; id < kCountryCount; ++id)
        w.file(std::string("gfx\\map\\flags\\") + GetCountryTagById(id) + ".bmp",
               CountryFlag(id - 1), false);
}

} // namespace

HALBRENT_WORLDGEN_STEP(38, "unit counters", WriteUnitCounterArt);
