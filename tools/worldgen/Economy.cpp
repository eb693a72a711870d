// Economy rule data: the factory tables, pop needs, pop types and conversion
// costs, economy constants, terrain movement costs and reform effects. The
// values make a working economy: every resource building gathers its own
// good, every factory turns goods that some building produces into its
// output, and every pop type needs goods that are produced somewhere.
#include "States.h"
#include "WorldGen.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A name with a number. Besides goods it also carries the cash part of a price, the economy
// constants and the terrain costs, so the name is not always a good. The pointer is not owned and
// has to outlive the entry, which string literals do.
struct Amount {
    const char* good;
    double amount;
};

// One building type. The type number is not stored: it is the row's position in the table.
struct BuildingRow {
    const char* type;
    const char* output;
    std::vector<Amount> inputs;
    // Output for one unit of worker strength, to be read together with the inputs: the steel
    // factory uses 1 coal and 1 iron and has 2.0, so each such pair yields two steel.
    double efficiency;
};

// Building types 0..49 in type order; the corruption types 50..58 have no rows.
const std::vector<BuildingRow>& Buildings() {
    // Built once on the first call and shared by the file writer and the two lookups at the end.
    // Inserting or removing a row renumbers the types after it and also moves the limits 20 and 31
    // used for the building costs, so those have to change with it. Two rows may make the same
    // good, as the dye plantation and the dye factory do.
    static const std::vector<BuildingRow> rows = {
        {"cotton_plantation", "cotton", {}, 1.0},
        {"dye_plantation", "dye", {}, 1.0},
        {"tobacco_plantation", "tobacco", {}, 1.0},
        {"tea_plantation", "tea", {}, 1.0},
        {"coffee_plantation", "coffee", {}, 1.0},
        {"opium_plantation", "opium", {}, 1.0},
        {"sheep_ranch", "wool", {{"grain", 0.1}}, 1.0},
        {"silkworm_ranch", "silk", {}, 1.0},
        {"cattle_ranch", "cattle", {{"grain", 0.2}}, 1.0},
        {"fishing_wharf", "fish", {}, 1.0},
        {"orchard", "fruit", {}, 1.0},
        {"grain_farm", "grain", {}, 1.0},
        {"coal_mine", "coal", {{"timber", 0.05}}, 6.0},
        {"sulphur_mine", "sulphur", {}, 1.0},
        {"iron_mine", "iron", {{"timber", 0.05}}, 6.0},
        {"precious_metal_mine", "precious_metal", {}, 1.0},
        {"timber_lodge", "timber", {}, 6.0},
        {"tropical_wood_lodge", "tropical_wood", {}, 1.0},
        {"rubber_lodge", "rubber", {}, 1.0},
        {"oil_rig", "oil", {{"steel", 0.05}}, 0.8},
        {"steel_factory", "steel", {{"coal", 1.0}, {"iron", 1.0}}, 2.0},
        {"cement_factory", "cement", {{"coal", 1.0}, {"sulphur", 0.2}}, 1.0},
        {"glass_factory", "glass", {{"coal", 0.8}, {"sulphur", 0.2}}, 1.0},
        {"fuel_refinery", "fuel", {{"oil", 1.5}}, 1.0},
        {"ammunition_factory", "ammunition", {{"explosives", 0.5}, {"steel", 0.5}}, 1.0},
        {"small_arms_factory", "small_arms", {{"steel", 0.8}, {"lumber", 0.4}}, 2.0},
        {"artillery_factory", "artillery", {{"steel", 1.2}, {"explosives", 0.4}}, 1.0},
        {"barrel_factory", "barrels", {{"steel", 1.5}, {"machine_parts", 0.5}, {"fuel", 0.3}}, 0.9},
        {"fertilizer_factory", "fertilizer", {{"sulphur", 1.0}, {"coal", 0.3}}, 1.0},
        {"explosives_factory", "explosives", {{"sulphur", 0.8}, {"coal", 0.4}}, 1.0},
        {"dye_factory", "dye", {{"coal", 0.6}, {"sulphur", 0.3}}, 1.0},
        {"clipper_shipyard", "clipper_convoy", {{"lumber", 2.0}, {"fabric", 1.0}}, 1.0},
        {"steamer_shipyard",
         "steamer_convoy",
         {{"steel", 2.0}, {"machine_parts", 0.5}, {"coal", 0.5}},
         1.0},
        {"machine_parts_factory", "machine_parts", {{"steel", 1.0}, {"coal", 0.5}}, 1.0},
        {"automobile_factory",
         "automobiles",
         {{"steel", 1.0}, {"machine_parts", 0.5}, {"rubber", 0.5}},
         0.9},
        {"aeroplane_factory",
         "aeroplanes",
         {{"machine_parts", 0.8}, {"lumber", 0.5}, {"fabric", 0.3}, {"fuel", 0.2}},
         0.9},
        {"electric_gear_factory",
         "electric_gear",
         {{"steel", 0.5}, {"rubber", 0.4}, {"precious_metal", 0.1}},
         1.0},
        {"telephone_factory", "telephones", {{"electric_gear", 0.6}, {"lumber", 0.3}}, 1.0},
        {"winery", "wine", {{"fruit", 1.5}}, 1.0},
        {"liquor_distillery", "liquor", {{"grain", 1.5}}, 1.0},
        {"canned_food_factory",
         "canned_food",
         {{"cattle", 0.6}, {"fish", 0.6}, {"steel", 0.1}},
         1.0},
        {"fabric_factory", "fabric", {{"cotton", 1.2}, {"dye", 0.2}}, 1.0},
        {"regular_clothes_factory", "regular_clothes", {{"fabric", 1.0}, {"dye", 0.2}}, 1.0},
        {"luxury_clothes_factory",
         "luxury_clothes",
         {{"silk", 1.0}, {"fabric", 0.3}, {"dye", 0.3}},
         1.0},
        {"lumber_mill", "lumber", {{"timber", 1.5}}, 2.0},
        {"paper_mill", "paper", {{"timber", 1.2}}, 1.0},
        {"furniture_factory", "furniture", {{"lumber", 1.2}}, 1.0},
        {"luxury_furniture_factory",
         "luxury_furniture",
         {{"tropical_wood", 1.0}, {"lumber", 0.3}},
         1.0},
        {"radio_factory", "radio", {{"electric_gear", 0.8}, {"lumber", 0.2}}, 0.9},
        {"synthetic_oil_factory", "oil", {{"coal", 2.0}}, 0.7},
    };
    return rows;
}

// The position here is the pop type index used by the needs, weights and conversion tables below.
// These lists are matched by position alone, so a change of order has to be made in all of them.
const char* const kPopTypes[10] = {"aristocrats", "officers", "clergymen", "capitalists", "clerks",
                                   "craftsmen",   "soldiers", "farmers",   "labourers",   "slaves"};

// Three fixed decimals, so 0.05 becomes 0.050 and anything below 0.0005 would be written as 0.000.
// The longest value in use, 9999999.000, fits the buffer easily, and snprintf would cut off a
// longer one instead of writing past the end.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// Gives for example { coal = 1.000 iron = 1.000 }. An empty list still gives a valid pair of
// braces, { }, which is what buildings without inputs get.
std::string Block(const std::vector<Amount>& amounts) {
    std::string s = "{";
    for (const Amount& a : amounts)
        s += std::string(" ") + a.good + " = " + Number(a.amount);
    return s + " }";
}

// Expects one list per pop type in the order of kPopTypes. All ten entries are read without a size
// check, so a shorter table would be read past its end.
std::string NeedsFile(const char* title, const std::vector<std::vector<Amount>>& byType) {
    std::string s = std::string("# ") + title + ": goods per unit of pop size and day\n";
    // A type with an empty list gets no line at all, instead of empty braces. This is how slaves
    // stay out of the everyday and luxury files.
    for (int t = 0; t < 10; ++t)
        if (!byType[t].empty()) s += std::string(kPopTypes[t]) + " = " + Block(byType[t]) + "\n";
    return s;
}

// Fills five files in one pass over the building table, so they list the same types in the same
// order and a new row reaches all of them at once.
void WriteFactoryTables(const worldgen::Writer& w) {
    std::string input = "# goods one unit of worker strength uses per day\n";
    std::string output = "# the good each building type makes\n";
    std::string construction = "# the price of founding a building\n";
    std::string time = "# how long a new level takes to build\n";
    std::string efficiency = "# output per unit of worker strength\n";
    int index = 0;
    for (const BuildingRow& b : Buildings()) {
        // Rows 0 to 19 gather resources, from the cotton plantation to the oil rig; the steel
        // factory at row 20 is the first factory. The flag selects both the price and the building
        // time.
        const bool factory = index >= 20;
        input += std::string(b.type) + " = " + Block(b.inputs) + "\n";
        output += std::string(b.type) + " = " + b.output + "\n";
        std::vector<Amount> cost;
        if (factory) {
            // The cash price climbs by 250 a row: 8000 for the steel factory at 20, 10500 at 30
            // and 15250 at 49, the last. The literals are doubles for a reason: a computed int
            // inside the braces would be a narrowing conversion and not compile.
            cost = {{"cash", 8000.0 + 250.0 * (index - 20)}, {"cement", 20}, {"lumber", 20}};
            // From the clipper shipyard at row 31 to the end of the table, founding also takes
            // machine parts.
            if (index >= 31) cost.push_back({"machine_parts", 5});
        } else {
            cost = {{"cash", 2000}, {"lumber", 10}};
        }
        construction += std::string(b.type) + " = " + Block(cost) + "\n";
        // A new factory level takes a year, a level of a resource building six months.
        time += std::string(b.type) + (factory ? " = { year = 1 month = 0 day = 0 }\n"
                                               : " = { year = 0 month = 6 day = 0 }\n");
        efficiency += std::string(b.type) + " = " + Number(b.efficiency) + "\n";
        ++index;
    }
    // The files are written only after the loop, when each text holds its comment line and all
    // fifty rows.
    w.file("db\\economy\\factory-input.txt", input);
    w.file("db\\economy\\factory-output.txt", output);
    w.file("db\\economy\\factory-construction.txt", construction);
    w.file("db\\economy\\factory-time.txt", time);
    w.file("db\\economy\\factory-efficiency.txt", efficiency);
}

// Defines a few shared baskets and hands them out by pop type for each of the three need levels.
// Changing a basket therefore changes every type that uses it, but only on that level.
void WriteNeeds(const worldgen::Writer& w) {
    using V = std::vector<Amount>;
    const V poorLife = {{"grain", 3.0}, {"fish", 0.5}, {"fruit", 0.5}, {"cattle", 0.3}};
    const V richLife = {{"grain", 2.0}, {"cattle", 1.0}, {"fish", 0.5}, {"fruit", 1.0}};
    // By position, aristocrats, officers, clergymen and capitalists get the rich basket, and
    // clerks down to labourers the poor one. Slaves have a list of their own with grain only, the
    // one need they have in any of the three files.
    w.file("db\\economy\\life-need.txt", NeedsFile("life needs", {richLife,
                                                                  richLife,
                                                                  richLife,
                                                                  richLife,
                                                                  poorLife,
                                                                  poorLife,
                                                                  poorLife,
                                                                  poorLife,
                                                                  poorLife,
                                                                  {{"grain", 2.5}}}));

    const V poorEveryday = {
        {"regular_clothes", 0.5}, {"liquor", 0.3}, {"furniture", 0.1}, {"canned_food", 0.1}};
    const V middleEveryday = {{"regular_clothes", 1.0}, {"wine", 0.3},        {"furniture", 0.3},
                              {"paper", 0.3},           {"canned_food", 0.3}, {"tobacco", 0.2}};
    const V richEveryday = {{"regular_clothes", 1.5}, {"wine", 1.0},   {"furniture", 0.5},
                            {"paper", 0.5},           {"coffee", 0.3}, {"tea", 0.3},
                            {"tobacco", 0.3}};
    // The grouping differs from the life needs: only aristocrats and capitalists are rich here,
    // while officers, clergymen and clerks share the middle basket. The empty last list leaves
    // slaves out.
    w.file("db\\economy\\everyday-need.txt", NeedsFile("everyday needs", {richEveryday,
                                                                          middleEveryday,
                                                                          middleEveryday,
                                                                          richEveryday,
                                                                          middleEveryday,
                                                                          poorEveryday,
                                                                          poorEveryday,
                                                                          poorEveryday,
                                                                          poorEveryday,
                                                                          {}}));

    // Small amounts such as 0.05 keep costly goods like automobiles and telephones a minor part of
    // the basket.
    const V luxury = {
        {"luxury_clothes", 0.5}, {"luxury_furniture", 0.3}, {"wine", 0.5},        {"opium", 0.05},
        {"glass", 0.2},          {"automobiles", 0.05},     {"telephones", 0.05}, {"radio", 0.05}};
    const V modest = {{"luxury_clothes", 0.2}, {"wine", 0.3}, {"glass", 0.1}, {"coffee", 0.2}};
    // Aristocrats and capitalists get the full basket; all others get the modest one, except
    // slaves, who have no luxury needs.
    w.file("db\\economy\\luxury-need.txt",
           NeedsFile("luxury needs",
                     {luxury, modest, modest, luxury, modest, modest, modest, modest, modest, {}}));
}

void WritePopTypes(const worldgen::Writer& w) {
    // Both weight arrays run parallel to kPopTypes: the third literacy weight, 3.0, is the highest
    // and belongs to the clergymen.
    const double literacy[10] = {2.0, 1.0, 3.0, 2.0, 2.0, 1.0, 0.5, 0.5, 0.5, 0.0};
    const double reform[10] = {4.0, 2.0, 2.0, 4.0, 2.0, 1.0, 1.0, 0.5, 0.5, 0.0};
    std::string pops = "# literacy: weight in the daily points; reform: weight in reform costs\n";
    // Unlike the needs files, this one has a line for each of the ten types, so slaves appear with
    // both weights at 0.000.
    for (int t = 0; t < 10; ++t)
        pops += std::string(kPopTypes[t]) + " = { literacy = " + Number(literacy[t]) +
                " reform = " + Number(reform[t]) + " }\n";
    w.file("db\\economy\\pops.txt", pops);

    using V = std::vector<Amount>;
    // The price is that of the type a pop becomes, not of the one it leaves: becoming a soldier
    // costs 100 cash, one small arms and one ammunition. The last entry must stay, though empty,
    // because the loop below reads ten.
    const std::vector<V> conversion = {
        {{"cash", 5000}, {"luxury_clothes", 2}},
        {{"cash", 600}, {"small_arms", 2}, {"ammunition", 1}},
        {{"cash", 800}, {"paper", 2}},
        {{"cash", 5000}, {"furniture", 2}},
        {{"cash", 400}, {"paper", 1}},
        {{"cash", 150}},
        {{"cash", 100}, {"small_arms", 1}, {"ammunition", 1}},
        {{"cash", 50}},
        {{"cash", 50}},
        {},
    };
    // Slaves are skipped here because their list is empty, so the file names no price for turning
    // a pop into slaves.
    std::string costs = "# the price of turning a pop into each type\n";
    for (int t = 0; t < 10; ++t)
        if (!conversion[t].empty())
            costs += std::string(kPopTypes[t]) + " = " + Block(conversion[t]) + "\n";
    w.file("db\\economy\\conversion-costs.txt", costs);
}

void WriteMisc(const worldgen::Writer& w) {
    // Names are written out exactly as spelled here and serve as the keys of the file, so renaming
    // one changes the file's format and not just a label.
    const std::vector<Amount> constants = {
        {"leader", 20},
        {"mobilization", 5},
        {"literacy", 0.25},
        {"police", 1.0},
        {"reform", 1.0},
        {"experience", 1.0},
        {"state_bonds", 1000},
        {"military", 1.0},
        {"income", 1.0},
        {"factory_crime", 1.0},
        {"land_fort", 0.2},
        {"tax_eff", 0.15},
        {"tariff_eff", 0.27},
        {"primitive", 0.33},
        {"number_of_state_bonds", 5},
        {"factory_min_price_laissez_faire", 200},
        {"factory_min_price_interventionism", 400},
        {"factory_min_price_state_capitalism", 2000},
        {"factory_min_price_planned_economy", 9999999},
        {"income_modifier", 0},
        {"factory_extra_cost", 0},
    };
    std::string s = "# economy constants\n";
    // Written as flat lines such as leader = 20.000, without the braces that goods lists get.
    for (const Amount& c : constants)
        s += std::string(c.good) + " = " + Number(c.amount) + "\n";
    w.file("db\\economy\\misc.txt", s);
}

// Writes two semicolon-separated tables, each with a header row, giving lines such as
// Mountain;3.000.
void WriteTerrain(const worldgen::Writer& w) {
    // The array sizes are fixed. An extra entry does not compile until the size is raised, but
    // removing one without lowering the size leaves an entry with a null name, which must not
    // reach std::string in the loops below.
    const Amount topology[8] = {{"Mountain", 3.0}, {"Hills", 2.0}, {"Broken", 1.5}, {"Plains", 1.0},
                                {"Marsh", 2.5},    {"Ocean", 1.0}, {"Lake", 1.0},   {"River", 1.5}};
    const Amount vegetation[6] = {{"Forest", 1.5}, {"Woodland", 1.2}, {"Steppe", 1.0},
                                  {"Desert", 1.5}, {"Clear", 0.8},    {"Frozen", 2.0}};
    std::string t = "Topology;Cost\n";
    for (const Amount& a : topology)
        t += std::string(a.good) + ";" + Number(a.amount) + "\n";
    std::string v = "Vegetation;Cost\n";
    for (const Amount& a : vegetation)
        v += std::string(a.good) + ";" + Number(a.amount) + "\n";
    w.file("db\\topology.csv", t);
    w.file("db\\vegetation.csv", v);
}

} // namespace

// Amount of a good that one unit of worker strength uses in the given building type: type 20 with
// "coal" gives 1.0. The result 0.0 covers both a good the building does not use and a type without
// a row, such as the corruption types from 50 on, so callers cannot tell these apart. The good
// must not be null.
double worldgen::BuildingInput(int type, const char* good) {
    if (type < 0 || type >= static_cast<int>(Buildings().size())) return 0.0;
    // Goods are compared as text through std::string, since comparing the two pointers would test
    // addresses and could miss equal names.
    for (const Amount& a : Buildings()[static_cast<size_t>(type)].inputs)
        if (std::string(a.good) == good) return a.amount;
    return 0.0;
}

// Reads the same table that the efficiency file is written from, so both agree: type 12, the coal
// mine, gives 6.0. Types outside the table give 0.0, meaning no output, and are never used as an
// index.
double worldgen::BuildingEfficiency(int type) {
    return type >= 0 && type < static_cast<int>(Buildings().size())
               ? Buildings()[static_cast<size_t>(type)].efficiency
               : 0.0;
}

// The five writers fill separate files and none reads what another has made, so their order here
// is free. The lookups above do not depend on this step, because the building table is created on
// first use.
HALBRENT_WORLDGEN_STEP(200, "economy", [](const worldgen::Writer& w) {
    WriteFactoryTables(w);
    WriteNeeds(w);
    WritePopTypes(w);
    WriteMisc(w);
    WriteTerrain(w);
});
