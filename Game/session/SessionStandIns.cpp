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
    EventCallsStandIn() = CEventCallsStandIn{};
}

CEventCallsStandIn& EventCallsStandIn() {
    static CEventCallsStandIn calls;
    return calls;
}

void RecordEventCall(int kind, int country, int event) {
    CEventCallsStandIn& c = EventCallsStandIn();
    if (kind < 0 || kind >= EVENT_CALL_KIND_COUNT) return;
    ++c.counts[kind];
    if (c.latest.size() >= CEventCallsStandIn::kKept) c.latest.pop_front();
    c.latest.push_back({kind, country, event});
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
