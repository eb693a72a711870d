// Placeholder art and texts of the diplomacy window and the windows it
// opens: the strip of sixteen small diplomatic icons, the confirmation
// popup's picture, and the text keys of the windows, their lists, the action
// tooltips and the popup.
#include <string>

#include "Bitmaps.h"
#include "WorldGen.h"

namespace {

using worldgen::Rgb;
using worldgen::TrueColourBitmap;

constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kOutline{40, 32, 28};

// Sixteen 18 x 12 icons: frame 0 (continuation) is see-through; every other
// frame a framed badge of its own colour.
std::string DiplomaticIcons() {
    constexpr int w = 18, h = 12;
    return TrueColourBitmap(16 * w, h, [](int px, int y) {
        const int f = px / w, x = px % w;
        if (f == 0) return kKey;
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return kOutline;
        return Rgb{static_cast<uint8_t>(40 + 13 * f), static_cast<uint8_t>(220 - 11 * f),
                   static_cast<uint8_t>(60 + (f * 37) % 180)};
    });
}

// The confirmation popup: a dark parchment panel with a frame and a band
// for the buttons.
std::string ConfirmPopup() {
    constexpr int w = 320, h = 240;
    return TrueColourBitmap(w, h, [](int x, int y) {
        if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) return kOutline;
        if (y >= 205 && y < 232) return Rgb{60, 50, 44};
        return Rgb{92, 76, 66};
    });
}

void WriteDiplomacyWindowArt(const worldgen::Writer& w) {
    w.file("gfx\\interface\\small_diplomatic_icons_24_bit.bmp", DiplomaticIcons(), false);
    w.file("gfx\\interface\\dip_confirmpopup.bmp", ConfirmPopup(), false);
    static const char* const texts[][2] = {
        {"HEAD_DIP", "Diplomacy"}, {"MAKEVASSAL", "Release a nation"},
        {"DIPLO_WAR", "Wars"}, {"DIPLO_ALL", "Alliances"}, {"DIPLO_OTH", "Other"}, {"DIPLO_REL", "Relations"},
        {"DIPLO_NOWARS", "At peace"}, {"DIPLO_NOALLIANCES", "No alliances"}, {"DIPLO_NOOTHER", "No other ties"},
        {"DIPLO_ALLINFO", "Allied with %d great powers and %d other countries"},
        {"DW_OURREL", "Our relation: %s%d"},
        {"DIP_SATELLITE", "%s is a satellite of %s"}, {"DIP_PURSATELLITE", "%s holds %s as a satellite"},
        {"DIP_DOMINION", "%s is a dominion of %s"}, {"DIP_PURDOMINION", "%s holds %s as a dominion"},
        {"DIACCESS", "Military access to "}, {"DIACCESS2", "Grants military access to "},
        {"DINACCESS", "Naval access to "}, {"DINACCESS2", "Grants naval access to "},
        {"DIGUAR", "Guarantees "}, {"DIGUAR2", "Guaranteed by "},
        {"DIEXCLUDED", "Excluded from %s until %s by %s"}, {"DICOLSTOP", "No colonies in %s until %s, asked by %s"},
        {"DIPEACETREATY", "Peace with %s until %s"},
        {"DIAND", " and "}, {"DIDEFMIL", "Defensive alliance with "}, {"DIMIL", "Alliance with "},
        {"DIEXCEPTION", ", except against "},
        {"DIWAR", "At war with "}, {"DICWAR", "In a colonial war with "}, {"DIGWAR", "In a great war with "},
        {"DIWARALONE", "At war alone"}, {"DICWARALONE", "In a colonial war alone"},
        {"DIGWARALONE", "In a great war alone"}, {"DIAGAINST", " against "},
        {"WECLAIMSON", "Claims on "}, {"CONTROLSBY", "Military control held by "},
        {"WECONTROLS", "Military control over "},
        {"DIPROL_NO_INSTANT", "No new action before the date"},
        {"DIPROL_NO_DELAYED", "No new diplomatic action before %d %s %d"},
        {"DIPROL_COST", "Needs %.0f diplomats"}, {"DIPROL_CASH_COST", "Needs %.0f in cash"},
        {"DIPROL_CASH_COST2", "Costs %.0f"},
        {"DIPROL_WAR0", "Declares war"}, {"DIPROL_WAR1", "No war on %s before %s %d"},
        {"DIPROL_WAR2", "%s is our ally"}, {"DIPROL_WAR3", "We are at war: no war on %s now"},
        {"DIPROL_WAR4", "We have military access there"}, {"DIPROL_WAR5", "%s is not civilised"},
        {"DIPROL_WAR6", "Our overlord decides on war"}, {"DIPROL_WAR7", "We are not civilised"},
        {"DIPROL_WAR8", "Not our neighbour"}, {"DIPROL_WAR9", "%s holds no colonies"},
        {"DIPROL_COLWAR0", "Declares a colonial war"},
        {"DIPROL_SAT", "%s follows another overlord"}, {"DIPROL_INV0", "Invites %s into an alliance"},
        {"DIPROL_INV1", "%s is already our ally"}, {"DIPROL_INV2", "We are at war with %s"},
        {"DIPROL_LA_0", "We share no alliance"}, {"DIPROL_LA_1", "We cannot leave the alliance now"},
        {"DIPROL_LA_2", "Leaves the alliance with %s"}, {"DIPROL_IN_0", "Improves relations with %s"},
        {"DIPROL_ASKACC", "Asks %s for military access"}, {"DIPROL_CANACC", "Gives up military access to %s"},
        {"DIPROL_REVACC", "Revokes the military access of %s"},
        {"DIPROL_ASKNAVACC", "Asks %s for naval access"}, {"DIPROL_CANNAVACC", "Gives up naval access to %s"},
        {"DIPROL_REVNAVACC", "Revokes the naval access of %s"},
        {"DIPROL_AM_0", "Takes military control of %s"}, {"DIPROL_SE_0", "Sends troops to %s"},
        {"DIPROL_GUARANTEE", "Guarantees the independence of %s"},
        {"DIPROL_PEACE0", "Offers peace"}, {"DIPROL_PEACE1", "No peace before %s %d"},
        {"DIPROL_PEACE2", "The alliance's leader decides on peace"},
        {"DIPROL_STOPCOL", "Asks %s to stop colonising"}, {"DIPROL_NEGOT", "Negotiates with %s"},
        {"AWDW1", "Declare war on %s?"}, {"DIPRESTCOST", "It costs %d prestige."},
        {"DIPTPRESTCOST", "Breaking the peace treaty costs %d prestige."},
        {"GREAT_WAR_WARNING", "They fight in a great war."},
        {"CONFIRM_LEAVEALL", "Leave the alliance with %s?"},
        {"COUNTRIES", "Countries"}, {"BTNSEND", "Send"}, {"DEFENSIVE", "Defensive"},
        {"EXCEPTION", "Except against"}, {"NOEXCEPTION", "nobody"},
        {"DIPROL_ALLEXCEPTION", "The alliance shall not apply against this country"},
        {"DIPROL_ALLDEFENSIVE", "A defensive alliance applies only when a member is attacked"},
        {"CONTINENT", "Continent"}, {"BTNSENDDEMAND", "Send the demand"},
        {"TREATY_COLONY_STOP", "Stop colonising"},
        {"DIPROL_COLSTOP_CONT", "%s shall found no colonies on this continent"},
        {"DWMLORD", "My lord"}, {"DWAREYOUSURE1", "Are you sure?"}, {"DWAREYOUSURE2", "This cannot be undone."},
    };
    for (const auto& t : texts) worldgen::addText("newtext.csv", t[0], t[1]);
}

} // namespace

HALBRENT_WORLDGEN_STEP(36, "diplomacy window art", WriteDiplomacyWindowArt);
