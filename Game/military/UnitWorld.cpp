/*
 * Answers questions about countries, provinces and the units standing in them, and gives the
 * province code access to units through a shared table of function hooks. The units of a province
 * sit in two places, its own list and the ships of its harbour, and the scans cover both, own list
 * first. A missing list or harbour counts as holding no units. InstallUnitProvinceHooks has to run
 * before province code can use the unit hooks it fills.
 */
#include "military/UnitWorld.h"

#include "core/MessageHooks.h"
#include "military/Army.h"
#include "military/Combat.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/Relation.h"
#include "military/UnitList.h"
#include "world/Country.h"
#include "world/Harbour.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/ProvinceHooks.h"

CDate UnitToday() {
    const CDate* d = HookCurrentDate();
    return d ? *d : CDate();
}

const CRelation* RelationToward(const CCountry* a, int b) {
    if (!a || !a->GetRelationTable()) return nullptr;
    return a->GetRelationTable()->Get(b);
}

bool AtWar(const CCountry* a, int b) { return a && a->IsAtWarWith(b); }
bool AlliedWith(const CCountry* a, int b) { return a && a->IsAlliedWith(b); }
bool SameWarSide(const CCountry* a, int b) { return a && a->IsOnSameWarSide(b); }

bool IsHumanCountry(const CCountry* c) {
    if (!c) return false;
    const int kind = GetControllerKind(c->GetIndex());
    return kind == CONTROLLER_LOCAL_HUMAN || kind == CONTROLLER_REMOTE_HUMAN;
}

// Not the opposite of IsHumanCountry: a null country is neither, nor is one whose controller kind
// is none of the three tested here.
bool IsComputerCountry(const CCountry* c) { return c && GetControllerKind(c->GetIndex()) == CONTROLLER_COMPUTER; }

bool InCapitalCluster(const CCountry* c, const CProvince& p) {
    const CProvinceCluster* capital = c ? c->GetCapitalCluster() : nullptr;
    // Without the test of capital, a province with no cluster would match a country with no
    // capital cluster, null being equal to null.
    return capital && p.cluster == capital;
}

int ClusterProvinceCount(const CProvince& p) { return p.cluster ? p.cluster->provinces.GetCount() : 0; }

bool HasSupplyInProvince(const CCountry* c, const CProvince& p) { return c && c->HasSupplyInProvince(p); }

int EnemyFortSum(const CProvince& p, const CCountry* c) { return p.EnemyFortSum(c); }

void ForEachUnitIn(const CProvince& p, const std::function<void(CUnit*)>& f) {
    if (p.units)
        for (CUnit* u : *p.units) f(u);
    if (p.harbour)
        for (CUnit* u : p.harbour->ships) f(u);
}

int CountDivisionsIn(const CProvince& p) {
    int n = 0;
    ForEachUnitIn(p, [&](CUnit* u) { n += u->DivisionCount(); });
    return n;
}

bool HasEnemyUnit(const CProvince& p, int country) {
    // War is asked from the side of the unit's owner, so a unit without an owner never counts as
    // an enemy.
    return AnyUnitIn(p, [&](const CUnit& u) { return !u.retreating && AtWar(u.owner, country); });
}

bool IsColonialLandFor(const CProvince& p, const CCountry* c) { return p.IsColonialLandFor(c); }

CUnitList* ProvinceUnits(const CProvince& p) { return p.units; }

const CUnitList* HarbourShips(const CProvince& p) { return p.harbour ? &p.harbour->ships : nullptr; }

bool HoldsNoUnit(const CProvince& p) {
    const CUnitList* units = ProvinceUnits(p);
    const CUnitList* ships = HarbourShips(p);
    return (!units || units->IsEmpty()) && (!ships || ships->IsEmpty());
}

// Only the entries go and the list objects stay, so ProvinceUnits can afterwards return an empty
// list instead of null. Callers must allow for both, as HoldsNoUnit does.
void ClearProvinceUnits(CProvince& p) {
    if (p.units) p.units->RemoveAll();
    if (p.harbour) p.harbour->ships.RemoveAll();
}

namespace {

const CUnit* U(const CUnit* u) { return u; }

} // namespace

void InstallUnitProvinceHooks() {
    CProvinceHooks& h = ProvinceHooks();
    // Stands before the early return so that missing combat hooks are filled even when the unit
    // hooks are already in place.
    if (!h.createCombat) InstallCombatProvinceHooks();
    // newUnitList stands for the whole set: once it is filled, none of the hooks below is assigned
    // again.
    if (h.newUnitList) return;
    h.newUnitList = [] { return new CUnitList; };
    h.unitListEmpty = [](const CUnitList* l) { return l->IsEmpty(); };
    h.deleteUnitList = [](CUnitList* l) { delete l; };
    h.forEachUnit = [](CUnitList* l, const std::function<void(CUnit*)>& f) {
        for (CUnit* u : l->Walk()) f(u);
    };
    h.listContains = [](const CUnitList* l, const CUnit* u) { return l->Contains(const_cast<CUnit*>(u)); };
    h.listAdd = [](CUnitList* l, CUnit* u, bool atHead) {
        if (atHead)
            l->AddHead(u);
        else
            l->AddTail(u);
    };
    h.listRemove = [](CUnitList* l, CUnit* u) { return l->Remove(u); };
    h.unitOwner = [](const CUnit* u) { return U(u)->owner; };
    h.unitIsFleet = [](const CUnit* u) { return U(u)->IsNavy(); };
    h.unitIsDeleting = [](const CUnit* u) { return U(u)->deleted; };
    h.unitIsRetreating = [](const CUnit* u) { return U(u)->retreating; };
    h.unitIsMoving = [](const CUnit* u) { return !U(u)->path.IsEmpty(); };
    h.unitInBattle = [](const CUnit* u) { return U(u)->battle != nullptr; };
    h.unitHasLeader = [](const CUnit* u) { return U(u)->assignedLeader != nullptr; };
    h.unitTotalStrength = [](const CUnit* u) { return U(u)->TotalStrength(); };
    h.unitIsLocalFirst = [](const CUnit* u) { return U(u)->owner && U(u)->owner->IsLocalHuman(); };
    h.forEachDivision = [](const CUnit* u, const std::function<void(const SSiegeDivision&)>& f) {
        for (const CDivision* d : U(u)->divisions) {
            // A new record is filled for each division and lives only until f returns, so f must
            // copy whatever it wants to keep. Changes to the record do not reach the division.
            SSiegeDivision s;
            s.strength = d->strength;
            s.organisation = d->EffectiveOrganisation();
            s.partisan = d->partisan;
            s.homeProvince = d->home;
            s.culture = d->culture;
            f(s);
        }
    };
}
