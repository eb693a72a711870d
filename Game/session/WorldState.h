// What the running game keeps of the world state while the world-state
// object itself is not built: its start and end dates, the game's name, the
// description flag and the scenario header it points to.
// Stand-in: the world-state object CGlobals (world model) takes these fields
// over, with its "globaldata" reader and writer.
#pragma once

#include <string>

#include "core/Date.h"

class CScenarioInfo;

struct CSessionWorld {
    CDate startDate;
    CDate endDate;
    std::string name;         // the game's name ("name" at the top level)
    bool description = false; // a "globaldata" block held "desc"
};
CSessionWorld& SessionWorld();
// Back to the start state (the header becomes a default one again, the pop
// and building id counters start again).
void ResetSessionWorld();

// The current scenario header: a default one exists whenever none was read.
CScenarioInfo& ScenarioHeader();
// The header block of a file replaces the current one (which is deleted).
void ReplaceScenarioHeader(CScenarioInfo* header);
// Deletes the current header; the next use makes a default one.
void DeleteScenarioHeader();
