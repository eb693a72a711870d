// What a country's units may do where: entering provinces, whether two
// provinces are connected over territory the country may enter, and where
// divisions may be reinforced, refitted, deployed and raised.
#include <initializer_list>

#include "military/Division.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "military/UnitModel.h"
#include "world/ClusterPath.h"
#include "world/Country.h"
#include "world/Development.h"
#include "world/Harbour.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/Terrain.h"

namespace {

// The two canal provinces and the province on the far side of each.
struct SCanal {
    int province;
    int partner;
};
constexpr SCanal kCanals[] = {{1002, 1322}, {1723, 1735}};

// Whether `grantor` grants the country's units entry.
bool GrantsAccess(const CCountry* grantor, int country, bool naval) {
    const CRelationTable* table = grantor->GetRelationTable();
    if (!table) return false;
    return table->HasMilitaryAccess(country) || (naval && table->HasNavalAccess(country));
}

// A unit of a country at war with this one stands in the province.
bool EnemyUnitIn(const CCountry& c, const CProvince& p) {
    if (!p.units) return false;
    for (const CUnit* u : *p.units)
        if (u && !u->deleted && u->owner && c.IsAtWarWith(u->owner->GetIndex())) return true;
    return false;
}

bool HasNavalBase(const CProvince& p) {
    return p.harbour && p.harbour->GetLevel() > 0;
}

// A value summed over records; a missing record, or one of the other kind,
// adds nothing.
template <class Record>
float Sum(std::initializer_list<const CUnitTypeRecord*> records, float Record::*field) {
    float sum = 0.0f;
    for (const CUnitTypeRecord* r : records)
        if (const auto* x = dynamic_cast<const Record*>(r)) sum += x->*field;
    return sum;
}

} // namespace

bool CCountry::CanEnterProvince(const CProvince* p, bool naval) const {
    if (!p) return false;
    const bool water = p->topology == kTopologyOcean || p->topology == kTopologyLake;
    if (!water && p->controller) {
        const CCountry* c = p->controller;
        if (c == this || !p->owner) return true;
        return GrantsAccess(c, GetIndex(), naval) || IsAlliedWith(c->GetIndex());
    }
    for (const SCanal& canal : kCanals) {
        if (p->GetNumber() != canal.province) continue;
        if (!p->canal) return false;
        const CProvince* partner = FindProvince(canal.partner);
        return !(partner && partner->controller && partner->controller->IsAtWarWith(GetIndex()));
    }
    if (water || p->topology == kTopologyRiver) return true;
    // Land that nobody holds: closed when it has a usable port whose
    // claimant country no longer exists.
    return !(p->HasUsablePort() && !GetCountryByIndex(p->claimant));
}

bool CCountry::AreProvincesConnected(const CProvince* a, const CProvince* b) const {
    if (!a || !b || !a->cluster || !b->cluster) return false;
    if (a->cluster == b->cluster) return true;
    CAccessPathCost cost(this);
    CList<CProvinceCluster*> path;
    return FindClusterPath(a->cluster, b->cluster, cost, path);
}

bool CCountry::CanReinforceInProvince(const CDivision& d) const {
    const CUnit* u = d.unit;
    if (!u || !u->HasSupplyLine() || u->battle || u->retreating) return false;
    if (!(d.strength < d.MaxStrength()) || !(manpower >= 1.0f)) return false;
    if (d.owner != this || u->owner != this || u->GetCommandingCountry() != this) return false;
    if (d.IsDisbandMarked()) return false;
    const CProvince* p = FindProvince(u->province);
    if (!p) return true;
    if (d.IsNaval() && p->IsWater()) return false;
    return !(p->occupied > 0.0f);
}

bool CCountry::CanUpgradeDivision(const CDivision& d) const {
    // 1. Ownership, and where the unit stands.
    if (d.owner != this) return false;
    if (const CUnit* u = d.unit) {
        if (u->GetCommandingCountry() != this) return false;
        const CProvince* p = FindProvince(u->province);
        const CProvinceCluster* capitalCluster = GetCapitalCluster();
        if (!p || !p->cluster || p->cluster != capitalCluster) return false;
        if (d.IsNaval() && !p->HasUsablePort()) return false;
    }
    if (d.type < 0 || d.type >= kDivisionTypeSlots) return false;
    // 2. A newer land model.
    if (d.IsLand() && d.model < GetBestUnitModelNumber(d.type)) return true;
    // 3. What the country's records give now against the division's values.
    const CUnitModelTable& models = WorldUnitModels();
    const CUnitTypeRecord* own = divisionTypeRecords[d.type];
    const CUnitTypeRecord* model = models.GetUnitModel(d.type, d.model);
    const bool extra = d.extra > 0 && d.extra < kExtraTypeSlots;
    const CUnitTypeRecord* extraOwn = extra ? extraTypeRecords[d.extra] : nullptr;
    const CUnitTypeRecord* extraModel = extra ? models.GetExtraUnitModel(d.extra) : nullptr;
    using Rec = CUnitTypeRecord;
    const std::initializer_list<const Rec*> withExtra = {own, model, extraOwn, extraModel};
    if (Sum(withExtra, &Rec::organisation) > d.organisation) return true;
    if (Sum(withExtra, &Rec::speed) > d.Speed()) return true;
    if (Sum(withExtra, &Rec::supplyconsumption) > d.supplyConsumption) return true;
    if (Sum({own, model}, &Rec::defense) > d.GetLeaderDefense()) return true;
    if (d.IsNaval()) {
        const std::initializer_list<const Rec*> rm = {own, model};
        return Sum(rm, &NavalDivision::gunAttack) > d.GetLeaderGunAttack() ||
               Sum(rm, &NavalDivision::torpedoAttack) > d.GetLeaderTorpedoAttack() ||
               Sum(rm, &NavalDivision::shoreBombardment) > d.shoreBombardment ||
               Sum(rm, &NavalDivision::detection) > d.detection ||
               Sum(rm, &NavalDivision::range) > d.range ||
               Sum(rm, &NavalDivision::visibility) > d.visibility ||
               Sum(rm, &NavalDivision::transportCapability) > d.transportCapability;
    }
    if (d.IsLand()) {
        const std::initializer_list<const Rec*> rne = {own, GetBestUnitModel(d.type), extraOwn,
                                                       extraModel};
        return Sum(rne, &LandDivision::shockAttack) > d.GetLeaderShockAttack() ||
               Sum(rne, &LandDivision::fireAttack) > d.GetLeaderFireAttack() ||
               Sum(rne, &LandDivision::transportWeight) > d.transportWeight;
    }
    // 4.
    return false;
}

bool CCountry::CanDeployUnitInProvince(CDevelopment& r, int provinceId) const {
    const CProvince* p = FindProvince(provinceId);
    if (!p || p->owner != this) return false;
    if (r.IsNavalUnit() && !p->HasUsablePort()) return false;
    if (p->controller != this && r.location != provinceId) return false;
    if (!p->state) return false;
    // A unit still without a location is placed where it would be raised.
    if (r.location == 0)
        r.location = r.IsNavalUnit() ? GetLargestCapitalClusterProvince() : capital;
    if (EnemyUnitIn(*this, *p)) return false;
    if (r.IsLandUnit()) {
        const CProvince* at = FindProvince(r.location);
        if (!at || at->cluster != p->cluster) return false;
    }
    return true;
}

bool CCountry::CanRaiseUnitInProvince(CDivision& d, int provinceId) const {
    const CProvince* p = FindProvince(provinceId);
    if (!p) return false;
    if (p->controller && IsAtWarWith(p->controller->GetIndex())) return false;
    if (p->IsWater()) return false;
    const bool naval = !d.IsLand();
    if (!CanEnterProvince(p, naval) || EnemyUnitIn(*this, *p)) return false;
    if (d.home == 0) d.home = capital;
    const CProvince* home = FindProvince(d.home);
    if (!naval && (!home || home->cluster != p->cluster)) return false;
    // The province a pool division is bound for (kept in `reinforcing`
    // while it waits in the pool) is dropped when its home is closed.
    if (!d.unit && !CanEnterProvince(home, naval)) d.reinforcing = 0;
    if (naval) {
        if (home && home != p && HasNavalBase(*home)) return false;
        if (!p->HasUsablePort()) return false;
    }
    return true;
}

bool CanDeployKeepingRecords(const CCountry& country, CDevelopment& r, int provinceId) {
    const int location = r.location;
    const bool may = country.CanDeployUnitInProvince(r, provinceId);
    r.location = location;
    return may;
}

bool CanRaiseKeepingRecords(const CCountry& country, CDivision& d, int provinceId) {
    const int home = d.home;
    const int destination = d.reinforcing;
    const bool may = country.CanRaiseUnitInProvince(d, provinceId);
    d.home = home;
    d.reinforcing = destination;
    return may;
}
