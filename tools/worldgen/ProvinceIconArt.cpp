// The province icons of the map: the harbour (4 frames: a pier, the pier
// with a ship, a naval base, the base with a ship), forts (7 levels),
// corruption (9 kinds), the siege (31 frames) and project (20 frames)
// animations, the railroad strip (7 frames), the capital cities (one 40-pixel
// frame per map icon number), the colonial claims, the marked-province
// circle, the canal overlays and the figure shown on a construction site.
// All 8-bit strips with index 0 transparent and 1 the shadow, drawn through
// the palettes written beside them.
#include <cmath>
#include <string>
#include <vector>

#include "Bitmaps.h"
#include "WorldGen.h"

namespace {

using worldgen::Rgb;

constexpr double kPi = 3.14159265358979323846;

// Index 0 transparent (magenta), 1 shadow, 2 outline, then the picture's
// own colours from 3 on, and a grey ramp for the rest.
std::vector<Rgb> Table(std::initializer_list<Rgb> colours) {
    std::vector<Rgb> t(256, Rgb{0, 0, 0});
    t[0] = {255, 0, 255};
    t[1] = {0, 0, 0};
    t[2] = {30, 26, 22};
    size_t i = 3;
    for (const Rgb& c : colours)
        t[i++] = c;
    for (; i < 256; ++i)
        t[i] = {static_cast<int>(i), static_cast<int>(i), static_cast<int>(i)};
    return t;
}

std::string PaletteFile(const std::vector<Rgb>& table) {
    return worldgen::IndexedBitmap(16, 16, table, [](int x, int y) { return y * 16 + x; });
}

// A strip of n frames of w x h; pixel(frame, x, y) gives the index.
template <class Pixel>
std::string Strip(int frames, int w, int h, const std::vector<Rgb>& table, Pixel pixel) {
    return worldgen::IndexedBitmap(frames * w, h, table,
                                   [&](int x, int y) { return pixel(x / w, x % w, y); });
}

bool InBox(int x, int y, int l, int t, int r, int b) {
    return x >= l && x < r && y >= t && y < b;
}

// --- Harbour -----------------------------------------------------------------------------
const std::vector<Rgb> kHarbourColours =
    Table({{150, 110, 70}, {90, 90, 100}, {200, 200, 190}, {60, 90, 160}});
int HarbourPixel(int frame, int x, int y) {
    const bool base = frame >= 2, ship = frame % 2 == 1;
    if (InBox(x, y, 2, 14, 22, 18)) return 3; // the pier
    if (base && InBox(x, y, 3, 6, 11, 14))
        return x == 3 || x == 10 || y == 6 ? 2 : 4;                 // the base house
    if (ship && InBox(x, y, 13, 9, 21, 13)) return y == 12 ? 2 : 5; // a hull
    if (ship && InBox(x, y, 16, 3, 17, 9)) return 2;                // its mast
    if (InBox(x, y, 3, 18, 23, 20)) return 1;                       // the pier's shadow
    if (InBox(x, y, 0, 20, 24, 24)) return 6;                       // water
    return 0;
}

// --- Forts: a wall that grows with the level ----------------------------------------------
const std::vector<Rgb> kFortColours = Table({{160, 150, 130}, {110, 100, 90}});
int FortPixel(int level, int x, int y) {
    if (level == 0) return 0;
    const int half = 2 + level; // 3..8
    const int l = 8 - half, r = 8 + half, t = 14 - 2 * level;
    if (InBox(x, y, l, t, r, 15)) {
        const bool crenel = y == t && (x - l) % 2 == 1;
        if (crenel) return 0;
        return x == l || x == r - 1 || y == 14 ? 2 : 3;
    }
    if (y == 15 && x > l && x <= r) return 1;
    return 0;
}

// --- Corruption: a coin stamped with the kind ----------------------------------------------
const std::vector<Rgb> kCorruptionColours = Table({{220, 180, 40}, {140, 100, 20}});
int CorruptionPixel(int kind, int x, int y) {
    const double dx = x - 7.5, dy = y - 7.5, d = dx * dx + dy * dy;
    if (d > 49) return (d < 60 && dy > 0 && dx > 0) ? 1 : 0;
    if (d > 36) return 2;
    // Kind k shows k + 1 dots in a row across the coin.
    const int dots = kind + 1;
    if (y == 7 || y == 8) {
        const int span = 2 * dots - 1, from = 8 - (span + 1) / 2;
        if (x >= from && x < from + span && (x - from) % 2 == 0) return 4;
    }
    return 3;
}

// --- Siege: crossed swords turning --------------------------------------------------------
const std::vector<Rgb> kSiegeColours = Table({{210, 210, 220}, {200, 40, 30}});
int SiegePixel(int frame, int x, int y) {
    const double cx = x - 11.5, cy = y - 11.5;
    const double base = frame * 2 * kPi / 31;
    for (double a : {base + kPi / 4, base - kPi / 4}) {
        const double along = cx * std::cos(a) + cy * std::sin(a);
        const double across = -cx * std::sin(a) + cy * std::cos(a);
        if (std::abs(across) < 1.2 && std::abs(along) < 10) return std::abs(along) > 7 ? 4 : 3;
    }
    const double d = std::sqrt(cx * cx + cy * cy);
    if (d > 10.5 && d < 12) return 2;
    return 0;
}

// --- Build: a turning cogwheel ---------------------------------------------------------------
const std::vector<Rgb> kBuildColours = Table({{200, 160, 60}, {120, 90, 40}});
int BuildPixel(int frame, int x, int y) {
    const double cx = x - 7.5, cy = y - 7.5, d = std::sqrt(cx * cx + cy * cy);
    const double a = std::atan2(cy, cx) + frame * 2 * kPi / 20 / 8;
    const bool tooth = std::cos(8 * a) > 0.3;
    if (d < 2) return 0;
    if (d < 5) return 3;
    if (d < 7 && tooth) return 4;
    if (d < 7.5 && tooth) return 2;
    return 0;
}

// --- Railroad strip: sleepers and rails for levels 1..6 (frame 0 empty) -----------------------
const std::vector<Rgb> kRailColours = Table({{70, 50, 40}, {120, 120, 130}});
int RailPixel(int level, int x, int y) {
    if (level == 0) return 0;
    if (y == 6 || y == 9) return 4;
    if (y >= 5 && y <= 10 && x % (8 - level) == 0) return 3;
    return 0;
}

// --- Cities: a skyline in the frame's colour
// ------------------------------------------------------
constexpr int kCityFrame = 40;
constexpr int kCityFrames = 300; // map icon numbers 0..299
std::vector<Rgb> CityColours() {
    std::vector<Rgb> t = Table({{240, 210, 60}});
    for (int i = 0; i < 64; ++i)
        t[static_cast<size_t>(16 + i)] = {60 + (i * 37) % 190, 60 + (i * 71) % 190,
                                          60 + (i * 113) % 190};
    return t;
}
int CityPixel(int frame, int x, int y) {
    static const int kTowers[5] = {14, 10, 16, 8, 12};
    if (x < 10 || x >= 30) return 0;
    const int tower = (x - 10) / 4;
    const int top = 20 - kTowers[tower];
    if (y < top || y >= 20) return y == 20 ? 1 : 0;
    if (y == top || x % 4 == 2) return 2;
    if (y == 20 - kTowers[2] + 1 && tower == 2) return 3; // the star on the tallest tower
    return 16 + frame % 64;
}

// --- Claims and the marked-province circle
// --------------------------------------------------------
const std::vector<Rgb> kColonisationColours =
    Table({{230, 230, 230}, {180, 40, 40}, {90, 70, 50}, {40, 40, 40}, {60, 140, 60}});
// 0 coaling station (a dark heap), 1 mission (a cross), 2 fort (a square
// with corners), 3 trading post (a hut).
int ClaimPixel(int kind, int x, int y) {
    switch (kind) {
    case 0: {
        const double dx = x - 7.5, dy = y - 14;
        return dy <= 0 && dx * dx + dy * dy * 2 < 49 ? 6 : 0;
    }
    case 1:
        return (InBox(x, y, 7, 2, 9, 15) || InBox(x, y, 4, 5, 12, 7)) ? 3 : 0;
    case 2:
        return InBox(x, y, 3, 4, 13, 14) ? (InBox(x, y, 5, 6, 11, 12) ? 5 : 2) : 0;
    default:
        if (InBox(x, y, 3, 8, 13, 14)) return 5;
        return (y >= 3 && y < 8 && std::abs(x - 8) <= y - 3) ? 7 : 0;
    }
}

const std::vector<Rgb> kCircleColours = Table({{250, 220, 40}});
int CirclePixel(int, int x, int y) {
    const double dx = x - 11.5, dy = y - 11.5, d = std::sqrt(dx * dx + dy * dy);
    return d > 9 && d < 11.5 ? 3 : 0;
}

// --- Canal overlays: a water channel in the tile palette's blue-grey
// --------------------------------- The index at a distance across the 16-pixel wide channel
// picture.
int CanalPixel(int across) {
    return across >= 6 && across < 10 ? 120 : 0;
}

// --- The construction-site figure
// ------------------------------------------------------------------------
const std::vector<Rgb> kSiteColours = Table({{180, 140, 80}, {230, 200, 60}});
int SitePixel(int frame, int x, int y) {
    if (InBox(x, y, 6, 20, 26, 24)) return 3;              // the footing
    if ((x == 8 || x == 24) && y >= 6 && y < 20) return 2; // the scaffold
    if ((y == 10 || y == 15) && x >= 8 && x <= 24) return 2;
    const int hook = 6 + frame * 2; // the crane's load rises
    if (x == 16 && y >= 2 && y < hook) return 2;
    if (InBox(x, y, 14, hook, 19, hook + 3)) return 4;
    if (y == 2 && x >= 8 && x <= 28) return 2;
    if (y == 24 && x >= 8 && x < 28) return 1;
    return 0;
}

void WriteProvinceIconArt(const worldgen::Writer& w) {
    const auto palette = [&](const char* name, const std::vector<Rgb>& table) {
        w.file(std::string("gfx\\palette\\") + name, PaletteFile(table), false);
    };
    w.file("gfx\\map\\harbour.bmp", Strip(4, 24, 24, kHarbourColours, HarbourPixel), false);
    palette("harbour_palette.bmp", kHarbourColours);
    w.file("gfx\\interface\\mapforts.bmp", Strip(7, 16, 16, kFortColours, FortPixel), false);
    palette("mapforts_palette.bmp", kFortColours);
    w.file("gfx\\interface\\map_corruption.bmp",
           Strip(9, 16, 16, kCorruptionColours, CorruptionPixel), false);
    palette("map_corruption_palette.bmp", kCorruptionColours);
    w.file("gfx\\interface\\under_siege.bmp", Strip(31, 24, 24, kSiegeColours, SiegePixel), false);
    palette("under_siege_palette.bmp", kSiegeColours);
    w.file("gfx\\interface\\build.bmp", Strip(20, 16, 16, kBuildColours, BuildPixel), false);
    palette("build_palette.bmp", kBuildColours);
    w.file("gfx\\interface\\rail_strip.bmp", Strip(7, 16, 16, kRailColours, RailPixel), false);
    palette("rail_strip_palette.bmp", kRailColours);
    const std::vector<Rgb> cities = CityColours();
    w.file("gfx\\interface\\cities.bmp", Strip(kCityFrames, kCityFrame, 24, cities, CityPixel),
           false);
    palette("cities_palette.bmp", cities);
    const char* const claims[4] = {"coalingstation_map.bmp", "mission_map.bmp", "fort_map.bmp",
                                   "tradingpost_map.bmp"};
    for (int k = 0; k < 4; ++k)
        w.file(std::string("gfx\\interface\\") + claims[k],
               Strip(1, 16, 16, kColonisationColours,
                     [k](int, int x, int y) { return ClaimPixel(k, x, y); }),
               false);
    palette("colonisation_palette.bmp", kColonisationColours);
    w.file("gfx\\interface\\map_circle.bmp", Strip(1, 24, 24, kCircleColours, CirclePixel), false);
    palette("map_circle_palette.bmp", kCircleColours);
    // Drawn through the screen palette: a small dark factory chimney.
    w.file("gfx\\interface\\small_infastructure.bmp",
           Strip(1, 12, 12, Table({}),
                 [](int, int x, int y) {
                     return InBox(x, y, 2, 6, 10, 11) || InBox(x, y, 7, 1, 9, 6) ? 2 : 0;
                 }),
           false);
    // The canals run west-east (the first) and north-south (the second);
    // their colours are the tile palette's.
    w.file("gfx\\map\\overlay_suez.bmp",
           worldgen::IndexedBitmap(48, 16, Table({}), [](int, int y) { return CanalPixel(y); }),
           false);
    w.file("gfx\\map\\overlay_panama.bmp",
           worldgen::IndexedBitmap(16, 48, Table({}), [](int x, int) { return CanalPixel(x); }),
           false);
    // The figure of a construction site: no unit type, standing, 4 frames.
    w.file("gfx\\map\\units\\bmp\\works_stand.bmp", Strip(4, 32, 32, kSiteColours, SitePixel),
           false);
    palette("works palette.bmp", kSiteColours);
    w.file("gfx\\map\\units\\works a-stand.spr",
           "sprite = {\n\tbitmap = \"works_stand.bmp\"\n\tframes = 4\n\tspeed = 25\n\tpalette = "
           "\"works "
           "palette.bmp\"\n\torigin = { x = 16 y = 16 }\n}\n");
}

} // namespace

HALBRENT_WORLDGEN_STEP(39, "province icons", WriteProvinceIconArt);
