/*
 * Keeps one shared interface state, built on first use, and sets it back in place to zeros and
 * empty groups.
 */
#include "session/SessionStandIns.h"

// ---------------------------------------------------------------------------
// Event lists and the interface

CInterfaceStandIn& InterfaceStandIn() {
    static CInterfaceStandIn state;
    return state;
}

void ResetInterfaceStandIn() {
    CInterfaceStandIn& s = InterfaceStandIn();
    s.mouseX = s.mouseY = s.mapX = s.mapY = s.mapMode = s.zoom = 0;
    for (CIntPairList& g : s.groups) g.RemoveAll();
}
