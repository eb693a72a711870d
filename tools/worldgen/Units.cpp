// db\units\: one unit file per unit type and per extra type, each with one or
// more "model" blocks of rising strength.
#include <cstdio>
#include <string>

#include "WorldGen.h"

namespace {

// Writes one text file per table row, holding a heading line and then the row's model blocks from
// weakest to strongest. The step at the end passes both tables to WriteFiles, which asks Model for
// each block and hands the joined text to the writer. A row's position in its table feeds the
// numbers as well as its fields, so inserting or reordering rows changes the stats of the rows
// behind them.
struct UnitFile {
    const char* keyword;
    bool land;
    int models;
};

// Rows 23 and 24, the two transports, are picked out by position in Model, so they must stay
// there.
const UnitFile kUnitTypes[] = {
    {"infantry", true, 3},          {"cavalry", true, 2},         {"dragoon", true, 2},
    {"irregular", true, 1},         {"battleship", false, 2},     {"early_battleship", false, 1},
    {"late_battleship", false, 1},  {"early_battlecruiser", false, 1},
    {"late_battlecruiser", false, 1}, {"early_cruiser", false, 1}, {"late_cruiser", false, 1},
    {"cruiser", false, 2},          {"modern_cruiser", false, 1}, {"greatwar_carrier", false, 1},
    {"early_carrier", false, 1},    {"late_carrier", false, 1},   {"dreadnought", false, 2},
    {"monitor", false, 1},          {"ironclad", false, 2},       {"manowar", false, 2},
    {"frigate", false, 3},          {"commerce_raider", false, 1}, {"submarine", false, 2},
    {"steamer_transport", false, 1}, {"clipper_transport", false, 1},
};

const UnitFile kExtras[] = {
    {"none", true, 1},        {"barrel", true, 1},    {"artillery", true, 2},
    {"regular", true, 1},     {"cuirassier", true, 1}, {"hussar", true, 1},
    {"hq", true, 1},          {"guard", true, 1},     {"engineer", true, 1},
    {"fighter", true, 1},     {"bomber", true, 1},    {"torpedo_boat", false, 1},
    {"destroyer", false, 1},  {"corvette", false, 1}, {"minelayer", false, 1},
    {"minesweeper", false, 1},
};

// Fixed three decimals keep the output uniform: 1.26 becomes "1.260".
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// One model block; k counts the index of the type (for variety) and m the model.
std::string Model(const UnitFile& f, int k, int m, bool extra) {
    // Strength grows by a quarter per model and by a hundredth per table row. Frigate, row 20,
    // reaches 1 + 0.5 + 0.2 = 1.7 at its third model, m = 2.
    const double g = 1.0 + 0.25 * m + 0.01 * k;
    std::string s = "model = {\n";
    if (extra && k == 0) {
        // The "none" extra adds nothing.
        s += "    cost = { }\n}\n";
        // The test looks at the position and not at the keyword, so "none" has to stay first in
        // kExtras.
        return s;
    }
    // The third frigate model costs 170.000 cash, 0.200 manpower and 8.500 steel.
    s += "    cost = { cash = " + Num((extra ? 40 : 100) * g) +
         " manpower = " + Num(f.land ? 1.0 : 0.2) + (f.land ? " small_arms = " : " steel = ") +
         Num(5 * g) + " }\n";
    s += "    buildtime = " + std::to_string(f.land ? 60 + 10 * m : 180 + 30 * m) + "\n";
    s += "    maxspeed = " + Num(f.land ? 3.0 + 0.5 * m : 8.0 + m) + "\n";
    s += "    supplyconsumption = " + Num(f.land ? 1.0 : 2.0) + "\n";
    if (f.land) {
        s += "    defense = " + Num(2.0 * g) + "\n";
        s += "    shock_attack = " + Num(1.5 * g) + "\n";
        s += "    fire_attack = " + Num(2.5 * g) + "\n";
        s += "    transportweight = " + Num(extra ? 2.0 : 10.0) + "\n";
    } else {
        // Two ships that meet see each other one time in four to six
        // (detection x visibility in thousandths), so fleets at war that
        // share a sea zone soon fight.
        s += "    detection = " + Num(4.0 + m) + "\n";
        // Model 0 gives 4 x 40 = 160 thousandths and model 2 gives 6 x 32 = 192, so later models
        // still meet more often although they are harder to see.
        s += "    visibility = " + Num(40.0 - 4.0 * m) + "\n";
        s += "    defence = " + Num(3.0 * g) + "\n";
        s += "    gun_attack = " + Num(4.0 * g) + "\n";
        // Ships at a row divisible by three carry torpedoes; the others get an explicit zero.
        s += "    torpedo_attack = " + Num(k % 3 == 0 ? 2.0 * g : 0.0) + "\n";
        s += "    shorebombardment = " + Num(1.0 * g) + "\n";
        s += "    transportcapability = " + Num(k >= 23 && !extra ? 20.0 : 0.0) + "\n";
        s += "    range = " + Num(500.0 + 100 * m) + "\n";
    }
    s += "    defaultorganisation = " + Num(30.0 + 5 * m) + "\n";
    s += "    max_elan = " + Num(20.0 + 2 * m) + "\n";
    s += "    reliability = " + Num(0.5 + 0.05 * m) + "\n";
    s += "}\n";
    return s;
}

void WriteFiles(const worldgen::Writer& w, const UnitFile* files, int count, bool extra) {
    for (int k = 0; k < count; ++k) {
        const UnitFile& f = files[k];
        std::string text = "# " + std::string(f.keyword) + "\n";
        for (int m = 0; m < f.models; ++m) text += Model(f, k, m, extra);
        w.file(std::string("db\\units\\") + f.keyword + ".txt", text);
    }
}

} // namespace

// The counts 25 and 16 are the table lengths and must be changed together with the tables.
HALBRENT_WORLDGEN_STEP(500, "unit models", [](const worldgen::Writer& w) {
    WriteFiles(w, kUnitTypes, 25, false);
    WriteFiles(w, kExtras, 16, true);
});
