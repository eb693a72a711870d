// The map module's own access to the view state (renderer and map window).
#pragma once

#include "screen/MapView.h"

SMapViewState& MutableMapView();
