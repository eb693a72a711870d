#include "ai/AIReinforcer.h"

#include <cstddef>
#include <vector>

#include "ai/AICountryOps.h"
#include "ai/AIStats.h"
#include "core/Random.h"
#include "core/ListAhead.h"
#include "core/Utilities.h"
#include "military/Division.h"
#include "military/Unit.h"
#include "world/Country.h"

namespace {

// How far ahead of the walk the units and their first divisions are
// fetched.
constexpr size_t kUnitsAhead = 8;
constexpr size_t kDivisionsAhead = 4;

// The fields the walk reads first of a unit and of a division (hints only:
// nothing is read here).
void DivisionFields(const CDivision* d) { FetchLine(&d->owner); }

void FetchUnit(const CUnit* u) {
    if (!u) return;
    FetchLine(&u->owner);
    FetchLine(&u->divisions);
}

} // namespace

void CAIReinforcer::Start() {
    m_Started = true;
    AIPostTimer(this, 2 + GameRandom() % 3, 0);
}

void CAIReinforcer::Tick(int) {
    Reinforce();
    AIPostTimer(this, 1 + GameRandom() % 4, 0);
}

std::vector<CDivision*> CAIReinforcer::Reinforce() {
    std::vector<CDivision*> ordered;
    CCountry* k = m_Owner;
    if (!k || k->manpower < 1.0f) return ordered;
    // Every unit ranks alike, so the candidates are served in the order of
    // the unit list and of each unit's divisions, while the working copy of
    // the pool lasts. Each candidate's share is what it lacks now: an order
    // changes only its own division and the country's pool, never the share
    // of a later candidate, so the walk ends where the pool runs out (the
    // candidates found after that would never be served). All are chosen
    // before the first order goes, as an order can empty the country's pool
    // at once.
    float pool = k->manpower;
    // The walk reads a cache line or two of every unit and division of the
    // country, which the rest of the day has long pushed out of the caches:
    // the units a few places on, the first divisions of the next ones and
    // the next division of this one are fetched ahead while the current
    // division is looked at.
    const std::vector<CUnit*>& units = k->units.InOrder();
    const size_t count = units.size();
    for (size_t i = 0; i < count && i < kUnitsAhead; ++i)
        FetchUnit(units[i]);
    for (size_t i = 0; i < count; ++i) {
        if (!(pool > 0.0f)) break;
        if (i + kUnitsAhead < count) FetchUnit(units[i + kUnitsAhead]);
        if (i + kDivisionsAhead < count && units[i + kDivisionsAhead])
            FetchFirstOf(units[i + kDivisionsAhead]->divisions, DivisionFields);
        CUnit* u = units[i];
        if (!u || u->battle || !u->IsArmy() || u->GetCommandingCountry() != k) continue;
        bool dry = false;
        ForEachFetchingAhead(u->divisions, DivisionFields, [&](CDivision* d) {
            // A full division is never a candidate: that is asked before
            // the costlier questions of where it stands.
            if (dry || !d || !(d->strength < d->MaxStrength()) || !k->CanReinforceInProvince(*d)) return;
            pool -= d->ReinforcementManpower();
            ordered.push_back(d);
            if (!(pool > 0.0f)) dry = true;
        });
    }
    for (CDivision* d : ordered) {
        NullLog("%s reinforces %s.\n", k->GetName(), d->GetName());
        k->PostReinforceDivision(*d);
        ++AIOrderCounts().reinforcements;
    }
    return ordered;
}
