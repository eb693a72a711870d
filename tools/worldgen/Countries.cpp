// Countries: db\country.csv with a row for every tag of the fixed tag list,
// the colour palettes its rows name, and the country names.
#include "Bitmaps.h"
#include "WorldGen.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The fixed tag list in record order, without "---" (no country): MIN, the
// real countries by id, the spare tags and the rebels.
const char* const kRealTags[194] = {
#include "world/CountryTagList.inc"
};

struct Colour {
    const char* name;
    int r, g, b;
};

// The colour names db\country.csv uses, with the colour each one stands for.
const Colour kColours[23] = {
#define HALBRENT_TAG_COLOUR(name, r, g, b) {#name, r, g, b},
#include "world/CountryColours.inc"
#undef HALBRENT_TAG_COLOUR
};

struct CountryRow {
    std::string tag;
    int id;
};

std::vector<CountryRow> Rows() {
    std::vector<CountryRow> rows;
    rows.push_back({"MIN", 195});
    for (int i = 0; i < 194; ++i)
        rows.push_back({kRealTags[i], i + 1});
    for (int i = 0; i < 100; ++i) {
        char tag[8];
        std::snprintf(tag, sizeof tag, "U%02d", i);
        rows.push_back({tag, 196 + i});
    }
    rows.push_back({"REB", 296});
    return rows;
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// An 8-bit 16 x 16 bitmap whose pixel i (in file order) shows palette entry
// i: the palettes are read from the colour table of such a file.
std::string PaletteBitmap(const std::vector<worldgen::Rgb>& table) {
    return worldgen::IndexedBitmap(16, 16, table, [](int x, int y) { return (15 - y) * 16 + x; });
}

// An invented name for a country of the sample world, built from its tag.
std::string CountryName(const CountryRow& row, worldgen::Random& rnd) {
    if (row.id == 195) return "Unclaimed Lands";
    if (row.id == 296) return "Rebels";
    if (row.id >= 196) return "Free State " + row.tag.substr(1);
    static const char* const kEndings[] = {"ia",  "and",  "ovia", "ara",
                                           "esh", "enia", "oria", "umar"};
    std::string name = row.tag.substr(0, 1) + Lower(row.tag.substr(1));
    return name + kEndings[rnd.below(8)];
}

// The lines of the diplomatic points tooltip, the refusals of reforms and
// the notices of the country's day.
const char* const kCountryStepTexts[][2] = {
    {"ROL_DI_BASE", "Base: +%.2f"},
    {"ROL_DI_GP", "Great power: +%.2f"},
    {"ROL_DI_WAR", "At war: +%.2f"},
    {"ROL_DI_PRE_25", "Prestige above 25: +%.2f"},
    {"ROL_DI_PRE_100", "Prestige above 100: +%.2f"},
    {"ROL_DI_PRE_500", "Prestige above 500: +%.2f"},
    {"ROL_DI_PRE_2500", "Prestige above 2500: +%.2f"},
    {"ROL_DI_EFF", "Diplomatic efficiency: x%.2f"},
    {"ROL_DI_SAT", "Satellite or dominion: x%.2f"},
    {"ROL_DI_PRI", "Primitive: x%.2f"},
    {"INVALID_FOR_DEMO", "Not possible in a democracy"},
    {"INVALID_FOR_CM", "Not possible in a constitutional monarchy"},
    {"INVALID_FOR_PROLD", "Not possible in a proletarian dictatorship"},
    {"INVALID_FOR_PRESD", "Not possible in a presidential dictatorship"},
    {"INVALID_FOR_MON", "Not possible in a monarchy"},
    {"ONLY_VALID_FOR_MON", "Only possible in a monarchy"},
    {"INVALID_FOR_LAISSEZ", "The ruling party wants no more of it"},
    {"INVALID_FOR_STATE_PLANNED", "The ruling party wants no less of it"},
};

// The names of the ledger's income and expense kinds (EVENTS and
// EIDIPLOMACY serve both).
const char* const kLedgerTexts[][2] = {
    {"INC_TAX_RICH", "Taxes on the rich"},
    {"INC_TAX_MIDDLE", "Taxes on the middle class"},
    {"INC_TAX_POOR", "Taxes on the poor"},
    {"INC_TARIFF", "Tariffs"},
    {"INC_STATE_BONDS", "State bonds"},
    {"INC_EXPORT", "Exports"},
    {"EVENTS", "Events"},
    {"EIDIPLOMACY", "Diplomacy"},
    {"EXPENSEAM", "Army maintenance"},
    {"EXPENSEFM", "Fleet maintenance"},
    {"EXP_EDUCATION", "Education"},
    {"EXP_CRIME_FIGHTING", "Crime fighting"},
    {"EXP_SOCIAL_SPENDING", "Social spending"},
    {"EXP_DEFENCE_SPENDING", "Defence spending"},
    {"EXP_DEVELOPMENT", "Development"},
    {"EXPENSEIMPORT", "Imports"},
    {"EXPENSETARIFF", "Tariffs paid"},
    {"EXPENSELOAN", "Loan repayment"},
    {"EXPENSEINTEREST", "Interest"},
};

int Clamp255(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// A country palette: entries 1..224 a ramp from black through the colour to
// white, entries 225..239 the unit-counter shades of the colour, the rest grey.
std::vector<worldgen::Rgb> CountryPalette(const Colour& base) {
    std::vector<worldgen::Rgb> e(256, worldgen::Rgb{0, 0, 0});
    for (int i = 1; i < 225; ++i) {
        const int t = i * 512 / 224; // 0..512: black -> colour -> white
        if (t <= 256) {
            e[i] = {base.r * t / 256, base.g * t / 256, base.b * t / 256};
        } else {
            const int u = t - 256;
            e[i] = {Clamp255(base.r + (255 - base.r) * u / 256),
                    Clamp255(base.g + (255 - base.g) * u / 256),
                    Clamp255(base.b + (255 - base.b) * u / 256)};
        }
    }
    for (int i = 225; i < 240; ++i) {
        const int k = i - 225; // 15 shades, darkest first
        e[i] = {base.r * (k + 6) / 20, base.g * (k + 6) / 20, base.b * (k + 6) / 20};
    }
    for (int i = 240; i < 256; ++i)
        e[i] = {(i - 240) * 16, (i - 240) * 16, (i - 240) * 16};
    return e;
}

HALBRENT_WORLDGEN_STEP(20, "countries", [](const worldgen::Writer& w) {
    worldgen::Random rnd(w.options().seed + 9);
    const std::vector<CountryRow> rows = Rows();

    // One palette per map colour, and the unit palette of the "no country" owner.
    for (const Colour& c : kColours) {
        w.file("gfx\\palette\\country " + Lower(c.name) + ".bmp", PaletteBitmap(CountryPalette(c)),
               false);
        w.file("gfx\\palette\\t-infantry c-" + Lower(c.name) + ".bmp",
               PaletteBitmap(CountryPalette(c)), false);
    }
    w.file("gfx\\palette\\t-infantry c-min.bmp",
           PaletteBitmap(CountryPalette(Colour{"", 150, 150, 150})), false);
    // The unit counters' palette and the flags' palette every country uses.
    w.file("gfx\\palette\\counter.bmp", PaletteBitmap(CountryPalette(Colour{"", 200, 180, 120})),
           false);
    w.file("gfx\\palette\\flag palette.bmp",
           PaletteBitmap(CountryPalette(Colour{"", 255, 255, 255})), false);

    std::string csv = "Tag;Colour;Leader names;Unit graphics;Palette;Unit palette;Map icon;"
                      "Flag frame;\n";
    for (const CountryRow& row : rows) {
        const int colour = rnd.below(23);
        // Spare countries and the rebels borrow the leader names and unit
        // graphics of a real country; real countries use their own.
        const bool real = row.id >= 1 && row.id <= 194;
        const std::string names = real ? row.tag : kRealTags[rnd.below(194)];
        const std::string graphics = real ? row.tag : kRealTags[rnd.below(194)];
        const std::string colourName = kColours[colour].name;
        const std::string unitPalette =
            row.id == 195 ? "t-infantry c-min" : "t-infantry c-" + Lower(colourName);
        csv += row.tag + ";" + colourName + ";" + names + ";" + graphics + ";country " +
               Lower(colourName) + ";" + unitPalette + ";" + std::to_string(row.id) + ";" +
               std::to_string(row.id) + ";\n";
    }
    csv += "END;;;;;;;;\n";
    for (const auto& t : kLedgerTexts)
        worldgen::addText("newtext.csv", t[0], t[1]);
    for (const auto& t : kCountryStepTexts)
        worldgen::addText("newtext.csv", t[0], t[1]);
    worldgen::Random names(w.options().seed + 19);
    for (const CountryRow& row : rows)
        worldgen::addText("world_names.csv", row.tag, CountryName(row, names));
    w.file("db\\country.csv", csv);
});

} // namespace
