#include "States.h"

#include <algorithm>

#include "world/BuildingTypes.h"

namespace worldgen {

namespace {

// Factory types the states get (shipyards left out: they need a port).
const int kFactoryTypes[] = {20, 21, 22, 23, 24, 25, 26, 28, 29, 30, 33, 38, 39, 40,
                             41, 42, 43, 44, 45, 46, 47};

// "key = { ... }" of a building block inside a state block.
std::string Building(const char* key, int type, int level, int location,
                     const std::vector<int>& pops, bool closed = false) {
    const std::string in = "        ";
    std::string s = in + key + " = {\n";
    s += in + "    type = " + BuildingTypeWord(type) + "\n";
    s += in + "    level = " + std::to_string(level) + "\n";
    for (int pop : pops) s += in + "    pop = { type = 16 id = " + std::to_string(pop) + " }\n";
    if (location) s += in + "    location = " + std::to_string(location) + "\n";
    if (closed) s += in + "    frozen = yes\n";
    return s + in + "}\n";
}

} // namespace

int ResourceBuildingTypeFor(int goods) { return goods >= 1 && goods <= 20 ? goods - 1 : -1; }

std::string StateBlocks(const WorldMap& map, const std::vector<int>& owned,
                        const std::map<int, std::vector<int>>& workers, bool buildsItself, bool armouries) {
    // Areas in the order their first province is listed.
    std::vector<int> areas;
    for (int id : owned) {
        const int area = map.provinces[static_cast<size_t>(id)].area;
        if (std::find(areas.begin(), areas.end(), area) == areas.end()) areas.push_back(area);
    }
    std::string s;
    for (int area : areas) {
        std::vector<int> ids;
        for (int id : owned)
            if (map.provinces[static_cast<size_t>(id)].area == area) ids.push_back(id);
        s += "    state = {\n";
        // A few colonial states, for the state windows' statehood button.
        s += area % 29 == 3 ? "        colony = yes\n" : "        colony = no\n";
        for (int id : ids) s += "        province = " + std::to_string(id) + "\n";
        // Factories without ids: the reader numbers them alike on every machine.
        if (area % 3 == 0) {
            const int n = static_cast<int>(std::size(kFactoryTypes));
            s += Building("factory", kFactoryTypes[area % n], 1 + area % 3, 0, {});
            // Every other second factory stands closed.
            if (area % 6 == 0) s += Building("factory", kFactoryTypes[(area + 7) % n], 1, 0, {}, area % 12 == 0);
        }
        // A country that makes its own building materials: a steel
        // factory, a cement factory and a lumber mill in its first state.
        if (buildsItself && area == areas.front()) {
            const int n = static_cast<int>(std::size(kFactoryTypes));
            for (int type : {20, 21, 44}) {
                const bool given = area % 3 == 0 && (type == kFactoryTypes[area % n] ||
                                                     (area % 6 == 0 && type == kFactoryTypes[(area + 7) % n]));
                if (!given) s += Building("factory", type, 4, 0, {});
            }
        }
        // The factory pick above never reaches the small arms factory.
        if (armouries && area % 5 == 1) s += Building("factory", 25, 1 + area % 2, 0, {});
        for (int id : ids) {
            const int type = ResourceBuildingTypeFor(map.provinces[static_cast<size_t>(id)].goods);
            if (type < 0) continue;
            const auto it = workers.find(id);
            const std::vector<int> pops = it == workers.end() ? std::vector<int>{} : it->second;
            const int level = 1 + static_cast<int>(pops.size()) / 5;
            s += Building("rgo", type, level, id, pops);
        }
        s += "    }\n";
    }
    return s;
}

} // namespace worldgen
