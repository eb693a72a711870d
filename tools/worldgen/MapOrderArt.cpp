// Placeholder art and texts of the map orders: the one-shot animations that
// answer a move order (a green ring closing in where the units can go, a red
// cross where they cannot), the off-the-map warning, the disband
// confirmation dialog and the entries of the right-click menus.
#include <cstdlib>
#include <string>

#include "Bitmaps.h"
#include "WorldGen.h"

namespace {

using worldgen::Rgb;
using worldgen::TrueColourBitmap;

constexpr Rgb kKey{0, 255, 0};
constexpr int kFrame = 32;

// Frame f of n: a ring whose radius shrinks from the frame's edge.
std::string RingStrip(int frames, Rgb colour) {
    return TrueColourBitmap(kFrame * frames, kFrame, [=](int px, int y) {
        const int f = px / kFrame, x = px % kFrame;
        const int dx = 2 * x - kFrame + 1, dy = 2 * y - kFrame + 1;
        const int d2 = dx * dx + dy * dy;
        const int r = 2 * (kFrame / 2 - 1) * (frames - f) / frames;
        return d2 <= r * r && d2 >= (r - 6) * (r - 6) ? colour : kKey;
    });
}

// A cross that fades from full to a third of its colour over the frames.
std::string CrossStrip(int frames, Rgb colour) {
    return TrueColourBitmap(kFrame * frames, kFrame, [=](int px, int y) {
        const int f = px / kFrame, x = px % kFrame;
        const bool on = std::abs(x - y) <= 2 || std::abs(x + y - (kFrame - 1)) <= 2;
        if (!on || x < 4 || x > kFrame - 5) return kKey;
        const int share = 100 - 66 * f / (frames - 1);
        return Rgb{colour.r * share / 100, colour.g * share / 100, colour.b * share / 100};
    });
}

void WriteMapOrderArt(const worldgen::Writer& w) {
    w.file("gfx\\interface\\moveorderanim.bmp", RingStrip(21, {40, 220, 60}), false);
    w.file("gfx\\interface\\illegalmoveorder.bmp", CrossStrip(10, {230, 30, 30}), false);
    const char* texts[][2] = {
        {"RIKTIGTERRA", "Units can only be sent to a province."},
        {"MILITARYOVERVIEW", "Military"},
        {"DWAREYOUSURE1", "Are you sure?"},
        {"DWAREYOUSURE2", "This cannot be undone."},
        {"RCDM_LOCATEARMIES", "Locate armies"}, {"RCDM_LOCATENAVIES", "Locate fleets"},
        {"RCDM_SELECTALL", "Select all here"}, {"RCDM_CREATENEW", "Create new unit"},
        {"RCDM_MERGE", "Merge units here"}, {"RCDM_UNLOAD", "Unload armies"},
        {"RCDM_VIEWSTATE", "View state"}, {"RCDM_VIEWFACTORY", "View factories"},
        {"RCDM_NEWFACTORY", "Build factory"}, {"RCDM_ENTERPROVINCE", "View province"},
        {"RCDM_BUILDTRAIN", "Build railroad"}, {"RCDM_BUILDFORT", "Build fort"},
        {"RCDM_ADD_WORKER", "Add workers"}, {"RCDM_REM_WORKER", "Remove workers"},
        {"RCDM_ADD_FWORKER", "Add factory workers"}, {"RCDM_REM_FWORKER", "Remove factory workers"},
        {"RCDM_VIEWPROVINCE", "View province"}, {"RCDM_DECLAREWAR", "Declare war"},
        {"RCDM_OFFERPEACE", "Offer peace"}, {"RCDM_SENDDIPLO", "Send diplomat"},
        {"RCDM_DEMOB_POP", "Demobilise"}, {"RCDM_MOB_POP", "Mobilise"}, {"RCDM_EDU_POP", "Educate as craftsmen"},
        {"RCDM_LABO_POP", "Make labourers"}, {"RCDM_FARMER_POP", "Make farmers"},
        {"RCDM_EXPAND_FACTORY", "Expand factory"}, {"RCDM_CLERK_POP", "Make clerks"},
        {"RCDM_OFFICER_POP", "Make officers"}, {"RCDM_CAPITALIST_POP", "Make capitalists"},
        {"RCDM_ARMY", "Build army"}, {"RCDM_NAVY", "Build fleet"}, {"RCDM_REINFORCE", "Reinforce"},
        {"RCDM_EXPAND_RGO", "Expand production"}, {"RCDM_BUILD_NAVAL_BASE", "Build naval base"},
    };
    for (const auto& t : texts) worldgen::addText("newtext.csv", t[0], t[1]);
}

} // namespace

HALBRENT_WORLDGEN_STEP(35, "map order art", WriteMapOrderArt);
