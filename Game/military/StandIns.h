// Stand-ins for services other subsystems are building: each says what
// replaces it. Tests drive them directly.
#pragma once

#include <string>
#include <vector>

#include "core/Date.h"

class CCountry;
class CRelationTable;

// Stand-in: today's date of the game clock (GetCurrentDate); replaced when
// the clock is built. Tests set it.
CDate StandInToday();
void SetStandInToday(const CDate& date);

// Stand-in: the country table (GetCountryByIndex with each country's relation
// table, player kind, primitive flag, total rank and last-peace dates);
// replaced by CCountry when it lands. A country exists once it is added.
void StandInAddCountry(int index, int playerKind = 0, bool primitive = false, int totalRank = 0);
void StandInRemoveCountry(int index);
void StandInClearCountries();

// Stand-in: the game messages shown to the local player (ShowGameMessage of
// the game screen) and message 71 queued to the running game; until they are
// built they are recorded here.
struct StandInShownMessage {
    int kind;
    std::string names;
};
std::vector<StandInShownMessage>& StandInShownMessages();
int& StandInRefreshCount();
