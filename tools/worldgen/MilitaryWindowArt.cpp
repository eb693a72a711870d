// Placeholder art and texts of the unit, division, leaders, reorganisation,
// battle and expeditionary force windows: the unit-type and extra strips,
// the order and type-bar strips, the value backgrounds, the small icons of
// the unit window, the symbol columns of the division window, the generic
// leader portraits, and every text key these windows show.
#include <cctype>
#include <string>

#include "Bitmaps.h"
#include "WorldGen.h"
#include "military/LeaderTraits.h"

namespace {

using worldgen::Rgb;
using worldgen::TrueColourBitmap;

// Pure green marks the pixels around a round icon that aren't part of the picture, so no icon
// should use this exact colour for itself.
constexpr Rgb kKey{0, 255, 0};
constexpr Rgb kOutline{40, 32, 28};

// n framed pictures, each with its own shade and f + 1 dots along its top,
// so that every frame differs from the others.
std::string Strip(int frameWidth, int height, int frames, Rgb base) {
    // The frames lie side by side in one bitmap, so px / frameWidth picks the frame and the
    // remainder is the column inside it. With a width of 44, px 100 is column 12 of frame 2.
    return TrueColourBitmap(frameWidth * frames, height, [=](int px, int y) {
        const int f = px / frameWidth, x = px % frameWidth;
        // The outline is tested first, so it wins over the dots and closes off each frame.
        if (x == 0 || y == 0 || x == frameWidth - 1 || y == height - 1) return kOutline;
        // Dots sit on the even columns from 2 on, so frame 2 has them at 2, 4 and 6. They end at
        // the frame's right edge: a frame 16 wide has room for seven, and from frame 6 on only the
        // shade tells the frames apart.
        if (y == 2 && x >= 2 && (x - 2) / 2 <= f && (x - 2) % 2 == 0) return Rgb{255, 255, 255};
        // The shade runs from 0 in the first frame to 120 in the last; 25 frames give steps of 5.
        // A single frame takes the fixed 60, which also avoids dividing by zero.
        const int shade = frames > 1 ? 120 * f / (frames - 1) : 60;
        // The remainder keeps each channel within 0 to 255, at the price of jumps where a sum
        // wraps. For the unit strip's base blue of 40, frame 0 gives 295 and so 39, frame 7 gives
        // 260 and so 4, and frame 8 gives 255.
        return Rgb{(base.r + shade) % 256, (base.g + shade / 2) % 256, (base.b + 255 - shade) % 256};
    });
}

// A round icon on the colour key.
std::string Icon(int width, int height, Rgb colour) {
    return TrueColourBitmap(width, height, [=](int x, int y) {
        // Distances are counted in half pixels so that the centre can fall between two pixels of
        // an even size. At 16 wide, dx runs from -15 to 15 in odd steps.
        const int dx = 2 * x - width + 1, dy = 2 * y - height + 1;
        // For a square icon, width * height is the side squared, which in half pixels is a circle
        // reaching the edges. At 16 by 16 the limit is 256: a corner gives 225 + 225 and takes the
        // key colour, while the middle of an edge gives 225 + 1 and is filled.
        if (dx * dx + dy * dy < width * height) return colour;
        return kKey;
    });
}

// A portrait: a head and shoulders in a frame, tinted by its number.
std::string Portrait(int n, bool admiral) {
    // The remainders bound the tint: an admiral's blue runs from 110 to 210 and a general's red
    // from 110 to 236. Numbers 0 to 10 and 0 to 21 each get their own coat, after which the tints
    // repeat.
    const Rgb coat = admiral ? Rgb{30, 40, 110 + 10 * (n % 11)} : Rgb{110 + 6 * (n % 22), 40, 30};
    return TrueColourBitmap(40, 40, [=](int x, int y) {
        if (x == 0 || y == 0 || x == 39 || y == 39) return kOutline;
        // The head is a disc of radius 8 around column 20, row 15. It ends at row 22 and the coat
        // begins at row 27, so the two never overlap and a strip of background shows between them.
        const int dx = x - 20, dy = y - 15;
        if (dx * dx + dy * dy < 64) return Rgb{230, 190, 160};
        if (y > 26 && x > 6 && x < 33) return coat;
        return Rgb{200, 190, 170};
    });
}

// Writes the pictures first, from small tables where the shape is shared, and then adds the texts.
// The pictures go below one folder, while the texts join the same newtext.csv that other steps
// fill.
void WriteMilitaryWindowArt(const worldgen::Writer& w) {
    const std::string gi = "gfx\\interface\\";
    // The width is that of one frame, not of the bitmap: units.bmp comes out 44 * 25 = 1100 pixels
    // wide. Its 25 frames equal the number of unit types, 0 to 24, so a new type needs another
    // frame in both unit strips.
    const struct {
        const char* name;
        int width, height, frames;
        Rgb base;
    } strips[] = {
        {"units.bmp", 44, 44, 25, {60, 90, 40}},
        {"units_small.bmp", 22, 22, 25, {60, 90, 40}},
        {"attachments.bmp", 16, 16, 16, {150, 60, 40}},
        {"orders.bmp", 16, 16, 3, {200, 170, 60}},
        {"icon_bar.bmp", 148, 20, 2, {90, 80, 70}},
        {"bground_unitvalues.bmp", 146, 24, 2, {70, 60, 55}},
    };
    for (const auto& s : strips)
        w.file(gi + s.name, Strip(s.width, s.height, s.frames, s.base), false);
    const struct {
        const char* name;
        int width, height;
        Rgb colour;
    } icons[] = {
        {"army_strength.bmp", 16, 16, {220, 60, 40}},
        {"attrition.bmp", 16, 16, {120, 30, 30}},
        {"load.bmp", 16, 16, {180, 150, 90}},
        {"army_morale.bmp", 16, 16, {31, 98, 22}},
    };
    for (const auto& icon : icons)
        w.file(gi + icon.name, Icon(icon.width, icon.height, icon.colour), false);
    // The battle modifier icons, each its own colour.
    const char* const modifiers[] = {"amphibious", "division",       "shorebombardment", "leader",    "encircled",
                                     "enveloped",  "fortification",  "terrain",          "vegetation", "climate",
                                     "infrastructure", "tanks",      "artillery",        "gas",       "experience",
                                     "river",      "dugin",          "stormtrooper"};
    // The index m only sets the colour, so moving a name changes its icon's tint but not its file
    // name. The 18 names reach red 227, green 47 and blue 209. Red passes 255 at m = 20, so the
    // formula holds for at most 20 names.
    int m = 0;
    for (const char* name : modifiers) {
        w.file(gi + "cm_" + name + ".bmp", Icon(28, 28, Rgb{40 + 11 * m, 200 - 9 * m, 90 + 7 * m}), false);
        ++m;
    }
    // The move buttons of the reorganisation columns: four frames each.
    w.file(gi + "button area\\btn_plus.bmp", Strip(18, 18, 4, {60, 140, 60}), false);
    w.file(gi + "button area\\btn_minus.bmp", Strip(18, 18, 4, {140, 60, 60}), false);
    // The dismiss button of a leader row: four frames.
    w.file(gi + "build_cancel.bmp", Strip(14, 14, 4, {170, 40, 30}), false);
    // The symbol columns are strips of a single frame, so they take the fixed shade of 60 and show
    // one dot.
    w.file(gi + "armysymbols_vertical.bmp", Strip(18, 196, 1, {90, 80, 70}), false);
    w.file(gi + "navysymbols_vertical.bmp", Strip(18, 170, 1, {50, 70, 110}), false);
    // The 22 generals and 11 admirals match the remainders in Portrait. Raising either count alone
    // would give portraits with repeated coats.
    for (int n = 0; n < 22; ++n)
        w.file(gi + "generals\\generic" + std::to_string(n) + ".bmp", Portrait(n, false), false);
    for (int n = 0; n < 11; ++n)
        w.file(gi + "generals\\generic_admiral" + std::to_string(n) + ".bmp", Portrait(n, true), false);

    // Each row is a key and its text. The codes in a text are part of its key's contract: %.f
    // takes a floating-point number and shows it without decimals, %s takes a string, and %%
    // prints a percent sign. Changing their number, kind or order means changing the code that
    // fills them in.
    const char* texts[][2] = {
        // The unit window.
        {"IWUNIT_REORG", "Reorganise"},
        {"IWUNIT_UNLOAD", "Unload"},
        {"IWUNIT_RETURN", "Send back"},
        {"UNITNOORDER", "No orders"},
        {"UIW_ATTRITION2", "Monthly attrition"},
        {"UIW_L_NAVAL", "Troops carried / capacity"},
        {"UIW_L_LAND", "Divisions"},
        {"UIW_REORG", "Split the unit or exchange divisions"},
        {"UIW_REORG_DIS", "A unit of one division cannot be split"},
        {"UIW_REORG_DESC", "Opens the reorganisation of the selected units"},
        {"UIW_REINFORE", "Reinforce every division that can be"},
        {"UIW_RE_DRO", "Reinforcing costs %.f manpower and %.f cash"},
        {"UIW_TSTRENGTH", "Strength"},
        {"UIW_TSTRENGTH_DESC", "The unit's total strength"},
        {"UIW_LEADERBUTTON", "Choose the unit's leader"},
        {"UIW_STRENGTH", "Strength"},
        {"UIW_ORG", "Organisation"},
        {"UIW_ELAN", "Elan"},
        {"UIW_FIRE", "Fire attack"},
        {"UIW_SHOCK", "Shock attack"},
        {"UIW_DEFENCE", "Defence"},
        {"UIW_GUN", "Gun attack"},
        {"UIW_TORPEDO", "Torpedo attack"},
        {"UIW_STRENGTH_DESC", "Men or hull left, of the full complement"},
        {"UIW_ORG_DESC", "How long the division keeps fighting"},
        {"UIW_ELAN_DESC", "The division's fighting spirit"},
        {"UIW_FIRE_DESC", "Damage dealt by fire"},
        {"UIW_SHOCK_DESC", "Damage dealt in close combat"},
        {"UIW_DEFENCE_DESC", "Damage withstood"},
        {"UIW_GUN_DESC", "Damage dealt by the guns"},
        {"UIW_TORPEDO_DESC", "Damage dealt by torpedoes"},
        // The division window.
        {"DIVISION_REINFORCE", "Reinforce"},
        {"DIVISION_DISBAND", "Disband"},
        {"DIV_ATTR", "Attrition"},
        {"BINFO_STRENGTH", "Strength"},
        {"BINFO_ORG", "Organisation"},
        {"BINFO_ELAN", "Elan"},
        {"BINFO_REL", "Reliability"},
        {"BINFO_FA", "Fire attack"},
        {"BINFO_SA", "Shock attack"},
        {"BINFO_DD", "Defence"},
        {"BINFO_MS", "Speed"},
        {"BINFO_QUALITY", "Quality"},
        {"BINFO_CULTURE", "Culture"},
        {"BINFO_HOME", "Home"},
        {"BINFO_EXP", "Experience"},
        {"BINFO_GA", "Gun attack"},
        {"BINFO_TA", "Torpedo attack"},
        {"BINFO_SHOR", "Shore bombardment"},
        {"BINFO_SD", "Defence"},
        {"BINFO_RANGE", "Range"},
        {"BINFO_SDC", "Detection"},
        {"BINFO_VIS", "Visibility"},
        {"DISBAND_IRO", "Disbanding returns %.f manpower"},
        {"DIV_RE_IRO_RIGHT", "Reinforcing needs %.f manpower and %.f cash"},
        {"DIV_RE_IRO0", "The division cannot be reinforced here"},
        {"DIV_RE_IRO1", "The division belongs to no unit"},
        {"DIV_RE_IRO2", "The unit has no supply line"},
        {"DIV_RE_IRO3", "The division is at full strength"},
        {"DIV_RE_IRO4", "Not enough manpower"},
        {"DIV_RE_DRO", "Refills the division from the country's manpower"},
        {"CONFIRMDISBAND", "Disband the division?"},
        // The reorganisation windows.
        {"MIL_ARMYNAVY", "Armies and fleets"},
        {"REORG_IW", "Exchange divisions"},
        {"REORG_TO", "Move to %s"},
        // The expeditionary force window.
        {"EXP_SELECT", "Send an expeditionary force"},
        {"EXP_SEND", "Send %s?"},
        // The battle windows.
        {"BATTLE_IW", "Battle"},
        {"BATTLE_OF", "Battle of %s"},
        {"BATTLE_DIV", "Div."},
        {"BATTLE_DIVRATIO", "Divisions on each side"},
        {"BATTLE_ATTACKMOD", "Attack %.f%%. "},
        {"BATTLE_DEFENDMOD", "Defence %.f%%. "},
        {"CRB_MODIFIERS", "Modifiers"},
        {"CRB_AMPH", "Landing from the sea"},
        {"CRB_DIVPEN", "Too many divisions"},
        {"CRB_SHORE", "Shore bombardment"},
        {"CRB_LEADER", "Leader"},
        {"CRB_ENCIRCLE", "Encircled"},
        {"CRB_ENVELOPED", "Enveloped"},
        {"CRB_FORT", "Fortifications"},
        {"CRB_TOPOLOGY", "Terrain"},
        {"CRB_VEGE", "Vegetation"},
        {"CRB_CLIMATE", "Climate"},
        {"CRB_INFRA", "Infrastructure"},
        {"CRB_TANKS", "Tanks"},
        {"CRB_ARTY", "Artillery"},
        {"CRB_GAS", "Gas"},
        {"CRB_EXP", "Experience"},
        {"CRB_RIVER", "River crossing"},
        {"CRB_DUGIN", "Dug in"},
        {"CRB_STORM_TROOPERS", "Storm troopers"},
        // The leaders window.
        {"GENERAL_NEW", "New general"},
        {"ADMIRAL_NEW", "New admiral"},
        {"MILCOMMANDERS", "Commanders"},
        {"LEADER_UNASS", "Leaders without a command"},
        {"LIW_BACKGROUND", "Background"},
        {"LIW_PERSONALITY", "Personality"},
        {"DISMISSLEADER", "Dismiss the leader"},
        {"NEWADMIRAL_IRO", "A new admiral costs %.f leadership"},
        {"EYR_LEADERSHIP", "Leadership"},
        {"AUTOCREATE", "Recruit leaders automatically"},
        {"AUTOASSIGN", "Assign leaders automatically"},
        {"NEWGENERAL_IRO", "A new general costs %.f leadership"},
    };
    for (const auto& t : texts)
        worldgen::addText("newtext.csv", t[0], t[1]);
    // The leaders' personalities and backgrounds, by their keywords.
    auto words = [](const char* keyword) {
        // Building a string from a null pointer is undefined, so a null keyword becomes an empty
        // text instead.
        std::string text = keyword ? keyword : "";
        for (char& c : text)
            if (c == '_') c = ' ';
        // Only the first letter is changed, so a keyword spelled "some_word" reads "Some word".
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF, which a plain char can hold. An empty text is left alone.
        if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        return text;
    };
    // Both loops start at 1, so number 0 gets no text, and they stop before the count. A new entry
    // is picked up here once the count covers it and the key and keyword functions know its
    // number.
    for (int n = 1; n < kPersonalityCount; ++n)
        worldgen::addText("newtext.csv", PersonalityTextKey(n), words(PersonalityKeyword(n)));
    for (int n = 1; n < kBackgroundCount; ++n)
        worldgen::addText("newtext.csv", BackgroundTextKey(n), words(BackgroundKeyword(n)));
}

} // namespace

HALBRENT_WORLDGEN_STEP(36, "military window art", WriteMilitaryWindowArt);
