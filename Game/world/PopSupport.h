// What the pop rules read of their country, province, state, employer and the
// world, gathered in one place for Pop.cpp, PopMilitancy.cpp and
// PopIssues.cpp. Several of these are answered by parts of the world that
// are still being built; each such query is marked as a stand-in.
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
// The country accepts the culture.
bool AcceptsCulture(const CCountry& country, int culture);
// Run by the computer (controller kind 0).
bool IsComputerRun(const CCountry& country);
// The tax rate of a pop type: rich, middle or poor tax, 0 for slaves.
float TaxRate(const CCountry& country, int popType);

// Stand-in: CState's colony flag (world states) replaces this; false.
bool StateIsColony(const CState* state);
// Stand-in: CState's clergymen count (world states) replaces this; 0.
float StateClergymen(const CState* state);
// Stand-in: the id of the state's first province (world states) replaces
// this; 0.
int StateFirstProvince(const CState* state);
// Stand-in: CBuilding's type (buildings) replaces this; 59 (none).
int BuildingType(const CBuilding* building);
// Stand-in: IsMobileCulture of the culture tables replaces this.
bool IsMobileCulture(int culture);
// Stand-in: IsPartnerIdeology of the culture tables replaces this.
bool IsPartnerIdeology(int a, int b);
// The province's nationalism factor; 0 without a province.
float NationalismFactor(const CProvince* province);
// A unit of a country other than the rebels is in the province.
bool HasNonRebelUnits(const CProvince* province);
// Stand-in: CCountry::SocialSpendingCost (country simulation) replaces this.
// The pop rules only compare it with itself scaled by the social spending
// slider, so any positive value stands for an upkeep that exists: 1.
float SocialSpendingCost(const CCountry& country);
// Stand-in: CCountry::CanPlaceBuildingType (country simulation) replaces
// this; it answers only the first of its tests, whether the country allows
// the type.
bool CanPlaceBuildingType(const CCountry& country, int type, int provinceId);
// Stand-in: the world market's supply, demand and stock of a good (world
// market) replace this; false (no good is on offer).
bool MarketHasSurplus(int good);

} // namespace popsupport
