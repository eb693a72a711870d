// The files a country block names: the leaders files
// "db\leaders\leaders.<tag>" of every tag. The first forty countries have two
// leaders each, arriving over the first years of the game (and in the full
// world a general due from the start); every other one a general and an
// admiral due from the start, and a general arriving later, so that the first
// leaders a country asks for are historical ones.
#include <string>

#include "WorldGen.h"

namespace {

const char* const kTags[194] = {
#include "world/CountryTagList.inc"
};

std::string Date(int year, int month) {
    static const char* const kMonths[12] = {"january", "february", "march",     "april",
                                            "may",     "june",     "july",      "august",
                                            "september", "october", "november", "december"};
    return "{ year = " + std::to_string(year) + " month = " + kMonths[month % 12] + " day = 0 }";
}

// A leader's kind and the month it is due.
struct SDue {
    const char* type = "general";
    int year = 1836;
    int month = 0;
};

void WriteLeaderFiles(const worldgen::Writer& w) {
    worldgen::Random rnd(w.options().seed + 605);
    for (int c = 0; c < 40; ++c) {
        std::string s;
        for (int k = 0; k < 2; ++k) {
            const bool admiral = rnd.below(4) == 0;
            s += "historicalleader = {\n";
            s += "    name = \"" + std::string(kTags[c]) + " Leader " + std::to_string(k + 1) + "\"\n";
            s += std::string("    type = ") + (admiral ? "admiral" : "general") + "\n";
            s += "    date = " + Date(1836 + rnd.below(6), rnd.below(12)) + "\n";
            s += "    deathdate = " + Date(1870 + rnd.below(20), rnd.below(12)) + "\n";
            s += "}\n";
        }
        // The full world's countries also have a general due from the start
        // (the small world's leaders stay as its tests know them).
        if (!w.options().small) {
            s += "historicalleader = {\n";
            s += "    name = \"" + std::string(kTags[c]) + " Leader 3\"\n";
            s += "    type = general\n";
            s += "    date = " + Date(1836, 0) + "\n";
            s += "    deathdate = " + Date(1880 + c % 10, c % 12) + "\n";
            s += "}\n";
        }
        w.file(std::string("db\\leaders\\leaders.") + kTags[c], s);
    }
    // Drawn after the first forty, which keep their leaders.
    for (int c = 40; c < 194; ++c) {
        SDue leaders[3];
        leaders[1].type = "admiral";
        leaders[2].year = 1837 + rnd.below(5);
        leaders[2].month = rnd.below(12);
        std::string s;
        for (int k = 0; k < 3; ++k) {
            s += "historicalleader = {\n";
            s += "    name = \"" + std::string(kTags[c]) + " Leader " + std::to_string(k + 1) +
                 "\"\n";
            s += std::string("    type = ") + leaders[k].type + "\n";
            s += "    date = " + Date(leaders[k].year, leaders[k].month) + "\n";
            s += "    deathdate = " + Date(1870 + rnd.below(20), rnd.below(12)) + "\n";
            s += "}\n";
        }
        w.file(std::string("db\\leaders\\leaders.") + kTags[c], s);
    }
}

} // namespace

HALBRENT_WORLDGEN_STEP(605, "country files", WriteLeaderFiles);
