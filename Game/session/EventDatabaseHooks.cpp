/*
 * Holds the program's one hook table and drops calls whose kind is out of range or that have no
 * taker.
 */
#include "session/EventDatabaseHooks.h"

CEventDatabaseHooks& EventDatabaseHooks() {
    static CEventDatabaseHooks hooks;
    return hooks;
}

void ResetEventDatabaseHooks() {
    EventDatabaseHooks() = CEventDatabaseHooks();
}

void CallEventDatabase(int kind, int country, int event) {
    const auto& call = EventDatabaseHooks().call;
    if (call && kind >= 0 && kind < EVENT_CALL_KIND_COUNT) call(kind, country, event);
}
