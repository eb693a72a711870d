#include "world/PopSupport.h"

#include "core/GameClock.h"
#include "core/MessageHooks.h"
#include "world/Country.h"
#include "world/CultureSet.h"
#include "world/Party.h"
#include "world/Pop.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"

namespace popsupport {

CDate Today() {
    if (const CDate* now = HookCurrentDate()) return *now;
    return GetWorldStartDate();
}

const CParty* RulingParty(const CCountry& country) {
    if (country.rulingPartyObject) return country.rulingPartyObject;
    if (country.rulingParty.IsNull()) return nullptr;
    return FindParty(country.rulingParty.id);
}

bool AcceptsCulture(const CCountry& country, int culture) {
    return country.cultures != nullptr && country.cultures->Contains(culture);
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

bool StateIsColony(const CState*) { return false; }
float StateClergymen(const CState*) { return 0.0f; }
int StateFirstProvince(const CState*) { return 0; }
int BuildingType(const CBuilding*) { return 59; }

bool IsMobileCulture(int c) {
    return (c >= 1 && c <= 40) || (c >= 50 && c <= 52) || (c >= 88 && c <= 106) || c == 219 ||
           c == 220 || (c >= 229 && c <= 253);
}

bool IsPartnerIdeology(int a, int b) {
    // reactionary-conservative, liberal-anarcho-liberal, socialist-communist.
    static constexpr int kPartner[7] = {1, 0, 3, 2, 5, 4, -1};
    return a >= 0 && a < 7 && kPartner[a] >= 0 && kPartner[a] == b;
}

float NationalismFactor(const CProvince* province) {
    return province != nullptr ? province->NationalismFactor() : 0.0f;
}

bool HasNonRebelUnits(const CProvince* province) {
    const CProvinceHooks& h = ProvinceHooks();
    if (!province || !province->units || !h.forEachUnit || !h.unitOwner) return false;
    bool found = false;
    h.forEachUnit(province->units, [&](CUnit* unit) {
        const CCountry* owner = h.unitOwner(unit);
        if (owner && owner->GetIndex() != kCountryRebels) found = true;
    });
    return found;
}
float SocialSpendingCost(const CCountry&) { return 1.0f; }

bool CanPlaceBuildingType(const CCountry& country, int type, int) {
    return type >= 0 && type < kBuildingCounterSlots && country.allowedBuildings[type];
}

bool MarketHasSurplus(int) { return false; }

} // namespace popsupport
