// Placeholder art and texts of the year-end report book: its background,
// arrows, table frame tiles, graph axes and legend check box, the budget
// palettes, and every text key its chapters, pages, columns and menus show.
#include <algorithm>
#include <string>
#include <vector>

#include "Bitmaps.h"
#include "WorldGen.h"

namespace {

using worldgen::IndexedBitmap;
using worldgen::Rgb;
using worldgen::TrueColourBitmap;

// Fills what the arrows, table tiles and graph axes leave open. The background and the check box
// cover their whole area and do not use it.
constexpr Rgb kKey{0, 255, 0};
// One of the two browns of the chequered page; the other, written out where the page is drawn, is
// just 3 or 4 steps lighter per channel, so the pattern stays faint.
constexpr Rgb kPaper{58, 48, 40};
// Shared by the table frame, the graph axes and frame 0 of the arrows, so a change recolours all
// three.
constexpr Rgb kLine{200, 170, 120};

// Four 40 x 28 frames of an arrow pointing left or right.
std::string Arrow(bool right) {
    // One formula draws both directions: the shape is described pointing right, and the left arrow
    // reads it mirrored.
    return TrueColourBitmap(160, 28, [right](int px, int y) {
        // The mirroring is done inside the frame, so the frame order stays the same for both
        // arrows. Column px = 50 lies in frame 1 and gives x = 10 for the right arrow and x = 29
        // for the left one.
        const int frame = px / 40, x = right ? px % 40 : 39 - px % 40;
        // Frame 3 is grey, frame 0 has the line colour, and frames 1 and 2 share a lighter tone
        // and so look alike.
        const Rgb body = frame == 3 ? Rgb{120, 120, 120} : frame == 0 ? kLine : Rgb{250, 220, 160};
        // The distance from the middle, counted from 1 on both sides: rows 13 and 14 give 1, rows
        // 0 and 27 give 14. This keeps the halves symmetric although the height is even.
        const int dy = y < 14 ? 14 - y : y - 13;
        // The back edge is straight at column 8 and the front slopes: the middle rows reach column
        // 29, the top and bottom rows column 16. The tip is therefore two pixels high.
        return x >= 8 && x <= 30 - dy ? body : kKey;
    });
}

// A 256-colour palette file whose entries run around the colour wheel.
std::string WheelPalette(int n) {
    // Starts black, but the loop sets all 256 entries. The n colours repeat to the end of the
    // table; for n = 13 that is 19 full rounds and the first nine colours again.
    std::vector<Rgb> table(256, Rgb{0, 0, 0});
    for (int i = 0; i < 256; ++i) {
        // The lower bound of 1 guards this remainder and the division below against n = 0; such a
        // palette would be red throughout.
        const int k = i % std::max(n, 1);
        // The wheel has six sectors of 256 steps. As k is below n, h stays below 1536 and the
        // sector within 0..5. For n = 8, k = 3 gives h = 576, which is sector 2 with x = 64 and so
        // {40, 255, 64}.
        const int h = k * 1536 / std::max(n, 1), x = h % 256;
        switch (h / 256) {
        // In each sector one channel is full, one moves with x and the third is fixed. That one is
        // 0 here and 40 in the other sectors.
        case 0: table[i] = {255, x, 0}; break;
        case 1: table[i] = {255 - x, 255, 40}; break;
        case 2: table[i] = {40, 255, x}; break;
        case 3: table[i] = {40, 255 - x, 255}; break;
        case 4: table[i] = {x, 40, 255}; break;
        // Sector 5, the way back towards red: for n = 13 the last colour has h = 1417, x = 137 and
        // becomes {255, 40, 118}.
        default: table[i] = {255, 40, 255 - x}; break;
        }
    }
    // Lays the table out row by row, so entry i is found at column i % 16 and row i / 16.
    return IndexedBitmap(16, 16, table, [](int x, int y) { return y * 16 + x; });
}

void WriteReportArt(const worldgen::Writer& w) {
    const std::string e = "gfx\\interface\\eyr\\";
    w.file(e + "eyr.bmp", TrueColourBitmap(1024, 768, [](int x, int y) {
               // A frame 12 pixels wide on all four sides. As 12 is not a multiple of 8, the
               // outermost squares of the pattern are cut to 4 pixels, equally on opposite sides.
               const bool edge = x < 12 || y < 12 || x >= 1012 || y >= 756;
               return edge ? Rgb{96, 70, 44} : (x / 8 + y / 8) % 2 ? kPaper : Rgb{62, 52, 43};
           }),
           false);
    w.file(e + "eyr_btn_back.bmp", Arrow(false), false);
    w.file(e + "eyr_btn_forward.bmp", Arrow(true), false);
    // The table frame: corners and joints 6 x 6, the line tiles 6 x 4 and 4 x 6.
    const char* joints[] = {"uleft", "ucent", "uright", "lleft", "lcenter", "lright", "mleft", "mright", "center"};
    // All nine tiles get the same full cross, corners included; the name changes the file and not
    // the picture.
    for (const char* j : joints)
        w.file(e + "eyr_tablet_" + j + ".bmp", TrueColourBitmap(6, 6, [](int x, int y) {
                   // The lines take the middle two of six pixels. The line tiles below use the
                   // same positions, 2 and 3, so the pieces join without a step; move them
                   // together.
                   return (x == 2 || x == 3 || y == 2 || y == 3) ? kLine : kKey;
               }),
               false);
    // Its four rows are identical, so it can be stacked to any height without a visible seam; the
    // horizontal tile does the same sideways.
    w.file(e + "eyr_tablet_linev.bmp", TrueColourBitmap(6, 4, [](int x, int) { return x == 2 || x == 3 ? kLine : kKey; }),
           false);
    w.file(e + "eyr_tablet_lineh.bmp", TrueColourBitmap(4, 6, [](int, int y) { return y == 2 || y == 3 ? kLine : kKey; }),
           false);
    // The legend's check box: four 14 x 14 frames, the pressed one ticked.
    w.file(e + "eyr_btn_check_false.bmp", TrueColourBitmap(56, 14, [](int px, int y) {
               const int frame = px / 14, x = px % 14;
               if (x == 0 || y == 0 || x == 13 || y == 13) return Rgb{20, 20, 20};
               // Both diagonals, so the tick is a cross. The border test before it cuts the arms
               // to columns 1..12.
               if (frame == 2 && (x == y || x + y == 13)) return Rgb{250, 250, 250};
               // Frames 0 and 1 look alike, and frame 2 has the same ground under its cross.
               return frame == 3 ? Rgb{120, 120, 120} : Rgb{200, 190, 170};
           }),
           false);
    // The line fills the first two of the four pixels: the left half here, the upper half in the
    // horizontal axis.
    w.file(e + "eyr_graph_vline.bmp", TrueColourBitmap(4, 440, [](int x, int) { return x < 2 ? kLine : kKey; }), false);
    w.file(e + "eyr_graph_hline.bmp", TrueColourBitmap(880, 4, [](int, int y) { return y < 2 ? kLine : kKey; }), false);
    w.file("gfx\\palette\\income.bmp", WheelPalette(8), false);
    // The argument is the number of different colours before the palette repeats, so entry 13 here
    // equals entry 0, as entry 8 does in the income palette.
    w.file("gfx\\palette\\expense.bmp", WheelPalette(13), false);

    // Keys that differ by an underscore or a letter are separate entries, such as EYRPRESTIGE and
    // EYR_PRESTIGE, or EYR_PROVINCE, "Provinces", and EYR_T_PROVINCE, "Province". The CTYPE keys
    // and PROFIT are also in the table of the province window step, where CTYPE_NORMAL and
    // CTYPE_PRIMITIVE have other words, so an edit to one of these should take in both tables. No
    // text here holds a printf conversion.
    const std::vector<std::pair<const char*, const char*>> texts = {
        {"EYR_CHAPTER_GLOBAL", "Global"}, {"EYR_CHAPTER_ECONOMY", "Economy"}, {"EYR_CHAPTER_TECH", "Technology"},
        {"EYR_CHAPTER_MILITARY", "Military"}, {"EYR_CHAPTER_HISTORY", "History"}, {"EYR_EXIT", "Exit"},
        {"EYR_RANKING", "Rankings"}, {"EYRPRESTIGE", "Prestige"}, {"EYR_COUNTRIESCOMP", "Countries compared"},
        {"EYR_POLITICS", "Politics"}, {"EYR_REFORMS", "Social reforms"}, {"EYR_POPULATION_PAGE", "Population"},
        {"EYR_POP", "Population over the years"}, {"EYR_NPOP", "National population"}, {"EYR_WARS", "Wars"},
        {"EYR_PROVINCE", "Provinces"}, {"EYR_FACTORIES", "Factories"}, {"EYR_RESOURCES", "Goods"},
        {"EYRINCOME", "Income"}, {"EYREXPENSE", "Expenses"}, {"EYRINCOMES", "Income over the years"},
        {"EYREXPENSES", "Expenses over the years"}, {"EYR_EMIGRATION", "Migration"},
        {"EYRLANDTECH", "Army technology"}, {"EYRNAVALTECH", "Navy technology"},
        {"EYRCOMMERCETECH", "Commerce technology"}, {"EYRCULTURETECH", "Culture technology"},
        {"EYRINDUSTRYTECH", "Industry technology"}, {"EYRARMIES", "Armies"}, {"EYRFLEETS", "Fleets"},
        {"EYRCOMARMIES", "Armies compared"}, {"EYRCOMNAVIES", "Navies compared"}, {"EYRHISTORY", "History"},
        {"EYRTOTAL", "Total"}, {"EYRSORTBY", "Sort by"}, {"EYRVERSUS", "versus"}, {"EYR_RESERVE", "Reserve"},
        {"CTYPE_GREATER", "Great power"}, {"CTYPE_PRIMITIVE", "Primitive"}, {"CTYPE_SATELLITE", "Satellite"},
        {"CTYPE_DOMINION", "Dominion"}, {"CTYPE_NORMAL", "Nation"}, {"CLOSE", "Closed"}, {"PROFIT", "Profit"},
        {"EYR_COUNTRY", "Country"}, {"EYR_STATUS", "Status"}, {"EYR_GP", "Rank"}, {"EYR_PRESTIGE", "Prestige"},
        {"EYR_MILITARY", "Military"}, {"EYR_INDUSTRY", "Industry"}, {"EYR_T_POP", "Population"},
        {"EYR_PROVINCES", "Provinces"}, {"EYR_FACT", "Factories"}, {"EYR_RESEARCH", "Research"},
        {"EYR_LITERACY", "Literacy"}, {"EYR_MANPOWER", "Manpower"}, {"EYR_LEADERSHIP", "Leadership"},
        {"EYR_DIVISIONS", "Divisions"}, {"EYR_SHIPS", "Ships"}, {"EYR_IMPORT", "Imports"}, {"EYR_EXPORT", "Exports"},
        {"EYR_GOVERNMENT", "Government"}, {"EYR_EXECUTIVE", "Executive"}, {"EYR_PARTYSYSTEM", "Party system"},
        {"EYR_NATIONALVALUE", "National value"}, {"EYR_PARTY", "Ruling party"}, {"EYR_PARTYTYPE", "Ideology"},
        {"EYR_VRIGHT", "Voting"}, {"EYR_PUBME", "Meetings"}, {"EYR_PRIG", "Press"}, {"EYR_PPA", "Parties"},
        {"EYR_TRAU", "Unions"}, {"EYR_MWAGES", "Wages"}, {"EYR_MAXH", "Hours"}, {"EYR_SAFRE", "Safety"},
        {"EYR_HCARE", "Health"}, {"EYR_UES", "Subsidies"}, {"EYR_PENS", "Pensions"},
        {"EYR_T_PROVINCE", "Province"}, {"EYR_SIZE", "Size"}, {"EYR_WORKFORCE", "Type"}, {"EYR_RELIGION", "Religion"},
        {"EYR_CULTURE", "Culture"}, {"EYR_IDEOLOGY", "Ideology"}, {"EYR_MILITANCY", "Mil"},
        {"EYR_CMILITANCY", "Mil +/-"}, {"EYR_CONSCOUSNESS", "Con"}, {"EYR_CCONSCOUSNESS", "Con +/-"},
        {"EYR_ITEM1", "Issue"}, {"EYR_ITEM2", "Issue 2"}, {"EYR_CASH", "Cash"}, {"EYR_LIFE", "Life"},
        {"EYR_EVERY", "Everyday"}, {"EYR_LUXURY", "Luxury"}, {"EYR_WORK", "Work"},
        {"EYR_T_STATE", "State"}, {"EYR_T_POPS", "Pops"}, {"EYR_T_RESOURCE", "Goods"},
        {"EYR_T_RESOURCEAMT", "Amount"}, {"EYR_T_RGOLEVEL", "Level"}, {"EYR_T_RGOWORKERS", "Workers"},
        {"EYR_T_FACTORYW", "Factory"}, {"EYR_T_UNEMPLOYED", "Idle"}, {"EYR_T_PARASITES", "Upper"},
        {"EYR_T_FORT", "Fort"}, {"EYR_T_RAILROAD", "Rail"}, {"EYR_CRIME", "Crime"}, {"EYR_T_OUTPUT", "Output"},
        {"EYR_T_DAILY", "Daily"}, {"EYR_T_WORKERS", "Workers"}, {"EYR_T_LEVEL", "Level"},
        {"EYR_T_EFFICIENCY", "Efficiency"}, {"EYR_T_NEEDED", "Needed"}, {"EYR_T_NAME", "Goods"},
        {"EYR_T_STOCKPILE", "Stock"}, {"EYR_T_PROD", "Produced"}, {"EYR_T_TRADED", "Traded"},
        {"EYR_T_USED", "Used"}, {"EYR_T_NEED", "Need"}, {"EYR_T_PRICE", "Price"}, {"EYR_T_DDEMAND", "Demand"},
        {"EYR_T_DEMAND", "World demand"}, {"EYR_T_SUPPLY", "Supply"}, {"EYR_T_WPROD", "World"},
        {"EYR_T_BIGGEST", "Biggest"}, {"EYRSOURCE", "Source"}, {"EYRLASTYEAR", "Last year"},
        {"EYRTHISYEAR", "This year"}, {"EYRPERCENTAGE", "Share"}, {"EYRPERCENTAGEE", "Share"},
        {"EYR_T_GROWTH", "Growth"}, {"EYR_T_IMMIGRATION", "Migration"}, {"EYR_T_DESTINATION", "Destination"},
        {"EYR_T_TYPE", "Type"}, {"EYR_T_SIZE", "Size"}, {"EYRANAME", "Name"}, {"EYRTYPE", "Type"},
        {"EYRATT", "Attachment"}, {"EYRUNIT", "Unit"}, {"EYRAPROV", "Province"}, {"EYRASTR", "Strength"},
        {"EYRAELAN", "Elan"}, {"EYRACOST", "Cost"}, {"EYR_INF", "Inf"}, {"EYR_CAV", "Cav"}, {"EYR_DRA", "Dra"},
        {"EYR_IRR", "Irr"}, {"EYR_N_BAT", "BB"}, {"EYR_N_CRU", "CR"}, {"EYR_N_DRE", "DN"}, {"EYR_N_MON", "MO"},
        {"EYR_N_IRO", "IC"}, {"EYR_N_MAN", "MW"}, {"EYR_N_HCR", "HC"}, {"EYR_N_FRI", "FR"}, {"EYR_N_COM", "CO"},
        {"EYR_N_SUB", "SS"}, {"EYR_N_ST", "ST"}, {"EYR_N_CP", "CL"},
        {"RCDM_ADD_WORKER", "Add worker"}, {"RCDM_REM_WORKER", "Remove worker"},
        {"RCDM_BUILDTRAIN", "Build railroad"}, {"RCDM_BUILDFORT", "Build fort"},
        {"RCDM_EXPAND_RGO", "Expand resource"}, {"RCDM_ADD_FWORKER", "Add factory worker"},
        {"RCDM_REM_FWORKER", "Remove factory worker"}, {"RCDM_EXPAND_FACTORY", "Expand factory"},
        {"RCDM_DEMOB_POP", "Demobilise"}, {"RCDM_MOB_POP", "Mobilise"}, {"RCDM_EDU_POP", "Educate"},
        {"RCDM_LABO_POP", "Make labourers"}, {"RCDM_FARMER_POP", "Make farmers"},
        {"RCDM_CLERK_POP", "Make clerks"}, {"RCDM_OFFICER_POP", "Make officers"},
        {"RCDM_CAPITALIST_POP", "Make capitalists"}, {"RCDM_REINFORCE", "Reinforce"},
    };
    for (const auto& [key, text] : texts) worldgen::addText("newtext.csv", key, text);
}

} // namespace

HALBRENT_WORLDGEN_STEP(36, "report book art and texts", WriteReportArt);
