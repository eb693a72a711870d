// The country's handlers of alliances, annexations and dead leaders, of wars
// declared, joined, left and split and of calls for help, of peace offers
// and their terms, and of province control, ownership and battle results;
// with the small helpers these handler files share.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "core/ObjectId.h"

class CAlliance;
class CCountry;
class CWar;
class CZUEvent;

void InstallAllianceHandlers();
void InstallWarHandlers();
void InstallPeaceHandlers();
void InstallProvinceControlHandlers();
// All four.
void InstallWarAndPeaceHandlers();

// 170..217 and 107..111 reach every machine; these run their steps on the
// recipient country (tests and the scripted runs call them directly).
int OnCreateAlliance(CCountry& f, CZUEvent* m);
int OnExecSetupWar(CCountry& a, CZUEvent* m);

// The computer opponents fill these entries: the King's mobilisation
// decision and a unit agent told that its leader died; while an entry is
// empty nothing happens. No agent of ours acts on its unit's leader dying,
// so leaderGone stays empty: it is the place for an agent that would.
struct SWarPeaceSeams {
    std::function<void(CCountry&)> considerMobilisation;
    std::function<void(void* agent)> leaderGone;
};
SWarPeaceSeams& WarPeaceSeams();

namespace warpeace {

CCountry* Country(int index);
std::string Name(const CCountry* c);
std::string Name(int index);
// The name of the country's capital province.
std::string Capital(const CCountry& c);
std::string ProvinceName(int province);
// A message of the named kind for country x with its texts in order, shown
// at the place.
void Show(const char* kind, int x, std::initializer_list<std::string> texts, const std::string& place);
// Relation a-b += x on a's record, copied into b's record toward a.
void AddRelation(int a, int b, float x);
// The influence a diplomat of the action costs, kept in 0..10.
void SpendDiplomat(CCountry& x, int type);
// The cash cost of the action toward the other country, booked as diplomacy.
void PayCashCost(CCountry& x, int type, int other);
CObjectId CountryId(int index);
// An alliance of the world's list.
CAlliance* FindAlliance(const CObjectId& id);
// An alliance of the world's list or a side of a war.
CAlliance* FindCoalition(const CObjectId& id);
CWar* FindWar(const CObjectId& id);
// The war in which the two countries stand on opposite sides, or null.
CWar* WarBetween(int a, int b);
// The local player's country leads the index.
bool IsLocalPlayer(int index);
// Both countries are in one alliance of the world's list (a defensive one
// when asked).
bool ShareAlliance(int a, int b, bool defensiveOnly);
// The member list's names without the two skipped ones.
std::string MemberText(const CAlliance* side, int skip1, int skip2);
void NotifyMapChanged();

} // namespace warpeace
