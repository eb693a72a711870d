// Placeholder art and texts of the unit construction and recruitment
// windows: the unit icons (a frame per unit type) and extra icons (a frame
// per extra type), the army and navy symbols of the preview, the row frames
// of ready and waiting units, the deploy and scrap buttons, the strength
// icon, and the text keys of the order form and the lists.
#include <algorithm>
#include <string>

#include "Bitmaps.h"
#include "WorldGen.h"

namespace {

using worldgen::Rgb;
using worldgen::TrueColourBitmap;

constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kOutline{40, 32, 28};

bool Edge(int x, int y, int w, int h) { return x == 0 || y == 0 || x == w - 1 || y == h - 1; }

void WriteUnitBuildWindowArt(const worldgen::Writer& w) {
    const std::string gi = "gfx\\interface\\";
    w.file(gi + "armesymboler_few.bmp", TrueColourBitmap(18, 12, [](int x, int y) {
               if (Edge(x, y, 18, 12)) return kOutline;
               return x == y || x == 17 - y ? kOutline : Rgb{220, 210, 190};
           }),
           false);
    // units.bmp, attachments.bmp, navysymbols_vertical.bmp and
    // build_cancel.bmp are the military windows' (MilitaryWindowArt.cpp).
    // Row frames over the unit icon: solid when ready, dotted while waiting.
    for (const bool ready : {true, false})
        w.file(gi + (ready ? "units_frame.bmp" : "units_frame_raster.bmp"), TrueColourBitmap(48, 32, [ready](int x, int y) {
                   if (!Edge(x, y, 48, 32)) return kKey;
                   return ready || (x + y) % 2 ? Rgb{230, 200, 80} : kKey;
               }),
               false);
    // Four-frame buttons: normal, hover, pressed, disabled.
    auto button = [](int bw, int bh, Rgb face) {
        return TrueColourBitmap(4 * bw, bh, [=](int px, int y) {
            const int f = px / bw, x = px % bw;
            if (Edge(x, y, bw, bh)) return kOutline;
            if (f == 3) return Rgb{140, 140, 140};
            return f == 0 ? face : Rgb{std::min(255, face.r + 30), std::min(255, face.g + 30), std::min(255, face.b + 30)};
        });
    };
    w.file(gi + "trupp_knapp_2.bmp", button(40, 16, Rgb{70, 120, 70}), false);
    w.file(gi + "hand.bmp", TrueColourBitmap(12, 12, [](int x, int y) {
               return Edge(x, y, 12, 12) ? kOutline : Rgb{210, 170, 130};
           }),
           false);

    const char* texts[][2] = {
        {"DEVA_HEADER", "Build regiments"}, {"DEVN_HEADER", "Build ships"}, {"DEV_COST", "Cost"},
        {"DEV_TYPE", "Type"}, {"DEV_EXTR", "Extra"}, {"DEV_CULT", "Culture"}, {"DEV_QUAL", "Quality"},
        {"DEV_HOME", "Home"}, {"BINFO_STRENGTH", "Strength"}, {"BINFO_ORG", "Organisation"},
        {"BINFO_ELAN", "Elan"}, {"BINFO_REL", "Reliability"}, {"BINFO_FA", "Fire attack"},
        {"BINFO_SA", "Shock attack"}, {"BINFO_DD", "Defence"}, {"BINFO_MS", "Speed"},
        {"BINFO_GA", "Gun attack"}, {"BINFO_TA", "Torpedo attack"}, {"BINFO_SHOR", "Shore bombardment"},
        {"BINFO_SD", "Defence"}, {"BINFO_RANGE", "Range"}, {"BINFO_SDC", "Detection"},
        {"BINFO_VIS", "Visibility"},
        {"ROV_HEAD", "Recruitment"}, {"ROV_UNITS", "Units under recruitment"}, {"DEPLY_ALL", "Deploy all"},
        {"DEV_READY", "Ready%s"}, {"DEV_DEPLOY_IRO", "Places the unit on the map"},
        {"DEV_FULL_SPEED", "Recruited at full speed"}, {"DEV_SPEED", "Recruited at %.0f%% speed"},
        {"DEV_NO_SPEED", "Recruitment has stopped"}, {"UIW_STRENGTH", "Strength"},
        {"DEPL_HEADER", "Deployment"}, {"MUW_DIV", "%d divisions"}, {"UNITLEDBY", "Led by %s"},
    };
    for (const auto& t : texts) worldgen::addText("newtext.csv", t[0], t[1]);
}

} // namespace

HALBRENT_WORLDGEN_STEP(37, "unit construction window art", WriteUnitBuildWindowArt);
