// What the game session and the country steps reach of the event database.
// The database stands on a higher floor and fills these entries when the
// program starts; empty entries do nothing (a game then runs without events).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/IdList.h"
#include "core/ObjectId.h"

// The calls the country steps make of the database.
enum EventCallKind : int {
    EVENT_CALL_FIRE_CAMPAIGN = 0, // FireCampaignEvent(country)
    EVENT_CALL_ROLL_INVENTION,    // RollInvention(country)
    EVENT_CALL_TRY_FIRE,          // TryFireEvent(country, event)
    EVENT_CALL_FIRE,              // ForceEvent(country, event)
    EVENT_CALL_SCHEDULE_RANDOM,   // ScheduleRandomEvent(country)
    EVENT_CALL_KIND_COUNT
};

struct CEventDatabaseHooks {
    // A game starts (the database is made) and is torn down (it goes).
    std::function<void()> create;
    std::function<void()> destroy;
    // A top-level "event" statement: the database reads the file.
    std::function<void(const std::string& path)> read;
    // The saved lists of the running game's database; null without one.
    std::function<CIntPairList*()> history;
    std::function<CIntPairList*()> sleeping;
    // The event files read, in reading order.
    std::function<std::vector<std::string>()> files;
    // One of the calls above; event is 0 where the call names none.
    std::function<void(int kind, int country, int event)> call;
};
CEventDatabaseHooks& EventDatabaseHooks();
void ResetEventDatabaseHooks();

// Passes the call to the database when there is one.
void CallEventDatabase(int kind, int country, int event);
