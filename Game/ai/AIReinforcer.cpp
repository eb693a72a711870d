#include "ai/AIReinforcer.h"

#include <algorithm>

#include "ai/AICountryOps.h"
#include "ai/AIStats.h"
#include "core/Random.h"
#include "core/Utilities.h"
#include "military/Division.h"
#include "military/Unit.h"
#include "world/Country.h"

namespace {

// Every unit ranks alike: the candidates keep the order of the unit list and
// of each unit's divisions.
constexpr float kUnitPriority = 0.0f;

struct Candidate {
    CDivision* division;
    float priority;
};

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
    float pool = k->manpower;
    std::vector<Candidate> list;
    for (CUnit* u : k->units) {
        if (!u || u->battle || !u->IsArmy() || u->GetCommandingCountry() != k) continue;
        for (CDivision* d : u->divisions) {
            // A full division is never a candidate: that is asked before
            // the costlier questions of where it stands.
            if (!d || !(d->strength < d->MaxStrength()) || !k->CanReinforceInProvince(*d)) continue;
            list.push_back({d, kUnitPriority});
        }
    }
    // Highest priority first; equals keep the order they were found in.
    std::stable_sort(list.begin(), list.end(),
                     [](const Candidate& a, const Candidate& b) { return a.priority > b.priority; });
    for (const Candidate& c : list) {
        if (!(pool > 0.0f)) break;
        pool -= c.division->ReinforcementManpower();
        NullLog("%s reinforces %s.\n", k->GetName(), c.division->GetName());
        k->PostReinforceDivision(*c.division);
        ++AIOrderCounts().reinforcements;
        ordered.push_back(c.division);
    }
    return ordered;
}
