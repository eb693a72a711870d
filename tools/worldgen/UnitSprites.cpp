// The unit figures of the map: sprite definition files in the folder
// gfx\map\units and their 8-bit strips in gfx\map\units\bmp, for the army and every ship
// type, the actions stand, walk and fire in the eight directions (a generic
// set for every country), and a few per-country army sets. Index 0 of the
// strips is transparent and 1 the shadow; the rest is drawn through the
// palette the files name.
#include "Bitmaps.h"
#include "WorldGen.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using worldgen::Rgb;

const char* const kTypes[] = {
    "army",      "battleship",        "cruiser",          "dreadnought", "monitor",
    "ironclad",  "manowar",           "heavy_cruiser",    "frigate",     "commerce_raider",
    "submarine", "steamer_transport", "clipper_transport"};
const char* const kDirections[] = {"n", "ne", "e", "se", "s", "sw", "w", "nw"};
struct Action {
    const char* name;
    int frames;
    int speed;
};
const Action kActions[] = {{"stand", 4, 25}, {"walk", 8, 6}, {"fire", 6, 4}};
// Countries with their own army figures, and the uniform index each wears.
struct CountrySet {
    const char* tag;
    int uniform;
};
const CountrySet kCountrySets[] = {{"eng", 6}, {"fra", 7}, {"pru", 8}};

constexpr int kFrameWidth = 32; // even, as the strip kernels want
constexpr int kHeight = 32;
constexpr const char* kPalette = "unit sprites.bmp";

std::vector<Rgb> Palette() {
    std::vector<Rgb> p(256, Rgb{0, 0, 0});
    p[0] = {255, 0, 255};   // transparent
    p[1] = {0, 0, 0};       // shadow
    p[2] = {40, 34, 28};    // outline
    p[3] = {196, 170, 120}; // face, sails
    p[4] = {110, 110, 118}; // steel
    p[5] = {150, 96, 52};   // wood
    p[6] = {180, 30, 30};   // uniforms
    p[7] = {40, 60, 170};
    p[8] = {60, 60, 60};
    p[9] = {70, 100, 50};    // the generic uniform
    p[10] = {255, 230, 120}; // muzzle flash
    for (int i = 11; i < 256; ++i)
        p[static_cast<size_t>(i)] = {i, i, i};
    return p;
}

// One pixel of a frame: a figure (or a hull) whose facing follows the
// direction and whose parts move with the frame.
int Pixel(int type, const Action& action, int direction, int uniform, int frame, int x, int y) {
    const double angle = (2 - direction) * 3.14159265358979 / 4.0; // east is 0
    const double fx = std::cos(angle), fy = -std::sin(angle);
    const double cx = x - kFrameWidth / 2 + 0.5, cy = y - kHeight / 2 + 0.5;
    const double along = cx * fx + cy * fy, across = -cx * fy + cy * fx;
    const int bob = action.frames > 1 && (frame % 2) ? 1 : 0;
    if (type == 0) {
        // A soldier: body, head, a musket pointing the way he faces.
        const double bx = cx, by = cy + bob;
        if (bx * bx + (by - 2) * (by - 2) * 0.5 < 30)
            return bx * bx + (by - 2) * (by - 2) * 0.5 > 22 ? 2 : uniform;
        if (bx * bx + (by + 8) * (by + 8) < 10) return 3;
        if (std::abs(across) < 1.0 && along > 2 && along < 13) return 5;
        if (action.name[0] == 'f' && frame < 2 && std::abs(across) < 2.5 && along >= 13 &&
            along < 16)
            return 10;
        if (cy > 9 && cy < 12 && std::abs(cx + 2) < 6) return 1; // shadow at the feet
        return 0;
    }
    // A ship: a hull along the heading, a deck house, masts for sail types.
    const double length = 9 + type % 4, beam = 3.5 + (type % 3) * 0.5;
    const double hull = (along * along) / (length * length) + (across * across) / (beam * beam);
    if (hull < 1.0) return hull > 0.7 ? 2 : (type >= 5 && type <= 8) || type == 12 ? 5 : 4;
    if (hull < 1.5 && along < 0 && (frame + static_cast<int>(-along)) % 3 == 0) return 211; // wake
    if (action.name[0] == 'f' && frame < 2 && std::abs(across) < 2.0 && along > length &&
        along < length + 4)
        return 10;
    if (hull < 1.3 && cy > 2) return 1;
    return 0;
}

std::string Strip(int type, const Action& action, int direction, int uniform) {
    return worldgen::IndexedBitmap(
        kFrameWidth * action.frames, kHeight, Palette(), [&](int x, int y) {
            return Pixel(type, action, direction, uniform, x / kFrameWidth, x % kFrameWidth, y);
        });
}

std::string SpriteFile(const std::string& bitmap, const Action& action) {
    return "sprite = {\n\tbitmap = \"" + bitmap +
           "\"\n\tframes = " + std::to_string(action.frames) +
           "\n\tspeed = " + std::to_string(action.speed) + "\n\tpalette = \"" + kPalette +
           "\"\n\torigin = { x = 16 y = 24 }\n}\n";
}

void WriteSet(const worldgen::Writer& w, int type, const char* country, int uniform) {
    for (const Action& action : kActions)
        for (int d = 0; d < 8; ++d) {
            std::string stem = std::string(kTypes[type]) + "_" + action.name + "_" + kDirections[d];
            std::string name =
                std::string("t-") + kTypes[type] + " a-" + action.name + " d-" + kDirections[d];
            if (country) {
                stem += std::string("_") + country;
                name += std::string(" c-") + country;
            }
            w.file("gfx\\map\\units\\bmp\\" + stem + ".bmp", Strip(type, action, d, uniform),
                   false);
            w.file("gfx\\map\\units\\" + name + ".spr", SpriteFile(stem + ".bmp", action));
        }
}

} // namespace

HALBRENT_WORLDGEN_STEP(38, "unit sprites", [](const worldgen::Writer& w) {
    w.file(std::string("gfx\\palette\\") + kPalette,
           worldgen::IndexedBitmap(16, 16, Palette(), [](int x, int y) { return y * 16 + x; }),
           false);
    for (int type = 0; type < 13; ++type)
        WriteSet(w, type, nullptr, 9);
    for (const CountrySet& c : kCountrySets)
        WriteSet(w, 0, c.tag, c.uniform);
});
