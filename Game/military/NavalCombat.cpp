// The naval side of a battle: the fleet-size factor of every ship and the
// choice between aimed and random fire at warships and transports.
#include <algorithm>
#include <vector>

#include "core/Random.h"
#include "military/Combat.h"
#include "military/Division.h"
#include "military/Unit.h"
#include "world/Country.h"

namespace {

bool IsTransport(const CDivision* d) { return d->type == 23 || d->type == 24; }

bool Alive(const CDivision* d) { return d->strength - d->pendingStrengthLoss > 0.0f || d->organisation > 0.0f; }

float Remaining(const CDivision* d) { return d->strength - d->pendingStrengthLoss; }

// Up to seven random draws from the list, the first six taken only when the
// ship is still afloat, the seventh as it is; null for an empty list.
CDivision* RandomTarget(const std::vector<CDivision*>& list) {
    if (list.empty()) return nullptr;
    const int count = static_cast<int>(list.size());
    CDivision* target = nullptr;
    for (int draw = 0; draw < 7; ++draw) {
        target = list[GameRandom() % count];
        if (draw < 6 && Alive(target)) return target;
    }
    return target;
}

} // namespace

void CNavalCombatSide::ComputeModifiers(CUnit& unit, CCombatSide& /*opponent*/) {
    int warships = 0;
    for (const CUnit* u : units)
        for (const CDivision* d : u->divisions)
            if (!IsTransport(d)) ++warships;
    float base = 1.0f;
    if (warships > 2) base = 1.0f - std::min(0.02f * static_cast<float>(warships - 2), 0.74f);
    for (CDivision* d : unit.divisions) {
        float m = base;
        if (d->owner) m -= static_cast<float>(d->owner->GetDifficultyModifier()) * 0.1f;
        m = std::max(m, 0.01f);
        d->attackFactor = m;
        d->defenceFactor = m;
    }
}

void CNavalCombatSide::SelectTargets(CCombatSide& opponent) {
    std::vector<CDivision*> warships;
    std::vector<CDivision*> transports;
    for (CUnit* u : opponent.Units())
        for (CDivision* d : u->divisions) {
            if (!Alive(d)) continue;
            std::vector<CDivision*>& list = IsTransport(d) ? transports : warships;
            if (static_cast<int>(list.size()) < kMaxCombatTargets) list.push_back(d);
        }
    if (warships.empty() && transports.empty()) return;
    for (CUnit* u : units)
        for (CDivision* ship : u->divisions) {
            if (IsTransport(ship)) continue;
            CDivision* target = nullptr;
            if (GameRandom() % 100 < 50) {
                // Aimed fire: the weakest warship still under 200.
                for (CDivision* w : warships) {
                    const float left = Remaining(w);
                    if (left < 200.0f && (!target || left < Remaining(target))) target = w;
                }
            } else if (GameRandom() % 10 < 7 || transports.empty()) {
                target = RandomTarget(warships);
            }
            if (!target) target = RandomTarget(transports);
            if (target) ship->Attack(ship->attackFactor, target->defenceFactor, target);
        }
}
