#include "ai/AIReinforcer.h"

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
            if (!d || !k->CanReinforceInProvince(*d)) continue;
            const Candidate c{d, kUnitPriority};
            auto at = list.begin();
            while (at != list.end() && !(at->priority < c.priority)) ++at;
            list.insert(at, c);
        }
    }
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
