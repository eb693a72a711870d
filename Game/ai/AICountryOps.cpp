#include "ai/AICountryOps.h"

#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "core/ObjectId.h"
#include "core/ZUEvent.h"
#include "country/AIEvaluations.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/PathFinder.h"
#include "military/Unit.h"
#include "world/CountryTag.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Development.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"

namespace {

constexpr int kCreateArmy = 96;
constexpr int kCreateFleet = 99;
constexpr int kMoveDivision = 101;

bool EnemyUnitIn(const CCountry& c, const CProvince& p) {
    if (!p.units) return false;
    for (const CUnit* u : *p.units)
        if (u && u->owner && u->owner != &c && c.IsAtWarWith(u->owner->GetIndex())) return true;
    return false;
}

CUnit* CreateUnit(CCountry& c, int province, bool army) {
    // Inside a day the creation would wait for the day's end, and the unit
    // would appear where no agent waits for it: the agent tries again at
    // its next step between days.
    if (!FindProvince(province) || IsSimulatedDayRunning()) return nullptr;
    SNewUnitRecord r;
    r.province = province;
    r.creationDate = GetCurrentDate();
    r.unit = NewObjectId();
    r.secondId = NewObjectId();
    CZUEvent* m = army ? static_cast<CZUEvent*>(new CCreateArmyEvent(kCreateArmy, c.OwnId(), r))
                       : new CCreateFleetEvent(kCreateFleet, c.OwnId(), r);
    BroadcastEvent(m);
    CUnit* made = c.FindUnitById(r.unit);
    return made && !made->deleted ? made : nullptr;
}

} // namespace

float AIOccupiedFraction(const CCountry& c) {
    return GetOccupiedFraction(c);
}

bool AICanReinforce(const CCountry& c, const CDivision& d) {
    const CUnit* u = d.unit;
    if (!u || !u->HasSupplyLine() || u->battle || u->retreating) return false;
    if (!(d.strength < d.MaxStrength()) || c.manpower < 1.0f) return false;
    if (d.owner != &c || u->owner != &c || d.disbandMark) return false;
    const CProvince* p = FindProvince(u->province);
    if (!d.IsLand() && (!p || p->IsWater())) return false;
    return !p || p->occupied <= 0.0f;
}

bool AICanDeployInProvince(const CCountry& c, const CDevelopment& r, int province) {
    const CProvince* p = FindProvince(province);
    if (!p || p->owner != &c || !p->state) return false;
    if (r.IsNavalUnit() && !p->HasUsablePort()) return false;
    // A construction without a location is taken to stand where it would be
    // placed; the construction itself is not changed here (the agents run on
    // one machine only, and the location is saved).
    const int location =
        r.location != 0 ? r.location : r.IsNavalUnit() ? c.GetLargestCapitalClusterProvince() : c.capital;
    if (p->controller != &c && location != province) return false;
    if (EnemyUnitIn(c, *p)) return false;
    if (r.IsLandUnit()) {
        const CProvince* at = FindProvince(location);
        if (!at || at->cluster != p->cluster) return false;
    }
    return true;
}

bool AICanRaiseInProvince(const CCountry& c, const CDivision& d, int province) {
    const CProvince* p = FindProvince(province);
    if (!p || p->IsWater()) return false;
    if (p->controller && p->controller != &c && c.IsAtWarWith(p->controller->GetIndex())) return false;
    const bool naval = !d.IsLand();
    if (!c.CanEnterProvince(p, naval) || EnemyUnitIn(c, *p)) return false;
    const CProvince* home = FindProvince(d.home != 0 ? d.home : c.capital);
    if (!naval) return home && home->cluster == p->cluster;
    if (home && home != p && home->navalBaseLevel > 0) return false;
    return p->HasUsablePort();
}

void AIPostMoveDivisionToUnitOf(CCountry& c, const CUnit& into, const CDivision& d) {
    BroadcastEvent(new CDivisionMoveEvent(kMoveDivision, c.OwnId(), into.GetId(), d.GetId(), 0));
}

CArmy* AIPostCreateArmy(CCountry& c, int province) {
    CUnit* u = CreateUnit(c, province, true);
    return u ? u->AsArmy() : nullptr;
}

CNavy* AIPostCreateFleet(CCountry& c, int province) {
    CUnit* u = CreateUnit(c, province, false);
    return u ? u->AsNavy() : nullptr;
}

void AIPostCancelMove(const CUnit& unit) {
    BroadcastEvent(new CUnitFlagEvent(kEventUnitMoveCancel, unit.GetId(), unit.GetId(), 1));
}

void AIPostMoveConstructionToFront(CCountry& c, const CDevelopment& d) {
    // Message 427 carries the construction's id; its handler puts it first.
    c.PostRemoveReadyUnit(d.GetId());
}

namespace {
int g_MotherCountries[kCountryCount] = {};
int g_NoMother = 0;
} // namespace

int& AIMotherCountry(int index) {
    if (!IsCountryIndex(index)) {
        g_NoMother = 0;
        return g_NoMother;
    }
    return g_MotherCountries[index];
}

void AIClearMotherCountries() {
    for (int& m : g_MotherCountries) m = 0;
}
