/*
 * Holds the one shared set of map hooks; resetting empties them.
 */
#include "session/SessionMapHooks.h"

namespace {
CSessionMapHooks g_Hooks;
}

CSessionMapHooks& SessionMapHooks() { return g_Hooks; }
void ResetSessionMapHooks() { g_Hooks = CSessionMapHooks(); }
