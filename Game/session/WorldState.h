// What the running game keeps beside the world state (CGlobals, which holds
// the dates, the game's name and the fantasy flag): the scenario header.
#pragma once

class CScenarioInfo;

// Back to the start state: the world state ends its game, the header becomes
// a default one again, the pop and building id counters start again.
void ResetSessionWorld();

// The current scenario header: a default one exists whenever none was read.
CScenarioInfo& ScenarioHeader();
// The header block of a file replaces the current one (which is deleted).
void ReplaceScenarioHeader(CScenarioInfo* header);
// Deletes the current header; the next use makes a default one.
void DeleteScenarioHeader();
