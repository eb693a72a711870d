// Placeholder art and texts of the province, factory, colonisation, state
// and population windows: the terrain, life rating, naval base, fort,
// railroad and corruption strips, the factory pictures (four frames for
// every building type), the colonial project icons, the small buttons and
// pictures of the rows, and every text key these windows show.
#include <string>
#include <vector>

#include "Bitmaps.h"
#include "WorldGen.h"
#include "world/BuildingTypes.h"

namespace {

using worldgen::Rgb;
using worldgen::TrueColourBitmap;

// The ground Icon paints outside its disc. The row for cover70.bmp gives its disc this same green,
// so that picture shows nothing but its one-pixel outline; changing the green here and not in that
// row would make the disc appear.
constexpr Rgb kKey{0, 255, 0};
// Besides the one-pixel border of frames and icons, this draws the dark line of divider.bmp and
// the top and left edges of bground_factoryproduction.bmp.
constexpr Rgb kOutline{40, 32, 28};
// Fills a frame between its border and its shaded field, so it is the ground the white dots must
// stand out from.
constexpr Rgb kBody{96, 84, 76};

// Runs from blue for frame 0 to a dull yellow for frame n - 1, whatever n is, so strips of
// different lengths use the same range. With n = 4 the steps are 0, 66, 133 and 200, which gives
// {40, 60, 250}, {73, 82, 184}, {106, 104, 117} and {140, 126, 50}. The channels stay within
// 0..255 as long as f lies in 0..n - 1.
Rgb Shade(int f, int n) {
    // A strip of one frame would divide by zero here, so it takes step 0. Multiplying before
    // dividing matters in integers: f / (n - 1) alone would be 0 up to the last frame.
    const int step = n > 1 ? 200 * f / (n - 1) : 0;
    return {40 + step / 2, 60 + step / 3, 250 - step};
}

// n framed squares; frame f carries f + 1 dots along its top and its own
// shade, so every frame differs from the others.
std::string Frames(int frameWidth, int height, int frames) {
    // The frames lie side by side in one bitmap, so its width is frameWidth * frames. The tests
    // below run from the border inwards and the first that holds decides the pixel, so their order
    // is part of the picture.
    return TrueColourBitmap(frameWidth * frames, height, [&](int px, int y) {
        // Splits the strip's column into the frame and the column inside it: with 60-pixel frames,
        // px = 125 is column 5 of frame 2.
        const int f = px / frameWidth, x = px % frameWidth;
        if (x == 0 || y == 0 || x == frameWidth - 1 || y == height - 1) return kOutline;
        // The dots sit on row 2 at columns 2, 4 and so on up to 2 + 2 * f: frame 0 has one at
        // column 2, frame 2 has them at 2, 4 and 6. The border test comes first, so a frame too
        // narrow for its dots would lose the last ones. The longest row here, frame 14 of
        // liferating.bmp, ends at column 30 of 60.
        if (y == 2 && x >= 2 && (x - 2) / 2 <= f && (x - 2) % 2 == 0) return Rgb{255, 255, 255};
        // The field starts at row 5, below the dots, and keeps two pixels of body colour inside
        // the border on the other three sides. In a 40 x 40 frame it covers columns 3..36 and rows
        // 5..36.
        if (x > 2 && y > 4 && x < frameWidth - 3 && y < height - 3) return Shade(f, frames);
        return kBody;
    });
}

// A single picture: a frame with a disc of the colour.
std::string Icon(int width, int height, Rgb colour) {
    // The lambda takes the size and colour by reference, which holds because the bitmap is
    // returned as a finished string before Icon's parameters go out of scope.
    return TrueColourBitmap(width, height, [&](int x, int y) {
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return kOutline;
        // Distances are measured in half pixels, doubling the coordinates instead of halving the
        // size, so an odd width or height keeps its true middle without fractions.
        const int dx = 2 * x - width, dy = 2 * y - height;
        // The limit is a squared radius, also in half pixels. For 40 x 40 it is 3200 / 6 = 533, so
        // |dx| may reach 22 and the middle row is coloured from column 9 to 31. For 40 x 24 it is
        // 362, which keeps the disc clear of the top and bottom border.
        if (dx * dx + dy * dy < (width * width + height * height) / 6) return colour;
        return kKey;
    });
}

// Writes the pictures first and the texts last; no part reads what another has written. Each
// picture goes out with false as the last argument of w.file, which the text files of the other
// steps leave out, so a new picture here should pass it too.
void WriteProvinceWindowArt(const worldgen::Writer& w) {
    // Ends in a backslash because file names, and the factory subfolder, are appended to it
    // directly.
    const std::string gi = "gfx\\interface\\";
    struct StripFile {
        const char* name;
        // The size of one frame, not of the file: topology.bmp comes out 8 * 40 = 320 pixels wide
        // and liferating.bmp 15 * 60 = 900. Whoever cuts the strip has to use the same frame
        // count, as the bitmap itself carries no mark of it.
        int width, height, frames;
    } strips[] = {
        {"topology.bmp", 40, 40, 8},
        {"vegetation.bmp", 40, 40, 6},
        {"liferating.bmp", 60, 20, 15},
        {"harbour_size.bmp", 30, 30, 6},
        {"fortifications.bmp", 40, 40, 7},
        {"train.bmp", 60, 24, 7},
        {"corruption_buildings.bmp", 28, 28, 9},
        {"flagframe_mn.bmp", 80, 100, 2},
    };
    // Passing the strip's own frame count also sets the spacing of the shades: neighbouring frames
    // are closer in colour in the 15-frame strip than in the two-frame one.
    for (const StripFile& s : strips)
        w.file(gi + s.name, Frames(s.width, s.height, s.frames), false);
    // Every building type's picture, four frames (3: not operating); the
    // state window's factory picture too.
    for (int type = 0; type < kBuildingTypeCount; ++type)
        w.file(gi + "factory\\" + BuildingTypeWord(type) + ".bmp", Frames(56, 44, 4), false);
    // Stands outside the loop above, so it is written once. Frames depends on nothing but size and
    // count, so this picture and those of the building types are alike, and the file name alone
    // tells them apart.
    w.file(gi + "factory\\main_factory.bmp", Frames(56, 44, 4), false);
    // Here the size is that of the whole picture, since icons have a single frame. The mission,
    // fort, coaling station, trading post and hammer come in a large and a small size with the
    // same colour in both rows; change the two together to keep them matching.
    const struct {
        const char* name;
        int width, height;
        Rgb colour;
    } icons[] = {
        {"mission_icon.bmp", 40, 40, {230, 230, 230}},
        {"fort_icon.bmp", 40, 40, {120, 120, 120}},
        {"coalingstation_icon.bmp", 40, 40, {30, 30, 30}},
        {"tradingpost_icon.bmp", 40, 40, {200, 160, 40}},
        {"hammer_big.bmp", 20, 20, {180, 90, 40}},
        {"mission_small.bmp", 18, 18, {230, 230, 230}},
        {"fort_small.bmp", 18, 18, {120, 120, 120}},
        {"coalingstation_small.bmp", 18, 18, {30, 30, 30}},
        {"tradingpost_small.bmp", 18, 18, {200, 160, 40}},
        {"hammer_small.bmp", 18, 18, {180, 90, 40}},
        {"letter_btn.bmp", 36, 24, {240, 230, 200}},
        {"pops_shadow.bmp", 32, 32, {60, 50, 45}},
        {"transp_icon_clipper.bmp", 40, 24, {150, 110, 60}},
        {"transp_icon_steam.bmp", 40, 24, {70, 70, 80}},
        {"population.bmp", 60, 56, {200, 170, 140}},
        {"cover70.bmp", 70, 70, {0, 255, 0}},
    };
    for (const auto& icon : icons)
        w.file(gi + icon.name, Icon(icon.width, icon.height, icon.colour), false);
    // Row 1 of the four is dark and the others are body colour, with no border at the ends.
    w.file(gi + "divider.bmp",
           TrueColourBitmap(244, 4, [](int, int y) { return y == 1 ? kOutline : kBody; }), false);
    w.file(gi + "bground_factoryproduction.bmp",
           TrueColourBitmap(180, 56,
                            [](int x, int y) {
                                // Unlike Icon and Frames, this draws no right or bottom edge; the
                                // fill runs up to both.
                                return x == 0 || y == 0 ? kOutline : Rgb{150, 132, 120};
                            }),
           false);
    // Four-frame buttons: the sort buttons and the open checkbox.
    for (const char* name : {"production_button.bmp", "population_button.bmp", "globe_button.bmp",
                             "btn_kryssruta_halfsize.bmp"})
        w.file(gi + name, Frames(24, 20, 4), false);
    // The palette the owners' shields are drawn through.
    std::vector<Rgb> shades;
    // Exactly 256 entries, one for each index the picture below uses. They run from pure blue at
    // 0, {0, 0, 255}, to yellow at 255, {255, 255, 0}, so no two indices share a colour.
    for (int i = 0; i < 256; ++i)
        shades.push_back({i, i, 255 - i});
    // Each index appears once, row by row, so the picture shows the whole table: the pixel at x =
    // 3, y = 2 has index 35 and the colour {35, 35, 220}.
    w.file("gfx\\palette\\shield palette.bmp",
           worldgen::IndexedBitmap(16, 16, shades, [](int x, int y) { return y * 16 + x; }), false);

    // Each row is a key and its text. Some texts hold printf conversions, whose number, order and
    // type belong to the key: rewording is free, but %s must not become %d or change places with
    // another. A doubled %% prints one percent sign, so "Growth %s%.2f%%" given "+" and 1.5 reads
    // "Growth +1.50%". Trailing blanks, as in the NP_ERROR_RO texts, and the newline of
    // STATEIW_NOFAC are part of the text.
    const char* texts[][2] = {
        // The province window.
        {"HP_TERRAIN", "Terrain"},
        {"HPOP_LIFE", "Life rating"},
        {"HPOP_RES", "Resource"},
        {"HP_RES", "Resource"},
        {"COIW_REL", "Relations"},
        {"POPW_NATIONALITY", "Nationality"},
        {"HP_TRANS", "Transport"},
        {"HP_NAVALBASE", "Naval base"},
        {"COTIW_PRESTIGE", "Prestige"},
        {"COTIW_INDP", "Industry"},
        {"COTIW_MILP", "Military"},
        {"CTYPE_GREATER", "Great power"},
        {"CTYPE_PRIMITIVE", "Uncivilised"},
        {"CTYPE_SATELLITE", "Satellite"},
        {"CTYPE_DOMINION", "Dominion"},
        {"CTYPE_NORMAL", "Civilised nation"},
        {"WAREXHAUSTION", "War exhaustion"},
        {"COTIW_WAR", "War"},
        {"COTIW_ALLIANCE", "Allies"},
        {"DIPLODETAIL", "Open the diplomacy window"},
        {"ROL_GREATER_POWER", "One of the eight great powers"},
        {"ROL_PRIMITIVE", "Not yet a civilised nation"},
        {"ROL_SATELLITE", "Follows its overlord"},
        {"ROL_DOMINION", "A dominion of its overlord"},
        {"TRAIN_IRO0", "No railroad"},
        {"TRAIN_IRO1", "Railroad level 1"},
        {"TRAIN_IRO2", "Railroad level 2"},
        {"TRAIN_IRO3", "Railroad level 3"},
        {"TRAIN_IRO4", "Railroad level 4"},
        {"TRAIN_IRO5", "Railroad level 5 or more"},
        {"FORT_IRO0", "No fort"},
        {"FORT_IRO1", "Fort level 1"},
        {"FORT_IRO2", "Fort level 2"},
        {"FORT_IRO3", "Fort level 3"},
        {"FORT_IRO4", "Fort level 4"},
        {"FORT_IRO5", "Fort level 5"},
        {"FORT_IRO6", "Fort level 6 or more"},
        {"NAVALBASE_IRO0", "No naval base"},
        {"NAVALBASE_IRO1", "Naval base level 1"},
        {"NAVALBASE_IRO2", "Naval base level 2"},
        {"NAVALBASE_IRO3", "Naval base level 3"},
        {"NAVALBASE_IRO4", "Naval base level 4"},
        {"NAVALBASE_IRO5", "Naval base level 5 or more"},
        // The province detail window.
        {"EXPANDRGO", "Expand"},
        {"ADDWORKER", "Add worker"},
        {"REMWORKER", "Remove worker"},
        {"IMPROVE_RAILROAD", "Improve"},
        {"EXPAND_FORT", "Build fort"},
        {"PROV_PE", "Efficiency"},
        {"PROV_INFRA", "Infrastructure"},
        {"PROV_AREA_INFRA", "Area infrastructure"},
        {"PROV_AREA_BLOCKADE", "Blockaded ports"},
        {"PROV_SEAEFF", "Convoy coverage"},
        {"NOCRIMES", "No crime"},
        {"N_REVOLTRISK", "Revolt risk"},
        {"HP_IMMINFO", "Migration %s%.2f%%"},
        {"HP_POPINFO", "Growth %s%.2f%%"},
        {"RAIL_IRO_LAISSEZ_FAIRE", "Railroads are left to the capitalists (%s)"},
        {"RAIL_IRO_0", "Improve the railroad: %s"},
        {"RAIL_IRO_1", "The railroad is at the highest level known"},
        {"RAIL_IRO_2", "Lacking: %s"},
        {"RAIL_IRO_3", "Another project is under way"},
        {"RAIL_IRO_4", "The railroad in %s is done on %s"},
        {"RAIL_DRO_0", "Railroads make provinces efficient"},
        {"NAVALBASE_IRO_0", "Improve the naval base: %s"},
        {"NAVALBASE_IRO_1", "The naval base is at its highest level"},
        {"NAVALBASE_IRO_2", "Lacking: %s"},
        {"NAVALBASE_IRO_3", "Another project is under way"},
        {"NAVALBASE_IRO_4", "The naval base in %s is done on %s"},
        {"NAVALBASE_DRO_0", "Naval bases shelter and repair fleets"},
        {"FORT_IRO_0", "Build the fort: %s"},
        {"FORT_IRO_1", "The fort is at the highest level known"},
        {"FORT_IRO_2", "Lacking: %s"},
        {"FORT_IRO_4", "The fort in %s is done on %s"},
        {"RGO_IRO_0", "Expand: %s"},
        {"RGO_IRO_1", "The building does not operate"},
        {"RGO_IRO_2", "Being expanded until %s"},
        {"RGO_IRO_3", "Uncivilised nations cannot expand"},
        {"RGO_IRO_4", "Lacking: %s"},
        {"RGOW_IRO_1", "No pop can work here"},
        {"RGOW_IRO_2", "Under construction"},
        {"RGOW_IRO_3", "Every job is taken"},
        {"RGOW_IRO_4", "The building does not operate"},
        // The factory windows.
        {"FI_PROD", "Production"},
        {"FI_WORK", "Workers"},
        {"FI_ADD", "Add"},
        {"FI_REM", "Remove"},
        {"FI_EXP", "Expand"},
        {"FI_FRE", "Close"},
        {"DELETE_FACTORY", "Delete"},
        {"FI_UNF", "Reopen"},
        {"BLD_STATUS", "%s, level %d"},
        {"BLD_OPEN", "Open"},
        {"BLD_CLOSED", "Closed"},
        {"FI_IN", "Input"},
        {"FI_OUT", "Output"},
        {"PROFIT", "Profit"},
        {"CANTEXPANDLF", "The ruling party leaves factories alone"},
        {"ALREADYBEXP", "Already being expanded"},
        {"LACK", "Lacking: %s"},
        {"NEWFACTORY", "New factory"},
        {"FACTORIESIN", "Factories in %s"},
        {"NOFAC_COL_IRO", "Colonies build no factories"},
        {"NOFAC_PARTY", "The ruling party builds no factories"},
        {"FINISH_BUILD", "Finished on"},
        {"PRODUCTIVITY", "Workers"},
        // The colonisation and build factory windows.
        {"NP_PROVINCES", "Provinces"},
        {"BUILD", "Build"},
        {"CLAIM_COLONY", "Claim colony"},
        {"CB_NONE", "Nothing"},
        {"CB_COALING_STATION", "Coaling station"},
        {"CB_MISSION", "Mission"},
        {"CB_FORT", "Fort"},
        {"CB_TRADE_POST", "Trade post"},
        {"NATIVEUNREST", "Native unrest %.1f"},
        {"NP_COALING_IRO", "Coaling station"},
        {"NP_MISSION_IRO", "Mission"},
        {"NP_FORT_IRO", "Fort"},
        {"NP_TPOST_IRO", "Trade post"},
        {"NP_CLAIM_IRO", "Claim the area as a colony"},
        {"NP_COALING_DRO", "Coals the fleets"},
        {"NP_MISSION_DRO", "Calms the natives"},
        {"NP_FORT_DRO", "Holds the land"},
        {"NP_TPOST_DRO", "Trades with the natives"},
        {"NP_CLAIM_DRO", "Every unowned province of the area becomes yours"},
        {"COLLO_IRO_0", "%s of %s"},
        {"COLLO_IRO_1", "Nobody claims this province"},
        {"COLLO_IRO_2", "Done on %s"},
        {"NP_ERROR_RO_1", "A project is already under way. "},
        {"NP_ERROR_RO_2", "Only coasts take coaling stations. "},
        {"NP_ERROR_RO_3", "Another country controls the province. "},
        {"NP_ERROR_RO_4", "Lacking: %s. "},
        {"NP_ERROR_RO_5", "Within reach. "},
        {"NP_ERROR_RO_6", "No own province near. "},
        {"NP_OUT_OF_RANGE_IRO", "Out of range. "},
        {"NP_TO_LOW_PRESTIGE_IRO", "Too little prestige. "},
        {"NP_TO_MANY_COLONIZE", "Too many colonies under way. "},
        {"NP_TO_LOW_LIFE_RATING", "Life rating %.0f below %.0f. "},
        {"NEWFACTORY_HE", "New factory"},
        {"FIW_OUTPUT", "Production"},
        {"FIW_BUILDCOST", "Building cost"},
        // The population and sea zone windows.
        {"POPW_WORKFORCE", "Workforce"},
        {"POPW_IDEOLOGY", "Ideology"},
        {"POPW_RELIGION", "Religion"},
        {"POPW_DOMINANT", "Dominant issue"},
        {"POPW_SECONDARY", "Secondary issue"},
        {"POPULATIONOVERVIEW", "Population"},
        {"SEA_CLEAR", "Clear waters"},
        {"SEA_WIND", "Wind %d knots"},
        {"SEA_NATIONAL", "Coasts held by"},
        // The state windows.
        {"STATE_PROV", "Provinces"},
        {"STATE_EFF", "Staffed %.1f%%"},
        {"STATEHOOD", "Grant statehood"},
        {"STATEOVERVIEW", "States"},
        {"COIW_CONVOY", "Convoys"},
        {"ST_EFFICIENCY", "Coverage"},
        {"ST_RUNNING", "Running"},
        {"STATEIW_FAC_IRO", "Sort by factories"},
        {"STATEIW_POP_IRO", "Sort by pops"},
        {"STATEIW_PRO_IRO", "Sort by provinces"},
        {"STATEIW_CON_IRO", "Open the convoy window"},
        {"STATEIW_NOFAC", "No factories\n"},
        {"ROL_STATEHOOD_0", "The colony may become a state"},
        {"ROL_STATEHOOD_1", "You must own and control the province"},
        {"ROL_STATEHOOD_2", "The province has no state"},
        {"ROL_STATEHOOD_3", "%s is already a state"},
        {"ROL_STATEHOOD_4", "%s may not yet become a state"},
    };
    // The reference keeps t an array of two pointers, the key at 0 and the text at 1. Rows are
    // added in table order.
    for (const auto& t : texts)
        worldgen::addText("newtext.csv", t[0], t[1]);
}

} // namespace

// The function has internal linkage, so this line is its sole way out of the file; without it none
// of the pictures or texts above would be made.
HALBRENT_WORLDGEN_STEP(35, "province window art", WriteProvinceWindowArt);
