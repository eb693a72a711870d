// The states and buildings of a country in the scenario: one state for every
// area the country owns land in, a resource building in every producing
// province, and factories in some of the states.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "WorldMap.h"

namespace worldgen {

// The "state" statements of a country block (indented for the block), for
// the owned province ids in the order the country lists them. workers gives
// the pop ids a province's resource building employs (none when absent);
// buildsItself adds a steel factory, a cement factory and a lumber mill to the
// first state; armouries a small arms factory to every fifth area's state (the
// goods every new regiment is paid in).
std::string StateBlocks(const WorldMap& map, const std::vector<int>& owned,
                        const std::map<int, std::vector<int>>& workers, bool buildsItself = false,
                        bool armouries = false);

// The resource building type that gathers a good (the economy step's table
// gives type g - 1 the good g for the raw goods 1..20), or -1 for none.
int ResourceBuildingTypeFor(int goods);

} // namespace worldgen
