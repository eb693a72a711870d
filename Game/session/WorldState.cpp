/*
 * Owns the session's single scenario header, which is made on first use, and resets it together
 * with the world state and the id counters.
 */
#include "session/WorldState.h"

#include "session/ScenarioInfo.h"
#include "world/Building.h"
#include "world/Globals.h"
#include "world/Pop.h"

namespace {

CScenarioInfo* g_Header = nullptr;

} // namespace

void ResetSessionWorld() {
    Globals().EndGame();
    SetBuildingIdCounter(0);
    ResetPopIdCounter();
    DeleteScenarioHeader();
    ClearMovedNationTargets();
}

CScenarioInfo& ScenarioHeader() {
    if (!g_Header) g_Header = new CScenarioInfo;
    return *g_Header;
}

void ReplaceScenarioHeader(CScenarioInfo* header) {
    // Handing back the current header must not delete it.
    if (header == g_Header) return;
    delete g_Header;
    g_Header = header;
}

void DeleteScenarioHeader() {
    delete g_Header;
    g_Header = nullptr;
}
