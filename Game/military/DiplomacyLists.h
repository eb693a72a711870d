// The world's lists of wars, alliances, treaties and peace offers, each walked
// in list order. Every list owns its records.
#pragma once

#include "core/List.h"

class CAlliance;
class CPeaceOffer;
class CTreaty;
class CWar;

// Stand-in: the world-state object's lists of wars, alliances, treaties and
// peace offers; CGlobals takes them over when it is built.
CList<CWar*>& WorldWars();
CList<CAlliance*>& WorldAlliances();
CList<CTreaty*>& WorldTreaties();
CList<CPeaceOffer*>& WorldPeaceOffers();
// Deletes every record of the four lists (game teardown).
void ClearWorldDiplomacy();
