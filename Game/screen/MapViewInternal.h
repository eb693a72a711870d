// The map module's own access to the view state (renderer and map window).
#pragma once

#include <vector>

#include "screen/MapView.h"

SMapViewState& MutableMapView();

// The provinces' boxes were read afresh (or changed): the map window's
// bands of them are made again before their next use.
void ForgetProvinceBands();
// The provinces pass 2 takes as on the screen for the view as it stands, in
// id order: found through the bands of map rows their boxes reach
// (`indexed`), or by testing every province's box. Both answer the same.
std::vector<int> ProvincesInView(bool indexed);
