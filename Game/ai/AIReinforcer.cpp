#include "ai/AIReinforcer.h"

#include "ai/AICountryOps.h"
#include "ai/AIStats.h"
#include "core/Random.h"
#include "core/Utilities.h"
#include "military/Division.h"
#include "military/Unit.h"
#include "world/Country.h"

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
    for (CUnit* u : k->units.InOrder()) {
        if (!(pool > 0.0f)) break;
        if (!u || u->battle || !u->IsArmy() || u->GetCommandingCountry() != k) continue;
        for (CDivision* d : u->divisions) {
            // A full division is never a candidate: that is asked before
            // the costlier questions of where it stands.
            if (!d || !(d->strength < d->MaxStrength()) || !k->CanReinforceInProvince(*d)) continue;
            pool -= d->ReinforcementManpower();
            ordered.push_back(d);
            if (!(pool > 0.0f)) break;
        }
    }
    for (CDivision* d : ordered) {
        NullLog("%s reinforces %s.\n", k->GetName(), d->GetName());
        k->PostReinforceDivision(*d);
        ++AIOrderCounts().reinforcements;
    }
    return ordered;
}
