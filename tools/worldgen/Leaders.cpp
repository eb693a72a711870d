// db\leaders\: the personality and background effect tables (a heading line,
// then one row per index: a name and ten integer bonuses, each followed by ';').
#include <string>

#include "WorldGen.h"

namespace {

std::string Table(worldgen::Random& rnd, int rows, const char* prefix) {
    std::string s = "name;shock;defence;elan;organisation;speed;terrain;attrition;fire;experience;"
                    "reliability;\n";
    for (int r = 0; r < rows; ++r) {
        s += prefix + std::to_string(r) + ";";
        for (int k = 0; k < 10; ++k) {
            // Row 0 (none) gives nothing; the others small bonuses and maluses.
            const int v = r == 0 ? 0 : rnd.below(5) - 2;
            s += std::to_string(v) + ";";
        }
        s += "\n";
    }
    return s;
}

} // namespace

HALBRENT_WORLDGEN_STEP(510, "leader effects", [](const worldgen::Writer& w) {
    worldgen::Random rnd(w.options().seed + 110);
    w.file("db\\leaders\\personality_effects.csv", Table(rnd, 106, "personality"));
    w.file("db\\leaders\\background_effects.csv", Table(rnd, 58, "background"));
});
