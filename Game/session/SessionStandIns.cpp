#include "session/SessionStandIns.h"

// ---------------------------------------------------------------------------
// Event lists and the interface

CEventListsStandIn& EventListsStandIn() {
    static CEventListsStandIn lists;
    return lists;
}

void ResetEventListsStandIn() {
    CEventListsStandIn& l = EventListsStandIn();
    l.history.RemoveAll();
    l.sleeping.RemoveAll();
    l.files.clear();
}

CInterfaceStandIn& InterfaceStandIn() {
    static CInterfaceStandIn state;
    return state;
}

void ResetInterfaceStandIn() {
    CInterfaceStandIn& s = InterfaceStandIn();
    s.mouseX = s.mouseY = s.mapX = s.mapY = s.mapMode = s.zoom = s.tutorialStep = 0;
    for (CIntPairList& g : s.groups) g.RemoveAll();
}
