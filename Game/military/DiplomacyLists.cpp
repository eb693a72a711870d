/*
 * Reaches the four diplomacy lists through the world state, and folds the war, alliance and
 * coalition stamps into one number that callers can compare to notice a change.
 */
#include "military/DiplomacyLists.h"

#include <algorithm>

#include "military/Alliance.h"
#include "world/Globals.h"

CList<CWar*>& WorldWars() { return Globals().wars; }
CList<CAlliance*>& WorldAlliances() { return Globals().alliances; }
CList<CTreaty*>& WorldTreaties() { return Globals().treaties; }
CList<CPeaceOffer*>& WorldPeaceOffers() { return Globals().peaceOffers; }

void ClearWorldDiplomacy() { Globals().ClearDiplomacy(); }

std::uint64_t WarAndAllianceListsVersion() {
    return std::max({WorldWars().GetChangeStamp(), WorldAlliances().GetChangeStamp(), CoalitionMembersStamp()});
}
