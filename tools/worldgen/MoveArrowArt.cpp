// The movement arrows' direction markers: one 16 x 16 frame per direction
// (north, north-east, east ... north-west, clockwise), an 8-bit strip with
// index 0 transparent and 1 the shadow, drawn through its own colours.
#include <cmath>
#include <string>
#include <vector>

#include "Bitmaps.h"
#include "WorldGen.h"

namespace {

using worldgen::Rgb;

constexpr int kFrame = 16;
constexpr int kFrames = 8;
constexpr double kPi = 3.14159265358979323846;

// Inside the chevron of direction d: a along the direction from the centre,
// p across it.
bool InChevron(int d, double x, double y) {
    const double angle = -kPi / 2 + d * kPi / 4;
    const double ux = std::cos(angle), uy = std::sin(angle);
    const double dx = x - (kFrame - 1) / 2.0, dy = y - (kFrame - 1) / 2.0;
    const double a = dx * ux + dy * uy, p = -dx * uy + dy * ux;
    return a >= -5.5 && a <= 6.0 && std::abs(p) <= (6.0 - a) * 0.55;
}

void WriteMoveArrowArt(const worldgen::Writer& w) {
    std::vector<Rgb> table(256, Rgb{0, 0, 0});
    table[0] = {0, 255, 0};     // transparent
    table[1] = {0, 0, 0};       // shadow
    table[2] = {250, 236, 200}; // face
    table[3] = {120, 20, 20};   // rim
    w.file("gfx\\map\\T-MAP_ARROWS.bmp",
           worldgen::IndexedBitmap(kFrame * kFrames, kFrame, table,
                                   [](int px, int y) {
                                       const int d = px / kFrame, x = px % kFrame;
                                       if (InChevron(d, x, y)) {
                                           const bool rim =
                                               !InChevron(d, x - 1, y) || !InChevron(d, x + 1, y) ||
                                               !InChevron(d, x, y - 1) || !InChevron(d, x, y + 1);
                                           return rim ? 3 : 2;
                                       }
                                       return InChevron(d, x - 1, y - 1) ? 1 : 0;
                                   }),
           false);
}

} // namespace

HALBRENT_WORLDGEN_STEP(36, "movement arrow markers", WriteMoveArrowArt);
