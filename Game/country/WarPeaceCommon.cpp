/*
 * Lookups and small changes that the war and peace handlers share. Countries, alliances and wars
 * are reached by index or id, and a miss gives null or an empty text, so that callers can go on
 * without the object. Changes to relations, influence and cash are made directly on the countries
 * and their tables, and a missing relation table or partner country makes the relation and cash
 * steps do nothing.
 */
#include <algorithm>

#include "core/CommandEvents.h"
#include "country/WarPeace.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/DiplomaticAction.h"
#include "military/Relation.h"
#include "military/War.h"
#include "world/Country.h"
#include "world/CountryServices.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"

// Created at the first call and shared by all callers, so an entry filled once is seen everywhere.
SWarPeaceSeams& WarPeaceSeams() {
    static SWarPeaceSeams seams;
    return seams;
}

namespace warpeace {

namespace {
constexpr int kExpenseDiplomacy = 12;
// A notice of the message kind of a name: the name leads the text, and the
// show call takes the kind of that name.
constexpr int kNoticeNamed = kNamedNotice;
} // namespace

// The range test comes first, so a number outside the range gives null instead of reaching the
// lookup.
CCountry* Country(int index) {
    return IsCountryIndex(index) ? GetCountryByIndex(index) : nullptr;
}

std::string Name(const CCountry* c) {
    return c ? c->GetName() : std::string();
}

std::string Name(int index) {
    return Name(Country(index));
}

std::string ProvinceName(int province) {
    const CProvince* p = FindProvince(province);
    return p ? p->GetName() : std::string();
}

std::string Capital(const CCountry& c) {
    return ProvinceName(c.capital);
}

// Joins kind and texts with bars in the order given: DECLCWAR with an insult and a member list
// becomes DECLCWAR|insult|members. An empty text still takes its place between the bars, which
// keeps the later ones in position.
void Show(const char* kind, int x, std::initializer_list<std::string> texts, const std::string& place) {
    std::string text = kind;
    for (const std::string& t : texts) text += "|" + t;
    ShowCountryNotice(kNoticeNamed, x, text, place);
}

// b's record takes over the value a ends with, not the change: with a at 20, b at 50 and x at 15,
// both end at 35. Without a's record nothing happens; without b's only a's changes.
void AddRelation(int a, int b, float x) {
    CRelationTable* ta = RelationTableOf(a);
    CRelationTable* tb = RelationTableOf(b);
    CRelation* ab = ta ? ta->Get(b) : nullptr;
    if (!ab) return;
    ab->SetValue(ab->GetValue() + x);
    if (CRelation* ba = tb ? tb->Get(a) : nullptr) ba->SetValue(ab->GetValue());
}

void SpendDiplomat(CCountry& x, int type) {
    // Influence of 2 and a cost of 3 give 0, not -1.
    x.influence = std::clamp(x.influence - float(DiplomaticActionDiplomatCost(type, 0)), 0.0f, 10.0f);
}

void PayCashCost(CCountry& x, int type, int other) {
    const CCountry* o = Country(other);
    if (!x.relationTable || !o) return;
    const float cost = DiplomaticActionCashCost(*x.relationTable, type, 0, o);
    if (cost != 0.0f) x.AddExpense(kExpenseDiplomacy, cost);
}

CObjectId CountryId(int index) {
    return CObjectId(kIdTypeCountry, index);
}

CAlliance* FindAlliance(const CObjectId& id) {
    if (id.IsNull()) return nullptr;
    for (CAlliance* a : WorldAlliances())
        if (a->GetId() == id) return a;
    return nullptr;
}

CAlliance* FindCoalition(const CObjectId& id) {
    if (id.IsNull()) return nullptr;
    if (CAlliance* a = FindAlliance(id)) return a;
    // Ids of alliances and of war sides share this one search, which is what lets NewSide find out
    // whether an id is taken.
    for (CWar* w : WorldWars()) {
        if (w->attackers && w->attackers->GetId() == id) return w->attackers;
        if (w->defenders && w->defenders->GetId() == id) return w->defenders;
    }
    return nullptr;
}

CWar* FindWar(const CObjectId& id) {
    if (id.IsNull()) return nullptr;
    for (CWar* w : WorldWars())
        if (w->GetId() == id) return w;
    return nullptr;
}

CWar* WarBetween(int a, int b) {
    for (CWar* w : WorldWars()) {
        if (!w->attackers || !w->defenders) continue;
        if ((w->attackers->members.Contains(a) && w->defenders->members.Contains(b)) ||
            (w->defenders->members.Contains(a) && w->attackers->members.Contains(b)))
            return w;
    }
    return nullptr;
}

bool IsLocalPlayer(int index) {
    const CCountry* c = Country(index);
    return c && c->IsLocalHuman();
}

bool ShareAlliance(int a, int b, bool defensiveOnly) {
    for (const CAlliance* al : WorldAlliances())
        if ((!defensiveOnly || al->defensive) && al->members.Contains(a) && al->members.Contains(b))
            return true;
    return false;
}

std::string MemberText(const CAlliance* side, int skip1, int skip2) {
    std::string text;
    if (side) AppendCountryList(text, side->members, skip1, skip2);
    return text;
}

void NotifyMapChanged() {
    if (ProvinceHooks().recolourMap) ProvinceHooks().recolourMap();
}

} // namespace warpeace

void InstallWarAndPeaceHandlers() {
    InstallAllianceHandlers();
    InstallWarHandlers();
    InstallPeaceHandlers();
    InstallProvinceControlHandlers();
}
