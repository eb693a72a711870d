// The files a country block names: the leaders files
// "db\leaders\leaders.<tag>" of the first forty countries (two leaders each,
// arriving over the first years of the game).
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

} // namespace

HALBRENT_WORLDGEN_STEP(605, "country files", [](const worldgen::Writer& w) {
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
        w.file(std::string("db\\leaders\\leaders.") + kTags[c], s);
    }
});
