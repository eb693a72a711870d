// The land side of a battle: the combat factor of every division built from
// the battle modifiers, and the choice of targets.
#include <cmath>
#include <vector>

#include "core/Random.h"
#include "military/Army.h"
#include "military/Combat.h"
#include "military/Division.h"
#include "military/Leader.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/UnitWorld.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"

namespace {

// Each id is also a bit position in the battle's modifierFlags, so an id must stay below 32 and be
// unique.
enum : int {
    kModLeader = 0,
    kModEncircled = 1,
    kModEnveloped = 2,
    kModFortification = 3,
    kModTopology = 4,
    kModVegetation = 5,
    kModClimate = 6,
    kModInfrastructure = 7,
    kModTanks = 8,
    kModArtillery = 9,
    kModGas = 10,
    kModRiver = 11,
    kModAmphibious = 12,
    kModShoreBombard = 14,
    kModDugIn = 15,
    kModExperience = 16,
    kModStormTroopers = 17,
};

constexpr int kExtraBarrel = 1;
constexpr int kExtraArtillery = 2;

// Id 0 answers false without a lookup; ComputeModifiers tests for 0 itself and counts it as coming
// from water.
bool IsWaterProvince(int id) {
    const CProvince* p = id ? FindProvince(id) : nullptr;
    return p && p->IsWater();
}

// What the opponent's side and the own side bring to every division's
// factor in a round.
struct SSideValues {
    // Number of different provinces the attacking units came from; it stays 0 when the side being
    // computed is the attacker.
    int directions = 0;
    float artillery = 0.0f;
    float meanDigIn = 0.0f;
    bool gasProtection = false;
    int opponentDivisions = 1;
    int ownDivisions = 0;
    float stormDivisor = 0.0f;
    float tankDivisor = 0.0f;
};

// Runs once per unit, before the division loop, because these values are the same for every
// division of the unit.
SSideValues Gather(const CCombatSide& side, const CCombatSide& opponent) {
    SSideValues v;
    if (!side.isAttacker) {
        std::vector<int> seen;
        for (const CUnit* u : opponent.Units()) {
            bool known = false;
            for (int s : seen) known = known || s == u->previousProvince;
            if (!known) seen.push_back(u->previousProvince);
        }
        v.directions = static_cast<int>(seen.size());
    }
    // Counts own divisions with the artillery extra minus the opponent's, so equal numbers cancel
    // out.
    int artillery = 0;
    int opponentDivisions = 0;
    float digIn = 0.0f;
    for (const CUnit* u : opponent.Units()) {
        const CArmy* army = u->AsArmy();
        if (u->owner && u->owner->gasProtection) v.gasProtection = true;
        for (const CDivision* d : u->divisions) {
            if (d->extra == kExtraArtillery) --artillery;
            // Added once per division, which weights the mean by army size: an army dug in at 10
            // with three divisions and one at 2 with a single division give 32 / 4 = 8.
            if (army) digIn += army->digIn;
            ++opponentDivisions;
        }
    }
    if (opponentDivisions > 0) v.meanDigIn = digIn / static_cast<float>(opponentDivisions);
    // At least 1, because ComputeModifiers divides by the square root of this number.
    v.opponentDivisions = opponentDivisions > 0 ? opponentDivisions : 1;
    for (const CUnit* u : side.Units()) {
        for (const CDivision* d : u->divisions) {
            if (d->extra == kExtraArtillery) ++artillery;
            if (d->type == 0 && u->owner) v.stormDivisor = u->owner->infantryExploits + 1.0f;
            if (d->extra == kExtraBarrel && u->owner) v.tankDivisor = u->owner->barrelExploits + 1.0f;
            ++v.ownDivisions;
        }
    }
    // Both divisors only shrink the dig-in an attacker faces, so a defending side carries none.
    if (!side.isAttacker) v.stormDivisor = v.tankDivisor = 0.0f;
    v.artillery = static_cast<float>(artillery);
    // Only a surplus is rooted: nine more than the opponent gives 3, later a bonus of 0.03. A
    // negative balance stays negative and fails the caller's test for above 0.
    if (v.artillery > 0.0f) v.artillery = std::sqrt(v.artillery);
    return v;
}

// Sums the shore bombardment of units in neighbouring provinces of topology 5 or 6 that are at war
// with the unit's owner and not in a battle themselves.
float ShoreBombardment(const CProvince& p, const CUnit& unit) {
    float total = 0.0f;
    for (int k = 0; k < p.GetAdjacencyCount(); ++k) {
        const CProvince* n = FindProvince(p.GetAdjacency(k).neighbour);
        if (!n || (n->topology != 5 && n->topology != 6)) continue;
        ForEachUnitIn(*n, [&](CUnit* u) {
            if (u->battle || !u->owner || !unit.owner) return;
            if (!AtWar(u->owner, unit.owner->GetIndex())) return;
            for (const CDivision* d : u->divisions) total += d->shoreBombardment;
        });
    }
    return total;
}

bool RiverCrossing(const CProvince& p, int from) {
    for (int k = 0; k < p.GetAdjacencyCount(); ++k)
        if (p.GetAdjacency(k).neighbour == from && p.GetAdjacency(k).kind == 1) return true;
    return false;
}

// Every neighbouring cluster with a country holds an enemy of the owner that
// grants it no access and is no ally of it (none: encircled all the same).
bool Encircled(const CProvince& p, const CCountry* owner) {
    const CProvinceCluster* cluster = p.cluster;
    // A cluster of two or more provinces is never encircled, whoever holds its neighbours.
    if (!cluster || !owner || cluster->provinces.GetCount() >= 2) return false;
    const CRelationTable* table = owner->GetRelationTable();
    for (const CClusterLink* link : cluster->neighbours) {
        const CCountry* c = link && link->cluster ? link->cluster->GetCountry() : nullptr;
        // A neighbour without a country offers no way out, so it is skipped and does not end the
        // encirclement.
        if (!c) continue;
        const int i = c->GetIndex();
        if (table && table->HasMilitaryAccess(i)) return false;
        if (AlliedWith(owner, i)) return false;
        if (!AtWar(owner, i)) return false;
    }
    return true;
}

float TerrainValue(int topology) {
    switch (topology) {
    case 0: return -0.4f;
    case 1: return -0.2f;
    case 2: return -0.1f;
    case 4: return -0.1f;
    default: return 0.0f;
    }
}

float VegetationValue(int vegetation) {
    switch (vegetation) {
    case 0: return -0.3f;
    case 1: return -0.15f;
    case 5: return -0.1f;
    default: return 0.0f;
    }
}

} // namespace

// Rebuilds the modifier list and both combat factors of each division in the unit. SelectTargets
// reads the attacker's attackFactor and the target's defenceFactor, so this must have run for the
// units of both sides before it.
void CLandCombatSide::ComputeModifiers(CUnit& unit, CCombatSide& opponent) {
    const CProvince* p = battle->GetProvince();
    if (!p) return;
    const SSideValues v = Gather(*this, opponent);
    uint32_t& flags = battle->modifierFlags;
    if (unit.assignedLeader) flags |= 1u << kModLeader;
    const float shore = ShoreBombardment(*p, unit);
    const bool attacking = isAttacker;
    const int from = unit.previousProvince;
    const bool fromWater = from == 0 || IsWaterProvince(from);
    // A leader's terrain bonus of 25 gives 0.75, which turns a topology penalty of -0.4 into -0.3.
    const float terrainScale = 1.0f - unit.GetLeader()->GetTerrainBonus() * 0.01f;

    for (CDivision* d : unit.divisions) {
        d->battleModifiers.clear();
        float m = 1.0f;
        auto apply = [&](int id, float value) {
            m += value;
            d->AddBattleModifier(id, value);
            // Gas enters the factor and the division's own list but does not set a battle flag.
            if (id != kModGas) flags |= 1u << id;
        };
        if (attacking && RiverCrossing(*p, from)) apply(kModRiver, -0.2f);
        if (attacking && d->OwnerCountryIndex() != kRebelCountry && fromWater) apply(kModAmphibious, -0.2f);
        if (!attacking && p->GetInfrastructureFactor() > 0.5f) apply(kModInfrastructure, 0.2f);
        if (p->lifeSustainability < 35) apply(kModClimate, -0.1f);
        if (v.artillery > 0.0f) apply(kModArtillery, v.artillery * 0.01f);
        if (shore > 0.0f) apply(kModShoreBombard, -shore);
        if (attacking) {
            const float terrain = TerrainValue(p->topology) * terrainScale;
            const float vegetation = VegetationValue(p->vegetation) * terrainScale;
            // A terrain bonus above 100 makes the scale negative; this test then drops the value,
            // so terrain never becomes a bonus.
            if (terrain < 0.0f) apply(kModTopology, terrain);
            if (vegetation < 0.0f) apply(kModVegetation, vegetation);
        }
        if (d->owner && d->owner->gasAttack) apply(kModGas, v.gasProtection ? 0.1f : 0.5f);
        // The first direction is free: attackers from three provinces cost the defender 0.2.
        if (v.directions > 1) apply(kModEnveloped, -0.1f * static_cast<float>(v.directions - 1));
        if (!attacking && Encircled(*p, d->owner)) apply(kModEncircled, -0.2f);
        // Counts only experience above 10 and stops growing at 30: 25 gives 0.15, and the most is
        // 0.2.
        if (d->experience > 10.0f) apply(kModExperience, std::min(d->experience - 10.0f, 20.0f) * 0.01f);
        if (attacking) {
            // The defenders' mean dig-in as a fraction, cut by each divisor in turn: 20 gives 0.2,
            // a tank divisor of 2 makes it 0.1, and a storm divisor of 1.25 makes it 0.08.
            float dug = v.meanDigIn * 0.01f;
            if (v.tankDivisor > 1.0f) {
                dug /= v.tankDivisor;
                // Listed directly instead of through apply, because this is a divisor and must not
                // be added to the factor.
                d->AddBattleModifier(kModTanks, v.tankDivisor);
                flags |= 1u << kModTanks;
            }
            if (v.stormDivisor > 1.0f) {
                dug /= v.stormDivisor;
                d->AddBattleModifier(kModStormTroopers, v.stormDivisor);
                flags |= 1u << kModStormTroopers;
            }
            m -= dug;
            if (dug != 0.0f) {
                d->AddBattleModifier(kModDugIn, -dug);
                flags |= 1u << kModDugIn;
            }
            const int fort = fromWater ? p->GetCoastalFortLevel() : p->GetLandFortLevel();
            if (fort > 0) flags |= 1u << kModFortification;
            if (static_cast<float>(fort) * 0.1f != 0.0f) apply(kModFortification, -static_cast<float>(fort) * 0.1f);
        }
        // Changes the factor without an entry in the modifier list, so the listed values need not
        // add up to the result.
        if (d->owner) m -= static_cast<float>(d->owner->GetDifficultyModifier()) * 0.1f;
        // The limit does not cap a good factor; it bounds how far weight of numbers can lift a
        // poor one. With m at -0.1, eight own divisions against four give 0.01 + 8 / 2 x 0.01 =
        // 0.05, provided the limit is higher.
        const float limit = 0.25f * d->EffectiveOrganisation();
        if (m < limit) {
            m = std::max(m, 0.01f) + static_cast<float>(v.ownDivisions) /
                                         std::sqrt(static_cast<float>(v.opponentDivisions)) * 0.01f;
            m = std::min(m, limit);
        }
        // Needed again because an effective organisation near 0 puts the limit itself below 0.01.
        m = std::max(m, 0.01f);
        d->attackFactor = m;
        d->defenceFactor = m;
    }
}

namespace {

// Losses still pending are taken off the strength first; organisation above 0 is enough by itself.
bool Alive(const CDivision* d) { return d->strength - d->pendingStrengthLoss > 0.0f || d->organisation > 0.0f; }

} // namespace

void CLandCombatSide::SelectTargets(CCombatSide& opponent) {
    std::vector<CDivision*> targets;
    targets.reserve(64);
    for (CUnit* u : opponent.Units())
        for (CDivision* d : u->divisions) {
            // Leaves only the inner loop; later units are still visited but add nothing once the
            // list is full.
            if (static_cast<int>(targets.size()) >= kMaxCombatTargets) break;
            targets.push_back(d);
        }
    // Also keeps the modulo below from dividing by zero.
    if (targets.empty()) return;
    const int count = static_cast<int>(targets.size());
    for (CUnit* u : units)
        for (CDivision* d : u->divisions) {
            CDivision* target = targets[GameRandom() % count];
            // Redraws at most twice, and may hit the same division again; the third pick is
            // attacked whatever its state.
            for (int draw = 1; draw < 3 && !Alive(target); ++draw) target = targets[GameRandom() % count];
            d->Attack(d->attackFactor, target->defenceFactor, target);
        }
}
