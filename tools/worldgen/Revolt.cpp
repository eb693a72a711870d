// The revolt table db\revolt.txt: for every real country the set-up it
// receives when a revolt creates it, and the provinces where it may rise
// (the land of the areas the scenario gives it, at most four provinces).
#include "WorldGen.h"
#include "WorldMap.h"

#include <string>
#include <vector>

namespace {

using namespace worldgen;

const char* const kRealTags[194] = {
#include "world/CountryTagList.inc"
};
constexpr int kRealCountries = 194;

const char* const kCultures[] = {"british", "french", "north_german", "spanish", "russian",
                                 "turkish", "japanese", "yankee",      "arabic",  "polish"};
const char* const kReligions[] = {"protestant", "catholic", "orthodox", "sunni",
                                  "konfucius",  "hindu",    "pagan",    "mahayana"};

std::string RevoltTable(const WorldMap& map) {
    // The land provinces of each country's areas, as the scenario deals them
    // (area % 194 + 1), in id order.
    std::vector<std::vector<int>> land(kRealCountries + 1);
    for (int id = 1; id <= kProvinceCount; ++id) {
        const MapProvince& p = map.provinces[static_cast<size_t>(id)];
        if (p.kind != MapKind::Land) continue;
        std::vector<int>& list = land[static_cast<size_t>(p.area % kRealCountries + 1)];
        if (list.size() < 4) list.push_back(id);
    }
    std::string s = "# The set-up of a country that a revolt creates.\n";
    for (int c = 1; c <= kRealCountries; ++c) {
        const std::vector<int>& provinces = land[static_cast<size_t>(c)];
        if (provinces.empty()) continue;
        s += std::string(kRealTags[c - 1]) + " = {\n";
        s += "    religion = " + std::string(kReligions[c % 8]) + "\n";
        s += "    culture = { type = " + std::string(kCultures[c % 10]) + " }\n";
        s += std::string("    revolution = ") + (c % 5 == 0 ? "yes" : "no") + "\n";
        s += std::string("    primitive = ") + (c % 7 == 0 ? "yes" : "no") + "\n";
        s += "    day = " + std::to_string(720 + (c % 4) * 180) + "\n";
        s += "    date = { year = 1836 month = january day = 0 }\n";
        s += "    expirydate = { year = 1936 month = december day = 29 }\n";
        s += "    literacy = 0." + std::to_string(10 + c % 60) + "\n";
        s += "    minimum = {";
        for (int id : provinces) s += " " + std::to_string(id);
        s += " }\n    extra = { " + std::to_string(provinces.back()) + " }\n";
        s += "    capital = " + std::to_string(provinces.front()) + "\n}\n";
    }
    return s;
}

} // namespace

HALBRENT_WORLDGEN_STEP(245, "revolt", [](const worldgen::Writer& w) {
    w.file("db\\revolt.txt", RevoltTable(GetWorldMap(w.options().seed)));
});
