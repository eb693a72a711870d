// A counter that moves whenever land may have lost its owner or controller
// (and whenever the province array or the map changes): lists of unowned
// land that the computer economy keeps stay valid while it stands still.
#pragma once

unsigned UnownedLandVersion();
void ChangeUnownedLandVersion();
