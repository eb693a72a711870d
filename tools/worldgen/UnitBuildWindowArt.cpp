// Placeholder art and texts of the unit construction and recruitment
// windows: the unit icons (a frame per unit type) and extra icons (a frame
// per extra type), the army and navy symbols of the preview, the row frames
// of ready and waiting units, the deploy and scrap buttons, the strength
// icon, the military overview's leader picture, and the text keys of the
// order form, the lists and the military overview.
#include <algorithm>
#include <cstdlib>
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
    // The military overview's leader picture: a head and shoulders.
    w.file(gi + "generals.bmp", TrueColourBitmap(44, 40, [](int x, int y) {
               const int dx = x - 22, dy = y - 14;
               if (dx * dx + dy * dy <= 64) return Rgb{226, 190, 160};
               if (y >= 26 && std::abs(dx) <= 16 - (40 - y) / 3) return Rgb{60, 70, 110};
               return kKey;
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
        // The military overview.
        {"IWBUILD_LEADERSB", "Leaders"}, {"IWBUILD_RESERVESB", "Reserves"},
        {"IWBUILD_RECRUIT", "Under recruitment"}, {"IWBUILD_MOBILIZE", "Mobilise"},
        {"IWBUILD_DMOBILIZE", "Demobilise"}, {"IWBUILD_INCREASEM", "More reserves"},
        {"IWBUILD_DECREASEM", "Fewer reserves"}, {"IWBUILD_ARMY", "Build regiments"},
        {"IWBUILD_NAVY", "Build ships"}, {"IWBUILD_RESERVES", "%d divisions"},
        {"IWBUILD_RESMOB", "%d in reserve"}, {"IWBUILD_DRESMOB", "%d called up"},
        {"IWIMOB_IRO_0", "One step adds %d reserve divisions and costs:"},
        {"IWIMOB_IRO_1", "The reserves were changed lately: next change on %s"},
        {"IWIMOB_IRO_2", "Cannot pay %s"}, {"IWIMOB_IRO_3", "The reserves cannot grow now"},
        {"IWIMOB_IRO_4", "At most %d reserve steps"},
        {"IWIMOB_WP_JINGOISM_", "Jingoism allows at most %d reserve steps"},
        {"IWIMOB_WP_PRO_MILITARY_", "A pro-military government allows at most %d reserve steps"},
        {"IWIMOB_WP_ANTI_MILITARY_", "An anti-military government allows at most %d reserve steps"},
        {"IWIMOB_WP_PACIFISM_", "Pacifism allows at most %d reserve steps"},
        {"IWMOB_IRO", "Calls up the reserves"}, {"IWMOB_IRO_X", "There are no reserves to call up"},
        {"IWDMOB_IRO", "One reserve step less"}, {"BUIW_ARMY_IRO", "Orders new regiments"},
        {"BUIW_NAVY_IRO", "Orders new ships"}, {"BUIW_LEADER_IRO", "The country's generals and admirals"},
    };
    for (const auto& t : texts) worldgen::addText("newtext.csv", t[0], t[1]);
}

} // namespace

HALBRENT_WORLDGEN_STEP(37, "unit construction window art", WriteUnitBuildWindowArt);
