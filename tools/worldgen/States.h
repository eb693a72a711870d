// The states and buildings of a country in the scenario: one state for every
// area the country owns land in, a resource building in every producing
// province, and factories in some of the states.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "WorldMap.h"

namespace worldgen {

// A factory of a state: its type, its level and whether it stands closed.
struct StateFactory {
    int type = 0;
    int level = 1;
    bool closed = false;
};

// The factories of the state of an area, in the order the state lists them;
// first: the country's first state. buildsItself adds a steel factory, a
// cement factory and a lumber mill to the first state; armouries a small arms
// factory to every fifth area's state (the goods every new regiment is paid
// in), and with buildsItself to the first state too, next to its steel and
// lumber.
std::vector<StateFactory> StateFactories(int area, bool first, bool buildsItself, bool armouries);

// The areas of the owned province ids, in the order their first province is
// listed: one state each, the first one the country's first state.
std::vector<int> StateAreas(const WorldMap& map, const std::vector<int>& owned);

// The places of the open factories of each state (by area) the owned
// provinces make; states without factories are left out.
std::map<int, int> FactoryWorkplaces(const WorldMap& map, const std::vector<int>& owned,
                                     bool buildsItself, bool armouries);

// The "state" statements of a country block (indented for the block), for
// the owned province ids in the order the country lists them. workers gives
// the pop ids a province's resource building employs (none when absent); the
// factories are StateFactories'.
std::string StateBlocks(const WorldMap& map, const std::vector<int>& owned,
                        const std::map<int, std::vector<int>>& workers, bool buildsItself = false,
                        bool armouries = false);

// The factories of every state of a country, in state order.
std::vector<StateFactory> CountryFactories(const WorldMap& map, const std::vector<int>& owned,
                                           bool buildsItself, bool armouries);

// What a building type uses of a good per level and day at full staff, and
// its output per unit of worker strength (the economy step's tables).
double BuildingInput(int type, const char* good);
double BuildingEfficiency(int type);

// The resource building type that gathers a good (the economy step's table
// gives type g - 1 the good g for the raw goods 1..20), or -1 for none.
int ResourceBuildingTypeFor(int goods);

} // namespace worldgen
