// The country's construction, colonisation, reserve, loan and convoy tests
// that the host executors ask again before they carry out a request.
#include "military/DiplomacyLists.h"
#include "military/Treaty.h"
#include "world/Building.h"
#include "world/Country.h"
#include "world/Geography.h"
#include "world/Goods.h"
#include "world/Province.h"
#include "world/ProvinceProject.h"
#include "world/State.h"

namespace {
constexpr int kFirstFactoryType = 20;
constexpr int kLastFactoryType = 49;
constexpr int kShipyardTypes[] = {31, 32};
} // namespace

bool CCountry::CanChangeConvoys(float steamers, float clippers) const {
    if (steamers > 0.0f || clippers > 0.0f)
        return steamers <= stock[kGoodsSteamerConvoy] && clippers <= stock[kGoodsClipperConvoy];
    if (steamers == 0.0f && clippers == 0.0f) return true;
    return clipperConvoys + clippers >= 0.0f && steamerConvoys + steamers >= 0.0f;
}

bool CCountry::CanPlaceBuildingType(int type, int provinceId) const {
    return CanPlaceBuildingType(type, FindProvince(provinceId));
}

bool CCountry::CanPlaceBuildingType(int type, const CProvince* province) const {
    if (type < 0 || type >= int(std::size(allowedBuildings)) || !allowedBuildings[type]) return false;
    if (!province || !province->state) return false;
    const CState& state = *province->state;
    if (type < kFirstFactoryType || type > kLastFactoryType) return province->resourceBuilding == nullptr;
    if (state.IsColony()) return false;
    for (const CBuilding* factory : state.factories)
        if (factory && factory->GetType() == type) return false;
    if (type == kShipyardTypes[0] || type == kShipyardTypes[1]) {
        for (const CProvince* p : state)
            if (p && p->coastal) return true;
        return false;
    }
    return true;
}

bool CCountry::CanRepayLoan() const {
    return loan >= 0.01f && cash >= 100.0f;
}

bool CCountry::HasReserves() const {
    return mobilization > 0;
}

bool CCountry::IsDemobilisedAtPeace() const {
    return mobilization < 1 && !IsAtWar();
}

// Over the area's provinces without owner (n of them): one with a running
// project other than a railroad blocks; so does one nobody claims. The
// country's own claims are tallied by kind, k counting them. Refused without
// a claim; with fewer claims than free provinces refused also while one
// blocks, while a coastal province lacks a coaling station claim, or while a
// mission, a fort or a trade post claim is missing.
bool CCountry::CanFinishColonyArea(int area) const {
    if (area < 0 || area >= kAreaCount) return false;
    int n = 0, k = 0;
    bool blocked = false, coastal = false;
    bool tallied[5] = {};
    for (const CProvince* p : AreaProvinces(area)) {
        if (!p || p->owner) continue;
        ++n;
        if (p->project && p->project->kind != kProjectRailroad) {
            blocked = true;
            continue;
        }
        if (p->claimant == m_Index) {
            if (p->claim >= kClaimCoalingStation && p->claim <= kClaimTradePost) {
                tallied[p->claim] = true;
                ++k;
            }
        } else if (p->claimant == 0) {
            blocked = true;
        }
        if (p->coastal) coastal = true;
    }
    if (k == 0) return false;
    if (k < n) {
        if (blocked) return false;
        if (coastal && !tallied[kClaimCoalingStation]) return false;
        if (!tallied[kClaimMission] || !tallied[kClaimFort] || !tallied[kClaimTradePost])
            return false;
    }
    // A colony-stop treaty of this country as first party for the continent
    // of any province of the area.
    for (const CTreaty* treaty : WorldTreaties()) {
        if (!treaty || treaty->kind != TREATY_COLONY_STOP || treaty->firstCountry != m_Index)
            continue;
        for (const CProvince* p : AreaProvinces(area))
            if (p && p->continent == treaty->continent) return false;
    }
    return true;
}
