// What the pop rules read of their country, province, state, employer and the
// world, gathered in one place for Pop.cpp, PopMilitancy.cpp and
// PopIssues.cpp. The few that parts of the game still to be built answer are
// marked as stand-ins.
#pragma once

#include "core/Date.h"

class CBuilding;
class CCountry;
class CParty;
class CProvince;
class CState;

namespace popsupport {

// Today's date: the game clock's, else the world's start date.
CDate Today();

// The country's ruling party object, or null.
const CParty* RulingParty(const CCountry& country);
namespace detail {
// The answers kept between BeginAcceptedCultureCache and
// EndAcceptedCultureCache: per culture -1 (not asked yet), 0 or 1.
inline constexpr int kCachedCultures = 329;
extern const CCountry* g_AcceptingCountry;
extern signed char g_Accepted[kCachedCultures];
bool AcceptsCultureUncached(const CCountry& country, int culture);
} // namespace detail

// The country accepts the culture.
inline bool AcceptsCulture(const CCountry& country, int culture) {
    if (&country == detail::g_AcceptingCountry && culture >= 0 &&
        culture < detail::kCachedCultures) {
        const signed char known = detail::g_Accepted[culture];
        if (known >= 0) return known != 0;
    }
    return detail::AcceptsCultureUncached(country, culture);
}
// Between these two, AcceptsCulture keeps its answers for the country per
// culture: its accepted cultures must not change meanwhile.
void BeginAcceptedCultureCache(const CCountry& country);
void EndAcceptedCultureCache();
// Run by the computer (controller kind 0).
bool IsComputerRun(const CCountry& country);
// The tax rate of a pop type: rich, middle or poor tax, 0 for slaves.
float TaxRate(const CCountry& country, int popType);

// The state is a colony (false without a state).
bool StateIsColony(const CState* state);
// The state's clergymen count (0 without a state).
float StateClergymen(const CState* state);
// The id of the state's first province (0 without a state or province).
int StateFirstProvince(const CState* state);
// The building's type (59, none, without a building).
int BuildingType(const CBuilding* building);
// The province's nationalism factor; 0 without a province.
float NationalismFactor(const CProvince* province);
// A unit of a country other than the rebels is in the province.
bool HasNonRebelUnits(const CProvince* province);
// The world market in force has more supply of the good than demand and a
// stock of it; false without a market.
bool MarketHasSurplus(int good);

} // namespace popsupport
