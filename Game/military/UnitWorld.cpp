#include "military/UnitWorld.h"

#include "core/MessageHooks.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "world/Country.h"
#include "world/Geography.h"
#include "world/Province.h"
#include "world/Terrain.h"
#include "world/ProvinceHooks.h"

CDate UnitToday() {
    const CDate* d = HookCurrentDate();
    return d ? *d : CDate();
}

const CRelation* RelationToward(const CCountry* a, int b) {
    if (!a || !a->GetRelationTable()) return nullptr;
    return a->GetRelationTable()->Get(b);
}

int CountryIndexOf(const CCountry* c) { return c ? c->GetIndex() : -1; }

bool IsAtWarWith(const CCountry* a, int b) {
    if (!a || a->GetIndex() == b) return false;
    if (a->GetIndex() == kRebelCountry || b == kRebelCountry) return true;
    const CRelation* r = RelationToward(a, b);
    return r && r->atWar;
}

bool IsAlliedWith(const CCountry* a, int b) {
    const CRelation* r = RelationToward(a, b);
    return r && (r->sameAlliance || r->sameWarSide);
}

bool IsOnSameWarSide(const CCountry* a, int b) {
    if (!a) return false;
    if (a->GetIndex() == b) return true;
    const CRelation* r = RelationToward(a, b);
    return r && r->sameWarSide;
}

bool IsHumanCountry(const CCountry* c) {
    if (!c) return false;
    const int kind = GetControllerKind(c->GetIndex());
    return kind == CONTROLLER_LOCAL_HUMAN || kind == CONTROLLER_REMOTE_HUMAN;
}

bool IsComputerCountry(const CCountry* c) { return c && GetControllerKind(c->GetIndex()) == CONTROLLER_COMPUTER; }

float TotalPopulation(const CCountry* c) {
    if (!c) return 0.0f;
    float sum = 0.0f;
    for (float size : c->popSizeByType) sum += size;
    return sum;
}

bool HasHarbour(const CProvince& p) { return p.harbour != nullptr || p.portSeaZone != 0; }

bool HasUsablePort(const CProvince& p) {
    if (!HasHarbour(p)) return false;
    if (p.controller) return true;
    const CProvince* sea = FindProvince(p.portSeaZone);
    return p.coastal && sea && sea->area != kAreaLake && p.claimant != 0 && p.claim == kClaimCoalingStation;
}

bool CanEnterProvince(const CCountry* c, const CProvince& p, bool naval) {
    if (!c) return false;
    const bool sea = p.topology == kTopologyOcean || p.topology == kTopologyLake;
    if (!sea && p.controller) {
        if (p.controller == c || !p.owner) return true;
        const CRelationTable* t = c->GetRelationTable();
        const int k = p.controller->GetIndex();
        return (t && t->HasMilitaryAccess(k)) || (naval && t && t->HasNavalAccess(k)) || IsAlliedWith(c, k);
    }
    const int id = static_cast<int>(&p - GetProvinceAt(0));
    auto strait = [&](int guard) {
        const CProvince* g = FindProvince(guard);
        return p.canal && !(g && g->controller && IsAtWarWith(g->controller, c->GetIndex()));
    };
    if (id == 1002) return strait(1322);
    if (id == 1723) return strait(1735);
    if (p.IsLand() && HasUsablePort(p) && !GetCountryByIndex(p.claimant)) return false;
    return true;
}

bool InCapitalCluster(const CCountry* c, const CProvince& p) {
    if (!c) return false;
    const CProvince* capital = FindProvince(c->capital);
    if (!capital) return false;
    if (!capital->cluster) return p.controller == c;
    return p.cluster == capital->cluster;
}

int ClusterProvinceCount(const CProvince&) { return 1; }

bool HasSupplyInProvince(const CCountry* c, const CProvince& p) {
    if (!c) return false;
    if (InCapitalCluster(c, p)) return true;
    if (!p.controller) return false;
    if (p.controller == c) return true;
    const int k = p.controller->GetIndex();
    const CRelationTable* t = c->GetRelationTable();
    return IsAlliedWith(c, k) || (t && t->HasMilitaryAccess(k));
}

int EnemyFortSum(const CProvince& p, const CCountry* c) {
    if (!c) return 0;
    int sum = 0;
    for (int k = 0; k < p.GetAdjacencyCount(); ++k) {
        const CProvince* n = FindProvince(p.GetAdjacency(k).neighbour);
        if (!n || !n->controller || !IsAtWarWith(n->controller, c->GetIndex())) continue;
        if (n->landFort > 3) sum += n->landFort - 3;
    }
    return sum;
}

bool HasEnemyUnit(const CProvince& p, int country) {
    const CUnitList* units = ProvinceUnits(p);
    if (!units) return false;
    for (const CUnit* u : *units)
        if (!u->retreating && u->owner && IsAtWarWith(u->owner, country)) return true;
    return false;
}

bool IsColonialLandFor(const CProvince& p, const CCountry* c) {
    if (&p == GetProvinceAt(0) || p.IsWater()) return false;
    if (p.lifeSustainability == 0) return true;
    return c && p.lifeSustainability < 30 && !InCapitalCluster(c, p);
}

float InfrastructureFactor(const CProvince& p) { return static_cast<float>(p.railroadLevel) * 0.1f + 0.4f; }

CUnitList* ProvinceUnits(const CProvince& p) { return p.units; }

CUnitList& ProvinceUnitList(CProvince& p) {
    if (!p.units) {
        InstallUnitProvinceHooks();
        p.units = new CUnitList;
    }
    return *p.units;
}

void ProvinceAddUnit(CProvince& p, CUnit* unit) {
    CUnitList& list = ProvinceUnitList(p);
    if (unit && !list.Contains(unit)) list.AddTail(unit);
}

void ProvinceRemoveUnit(CProvince& p, CUnit* unit) {
    if (p.units) p.units->Remove(unit);
}

void InstallUnitProvinceHooks() {
    CProvinceHooks& h = ProvinceHooks();
    if (!h.unitListEmpty) h.unitListEmpty = [](const CUnitList* l) { return l->IsEmpty(); };
    if (!h.deleteUnitList) h.deleteUnitList = [](CUnitList* l) { delete l; };
}
