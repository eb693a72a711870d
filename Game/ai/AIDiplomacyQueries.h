// What the foreign minister's decisions read of countries: relations,
// borders, overlords, strengths and the answer draw. Shared by its files only.
#pragma once

#include <cmath>
#include <cstdlib>

#include "ai/AIPrefs.h"
#include "core/Date.h"
#include "core/Random.h"
#include "country/AIEvaluations.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/UnitWorld.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Globals.h"
#include "world/Party.h"

namespace fm {

inline constexpr int kRebels = 296;
inline constexpr int kNobodyWorst = 195;

inline CCountry* CountryAt(int index) {
    return IsCountryIndex(index) ? GetCountryByIndex(index) : nullptr;
}

inline float RelationOf(const CCountry& a, int b) {
    const CRelationTable* t = a.GetRelationTable();
    const CRelation* r = t ? t->Get(b) : nullptr;
    return r ? r->GetValue() : 0.0f;
}

inline bool Borders(const CCountry& a, int b) {
    return IsCountryIndex(b) && a.borderNeighbours[b];
}

inline bool Allied(const CCountry& a, int b) {
    const CRelationTable* t = a.GetRelationTable();
    return t && t->IsAllied(b);
}

// The at-war flag toward the country (colonial wars included).
inline bool AtWarWith(const CCountry& a, int b) {
    return a.IsAtWarWith(b);
}

// At war in a war that is not colonial.
inline bool InRealWarWith(const CCountry& a, int b) {
    const CRelationTable* t = a.GetRelationTable();
    return t && t->IsAtWarWith(b);
}

inline int SatelliteMaster(const CCountry& c) {
    const CRelationTable* t = c.GetRelationTable();
    return t ? t->GetSatelliteMaster() : 0;
}
inline int DominionMaster(const CCountry& c) {
    const CRelationTable* t = c.GetRelationTable();
    return t ? t->GetDominionMaster() : 0;
}
// The country is our satellite or dominion overlord.
inline bool IsOverlordOf(const CCountry& us, int t) {
    return t != 0 && (SatelliteMaster(us) == t || DominionMaster(us) == t);
}
inline bool IsSubject(const CCountry& c) {
    return SatelliteMaster(c) != 0 || DominionMaster(c) != 0;
}

inline int Ideology(const CCountry& c) {
    return c.rulingPartyObject ? c.rulingPartyObject->ideology : 0;
}
inline int IdeologyDifference(const CCountry& a, const CCountry& b) {
    return std::abs(Ideology(a) - Ideology(b));
}

inline float Badboy(const CCountry& c) {
    return c.ValueScaledForAI();
}

inline int ArmyDivisions(const CCountry& c) {
    int n = 0;
    for (const CUnit* u : c.units)
        if (u && !u->IsNavy()) n += u->DivisionCount();
    return n;
}

// a / b; when b holds nothing, `cap` for any a above 0 and 1 (even) for none.
inline float Ratio(float a, float b, float cap) {
    if (b > 0.0f) return a / b;
    return a > 0.0f ? cap : 1.0f;
}

// The draw of every answer: yes when rand() % 100 is below the chance.
inline bool Draw(int chance) {
    return GameRandom() % 100 < chance;
}

inline int RoundHalfEven(float x) {
    return static_cast<int>(std::nearbyint(x));
}

// The console's fold switch toward a country played by a human.
inline bool Folds(const CCountry* c) {
    return c && Globals().switches.aiFolds && IsHumanCountry(c);
}

inline int WholeMonths(const CDate& from, const CDate& to) {
    return (to.DayCount() - from.DayCount()) / CDate::kDaysPerMonth;
}
// Months counted by year and month, the days left out.
inline int CalendarMonths(const CDate& from, const CDate& to) {
    return (to.year - from.year) * CDate::kMonthsPerYear + (to.month - from.month);
}

inline const CAIPrefs* PrefsOf(const CCountry& c) {
    return AiPrefsOf(c);
}


} // namespace fm
