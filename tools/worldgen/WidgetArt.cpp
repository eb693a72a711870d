// Placeholder art of the widgets: the window frame skins "win_" (16 px) and
// "win8_" (8 px) and the tooltip skin "tt11".."tt33", the text button skins
// "tb" and "tbsmall" with their palette "tb2.bmp", and the scroll bar's
// arrows and knobs in their shadowed and flat forms. Readable bevelled
// shapes in the interface colours.
#include <algorithm>
#include <string>
#include <vector>

#include "Bitmaps.h"
#include "WorldGen.h"

namespace {

using worldgen::IndexedBitmap;
using worldgen::Rgb;
using worldgen::TrueColourBitmap;

// --- window frames ----------------------------------------------------------------
// Indices into the "dialogue.act" palette the game gives every frame tile:
// the palette's 6 x 6 x 6 cube from index 2 and its warm grey ramp 218..255.
constexpr int Cube(int r, int g, int b) { return 2 + r * 36 + g * 6 + b; }
constexpr int kOutline = Cube(1, 1, 1);
constexpr int kGold = Cube(4, 3, 1);
constexpr int kLight = 250, kDark = 220, kFill = 228, kTipFill = 246;

// The dialogue palette as the interface palettes are made (Graphics.cpp):
// tiles carry it as their own colour table too.
std::vector<Rgb> DialoguePalette() {
    const Rgb tint{168, 148, 137};
    std::vector<Rgb> p(256, Rgb{0, 0, 0});
    p[1] = {16, 16, 16};
    for (int i = 0; i < 216; ++i) p[2 + i] = {i / 36 * 51, (i / 6) % 6 * 51, i % 6 * 51};
    for (int i = 218; i < 256; ++i) {
        const int t = (i - 218) * 255 / 37;
        p[i] = {(t * (255 - tint.r / 4) + tint.r * 64) / 255, (t * (255 - tint.g / 4) + tint.g * 64) / 255,
                (t * (255 - tint.b / 4) + tint.b * 64) / 255};
    }
    return p;
}

struct TileKind {
    const char* suffix; // win_%s / win8_%s
    const char* tooltip;
    bool left, right, top, bottom;
};
const TileKind kTiles[] = {
    {"b", "tt32", false, false, false, true},  {"bl", "tt31", true, false, false, true},
    {"br", "tt33", false, true, false, true},  {"c", "tt22", false, false, false, false},
    {"cl", "tt21", true, false, false, false}, {"cr", "tt23", false, true, false, false},
    {"t", "tt12", false, false, true, false},  {"tl", "tt11", true, false, true, false},
    {"tr", "tt13", false, true, true, false},
};

// The distance of a pixel from the window's outer edge as the tile's place
// in the frame shows it.
int EdgeDistance(const TileKind& k, int x, int y, int size, bool& nearTopLeft) {
    int d = 1000;
    nearTopLeft = false;
    auto take = [&](int v, bool topLeft) {
        if (v < d) {
            d = v;
            nearTopLeft = topLeft;
        }
    };
    if (k.left) take(x, true);
    if (k.top) take(y, true);
    if (k.right) take(size - 1 - x, false);
    if (k.bottom) take(size - 1 - y, false);
    return d;
}

void WriteWindowSkins(const worldgen::Writer& w) {
    const std::vector<Rgb> palette = DialoguePalette();
    for (const TileKind& k : kTiles) {
        w.file(std::string("gfx\\interface\\win_") + k.suffix + ".bmp",
               IndexedBitmap(16, 16, palette, [&](int x, int y) {
                   bool tl = false;
                   switch (EdgeDistance(k, x, y, 16, tl)) {
                   case 0: return kOutline;
                   case 1: return kGold;
                   case 2: return kOutline;
                   case 3: return tl ? kLight : kDark;
                   default: return kFill;
                   }
               }),
               false);
        w.file(std::string("gfx\\interface\\win8_") + k.suffix + ".bmp",
               IndexedBitmap(8, 8, palette, [&](int x, int y) {
                   bool tl = false;
                   switch (EdgeDistance(k, x, y, 8, tl)) {
                   case 0: return kOutline;
                   case 1: return kGold;
                   case 2: return tl ? kLight : kDark;
                   default: return kFill;
                   }
               }),
               false);
        w.file(std::string("gfx\\interface\\") + k.tooltip + ".bmp",
               IndexedBitmap(8, 8, palette, [&](int x, int y) {
                   bool tl = false;
                   switch (EdgeDistance(k, x, y, 8, tl)) {
                   case 0: return kOutline;
                   case 1: return tl ? kLight : kDark;
                   default: return kTipFill;
                   }
               }),
               false);
    }
}

// --- text buttons -------------------------------------------------------------------
// "tb2.bmp": 0 transparent, 1 shadow, 2 outline, 3 highlight, 4 inner shadow,
// then a top and a bottom fill for each of plain, over, down and dis.
std::vector<Rgb> ButtonPalette() {
    std::vector<Rgb> p(256, Rgb{0, 0, 0});
    p[1] = {16, 16, 16};
    p[2] = {40, 32, 28};
    p[3] = {232, 212, 190};
    p[4] = {70, 58, 50};
    const Rgb fills[4][2] = {{{150, 128, 112}, {118, 98, 86}},
                             {{190, 165, 145}, {150, 126, 108}},
                             {{92, 78, 68}, {116, 100, 88}},
                             {{136, 134, 132}, {120, 118, 116}}};
    for (int s = 0; s < 4; ++s) {
        p[static_cast<size_t>(10 + 2 * s)] = fills[s][0];
        p[static_cast<size_t>(11 + 2 * s)] = fills[s][1];
    }
    for (int i = 32; i < 256; ++i) p[static_cast<size_t>(i)] = {i, i, i};
    return p;
}

int ButtonPixel(int part, int state, int x, int y, int width, int height) {
    const bool left = part == 1, right = part == 2;
    const bool pressed = state == 2;
    if ((left && x == 0 && (y == 0 || y == height - 1)) ||
        (right && x == width - 1 && (y == 0 || y == height - 1)))
        return 0; // rounded corners
    if (y == 0 || y == height - 1 || (left && x == 0) || (right && x == width - 1)) return 2;
    if (y == 1 || (left && x == 1)) return pressed ? 4 : 3;
    if (y == height - 2 || (right && x == width - 2)) return pressed ? 3 : 4;
    return 10 + 2 * state + (y < height / 2 ? 0 : 1);
}

void WriteButtonSkins(const worldgen::Writer& w) {
    const std::vector<Rgb> palette = ButtonPalette();
    w.file("gfx\\palette\\tb2.bmp", IndexedBitmap(16, 16, palette, [](int x, int y) { return y * 16 + x; }),
           false);
    struct Skin {
        const char* name;
        int height;
    };
    // "tb" serves fonts of 17 pixels and more, "tbsmall" the smaller ones.
    const Skin skins[] = {{"tb", 34}, {"tbsmall", 20}};
    const char* states[] = {"plain", "over", "down", "dis"};
    const char* parts[] = {"c", "l", "r"};
    const int widths[] = {8, 6, 6};
    for (const Skin& s : skins)
        for (int st = 0; st < 4; ++st)
            for (int p = 0; p < 3; ++p)
                w.file(std::string("gfx\\interface\\") + s.name + "_" + states[st] + "_" + parts[p] + ".bmp",
                       IndexedBitmap(widths[p], s.height, palette,
                                     [&](int x, int y) {
                                         return ButtonPixel(p, st, x, y, widths[p], s.height);
                                     }),
                       false);
}

// --- scroll bar -----------------------------------------------------------------------
constexpr Rgb kKey{0, 255, 0};

Rgb Scale(Rgb c, int percent) {
    return {std::min(c.r * percent / 100, 255), std::min(c.g * percent / 100, 255),
            std::min(c.b * percent / 100, 255)};
}

// Four frames (normal, hover, pressed, disabled) of a bevelled square body
// with a drop shadow one pixel right and down in the shadowed form.
template <class Mark>
std::string ScrollButton(int frameWidth, int height, bool shadow, Mark mark) {
    return TrueColourBitmap(4 * frameWidth, height, [&](int px, int y) {
        const int frame = px / frameWidth, x = px % frameWidth;
        const int bw = shadow ? frameWidth - 1 : frameWidth, bh = shadow ? height - 1 : height;
        if (x >= bw || y >= bh) return (shadow && x > 0 && y > 0) ? Rgb{35, 30, 28} : kKey;
        const Rgb base = frame == 3 ? Rgb{140, 140, 140} : Rgb{205, 151, 73};
        const int light = frame == 1 ? 125 : frame == 2 ? 75 : 100;
        if (x == 0 || y == 0 || x == bw - 1 || y == bh - 1) return Rgb{40, 32, 28};
        const bool raised = frame != 2;
        if (x == 1 || y == 1) return Scale(base, raised ? 150 * light / 100 : 60);
        if (x == bw - 2 || y == bh - 2) return Scale(base, raised ? 60 : 150 * light / 100);
        if (mark(x, y, bw, bh)) return frame == 3 ? Rgb{90, 90, 90} : Rgb{40, 32, 28};
        return Scale(base, light);
    });
}

void WriteScrollBar(const worldgen::Writer& w) {
    auto up = [](int x, int y, int bw, int bh) {
        const int cx = bw / 2, top = bh / 3, bottom = bh * 2 / 3;
        return y >= top && y <= bottom && x - cx <= y - top && cx - x <= y - top;
    };
    auto down = [](int x, int y, int bw, int bh) {
        const int cx = bw / 2, top = bh / 3, bottom = bh * 2 / 3;
        return y >= top && y <= bottom && x - cx <= bottom - y && cx - x <= bottom - y;
    };
    auto grip = [](int x, int y, int bw, int bh) {
        return x >= 4 && x < bw - 4 && (y == bh / 2 - 3 || y == bh / 2 || y == bh / 2 + 3);
    };
    for (bool shadow : {true, false}) {
        const std::string tail = shadow ? ".bmp" : "_noshadow.bmp";
        w.file("gfx\\interface\\btn_pil_up" + tail, ScrollButton(16, 16, shadow, up), false);
        w.file("gfx\\interface\\btn_pil_down" + tail, ScrollButton(16, 16, shadow, down), false);
        w.file("gfx\\interface\\btn_slider" + tail, ScrollButton(16, 24, shadow, grip), false);
    }
}

} // namespace

HALBRENT_WORLDGEN_STEP(32, "widget skins", [](const worldgen::Writer& w) {
    WriteWindowSkins(w);
    WriteButtonSkins(w);
    WriteScrollBar(w);
});
