// The scenario's pop table db\pops.csv: the starting population of every
// land province, and the texts of the pop tooltips.
//
// Columns: province id; culture word; religion word; pop type word; ideology
// word (may be empty); consciousness; militancy (both may be empty); size
// (an integer in units of 1000 people: a pop holds at most 100 of them, so a
// larger size makes several pops).
//
// Cultures and religions follow the map: a region has one main culture (of
// the first 228 cultures, by the region's number) and a continent one main
// religion; some provinces hold a minority culture of a neighbouring region.
// Sizes and types are drawn from the generator's random numbers seeded by
// the province id, so the table is the same on every run.
#include "WorldGen.h"
#include "WorldMap.h"

#include <string>

namespace {

using namespace worldgen;

const char* const kCultures[] = {
    "spanish",   "portuguese", "north_german", "south_german", "french",  "north_italian", "british",
    "irish",     "russian",    "ukrainian",    "swedish",      "polish",  "czech",         "greek",
    "hungarian", "romanian",   "turkish",      "dutch",        "arabic",  "persian",       "hindi",
    "bengali",   "japanese",   "korean",       "thai",         "malay",   "javan",         "yue",
    "wu",        "manchu",     "hausa",        "yoruba",       "amhara",  "zulu",          "swahili",
    "mayan",     "andean",     "yankee",       "dixie",        "mexican", "brazilian",     "guarani"};
constexpr int kCultureCount = sizeof(kCultures) / sizeof(kCultures[0]);

const char* const kReligions[] = {"catholic", "protestant", "orthodox", "sunni",
                                  "hindu",    "mahayana",   "konfucius", "pagan"};
constexpr int kReligionCount = sizeof(kReligions) / sizeof(kReligions[0]);

const char* const kIdeologies[7] = {"reactionary", "conservative", "liberal", "anarcho_liberal",
                                    "socialist",   "communist",    "fascist"};

struct PopShare {
    const char* type;
    int low, high; // size range, units of 1000 people
};

// Every land province gets these (the larger ones split into several pops).
const PopShare kShares[] = {
    {"aristocrats", 2, 12}, {"officers", 1, 6},    {"clergymen", 2, 10},  {"capitalists", 1, 8},
    {"clerks", 1, 15},      {"craftsmen", 10, 90}, {"soldiers", 5, 40},   {"farmers", 40, 260},
    {"labourers", 20, 160},
};

std::string PopTable(const WorldMap& map) {
    std::string s = "province;culture;religion;type;ideology;consciousness;militancy;size\n";
    for (int id = 1; id <= kProvinceCount; ++id) {
        const MapProvince& p = map.provinces[static_cast<size_t>(id)];
        if (p.kind != MapKind::Land) continue;
        Random rnd(static_cast<uint32_t>(id) * 7919u + 17u);
        const int mainCulture = (p.region * 5 + p.continent) % kCultureCount;
        const char* religion = kReligions[(p.continent * 3 + p.region % 2) % kReligionCount];
        auto line = [&](const char* culture, const char* type, int size, bool withIdeology) {
            s += std::to_string(id) + ";" + culture + ";" + religion + ";" + type + ";";
            if (withIdeology) s += kIdeologies[rnd.below(7)];
            s += ";";
            // Consciousness and militancy are mostly given; an empty column
            // stands for the default.
            if (rnd.below(4) != 0) s += std::to_string(rnd.below(6));
            s += ";";
            if (rnd.below(4) != 0) s += std::to_string(rnd.below(5));
            s += ";" + std::to_string(size) + "\n";
        };
        for (const PopShare& share : kShares) {
            const int size = share.low + rnd.below(share.high - share.low + 1);
            line(kCultures[mainCulture], share.type, size, rnd.below(3) != 0);
        }
        // A minority of the next region's culture in one province of three,
        // and slaves on some plantations.
        if (rnd.below(3) == 0)
            line(kCultures[(mainCulture + 1) % kCultureCount], "farmers", 10 + rnd.below(60), true);
        if (p.goods >= 1 && p.goods <= 6 && rnd.below(2) == 0)
            line(kCultures[(mainCulture + 7) % kCultureCount], "slaves", 10 + rnd.below(80), true);
    }
    return s;
}

void AddPopTexts() {
    const char* const file = "newtext.csv";
    addText(file, "POPC_TAX", "Taxes: %s%.3f\\n");
    addText(file, "POPC_BUDGET", "Social spending: %s%.3f\\n");
    addText(file, "POPC_CLERIC", "Clergy: %s%.3f\\n");
    addText(file, "POPM_LUXURY", "Luxury needs: %.3f\\n");
    addText(file, "POPM_EVERYDAY", "Everyday needs: %.3f\\n");
    addText(file, "POPM_LIFEFUL", "Life needs: %.3f\\n");
    addText(file, "BANNEDPARTIES", "Banned parties: %.3f\\n");
    addText(file, "POPM_VOTE", "Voting rights: %s%.3f\\n");
    addText(file, "POPM_PRESS", "Press rights: %s%.3f\\n");
    addText(file, "POPM_PARTIES", "Political parties: %s%.3f\\n");
    addText(file, "POPM_TRADE", "Trade unions: %s%.3f\\n");
    addText(file, "POPM_PUBLICM", "Public meetings: %s%.3f\\n");
    addText(file, "POPM_MAXWRK", "Maximum workhours: %s%.3f\\n");
    addText(file, "POPM_MINWAG", "Minimum wages: %s%.3f\\n");
    addText(file, "POPM_SAFREG", "Safety regulations: %s%.3f\\n");
    addText(file, "POPM_HEALTH", "Health care: %s%.3f\\n");
    addText(file, "POPM_UNEMP", "Unemployment subsidies: %s%.3f\\n");
    addText(file, "POPM_PENSION", "Pension funds: %s%.3f\\n");
    addText(file, "POPM_RULE", "Ruling party: %s%.3f\\n");
    addText(file, "POPM_PLURALITY", "Government: %s%.3f\\n");
    addText(file, "POPM_MILPRES", "Military presence: %s%.3f\\n");
    addText(file, "POPM_SEPARATISM", "Separatism: %s%.3f\\n");
    addText(file, "POPM_NATIONALISM", "Nationalism: %s%.3f\\n");
    addText(file, "WAREXHAUSTION", "War exhaustion");
    addText(file, "BUDGET_TARIFF", "Tariff");
}

} // namespace

HALBRENT_WORLDGEN_STEP(240, "pops", [](const worldgen::Writer& w) {
    w.file("db\\pops.csv", PopTable(GetWorldMap(w.options().seed)));
    AddPopTexts();
});
