// The request popups: the strip icon of a waiting request, the band of
// eleven request families drawn beside it with its palette, and the texts of
// the popups, their buttons and their roll-over texts.
#include <string>
#include <vector>

#include "Bitmaps.h"
#include "WorldGen.h"

namespace {

using worldgen::IndexedBitmap;
using worldgen::Rgb;
using worldgen::TrueColourBitmap;

// Eleven frames of 22 by 18 stand side by side, so the finished band is 242 by 18. The width also
// finds the frame and the column of a pixel, so a changed size needs no other edit in the band
// itself, but the tab drawn below has fixed sizes.
constexpr int kBandFrames = 11, kBandWidth = 22, kBandHeight = 18;

// Index 0 is transparent; 1 the outline; 2..12 one colour per family.
std::vector<Rgb> BandPalette() {
    // All 256 entries get a colour in this function: 0 and 1 here, 2 to 12 from the families, and
    // the rest as greys.
    std::vector<Rgb> table(256);
    table[0] = {0, 0, 0};
    table[1] = {40, 32, 28};
    // The order is the frame order: frame f is filled with entry 2 + f, so frame 2 takes entry 4,
    // {70, 120, 200}. A row left out at the end would still compile and give a black frame.
    const Rgb families[kBandFrames] = {{150, 150, 150}, {200, 60, 60},  {70, 120, 200}, {90, 170, 90},
                                       {220, 150, 40},  {200, 200, 70}, {240, 240, 240}, {150, 80, 170},
                                       {110, 90, 60},   {40, 110, 140}, {220, 190, 110}};
    for (int i = 0; i < kBandFrames; ++i) table[size_t(2 + i)] = families[i];
    // Entries 13 to 255 are greys as bright as their own index. BandPixel returns nothing above
    // 12, so they only show in the palette picture.
    for (int i = 2 + kBandFrames; i < 256; ++i) table[size_t(i)] = {i, i, i};
    return table;
}

// A pennant: a band narrowing to the right, outlined.
int BandPixel(int frame, int x, int y) {
    // Both divisions drop the remainder, so the edge moves in steps: inset / 2 is 0 for columns 0
    // to 7, 1 for 8 to 15 and 2 for 16 to 21. The pennant is thus 18, 16 and then 14 rows high.
    const int inset = x / 4;
    // This test has to come before the outline test. Otherwise the last column would be outlined
    // over its full height, including the two transparent rows above and below the tip.
    if (y < inset / 2 || y >= kBandHeight - inset / 2) return 0;
    if (x == 0 || x == kBandWidth - 1 || y == inset / 2 || y == kBandHeight - 1 - inset / 2) return 1;
    return 2 + frame;
}

void WriteRequestPopupArt(const worldgen::Writer& w) {
    // The strip icon: a parchment tab 60 x 24 with room for the flag at
    // (2, 3) and the band at (38, 3).
    w.file("gfx\\interface\\diplopup.bmp", TrueColourBitmap(60, 24, [](int x, int y) {
               // The border is tested first, so it wins over both fields. Inside it, columns 1 to
               // 35 are dark and 36 to 58 parchment; a band of 22 columns placed at 38 ends at
               // column 59.
               if (x == 0 || y == 0 || x == 59 || y == 23) return Rgb{40, 32, 28};
               if (x < 36) return Rgb{120, 100, 80};
               return Rgb{222, 204, 160};
           }),
           false);
    // The same table goes into the band and into the palette picture, so an index means the same
    // colour in both.
    const std::vector<Rgb> palette = BandPalette();
    w.file("gfx\\interface\\dipstrip.bmp", IndexedBitmap(kBandFrames * kBandWidth, kBandHeight, palette,
                                                         [](int x, int y) {
                                                             // The quotient picks the frame and the remainder the
                                                             // column within it. Pixel (50, 5) is column 6 of
                                                             // frame 2, inside the outline, and gets index 4.
                                                             return BandPixel(x / kBandWidth, x % kBandWidth, y);
                                                         }),
           false);
    // Each pixel holds its own position as its index, 0 to 255 row by row, so the picture shows
    // the whole table in order; pixel (3, 1) is entry 19.
    w.file("gfx\\palette\\dipstrip_palette.bmp",
           IndexedBitmap(16, 16, palette, [](int x, int y) { return y * 16 + x; }), false);

    const std::string file = "newtext.csv";
    // The codes are part of each text: PEACETERM_PROV has room for two strings, PEACEPROV for one.
    // Some texts end in a space, such as "Its members: ", and that space belongs to the text and
    // should survive an edit.
    const std::pair<const char*, const char*> texts[] = {
        {"POPDIPLO", "A message from"},
        {"POPRESP", "What is your answer?"},
        {"INVACCEPT", "Accept"},
        {"INVDECLINE", "Decline"},
        {"ANSWERINVITATION", "%t, %s invites us into an alliance."},
        {"INVDEFMIL", "It is a defensive alliance."},
        {"INVMIL", "It is a military alliance."},
        {"INVEXCEPT", "It does not hold against"},
        {"INVALONG", "Its members: "},
        {"INWARWITH", "It is at war with "},
        {"ANSWERCOLSTOP1", "%t, %s demands that we stop colonising"},
        {"ANSWERCOLSTOP2", "and warns us of the consequences."},
        {"ANSWERCOLSTOP3", "The continent is"},
        {"ANSWERJOIN1", "%t, %s asks to join our alliance."},
        {"ANSWERJOIN2", "They would stand with us in war."},
        {"ANSWERJOIN3", "Shall we take them in?"},
        {"ANSWERHONOR1", "%t, %s calls on us to honour our alliance."},
        {"ANSWERHONOR2", "Refusing will end the alliance"},
        {"ANSWERHONOR3", "and cost us prestige. The enemy is"},
        {"ANSWERGUARHONOR1", "%t, %s calls on us to honour our guarantee."},
        {"ANSWERGUARHONOR2", "Refusing will void the guarantee"},
        {"ANSWERGUARHONOR3", "and cost us prestige. The enemy is"},
        {"ANSWERPEACE1", "%t, %s offers us peace."},
        {"ANSWERPEACE2", "These are the terms:"},
        {"ANSWERPEACEOFF", "They offer"},
        {"ANSWERPEACEDEM", "They demand"},
        {"ANSWERPEACEWHI", "a white peace."},
        {"PEACETERM_PROV", "%s to %s"},
        {"PEACEPROV", "%s"},
        {"PEACE_ACCESS", "Military access. "},
        {"PEACE_SATELLITE", "Becoming a satellite. "},
        {"PEACE_DISARM", "Disarmament. "},
        {"PEACE_HUMILIATE", "Humiliation. "},
        {"PEACE_INDEMNITIES", "War indemnities. "},
        {"PONATION", "%s alone"},
        {"POLEADER", "%s and its allies"},
        {"AOW_ANNEX", "%t, %s offers to take us into their realm."},
        {"AOW_ANNEX2", "Our country would cease to exist."},
        {"AOW_ANNEX3", "Do we accept?"},
        {"AOW_MILACC1", "%t, %s asks for military access."},
        {"AOW_MILACC2", "Their armies would cross our land. "},
        {"AOW_MILACC3", "Do we grant it?"},
        {"AOW_NAVACC1", "%t, %s asks for naval access."},
        {"AOW_NAVACC2", "Their fleets would use our ports. "},
        {"AOW_NAVACC3", "Do we grant it?"},
        {"AOW_DEAL", "%t, %s proposes a deal."},
        {"AOW_DEAL2", "in return for"},
        {"AOW_DEAL3", "the claim on %s"},
        {"ANCALL1", "%t, we are at war with"},
        {"ANCALL2", "Shall we call our allies to arms?"},
        {"INV_M_ROLL", "An alliance offered by %s"},
        {"COLSTOP_ROLL", "%s demands that we stop colonising"},
        {"JOIN_ROLL", "%s asks to join our alliance"},
        {"HONOR_ROLL", "%s calls on our alliance"},
        {"HONOR_GUAR_ROLL", "%s calls on our guarantee"},
        {"PEACE_ROLL", "A peace offer from %s"},
        {"ANNEX_ROLL", "%s offers to annex us"},
        {"MILACC_ROLL", "%s asks for military access"},
        {"NAVACC_ROLL", "%s asks for naval access"},
        {"CALL_ROLL", "Call our allies to arms"},
    };
    for (const auto& [key, text] : texts) worldgen::addText(file, key, text);
}

} // namespace

// The function sits in the unnamed namespace and cannot be named from another source file, so its
// registration has to stay in this one.
HALBRENT_WORLDGEN_STEP(705, "request popups", WriteRequestPopupArt);
