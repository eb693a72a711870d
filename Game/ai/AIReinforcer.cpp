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

// How far ahead of the walk the units are fetched.
constexpr size_t kUnitsAhead = 8;

using DivisionNode = CListNode<CDivision*>;

void FetchUnit(const CUnit* u) {
    if (!u) return;
    FetchLine(&u->owner);
    FetchLine(&u->divisions);
}

// The divisions of the armies a walk may serve, gathered before any is
// looked at: the one at position p of army a's list is slots[p * armies + a].
// Kept from one walk to the next, so that its storage is warm and seldom
// grows.
struct SGathered {
    std::vector<DivisionNode*> cursors; // per army: the node its list is at
    std::vector<size_t> lengths;        // per army: the divisions gathered
    std::vector<CDivision*> slots;
};

SGathered& Gathered() {
    static SGathered g;
    return g;
}

// Gathers the divisions of the armies whose lists g.cursors start at, one
// position of every list per round: the lists' nodes, each a cache miss of
// its own, are fetched side by side instead of one after another, and every
// division's line is asked for as it is found.
void GatherDivisions(SGathered& g) {
    const size_t armies = g.cursors.size();
    g.lengths.assign(armies, 0);
    for (size_t position = 0, left = armies; left > 0; ++position) {
        if (g.slots.size() < (position + 1) * armies) g.slots.resize((position + 1) * armies);
        CDivision** row = g.slots.data() + position * armies;
        for (size_t a = 0; a < armies; ++a) {
            DivisionNode* n = g.cursors[a];
            if (!n) continue;
            CDivision* d = n->value;
            if (d) FetchLine(&d->owner);
            row[a] = d;
            ++g.lengths[a];
            n = CList<CDivision*>::Next(n);
            g.cursors[a] = n;
            if (!n) --left;
        }
    }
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
    // country, which the rest of the day has long pushed out of the caches.
    // Nothing it asks changes anything, so it goes in three rounds: the
    // units (fetched a few places ahead) that may be served, then their
    // divisions' lists side by side, then the divisions in order.
    SGathered& g = Gathered();
    g.cursors.clear();
    const std::vector<CUnit*>& units = k->units.InOrder();
    const size_t count = units.size();
    for (size_t i = 0; i < count && i < kUnitsAhead; ++i)
        FetchUnit(units[i]);
    for (size_t i = 0; i < count; ++i) {
        if (i + kUnitsAhead < count) FetchUnit(units[i + kUnitsAhead]);
        CUnit* u = units[i];
        if (!u || u->battle || !u->IsArmy() || u->GetCommandingCountry() != k) continue;
        if (DivisionNode* first = u->divisions.First()) g.cursors.push_back(first);
    }
    GatherDivisions(g);
    const size_t armies = g.lengths.size();
    for (size_t a = 0; a < armies && pool > 0.0f; ++a) {
        for (size_t p = 0; p < g.lengths[a]; ++p) {
            CDivision* d = g.slots[p * armies + a];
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
