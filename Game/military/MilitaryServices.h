// What the diplomacy records ask of the rest of the game: today's date, the
// countries (existence, relation tables, player kinds, standing), the game
// messages shown to the local player and the window refresh. Kept in one
// place so the records stay independent of how those are reached.
#pragma once

#include <initializer_list>
#include <string>

#include "core/Date.h"

class CCountry;
class CParser;
class CRelationTable;
class CZUEvent;

// Today's date of the game clock.
CDate MilitaryToday();

// The country at an index, or null when that slot is empty or out of range.
CCountry* MilitaryCountry(int index);
inline bool MilitaryCountryExists(int index) { return MilitaryCountry(index) != nullptr; }
// The relation table of an existing country, or null.
CRelationTable* MilitaryRelationTable(int index);
// The uncivilised flag of a country (false when it does not exist).
bool MilitaryCountryIsPrimitive(int index);
// The player kind of a country: 0 computer, 1 local human, 2 remote human,
// 4 the rebels.
int MilitaryCountryPlayerKind(int index);
// The country's position in the total ranking (0 the first).
int MilitaryCountryTotalRank(const CCountry* country);
int MilitaryCountryIndex(const CCountry* country);
// The tag of a country index ("MIN" when unknown) and the index of a tag
// (0 when unknown).
const char* MilitaryCountryTag(int index);
int MilitaryCountryByTag(const char* tag);
// The owner's last-peace date toward country x (a scratch date for indices
// out of range).
CDate& MilitaryLastPeaceDate(int owner, int x);
// The localised name of a country.
std::string MilitaryCountryName(int index);

// Shows a game message of one of the message kinds (41 alliance expiry, 42..46
// treaty expiries) to the local player with the names of the countries
// concerned.
void MilitaryShowMessage(int kind, const std::string& names);
// Queues message 71 (refresh the windows) to the running game.
void MilitaryQueueRefreshWindows();

// The message id of a game message (its payload's first field).
int MilitaryMessageId(CZUEvent* message);

// Text of a text-database key.
std::string MilitaryText(const char* key);
// The text of a key used as a format for integer arguments, filled through
// the checked formatter (a bad format never reads past the arguments).
std::string MilitaryFormat(const char* key, std::initializer_list<int> args);
// A text key used as a format with a sign text and a value (the leader's
// modifier lines), through the checked formatter.
std::string MilitaryFormatSignedValue(const char* key, const char* sign, float value);
// The program's random generator: 0..32767.
int MilitaryRandom();
// The country whose block the statement reader is reading, or null.
CCountry* MilitaryParserCountry(CParser* parser);
// The critical-error box with a fixed text.
void MilitaryCriticalError(const char* text);
