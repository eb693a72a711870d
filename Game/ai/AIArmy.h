// Moves of the agents' units that are not an agent's own operation: along
// the agents' land or fleet route of the unit's kind, along the fleet route
// whatever the unit, and by land or else by sea.
#pragma once

#include "ai/AIAgent.h"

// Result codes: 0 ordered, 1 already there or nothing left to do, 2 no
// route, 3 the unit cannot move (or has no agent to order it).
int AISendArmy(CUnit* unit, int province, int stopShort);
int AISendArmyDirect(CUnit* unit, int province, int stopShort);
int AIMoveOrShip(CUnit* army, int province);
