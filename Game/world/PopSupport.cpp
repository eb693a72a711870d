/*
 * Small lookups about countries, provinces, states and the market, most of which answer with a
 * fixed fallback when the object asked about is absent. The accepted culture answers are also
 * cached, for one country at a time: BeginAcceptedCultureCache empties the cache and names the
 * country, AcceptsCultureUncached fills it, and EndAcceptedCultureCache detaches it.
 */
#include "world/PopSupport.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "core/GameClock.h"
#include "core/MessageHooks.h"
#include "world/Building.h"
#include "world/Country.h"
#include "world/Culture.h"
#include "world/CultureSet.h"
#include "world/Party.h"
#include "world/Pop.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"
#include "world/State.h"
#include "world/WorldMarket.h"

namespace popsupport {

CDate Today() {
    if (const CDate* now = HookCurrentDate()) return *now;
    return GetWorldStartDate();
}

// A party object set on the country wins over the party id, which is looked up only without one;
// with neither the answer is null.
const CParty* RulingParty(const CCountry& country) {
    if (country.rulingPartyObject) return country.rulingPartyObject;
    if (country.rulingParty.IsNull()) return nullptr;
    return FindParty(country.rulingParty.id);
}

namespace detail {

const CCountry* g_AcceptingCountry = nullptr;
signed char g_Accepted[kCachedCultures];
// The array is sized by one constant and its index checked against the other, so the two must
// agree.
static_assert(kCachedCultures == kCultureCount);

bool AcceptsCultureUncached(const CCountry& country, int culture) {
    const bool accepted = country.cultures != nullptr && country.cultures->Contains(culture);
    // Only answers for the country being cached are stored; another country still gets its answer,
    // but leaves no trace.
    if (&country == g_AcceptingCountry && culture >= 0 && culture < kCultureCount)
        g_Accepted[culture] = accepted ? 1 : 0;
    return accepted;
}

} // namespace detail

using detail::g_Accepted;
using detail::g_AcceptingCountry;

void BeginAcceptedCultureCache(const CCountry& country) {
    // -1 marks a culture not yet worked out, beside 0 for no and 1 for yes. Without this fill, the
    // last country's answers would pass for this one's.
    std::fill(std::begin(g_Accepted), std::end(g_Accepted), static_cast<signed char>(-1));
    g_AcceptingCountry = &country;
}

void EndAcceptedCultureCache() {
    g_AcceptingCountry = nullptr;
}

bool IsComputerRun(const CCountry& country) {
    return GetControllerKind(country.GetIndex()) == CONTROLLER_COMPUTER;
}

float TaxRate(const CCountry& country, int popType) {
    if (IsRichPopType(popType)) return country.richTax;
    if (IsMiddlePopType(popType)) return country.middleTax;
    if (IsPoorPopType(popType)) return country.poorTax;
    return 0.0f;
}

bool StateIsColony(const CState* state) { return state != nullptr && state->IsColony(); }
float StateClergymen(const CState* state) { return state != nullptr ? state->clergymen : 0.0f; }
int StateFirstProvince(const CState* state) { return state != nullptr ? state->GetFirstProvinceId() : 0; }
int BuildingType(const CBuilding* building) { return building != nullptr ? building->type : 59; }

float NationalismFactor(const CProvince* province) {
    return province != nullptr ? province->NationalismFactor() : 0.0f;
}

bool HasNonRebelUnits(const CProvince* province) {
    const CProvinceHooks& h = ProvinceHooks();
    if (!province || !province->units || !h.forEachUnit || !h.unitOwner) return false;
    bool found = false;
    h.forEachUnit(province->units, [&](CUnit* unit) {
        // The callback returns nothing that could end the walk, so a flag collects the result.
        // Units without an owner do not count.
        const CCountry* owner = h.unitOwner(unit);
        if (owner && owner->GetIndex() != kCountryRebels) found = true;
    });
    return found;
}

bool MarketHasSurplus(int good) {
    const CWorldMarket* market = GetWorldMarket();
    return market != nullptr && market->HasSurplus(good);
}

} // namespace popsupport
