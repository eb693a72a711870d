#include "Forces.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "world/Province.h"

namespace worldgen {

namespace {

const char* const kPersonalities[] = {"aggressive", "cautious", "inspiring", "careful", "bold", "mediocre"};
const char* const kBackgrounds[] = {"war_college", "cavalry_school", "engineer", "aristocrat", "colonial"};

std::string Date(int year, int month = 0) {
    static const char* const kMonths[] = {"january", "april", "july", "october"};
    return "{ year = " + std::to_string(year) + " month = " + kMonths[month % 4] + " day = 0 }";
}

// The first owned province with a port, or 0.
int FirstPort(const WorldMap& map, const std::vector<int>& owned) {
    for (int id : owned)
        if (map.provinces[static_cast<size_t>(id)].port != 0) return id;
    return 0;
}

// The land mass of every province id, named by its smallest province: land
// joined by land borders and by the strait crossings the game adds; 0 for
// water.
std::vector<int> LandMasses(const WorldMap& map) {
    std::vector<int> root(map.provinces.size());
    std::iota(root.begin(), root.end(), 0);
    auto find = [&](int id) {
        while (root[static_cast<size_t>(id)] != id) id = root[static_cast<size_t>(id)];
        return id;
    };
    auto isLand = [&](int id) { return map.provinces[static_cast<size_t>(id)].kind == MapKind::Land; };
    auto join = [&](int a, int b) {
        a = find(a);
        b = find(b);
        if (a != b) root[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
    };
    for (int id = 1; id <= kProvinceCount; ++id)
        if (isLand(id))
            for (const MapAdjacency& a : map.adjacency[static_cast<size_t>(id)])
                if (isLand(a.neighbour)) join(id, a.neighbour);
    for (const SStraitCrossing& c : kStraitCrossings) join(c.a, c.b);
    std::vector<int> mass(map.provinces.size(), 0);
    for (int id = 1; id <= kProvinceCount; ++id)
        if (isLand(id)) mass[static_cast<size_t>(id)] = find(id);
    return mass;
}

// The port of a fleet that carries an army: the first owned port whose sea
// zone also washes a shore on another land mass that the army may land on
// (the country's own or nobody's), else the first port.
int CarrierPort(const WorldMap& map, const std::vector<int>& owned, const std::vector<int>& owners) {
    const std::vector<int> mass = LandMasses(map);
    const int country = owners[static_cast<size_t>(owned.front())];
    for (int id : owned) {
        const int sea = map.provinces[static_cast<size_t>(id)].port;
        if (sea == 0) continue;
        for (const MapAdjacency& a : map.adjacency[static_cast<size_t>(sea)]) {
            const size_t n = static_cast<size_t>(a.neighbour);
            if (mass[n] != 0 && mass[n] != mass[static_cast<size_t>(id)] && (owners[n] == 0 || owners[n] == country))
                return id;
        }
    }
    return FirstPort(map, owned);
}

std::string Leader(const std::string& indent, const std::string& name, bool admiral, int k, int id = 0,
                   const std::string& death = "") {
    std::string s = indent + "leader = {\n";
    const std::string in = indent + "    ";
    if (id > 0) s += in + "id = { type = 6 id = " + std::to_string(id) + " }\n";
    s += in + "name = \"" + name + "\"\n";
    s += in + "category = " + (admiral ? "admiral" : "general") + "\n";
    s += in + "personality = " + kPersonalities[k % 6] + "\n";
    s += in + "background = " + kBackgrounds[k % 5] + "\n";
    s += in + "date = " + Date(1820 + k % 15, k) + "\n";
    s += in + "deathdate = " + (death.empty() ? Date(1870 + k % 20) : death) + "\n";
    return s + indent + "}\n";
}

std::string Division(const std::string& indent, const std::string& name, const char* type, int model,
                     const char* extra, const char* quality) {
    std::string s = indent + "division = {\n";
    const std::string in = indent + "    ";
    s += in + "name = \"" + name + "\"\n";
    s += in + "type = " + type + "\n";
    s += in + "extra = " + extra + "\n";
    s += in + "model = " + std::to_string(model) + "\n";
    s += in + "quality = " + quality + "\n";
    return s + indent + "}\n";
}

std::string Army(const std::string& indent, const std::string& name, int location, int divisions, int k,
                 bool withLeader) {
    std::string s = indent + "landunit = {\n";
    const std::string in = indent + "    ";
    s += in + "name = \"" + name + "\"\n";
    s += in + "location = " + std::to_string(location) + "\n";
    s += in + "date = " + Date(1835, k) + "\n";
    s += in + "development = no\n";
    s += in + "morale = 1.000\n";
    if (withLeader) s += Leader(in, "General of " + name, false, k + 3);
    for (int d = 0; d < divisions; ++d) {
        const bool cavalry = d % 3 == 2;
        s += Division(in, std::to_string(d + 1) + (cavalry ? " Cavalry" : " Infantry"), cavalry ? "cavalry" : "infantry",
                      (k + d) % 2, d == 0 && k % 2 == 0 ? "artillery" : "none", d == 1 && k % 4 == 1 ? "reserve" : "regular");
    }
    return s + indent + "}\n";
}

// A fleet block of the country's own (no ids).
std::string FleetHeader(const std::string& indent, const std::string& name, int port, int k) {
    const std::string in = indent + "    ";
    std::string s = indent + "navalunit = {\n";
    s += in + "name = \"" + name + "\"\n";
    s += in + "location = " + std::to_string(port) + "\n";
    s += in + "date = " + Date(1834, k) + "\n";
    s += in + "development = no\n";
    s += in + "morale = 1.000\n";
    return s;
}

// A fleet block of two frigates (the second a man-of-war for odd k) and two
// transports, left open for what it carries; in port unless port is 0.
std::string FleetShips(const std::string& indent, const std::string& name, int location, int port, int k) {
    const std::string in = indent + "    ";
    std::string s = FleetHeader(indent, name, location, k);
    s += Division(in, "Resolute", "frigate", k % 3, "none", "regular");
    s += Division(in, "Valiant", k % 2 ? "manowar" : "frigate", 0, "none", "regular");
    s += Division(in, "Carrier One", "clipper_transport", 0, "none", "regular");
    s += Division(in, "Carrier Two", "clipper_transport", 0, "none", "regular");
    if (port != 0) s += in + "port = " + std::to_string(port) + "\n";
    return s;
}

// The battle fleet of a naval power: men-of-war and frigates, no transports,
// so the Admiral has ships to spare for the guard of its home waters. A
// great power's holds six ships, a secondary one's four.
std::string BattleFleet(const std::string& indent, int port, int rank, bool great) {
    const std::string in = indent + "    ";
    std::string s = FleetHeader(indent, "Battle Fleet", port, rank + 1);
    static const char* const kNames[6] = {"Dauntless", "Intrepid", "Vigilant", "Steadfast", "Audacious", "Indomitable"};
    const int ships = great ? 6 : 4;
    const int menOfWar = great ? 2 : 1;
    for (int i = 0; i < ships; ++i) {
        const bool manOfWar = i < menOfWar;
        s += Division(in, kNames[i], manOfWar ? "manowar" : "frigate", (rank + i) % (manOfWar ? 2 : 3), "none",
                      "regular");
    }
    s += in + "port = " + std::to_string(port) + "\n";
    return s + indent + "}\n";
}

} // namespace

std::vector<int> NavalPowers(const WorldMap& map, const std::vector<std::vector<int>>& owned, bool small) {
    std::vector<int> powers;
    if (small) return powers;
    for (size_t c = 0; c < owned.size(); ++c)
        if (!owned[c].empty() && FirstPort(map, owned[c]) != 0) powers.push_back(static_cast<int>(c));
    std::stable_sort(powers.begin(), powers.end(), [&](int a, int b) {
        return owned[static_cast<size_t>(a)].size() > owned[static_cast<size_t>(b)].size();
    });
    if (powers.size() > static_cast<size_t>(kNavalPowers)) powers.resize(static_cast<size_t>(kNavalPowers));
    return powers;
}

std::string LeaderPoolBlocks(const WorldMap& map, const std::vector<int>& owned, int rank, bool small) {
    const std::string indent = "    ";
    // The marshals carry leader ids of their own (events test for them).
    std::string s = Leader(indent, "Marshal " + std::to_string(rank + 1), false, rank, kFirstMarshalId + rank);
    if (!small && rank % 2 == 1) s += Leader(indent, "Colonel " + std::to_string(rank + 1), false, rank + 7);
    if (FirstPort(map, owned) != 0) s += Leader(indent, "Commodore " + std::to_string(rank + 1), true, rank + 2);
    // An old general of the pool who dies in the first game year.
    if (!small && rank % 5 == 0)
        s += Leader(indent, "Veteran " + std::to_string(rank + 1), false, rank + 4, 0, Date(1836, 2 + rank % 8));
    return s;
}

std::string UnitBlocks(const WorldMap& map, const std::vector<int>& owned, const std::vector<int>& owners, int rank,
                       bool small, int navalRank) {
    const std::string indent = "    ";
    std::string s = Army(indent, "First Army", owned.front(), 2 + rank % 3, rank, true);
    if (!small && owned.size() > 3) s += Army(indent, "Frontier Corps", owned[owned.size() / 2], 1, rank + 1, false);
    // In the full world a fleet with an army aboard lies where it can carry
    // the army over the water to another land mass.
    const bool carrying = rank % 2 == 0;
    const int port = carrying && !small ? CarrierPort(map, owned, owners) : FirstPort(map, owned);
    if (port == 0) return s;
    const std::string in = indent + "    ";
    s += FleetShips(indent, "Home Fleet", port, port, rank);
    if (carrying) s += Army(in, "Expeditionary Corps", 0, 2, rank + 2, rank % 4 == 0);
    s += indent + "}\n";
    if (navalRank >= 0) s += BattleFleet(indent, FirstPort(map, owned), rank, navalRank < kGreatNavalPowers);
    return s;
}

std::string ArmyBlock(const std::string& indent, const std::string& name, int location, int divisions, int k) {
    return Army(indent, name, location, divisions, k, false);
}

std::string FleetBlock(const std::string& indent, const std::string& name, int location, int port, int k) {
    return FleetShips(indent, name, location, port, k) + indent + "}\n";
}

std::string NavalTypeStatements(int navalRank) {
    if (navalRank < kGreatNavalPowers || navalRank % 2 == 0) return "";
    return "    allowed_divisions = { early_cruiser = yes }\n";
}

} // namespace worldgen
