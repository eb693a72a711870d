// The smallest forms of the objects that a game start and a save need and
// that other subsystems build. Each entry says what replaces it.
#pragma once

#include <string>
#include <vector>

#include "core/IdList.h"
#include "core/List.h"
#include "core/ObjectId.h"
#include "session/SaveLayout.h"

// Stand-in: the local player's interface (cursor) replaces
// this holder of what the interface block saves; the player's ten unit
// groups already live here, where the block reads and writes them. The map
// view's zoom, centre and mode go through SessionMapHooks when the map view
// exists; the fields here keep what the block read.
struct CInterfaceStandIn {
    int mouseX = 0, mouseY = 0;
    int mapX = 0, mapY = 0;
    int mapMode = 0;
    int zoom = 0;
    CIdList groups[10]; // "group1" is list 0, "group0" list 9
};
CInterfaceStandIn& InterfaceStandIn();
void ResetInterfaceStandIn();
