#include "States.h"

#include <algorithm>

#include "world/Building.h"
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

std::vector<StateFactory> StateFactories(int area, bool first, bool buildsItself, bool armouries) {
    const int n = static_cast<int>(std::size(kFactoryTypes));
    std::vector<StateFactory> factories;
    if (area % 3 == 0) {
        factories.push_back({kFactoryTypes[area % n], 1 + area % 3, false});
        // Every other second factory stands closed.
        if (area % 6 == 0) factories.push_back({kFactoryTypes[(area + 7) % n], 1, area % 12 == 0});
    }
    // A country that makes its own building materials: a steel factory, a
    // cement factory and a lumber mill in its first state.
    if (buildsItself && first)
        for (int type : {20, 21, 44}) {
            const bool given = std::any_of(factories.begin(), factories.end(),
                                           [&](const StateFactory& f) { return f.type == type; });
            if (!given) factories.push_back({type, 4, false});
        }
    // Its steel and lumber go into its own small arms first.
    if (buildsItself && first && armouries && area % 5 != 1) factories.push_back({25, 2, false});
    // The factory pick above never reaches the small arms factory.
    if (armouries && area % 5 == 1) factories.push_back({25, 1 + area % 2, false});
    return factories;
}

std::vector<int> StateAreas(const WorldMap& map, const std::vector<int>& owned) {
    std::vector<int> areas;
    for (int id : owned) {
        const int area = map.provinces[static_cast<size_t>(id)].area;
        if (std::find(areas.begin(), areas.end(), area) == areas.end()) areas.push_back(area);
    }
    return areas;
}

std::map<int, int> FactoryWorkplaces(const WorldMap& map, const std::vector<int>& owned,
                                     bool buildsItself, bool armouries) {
    std::map<int, int> places;
    const std::vector<int> areas = StateAreas(map, owned);
    for (int area : areas) {
        int n = 0;
        for (const StateFactory& f :
             StateFactories(area, area == areas.front(), buildsItself, armouries))
            if (!f.closed) n += CBuilding::kWorkersPerLevel * f.level;
        if (n) places[area] = n;
    }
    return places;
}

std::vector<StateFactory> CountryFactories(const WorldMap& map, const std::vector<int>& owned,
                                           bool buildsItself, bool armouries) {
    std::vector<StateFactory> all;
    const std::vector<int> areas = StateAreas(map, owned);
    for (int area : areas)
        for (const StateFactory& f :
             StateFactories(area, area == areas.front(), buildsItself, armouries))
            all.push_back(f);
    return all;
}

std::string StateBlocks(const WorldMap& map, const std::vector<int>& owned,
                        const std::map<int, std::vector<int>>& workers, bool buildsItself,
                        bool armouries) {
    const std::vector<int> areas = StateAreas(map, owned);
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
        for (const StateFactory& f :
             StateFactories(area, area == areas.front(), buildsItself, armouries))
            s += Building("factory", f.type, f.level, 0, {}, f.closed);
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
