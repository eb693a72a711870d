// The world's lists of wars, alliances, treaties and peace offers, each walked
// in list order. They are the world state's (CGlobals) lists; every list owns
// its records.
#pragma once

#include <cstdint>

#include "core/List.h"

class CAlliance;
class CPeaceOffer;
class CTreaty;
class CWar;

CList<CWar*>& WorldWars();
CList<CAlliance*>& WorldAlliances();
CList<CTreaty*>& WorldTreaties();
CList<CPeaceOffer*>& WorldPeaceOffers();
// Moves with every change of the war list, of the alliance list and of the
// members of any coalition (an alliance or a war side): a war declared,
// joined, left or ended, an alliance made, joined, left or broken, a country
// that is gone dropped from them, the lists cleared and read again from a
// save. Each of these is a change of one of those lists, and every change of
// a list takes a change stamp that no change of any list had before (the
// coalitions' members share one group stamp): the greatest of the three
// stamps moves with each of them.
std::uint64_t WarAndAllianceListsVersion();
// Deletes every record of the four lists and starts the read id counters
// again (game teardown).
void ClearWorldDiplomacy();
