// Placeholder art and texts of the diplomacy window and the windows it
// opens: the strip of sixteen small diplomatic icons, the confirmation
// popup's picture, and the text keys of the windows, their lists, the action
// tooltips and the popup.
#include <algorithm>
#include <string>

#include "Bitmaps.h"
#include "WorldGen.h"

namespace {

using worldgen::Rgb;
using worldgen::TrueColourBitmap;

// Painters return this exact colour for pixels meant to be see-through. Any new solid colour has
// to differ from it, or holes would appear in the picture.
constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kOutline{40, 32, 28};

// Sixteen 18 x 12 icons: frame 0 (continuation) is see-through; every other
// frame a framed badge of its own colour.
std::string DiplomaticIcons() {
    constexpr int w = 18, h = 12;
    // The strip is 16 * 18 = 288 pixels wide. Dividing a column by the frame width gives the
    // frame, and the remainder gives the place inside it: column 40 is frame 2, x 4.
    return TrueColourBitmap(16 * w, h, [](int px, int y) {
        const int f = px / w, x = px % w;
        if (f == 0) return kKey;
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return kOutline;
        // Only frames 1 to 15 get here, which keeps red within 53 to 235, green within 55 to 209
        // and blue within 60 to 239, so the casts lose nothing. Red rises by 13 a frame, so no two
        // badges share a colour: frame 1 is 53, 209, 97.
        return Rgb{static_cast<uint8_t>(40 + 13 * f), static_cast<uint8_t>(220 - 11 * f),
                   static_cast<uint8_t>(60 + (f * 37) % 180)};
    });
}

// The confirmation popup: a dark parchment panel with a frame and a band
// for the buttons.
std::string ConfirmPopup() {
    constexpr int w = 320, h = 240;
    return TrueColourBitmap(w, h, [](int x, int y) {
        // The two-pixel frame is tested first, so the button band below, rows 205 to 231, cannot
        // paint over its left and right sides.
        if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) return kOutline;
        if (y >= 205 && y < 232) return Rgb{60, 50, 44};
        return Rgb{92, 76, 66};
    });
}

// True on the one-pixel border of a w by h box. The coordinates count from the box's own corner,
// so a caller drawing a box elsewhere must subtract its offset first.
bool Edge(int x, int y, int w, int h) { return x == 0 || y == 0 || x == w - 1 || y == h - 1; }

// The negotiation window's top band: the side not being shown is a dim
// panel (a click on it switches sides); the shown side is see-through.
std::string NegotiationBand(bool oursShown) {
    constexpr int w = 244, h = 90;
    return TrueColourBitmap(w, h, [=](int x, int y) {
        const bool theirHalf = x >= w / 2;
        // The two flags are equal just for the half that is not shown. With oursShown true, x =
        // 200 lies in their half and gets the dim panel, while x = 50 gets the key colour; with
        // false it is the other way round.
        if (theirHalf != oursShown) return kKey;
        // Shifts x so that each half has its own border: the right panel starts at column 122,
        // which becomes 0 for the edge test.
        const int left = theirHalf ? w / 2 : 0;
        if (Edge(x - left, y, w / 2, h)) return kOutline;
        return Rgb{120, 104, 94};
    });
}

// A button of four frames (normal, hover, pressed, disabled) in a colour,
// with a mark: an arrow to the right or the left, or a bar.
std::string MarkedButton(int w, int h, Rgb colour, int mark) {
    // The width passed in is that of one frame, so a 24-pixel button makes a 96-pixel strip. The
    // shape is worked out from x within the frame and is therefore the same in all four.
    return TrueColourBitmap(4 * w, h, [=](int px, int y) {
        const int f = px / w, x = px % w;
        if (Edge(x, y, w, h)) return kOutline;
        // Distance from the middle row, which is 0 at y = 10 in a button 20 high and grows towards
        // the top and bottom. The arrows use it to narrow to a point.
        const int dy = y > h / 2 ? y - h / 2 : h / 2 - y;
        bool on = false;
        // A triangle with its upright side at a third of the width and its tip to the right. For
        // 24 by 20 the middle row is filled from x = 8 to 18, and each row further away is one
        // pixel shorter.
        if (mark == 1) on = x >= w / 3 && x - w / 3 <= h / 2 - dy;
        // The mirror image, with the upright side at two thirds of the width. For 24 by 20 the
        // middle row runs from x = 6 to 16.
        if (mark == -1) on = x <= 2 * w / 3 && 2 * w / 3 - x <= h / 2 - dy;
        // A bar three rows high that stops four pixels short of either side; in a 50-pixel button
        // it covers x = 4 to 45.
        if (mark == 0) on = dy <= 1 && x > 3 && x < w - 4;
        // The mark is decided before the face so that it lies on top. Frame 3 swaps the cream for
        // grey here and also leaves before the colour is used, so disabled buttons look alike
        // whatever their colour.
        if (on) return f == 3 ? Rgb{110, 110, 110} : Rgb{240, 230, 200};
        if (f == 3) return Rgb{140, 140, 140};
        // Hover lightens and pressed darkens each channel by 30: 160, 60, 50 becomes 190, 90, 80
        // and then 130, 30, 20. The clamp keeps channels valid if a colour nearer to 0 or 255 is
        // passed.
        const int lift = f == 1 ? 30 : f == 2 ? -30 : 0;
        auto c = [lift](int v) { return std::clamp(v + lift, 0, 255); };
        return Rgb{c(colour.r), c(colour.g), c(colour.b)};
    });
}

// The peace window's backgrounds: parchment with a dark band for the meter.
std::string PeaceBackground(bool compose) {
    constexpr int w = 244, h = 600;
    return TrueColourBitmap(w, h, [=](int x, int y) {
        if (Edge(x, y, w, h)) return kOutline;
        // Only the compose variant has the band, on rows 140 to 244. The border test comes before
        // it, so the outline stays unbroken at both ends.
        if (compose && y >= 140 && y < 245) return Rgb{84, 70, 62};
        return Rgb{112, 96, 86};
    });
}

// The meter's scale: red for a lost war through grey to green for a won one.
std::string Heavens() {
    constexpr int w = 212, h = 40;
    return TrueColourBitmap(w, h, [](int x, int y) {
        if (Edge(x, y, w, h)) return kOutline;
        // Multiplying before dividing matters: x / (w - 1) in whole numbers would be 0 up to the
        // last column. Column 105 gives t = 126, so red 129 and green 126, close to the grey
        // middle.
        const int t = 255 * x / (w - 1);
        // Red and green sum to 255 in every column, while blue grows by one per row and gives a
        // slight shading from top to bottom.
        return Rgb{255 - t, t, 60 + y};
    });
}

// The marker: a white needle with a dark edge, see-through around it.
std::string PeaceMeter() {
    constexpr int w = 7, h = 40;
    return TrueColourBitmap(w, h, [](int x, int) {
        // The outermost columns are see-through, column 3 is the white needle and the two columns
        // on each side of it are dark. The row is ignored because all rows are alike, and the
        // height matches the scale's 40.
        if (x == 0 || x == w - 1) return kKey;
        return x == 3 ? Rgb{255, 255, 255} : Rgb{20, 16, 14};
    });
}

// Writes the pictures first and then the texts. The painters share only constants, so the order of
// the calls does not affect what they draw.
void WriteDiplomacyWindowArt(const worldgen::Writer& w) {
    const std::string gi = "gfx\\interface\\";
    // Variant a shows our side and so dims the right half; variant b dims the left. Swapping the
    // flags would put the panel over the side being shown.
    w.file(gi + "bground_neg_a.bmp", NegotiationBand(true), false);
    w.file(gi + "bground_neg_b.bmp", NegotiationBand(false), false);
    w.file(gi + "button area\\btn_give_right.bmp", MarkedButton(24, 20, Rgb{70, 120, 60}, 1), false);
    w.file(gi + "button area\\btn_give_left.bmp", MarkedButton(24, 20, Rgb{70, 120, 60}, -1), false);
    w.file(gi + "iw_peace.bmp", PeaceBackground(false), false);
    w.file(gi + "iw_peace2.bmp", PeaceBackground(true), false);
    w.file(gi + "heavens.bmp", Heavens(), false);
    w.file(gi + "peace_meter.bmp", PeaceMeter(), false);
    // The three tribute buttons share one size and differ in colour and mark: the offer's arrow
    // points left, the demand's points right, and no tribute has the bar.
    w.file(gi + "btn_offer.bmp", MarkedButton(50, 30, Rgb{60, 110, 150}, -1), false);
    w.file(gi + "btn_notribute.bmp", MarkedButton(50, 30, Rgb{150, 150, 150}, 0), false);
    w.file(gi + "btn_demand.bmp", MarkedButton(50, 30, Rgb{160, 60, 50}, 1), false);
    w.file("gfx\\interface\\small_diplomatic_icons_24_bit.bmp", DiplomaticIcons(), false);
    w.file("gfx\\interface\\dip_confirmpopup.bmp", ConfirmPopup(), false);
    // Pairs of key and text. Placeholders such as %s, %d and %.0f are stored as they stand, and %%
    // is the printf spelling of one percent sign, so a reworded text should keep their number,
    // types and order. The spaces at the start or end of pieces such as " and " or "Alliance with
    // " are part of the text and keep joined words apart.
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
        {"NEGOTIATIONS", "Negotiations"}, {"NEG_ELI", "Eligible"}, {"NEG_DEA", "The deal"},
        {"NEG_PROV", "Provinces"}, {"NEG_TECH", "Techs"}, {"NEG_COLO", "Claims"},
        {"NEG_MAKE", "We offer"}, {"NEG_PLACE", "We demand"}, {"NEG_REC", "Receive %s"}, {"NEG_GIV", "Give %s"},
        {"T_CHANCE", "Chance"}, {"PROVCLAIM", "Claim on %s"},
        {"NEGROL_OFFER_MONEY", "Offer more money"}, {"NEGROL_WANT_MONEY", "Ask for more money"},
        {"NEGROL_OFFER_PROVINCES", "Provinces we could give %s"},
        {"NEGROL_WANT_PROVINCES", "Provinces %s could give us"},
        {"NEGROL_OFFER_TECH", "Technologies we could give %s"},
        {"NEGROL_WANT_TECH", "Technologies %s could give us"},
        {"NEGROL_OFFER_CLAIMS", "Colonial claims we could give %s"},
        {"NEGROL_WANT_CLAIMS", "Colonial claims %s could give us"},
        {"NEGROL_CURRENT", "The deal we put to %s"},
        {"NEGROL_NEGRP", "With research points below zero we cannot take technologies from %s"},
        {"NEGROL_CHANCE", "The chance that %s accepts"},
        {"DIPPEACE", "Peace"}, {"PCPROCEED", "Negotiate"}, {"PCANNEX", "Annex"},
        {"PCAMSG", "%s lies in our hands. We can annex the whole country, or negotiate a peace."},
        {"ELIGIBLE", "Eligible"}, {"SELECTED", "Selected"}, {"PCSELECTED", "Value"},
        {"PODEMAND", "Demand"}, {"POOFFER", "Offer"}, {"PONO", "No tribute"},
        {"PO_SEPARATE", "Separate"}, {"PO_ALLIANCE", "Alliance"},
        {"PO_HUMILIATE", "Humiliate"}, {"PO_FORCED_DISARMAMENT", "Disarm"},
        {"PO_MILITARY_ACCESS", "Military access"}, {"PO_SATELLITE", "Satellite"},
        {"PO_WAR_INDEMNITIES", "War indemnities"},
        {"PO_HUMIL", "Humiliation costs %d%% of the score"}, {"PO_DISAR", "Disarmament costs %d%% of the score"},
        {"PO_ACCES", "Military access costs %d%% of the score"},
        {"PO_MAKSA", "A satellite costs %d%% of the score"},
        {"PO_INDEM", "War indemnities cost %d%% of the score"},
        {"PO_CIVCOL", "A colonial war between civilised countries ends without terms"},
        {"DIPROL_SUEING", "An offer carries no terms"},
        {"PRESTIGEGAIN", "Prestige: %d"},
        {"DIPROL_ANNEX0", "Annexes the whole country"}, {"DIPROL_ANNEX2", "We cannot annex them"},
        {"POROLLDEMPROV", "We demand %s"}, {"POROLLOFFPROV", "We offer %s"},
        {"POROLLPROV", "%s %s"}, {"POROLLDEMAND", "demanded"}, {"POROLLOFFER", "offered"},
        {"DWMLORD", "My lord"}, {"DWAREYOUSURE1", "Are you sure?"}, {"DWAREYOUSURE2", "This cannot be undone."},
    };
    // The culture names go into the same newtext.csv, so a new key should be one that no other
    // step uses.
    for (const auto& t : texts) worldgen::addText("newtext.csv", t[0], t[1]);
}

} // namespace

HALBRENT_WORLDGEN_STEP(36, "diplomacy window art", WriteDiplomacyWindowArt);
