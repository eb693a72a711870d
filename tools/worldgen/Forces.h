// The forces of a country in the scenario: generals and admirals waiting in
// its leader pool, an army in its capital, and for a country with a port a
// fleet there, every second one carrying an army of its own (in the full
// world from a port facing another land mass, where the country has one).
// The naval powers of the full world keep a battle fleet of warships alone
// beside it, in their first port. The
// blocks carry no ids (the game numbers them as it reads) except each
// country's marshal, whose leader id is kFirstMarshalId + the country's rank.
#pragma once

#include <string>
#include <vector>

#include "WorldMap.h"

namespace worldgen {

constexpr int kFirstMarshalId = 7001;

// The "leader" statements of a country block (indented for the block). rank
// is the country's place among the countries that own land.
std::string LeaderPoolBlocks(const WorldMap& map, const std::vector<int>& owned, int rank, bool small);

// The number of naval powers and how many of them are great powers.
constexpr int kNavalPowers = 16;
constexpr int kGreatNavalPowers = 8;

// The countries (indices into owned) that keep a battle fleet: the
// kNavalPowers with a port that own the most provinces, largest first (ties
// by the smaller index); none in the small world.
std::vector<int> NavalPowers(const WorldMap& map, const std::vector<std::vector<int>>& owned, bool small);

// The "landunit" and "navalunit" statements of a country block. owners: the
// country owning every province id (0 = nobody). navalRank: the country's
// place among the naval powers, -1 for none; a great naval power's battle
// fleet is larger than a secondary one's.
std::string UnitBlocks(const WorldMap& map, const std::vector<int>& owned, const std::vector<int>& owners, int rank,
                       bool small, int navalRank = -1);

// An army of the country's own (no ids, no leader) of infantry with every
// third division cavalry; k varies the models and the date.
std::string ArmyBlock(const std::string& indent, const std::string& name, int location, int divisions, int k);
// A fleet of two frigates and two transports, in the port `port` (a land
// province) or, with port 0, at sea in the province `location`.
std::string FleetBlock(const std::string& indent, const std::string& name, int location, int port, int k);

// The division types a naval power may build beyond the defaults, as a
// country statement ("" for none). navalRank as for UnitBlocks. The
// secondary naval powers of odd place build early cruisers already, so the
// frigates of their fleets are obsolete.
std::string NavalTypeStatements(int navalRank);

} // namespace worldgen
