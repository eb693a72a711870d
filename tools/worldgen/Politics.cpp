// Politics rule data: the reform levels with their prices (db\reforms.csv),
// how each level moves the militancy of each pop type
// (db\reform_effects.csv), and the party tables (db\parties\*.csv) with
// parties for every real country of db\country.csv.
#include "WorldGen.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Builds semicolon-separated tables as strings in memory and hands each finished one to the
// writer. Both reform tables walk the same static list of groups in the same order, so their
// "group: level" keys agree row for row. The party tables start from the country table read back
// from the output folder, which therefore has to be on disk first, and cross its countries with a
// fixed set of party shapes. Nothing here is random: the same lists and country table give the
// same files.
struct ReformGroup {
    const char* name;
    // The position in this list is the level number that drives both the prices and the militancy,
    // so reordering or inserting a level shifts the values of its neighbours.
    std::vector<const char*> levels;
    const char* basis;
    // Price factor of the first level; each later level adds the same amount again.
    double oneTime;
    // Rise per level above the first, so the first level has no monthly price.
    double monthly;
};

// The data files' order: public meetings second (allowed first), minimum wage
// before maximum workhours.
const std::vector<ReformGroup>& Groups() {
    static const std::vector<ReformGroup> groups = {
        {"Voting rights", {"None", "Landed", "Wealth", "Suffrage"}, "per_pop", 2.0, 0.0},
        {"Public meetings", {"Allowed", "Not allowed"}, "per_pop", 1.0, 0.0},
        {"Press rights", {"State press", "Censorship", "Free press"}, "per_pop", 1.5, 0.0},
        {"Political parties", {"None allowed", "Right to ban", "All allowed"}, "per_pop", 1.5, 0.0},
        {"Trade unions",
         {"None", "Non socialist", "Socialist", "All"},
         "per_employed_pop",
         1.0,
         0.0},
        {"Minimum wage",
         {"None", "Trinkets", "Low", "Acceptable", "Good"},
         "per_employed_pop",
         0.5,
         0.02},
        {"Maximum workhours",
         {"None", "14 hours", "12 hours", "10 hours", "8 hours"},
         "aristo_cap_eff",
         0.5,
         0.01},
        {"Safety regulations",
         {"None", "Trinkets", "Low", "Acceptable", "Good"},
         "per_employed_pop",
         0.5,
         0.02},
        {"Health care", {"None", "Trinkets", "Low", "Acceptable", "Good"}, "per_pop", 0.5, 0.03},
        {"Unemployment subsidies",
         {"None", "Trinkets", "Low", "Acceptable", "Good"},
         "per_unemployed_pop",
         0.5,
         0.05},
        {"Pension funds", {"None", "Trinkets", "Low", "Acceptable", "Good"}, "per_pop", 0.5, 0.02},
    };
    return groups;
}

// Fixed three decimals, so 0.02 is written as 0.020; snprintf cuts longer text to fit the buffer
// instead of overrunning it.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

void WriteReforms(const worldgen::Writer& w) {
    std::string csv = "Reform;One time factor;Monthly factor;Third factor;Basis;\n"
                      "# the factors multiply the pop sizes the basis counts;;;;;\n";
    bool first = true;
    for (const ReformGroup& g : Groups()) {
        if (!first) csv += std::string("# ") + g.name + ";;;;;\n";
        first = false;
        for (size_t level = 0; level < g.levels.size(); ++level) {
            const double step = static_cast<double>(level);
            // For "Minimum wage: Low", level 2, this gives 0.5 * 3 = 1.500 once and 0.02 * 2 =
            // 0.040 a month.
            csv += std::string(g.name) + ": " + g.levels[level] + ";" +
                   Number(g.oneTime * (1.0 + step)) + ";" + Number(g.monthly * step) + ";" +
                   Number(0.0) + ";" + g.basis + ";\n";
        }
    }
    csv += "END;;;;;\n";
    w.file("db\\reforms.csv", csv);

    // Militancy change per level and pop type, in percent. Restrictive
    // levels anger the lower strata, liberal ones the aristocrats.
    std::string effects = "Level;aristocrats;officers;clergymen;capitalists;clerks;craftsmen;"
                          "soldiers;farmers;labourers;slaves;\n";
    for (const ReformGroup& g : Groups()) {
        const int n = static_cast<int>(g.levels.size());
        for (int level = 0; level < n; ++level) {
            // 0 for the most restrictive level, 1 for the most liberal; the
            // public meetings pair lists "allowed" first.
            double liberal = n > 1 ? static_cast<double>(level) / (n - 1) : 0.0;
            // Matched by the exact name, so renaming the group in Groups() without changing it
            // here would turn its effects round.
            if (std::string(g.name) == "Public meetings") liberal = 1.0 - liberal;
            effects += std::string(g.name) + ": " + g.levels[level];
            for (int t = 0; t < 10; ++t) {
                // The first four columns of the heading, so officers, clergymen and capitalists
                // move with the aristocrats; the loop's 10 and this split both depend on the
                // heading's order.
                const bool upper = t <= 3;
                // Upper columns run from -5 to 5, the others from 10 down to -10. The cast drops
                // the fraction towards zero: level 1 of four has liberal = 1/3, so -1.67 becomes
                // -1 and 3.33 becomes 3.
                const int value =
                    static_cast<int>(upper ? 10.0 * liberal - 5.0 : 10.0 - 20.0 * liberal);
                effects += ";" + std::to_string(value);
            }
            effects += ";\n";
        }
    }
    w.file("db\\reform_effects.csv", effects);
}

struct Country {
    std::string tag;
    int id;
};

// The real countries (ids 1..194) that db\country.csv lists.
std::vector<Country> RealCountries(const worldgen::Writer& w) {
    std::vector<Country> out;
    // If the file can't be opened, the first getline fails, the list stays empty and the party
    // tables hold only their heading.
    std::ifstream in(w.options().out / "db" / "country.csv");
    std::string line;
    bool heading = true;
    while (std::getline(in, line)) {
        if (heading) {
            heading = false;
            continue;
        }
        std::vector<std::string> fields;
        std::string field;
        for (char c : line) {
            if (c == '\r') continue;
            if (c == ';') {
                fields.push_back(field);
                field.clear();
            } else {
                field += c;
            }
        }
        // The text after the last semicolon counts as a field too, even when empty.
        fields.push_back(field);
        // The tag is field 0 and the id field 6, so shorter rows, blank lines among them, are
        // passed over before either is used.
        if (fields.size() < 7 || fields[0].size() != 3) continue;
        // Text that doesn't start with a number gives 0, which the range test below drops.
        const int id = std::atoi(fields[6].c_str());
        if (id >= 1 && id <= 194) out.push_back({fields[0], id});
    }
    return out;
}

void WriteParties(const worldgen::Writer& w) {
    struct PartyShape {
        const char* name;
        const char* ideology;
        // In the order of the heading's columns Economy, Trade, Religion, Citizenship and War.
        const char* policies[5];
        int start, end;
    };
    // Countries take shapes from the front, so the first three exist everywhere, and the minority
    // rule below relies on the reactionaries being at index 2.
    const PartyShape shapes[] = {
        {"Conservatives",
         "conservative",
         {"interventionism", "protectionism", "moralism", "limited_citizenship", "pro_military"},
         1800,
         2000},
        {"Liberals",
         "liberal",
         {"laissez_faire", "free_trade", "pluralism", "full_citizenship", "anti_military"},
         1800,
         2000},
        {"Reactionaries",
         "reactionary",
         {"state_capitalism", "protectionism", "moralism", "residence", "jingoism"},
         1800,
         2000},
        {"Socialists",
         "socialist",
         {"state_capitalism", "free_trade", "secularized", "full_citizenship", "anti_military"},
         1860,
         2000},
        {"Communists",
         "communist",
         {"planned_economy", "protectionism", "atheism", "full_citizenship", "pro_military"},
         1890,
         2000},
    };
    const char* const cultures[] = {"british", "french",   "north_german", "spanish", "russian",
                                    "turkish", "beifaren", "japanese",     "yankee",  "arabic"};
    const char* const religions[] = {"protestant", "catholic", "orthodox", "sunni",
                                     "konfucius",  "shinto",   "hindu",    "pagan"};

    const std::vector<Country> countries = RealCountries(w);
    // Two tables, split by country id, read in name order.
    std::string tables[2];
    for (std::string& t : tables)
        t = "Country;Id;Name;Start;End;Ideology;Economy;Trade;Religion;Citizenship;War;Culture;"
            "Religion;Note;\n";
    for (const Country& c : countries) {
        std::string& t = tables[c.id <= 97 ? 0 : 1];
        // Must not exceed the number of shapes: id 6 gets the first three, id 5 gets 3 + 2 = 5,
        // which is all of them.
        const int parties = 3 + c.id % 3; // 3 to 5 parties
        for (int k = 0; k < parties; ++k) {
            const PartyShape& p = shapes[k];
            // Party ids stay unique across both tables while a country has at most ten parties;
            // country 5 gets 50 to 54.
            t += c.tag + ";" + std::to_string(c.id * 10 + k) + ";" + c.tag + " " + p.name + ";" +
                 std::to_string(p.start) + ";" + std::to_string(p.end) + ";" + p.ideology;
            for (const char* policy : p.policies)
                t += std::string(";") + policy;
            // Every fourth country's reactionaries speak for a minority, and
            // those of the country the politics windows' runs play.
            const bool minority = k == 2 && (c.id % 4 == 0 || c.id == 5);
            // Culture and religion depend on the country alone, so its parties share them: id 5
            // gives turkish and shinto. The divisors are the lengths of the two arrays and have to
            // change with them.
            t += std::string(";") + cultures[c.id % 10] + ";" + religions[c.id % 8] + ";" +
                 (minority ? "minority" : "") + ";\n";
        }
    }
    w.file("db\\parties\\parties_a.csv", tables[0]);
    w.file("db\\parties\\parties_b.csv", tables[1]);
}

} // namespace

// After the countries, whose table names the tags.
HALBRENT_WORLDGEN_STEP(210, "politics", [](const worldgen::Writer& w) {
    WriteReforms(w);
    WriteParties(w);
});
