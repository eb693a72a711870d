// The world's lists of wars, alliances, treaties and peace offers, each walked
// in list order. They are the world state's (CGlobals) lists; every list owns
// its records.
#pragma once

#include "core/List.h"

class CAlliance;
class CPeaceOffer;
class CTreaty;
class CWar;

CList<CWar*>& WorldWars();
CList<CAlliance*>& WorldAlliances();
CList<CTreaty*>& WorldTreaties();
CList<CPeaceOffer*>& WorldPeaceOffers();
// Deletes every record of the four lists and starts the read id counters
// again (game teardown).
void ClearWorldDiplomacy();
