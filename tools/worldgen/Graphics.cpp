// Pictures and palettes the start-up shows: the interface palettes under
// gfx\palette, the fallback picture gfx\dummy.bmp, the two load screens in
// the screen sizes, and the mouse cursors. Placeholder art in flat shapes.
#include <cstdint>
#include <string>
#include <vector>

#include "Bitmaps.h"
#include "WorldGen.h"

namespace {

using worldgen::IndexedBitmap;
using worldgen::Rgb;
using worldgen::TrueColourBitmap;

// An interface palette: 0 transparent black, 1 the shadow, then a 6 x 6 x 6
// colour cube (2..217) and a warm grey ramp (218..255), tinted per palette.
std::vector<Rgb> InterfacePalette(Rgb tint) {
    std::vector<Rgb> p(256, Rgb{0, 0, 0});
    p[1] = {16, 16, 16};
    for (int i = 0; i < 216; ++i) {
        const int r = i / 36, g = (i / 6) % 6, b = i % 6;
        p[2 + i] = {r * 51, g * 51, b * 51};
    }
    for (int i = 218; i < 256; ++i) {
        const int t = (i - 218) * 255 / 37;
        p[i] = {(t * (255 - tint.r / 4) + tint.r * 64) / 255, (t * (255 - tint.g / 4) + tint.g * 64) / 255,
                (t * (255 - tint.b / 4) + tint.b * 64) / 255};
    }
    return p;
}

std::string ActFile(const std::vector<Rgb>& p) {
    std::string s;
    for (const Rgb& c : p) {
        s += static_cast<char>(c.r);
        s += static_cast<char>(c.g);
        s += static_cast<char>(c.b);
    }
    return s;
}

// The load screen: a dark gradient with a lighter band and a framed
// emblem in the middle.
Rgb LoadScreenPixel(int x, int y, int w, int h) {
    const int cx = w / 2, cy = h / 2;
    const int dx = x - cx, dy = y - cy;
    Rgb c{40 + 60 * y / h, 30 + 40 * y / h, 24 + 20 * y / h};
    if (y > h * 2 / 3 && y < h * 2 / 3 + h / 12) c = {c.r + 30, c.g + 25, c.b + 20};
    const int ring = dx * dx + dy * dy;
    const int radius = h / 5;
    if (ring < radius * radius) c = {150, 120, 70};
    if (ring < (radius - 12) * (radius - 12)) c = {90, 30, 30};
    if ((dx > -radius / 2 && dx < radius / 2 && dy > -8 && dy < 8) ||
        (dy > -radius / 2 && dy < radius / 2 && dx > -8 && dx < 8))
        c = {220, 190, 110};
    return c;
}

// A mouse cursor: an arrow on a pure-green (transparent) ground.
Rgb CursorPixel(int x, int y, Rgb fill) {
    const bool inside = x <= y && x + y / 2 < 22 && y < 26;
    const bool edge = inside && (x == 0 || x == y || x + y / 2 >= 20 || y == 25);
    if (edge) return {0, 0, 0};
    if (inside) return fill;
    return {0, 255, 0};
}

void WriteInterfacePictures(const worldgen::Writer& w) {
    struct Named {
        const char* name;
        Rgb tint;
    };
    // Palettes the start-up and the interface root look up by name.
    const Named palettes[] = {
        {"pol.bmp", {200, 180, 150}},     {"palette.bmp", {180, 180, 180}},
        {"palette.act", {180, 180, 180}}, {"arrows.act", {230, 40, 40}},
        {"statusbar.act", {200, 160, 90}}, {"blob.bmp", {120, 160, 220}},
        {"dialogue.act", {168, 148, 137}}, {"topblob.act", {116, 101, 94}},
    };
    for (const Named& p : palettes) {
        const std::vector<Rgb> table = InterfacePalette(p.tint);
        const std::string name = p.name;
        const std::string path = "gfx\\palette\\" + name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".act") == 0)
            w.file(path, ActFile(table), false);
        else
            w.file(path, IndexedBitmap(16, 16, table, [](int x, int y) { return y * 16 + x; }), false);
    }

    // The picture shown for any picture that cannot be loaded: a cross on a
    // framed grey square, in 8 bits.
    const std::vector<Rgb> dummyTable = InterfacePalette({128, 128, 128});
    w.file("gfx\\dummy.bmp", IndexedBitmap(32, 32, dummyTable, [](int x, int y) {
               if (x == 0 || y == 0 || x == 31 || y == 31) return 2 + 5 * 36; // red frame
               if (x == y || x == 31 - y) return 2 + 5 * 36 + 5 * 6;         // yellow cross
               return 240;                                                    // grey
           }),
           false);

    // The load screens, one per screen size, in 24 bits.
    w.file("gfx\\load_1024.bmp", TrueColourBitmap(1024, 768, [](int x, int y) {
               return LoadScreenPixel(x, y, 1024, 768);
           }),
           false);
    w.file("gfx\\load_1280.bmp", TrueColourBitmap(1280, 1024, [](int x, int y) {
               return LoadScreenPixel(x, y, 1280, 1024);
           }),
           false);

    // The two mouse cursors of the interface root.
    w.file("gfx\\interface\\cursor_active.bmp",
           TrueColourBitmap(32, 32, [](int x, int y) { return CursorPixel(x, y, {240, 220, 160}); }), false);
    w.file("gfx\\interface\\cursor_inactive.bmp",
           TrueColourBitmap(32, 32, [](int x, int y) { return CursorPixel(x, y, {150, 150, 150}); }), false);
}

} // namespace

HALBRENT_WORLDGEN_STEP(30, "interface pictures and palettes", WriteInterfacePictures);
