// A scenario staged for the map's picking, "scenarios\staged\picks.zug": the
// 1836 scenario in which BUL, at war with CRO from the start, also holds two
// armies beside its first army, which stands in its first province, so that
// three stand there in a stack; a fleet in its first port and one
// at sea in that port's waters; an army of the enemy CRO and one of SER, at
// peace with both, stand in two other provinces of BUL, and a fleet of SER
// lies in BUL's second port; and a construction of BUL is under way in a
// third province. Every kind of thing a click on the map can hit is then
// on BUL's screen. The folder keeps it out of the scenario lists of the
// front end. Only a world in which BUL has two ports and three other
// provinces gets the file: the small one (the full world's BUL has one port).
#include <sstream>
#include <string>
#include <vector>

#include "Forces.h"
#include "WorldGen.h"
#include "WorldMap.h"

namespace {

constexpr const char* kOut = "scenarios\\staged\\picks.zug";
constexpr const char* kPlayer = "BUL";
constexpr const char* kEnemy = "CRO";
constexpr const char* kForeign = "SER";

// Where a country's block starts and ends in the scenario (npos: absent).
struct SBlock {
    size_t begin = std::string::npos, end = std::string::npos;
};
SBlock CountryBlock(const std::string& scenario, const char* tag) {
    SBlock b;
    b.begin = scenario.find(std::string("\ncountry = {\n    tag = ") + tag + "\n");
    if (b.begin == std::string::npos) return b;
    b.end = scenario.find("\ncountry = {", b.begin + 1);
    if (b.end == std::string::npos) b.end = scenario.size();
    return b;
}

std::vector<int> OwnedProvinces(const std::string& block) {
    std::vector<int> ids;
    const std::string key = "\n    ownedprovinces = {";
    const size_t begin = block.find(key);
    if (begin == std::string::npos) return ids;
    const size_t first = begin + key.size();
    const size_t close = block.find('}', first);
    if (close == std::string::npos) return ids;
    std::istringstream in(block.substr(first, close - first));
    for (int id = 0; in >> id;)
        ids.push_back(id);
    return ids;
}

// Puts text into the country's block before its first army (where the
// scenario's own units begin); false without such a place.
bool AddToCountry(std::string& scenario, const char* tag, const std::string& text) {
    const SBlock b = CountryBlock(scenario, tag);
    if (b.begin == std::string::npos) return false;
    const size_t at = scenario.find("\n    landunit = {", b.begin);
    if (at == std::string::npos || at > b.end) return false;
    scenario.insert(at + 1, text);
    return true;
}

// Puts a construction into the province's block, after its id line.
bool AddConstruction(std::string& scenario, int province, const worldgen::MapProvince& p) {
    const std::string head = "\nprovince = {\n    id = " + std::to_string(province) + "\n";
    const size_t at = scenario.find(head);
    if (at == std::string::npos) return false;
    // Shown and picked with the map's construction bit (0x10).
    std::string block = "    construction = {\n        id = { type = 4712 id = 9301 }\n";
    block += "        province = " + std::to_string(province) + "\n        flags = 16\n";
    block += "        startdate = { year = 1835 month = july day = 0 }\n";
    block += "        enddate = { year = 1837 month = july day = 0 }\n";
    block += "        x = " + std::to_string(p.pointX) +
             "\n        y = " + std::to_string(p.pointY) + "\n";
    block += std::string("        tag = ") + kPlayer + "\n    }\n";
    scenario.insert(at + head.size(), block);
    return true;
}

void WritePickScenario(const worldgen::Writer& w) {
    std::string scenario = w.readBack("scenarios/1836.zug");
    if (scenario.empty()) return;
    const worldgen::WorldMap& map = worldgen::GetWorldMap(w.options().seed);
    const SBlock player = CountryBlock(scenario, kPlayer);
    if (player.begin == std::string::npos) return;
    const std::vector<int> owned =
        OwnedProvinces(scenario.substr(player.begin, player.end - player.begin));
    // The first army's province first; two ports; then three provinces of
    // neither.
    std::vector<int> ports, inland;
    for (size_t i = 1; i < owned.size(); ++i) {
        const int id = owned[i];
        if (map.provinces[static_cast<size_t>(id)].port != 0) {
            if (ports.size() < 2) ports.push_back(id);
        } else if (inland.size() < 3) {
            inland.push_back(id);
        }
    }
    if (owned.empty() || ports.size() < 2 || inland.size() < 3) return;
    const int sea = map.provinces[static_cast<size_t>(ports[0])].port;
    const std::string indent = "    ";
    const std::string own = worldgen::ArmyBlock(indent, "Stack Army One", owned.front(), 2, 1) +
                            worldgen::ArmyBlock(indent, "Stack Army Two", owned.front(), 1, 2) +
                            worldgen::FleetBlock(indent, "Port Fleet", ports[0], ports[0], 4) +
                            worldgen::FleetBlock(indent, "Sea Fleet", sea, 0, 5);
    const std::string foreign =
        worldgen::ArmyBlock(indent, "Visiting Army", inland[1], 1, 7) +
        worldgen::FleetBlock(indent, "Visiting Fleet", ports[1], ports[1], 8);
    if (!AddToCountry(scenario, kPlayer, own) ||
        !AddToCountry(scenario, kEnemy,
                      worldgen::ArmyBlock(indent, "Raiding Army", inland[0], 2, 6)) ||
        !AddToCountry(scenario, kForeign, foreign) ||
        !AddConstruction(scenario, inland[2], map.provinces[static_cast<size_t>(inland[2])]))
        return;
    w.file(kOut, scenario);
}

} // namespace

// After the scenario (600).
HALBRENT_WORLDGEN_STEP(903, "pick scenario", WritePickScenario);
