/*
 * Decides whether a request may be carried out: the simulation's own requests pass at once, and
 * others must meet the check's condition or end in RefuseRequest, whose false goes back to the
 * caller.
 */
#include "country/RequestChecks.h"

#include <string>

#include "core/MessageHooks.h"
#include "core/ZUEvent.h"

bool RequestFromSimulation(const CZUEvent& m) {
    if (!m.IsFromPeer()) return true;
    const CMessageHooks& hooks = MessageHooks();
    // Without the hook, no peer counts as the simulating machine.
    return hooks.isSimulationPlayer && hooks.isSimulationPlayer(m.GetSenderPlayer());
}

bool RefuseRequest(const CZUEvent& m, const char* why) {
    NetLogLine("Dropped request " + std::to_string(m.GetId()) + " from player " +
               std::to_string(m.GetSenderPlayer()) + ": " + why);
    return false;
}

bool SpeaksFor(const CZUEvent& m, int index) {
    if (RequestFromSimulation(m)) return true;
    const CMessageHooks& hooks = MessageHooks();
    const int own = hooks.countryOfPlayer ? hooks.countryOfPlayer(m.GetSenderPlayer()) : -1;
    // The first test stops -1 from matching a player without a country.
    if (index >= 0 && own == index) return true;
    return RefuseRequest(m, "speaks for another country");
}

bool PeerMayUse(const CZUEvent& m, bool valid, const char* why) {
    if (valid || RequestFromSimulation(m)) return true;
    return RefuseRequest(m, why);
}
