#include "military/DiplomacyLists.h"

#include "world/Globals.h"

CList<CWar*>& WorldWars() { return Globals().wars; }
CList<CAlliance*>& WorldAlliances() { return Globals().alliances; }
CList<CTreaty*>& WorldTreaties() { return Globals().treaties; }
CList<CPeaceOffer*>& WorldPeaceOffers() { return Globals().peaceOffers; }

void ClearWorldDiplomacy() { Globals().ClearDiplomacy(); }
