// The revolt table db\revolt.txt: for every real country the set-up it
// receives when a revolt creates it, and the provinces where it may rise
// (the land of the areas the scenario gives it, at most four provinces).
// Every eleventh country may not be released as a vassal. The last spare
// country is a nation waiting in two provinces of the windows country: it
// can be released from them (as a vassal, or by rebels holding them) from
// the first day of the game until 1856. The spare country before it waits
// likewise in two provinces of the civil-war country, which a civil war
// splits off.
#include "Events.h"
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

// The country whose provinces hold the waiting nation (the country the
// windows' demos play).
constexpr int kReleaseHost = 5;

// The waiting nation: the last spare country, which no scenario gives land.
constexpr int kWaitingNation = 295;
constexpr const char* kWaitingTag = "U99";

// The nation a civil war of the civil-war country splits off: the spare
// country before it, waiting in that country's first two provinces.
constexpr int kSplitNation = 294;
constexpr const char* kSplitTag = "U98";

// The record of a spare nation waiting in the first two provinces of a
// country in this size; rebels who hold one of them a month may release it.
std::string WaitingNationRecord(const WorldMap& map, bool small, int host, int nation, const char* tag) {
    std::vector<int> provinces;
    for (int id = 1; id <= kProvinceCount && provinces.size() < 2; ++id) {
        const MapProvince& p = map.provinces[static_cast<size_t>(id)];
        if (p.kind == MapKind::Land && ScenarioAreaOwner(p.area, small) == host) provinces.push_back(id);
    }
    if (provinces.empty()) return "";
    std::string s = std::string(tag) + " = {\n";
    s += "    religion = " + std::string(kReligions[nation % 8]) + "\n";
    s += "    culture = { type = " + std::string(kCultures[nation % 10]) + " }\n";
    s += "    vassal = yes\n    revolution = yes\n    day = 3\n";
    s += "    date = { year = 1835 month = december day = 29 }\n";
    s += "    expirydate = { year = 1856 month = january day = 0 }\n";
    s += "    literacy = 0.30\n    minimum = {";
    for (int id : provinces) s += " " + std::to_string(id);
    s += " }\n    capital = " + std::to_string(provinces.front()) + "\n}\n";
    return s;
}

std::string RevoltTable(const WorldMap& map, bool small) {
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
        if (c % 11 == 0) s += "    vassal = no\n";
        s += "    day = " + std::to_string(720 + (c % 4) * 180) + "\n";
        s += "    date = { year = 1836 month = january day = 0 }\n";
        s += "    expirydate = { year = 1936 month = december day = 29 }\n";
        s += "    literacy = 0." + std::to_string(10 + c % 60) + "\n";
        s += "    minimum = {";
        for (int id : provinces) s += " " + std::to_string(id);
        s += " }\n    extra = { " + std::to_string(provinces.back()) + " }\n";
        s += "    capital = " + std::to_string(provinces.front()) + "\n}\n";
    }
    return s + WaitingNationRecord(map, small, worldgen::kCivilWarCountry, kSplitNation, kSplitTag) +
           WaitingNationRecord(map, small, kReleaseHost, kWaitingNation, kWaitingTag);
}

} // namespace

HALBRENT_WORLDGEN_STEP(245, "revolt", [](const worldgen::Writer& w) {
    w.file("db\\revolt.txt", RevoltTable(GetWorldMap(w.options().seed), w.options().small));
});
