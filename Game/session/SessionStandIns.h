// The smallest forms of the objects that a game start and a save need and
// that other subsystems build. Each entry says what replaces it.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/List.h"
#include "core/ObjectId.h"
#include "session/SaveLayout.h"

// Stand-in: the event database (CEventDatabase) replaces this holder of its
// three saved lists; the event files are remembered, not read.
struct CEventListsStandIn {
    CIntPairList history;
    CIntPairList sleeping;
    std::vector<std::string> files;
};
CEventListsStandIn& EventListsStandIn();
void ResetEventListsStandIn();

// Stand-in: the event database's FireRandomEvent, RollInvention,
// TryFireEvent, FireEvent and ScheduleRandomEvent replace this record of the
// calls the country steps make: a count per kind and the latest calls.
enum EventCallKind : int {
    EVENT_CALL_FIRE_RANDOM = 0,
    EVENT_CALL_ROLL_INVENTION,
    EVENT_CALL_TRY_FIRE,
    EVENT_CALL_FIRE,
    EVENT_CALL_SCHEDULE_RANDOM,
    EVENT_CALL_KIND_COUNT
};
struct CEventCall {
    int kind;
    int country;
    int event; // 0 where the call names none
};
struct CEventCallsStandIn {
    static constexpr size_t kKept = 4096;
    long counts[EVENT_CALL_KIND_COUNT] = {};
    std::deque<CEventCall> latest; // at most kKept, oldest dropped first
};
CEventCallsStandIn& EventCallsStandIn();
void RecordEventCall(int kind, int country, int event);

// Stand-in: the local player's interface (cursor, tutorial step, unit
// groups) replaces this holder of what the interface block saves. The map
// view's zoom, centre and mode go through SessionMapHooks when the map view
// exists; the fields here keep what the block read.
struct CInterfaceStandIn {
    int mouseX = 0, mouseY = 0;
    int mapX = 0, mapY = 0;
    int mapMode = 0;
    int zoom = 0;
    int tutorialStep = 0;
    CIntPairList groups[10]; // "group1" is list 0, "group0" list 9
};
CInterfaceStandIn& InterfaceStandIn();
void ResetInterfaceStandIn();
