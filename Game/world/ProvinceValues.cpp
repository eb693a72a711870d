// What a province is worth, how efficient and how rebellious it is, and what
// its neighbourhood looks like.
#include <algorithm>
#include <cmath>

#include "world/Building.h"
#include "world/Country.h"
#include "world/CultureSet.h"
#include "world/Pop.h"
#include "world/PopSupport.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/ProvinceHooks.h"
#include "world/State.h"

namespace {

// Works out a province's worth, efficiency, revolt risk and border weight, and answers questions
// about its neighbours and the units standing in or around it. Neighbour tests stop at the first
// match and pass over ids that FindProvince does not resolve. Unit counts go through the province
// hooks and come out as 0 while those are unset. Two results are kept on the province: RevoltRisk
// stores the pop sum it takes under a claim, and UpdateBorderWeight stores its weight.
template <class F> bool AnyNeighbour(const CProvince& p, F test) {
    for (int k = 0; k < p.GetAdjacencyCount(); ++k) {
        const CProvince* n = FindProvince(p.GetAdjacency(k).neighbour);
        if (n && test(*n)) return true;
    }
    return false;
}

bool AtWarWith(const CCountry* a, const CCountry* b) {
    return a && b && a->IsAtWarWith(b->GetIndex());
}

int DivisionCount(const CUnit* unit) {
    const CProvinceHooks& h = ProvinceHooks();
    int n = 0;
    if (h.forEachDivision) h.forEachDivision(unit, [&](const SSiegeDivision&) { ++n; });
    return n;
}

template <class F> void ForEachUnitOf(const CProvince& p, F f) {
    const CProvinceHooks& h = ProvinceHooks();
    // Both hooks are needed, since the owner is looked up for every unit visited.
    if (!p.units || !h.forEachUnit || !h.unitOwner) return;
    h.forEachUnit(p.units, [&](CUnit* u) { f(u, h.unitOwner(u)); });
}

} // namespace

// ---- Values -------------------------------------------------------------------------------

float CProvince::GetInfrastructureFactor() const {
    // Runs from 0.4 without a railroad to 1.0 at level 6.
    return static_cast<float>(railroadLevel) * 0.1f + 0.4f;
}

float CProvince::Value(const CCountry* k) const {
    if (!k) return 0.0f;
    const int primary = k->GetPrimaryCulture();
    // Each pop already counts 1 here, so with the loop's share a primary culture pop weighs 2, an
    // accepted one 1.75 and any other 1.5.
    float v = static_cast<float>(pops.GetCount());
    for (const CPop* pop : pops) {
        if (pop->culture == primary)
            v += 1.0f;
        else if (popsupport::AcceptsCulture(*k, pop->culture))
            v += 0.75f;
        else
            v += 0.5f;
    }
    v += static_cast<float>(landFort) * 0.5f + static_cast<float>(railroadLevel) * 0.5f;
    if (HasUsablePort()) v += 2.0f;
    // A sum of 24 with amount 100 becomes 29; a lifeSustainability of 35 leaves it at 29, and 0
    // wipes it out, which the floor of 1 then catches.
    v = (v + static_cast<float>(amount) * 0.05f) * static_cast<float>(lifeSustainability) / 35.0f;
    if (popsupport::StateIsColony(state)) v *= 0.5f;
    // Stacks with the colony halving: 29 falls to 7.25 when both apply.
    if (!IsListedByCountry(k)) v *= 0.5f;
    return std::max(v, 1.0f);
}

float CProvince::YearScaledValue(const CCountry* k) const {
    if (!k) return 0.0f;
    const int year = popsupport::Today().year;
    // Together with the third below, a Value of 9 gives 12 before 1850, 9 before 1890, 6 before
    // 1900 and 3 from then on.
    const float scale = year < 1850 ? 4.0f : year < 1890 ? 3.0f : year < 1900 ? 2.0f : 1.0f;
    return std::max(Value(k) * (1.0f / 3.0f) * scale, 1.0f);
}

int CProvince::LifeRatingGrade() const {
    // Needed as its own test: integer division cuts towards zero, so 19 would otherwise get grade
    // 1. Grades run from 1 at 20 to the cap of 14 at 46.
    if (lifeSustainability < 20) return 0;
    return std::min((lifeSustainability - 20) / 2 + 1, 14);
}

float CProvince::Efficiency() const {
    return owner ? EfficiencyWithCapital(FindProvince(owner->capital)) : 0.0f;
}

float CProvince::EfficiencyWithCapital(const CProvince* capital) const {
    const CCountry* k = owner;
    if (!k) return 0.0f;
    // e gathers the rates and n counts them, so the division below gives their mean: 0.6, 0.4 and
    // 0.5 make 1.5 / 3 = 0.5.
    float e = GetInfrastructureFactor();
    float n = 1.0f;
    const CProvinceCluster* capitalCluster = capital ? capital->cluster : nullptr;
    // A province in the capital's cluster averages in cluster and state rates. Outside it, one
    // with a usable port of its own skips both branches and keeps just its own factor.
    if (cluster && cluster == capitalCluster) {
        // In the capital's own state the cluster rate is left out.
        if (!capital || state != capital->state) {
            e += cluster->infrastructure;
            n = 2.0f;
        }
        if (state) {
            e += state->infrastructure;
            n += 1.0f;
        }
    } else if (!HasUsablePort() && cluster) {
        // The port the cluster is supplied through; an id without a slot
        // gives no efficiency at all.
        const int port = cluster->portProvinceId;
        // Must come before GetProvince, whose result is used without a null test.
        if (port < 0 || port >= kProvinceSlots) return 0.0f;
        const CProvince* portProvince = GetProvince(port);
        if (portProvince->owner != k) {
            e += cluster->infrastructure;
            n = 2.0f;
        }
        if (state) {
            e += state->infrastructure;
            n += 1.0f;
        }
        if (portProvince->HasUsablePort())
            e = k->GetConvoyCoverage(k->CountConvoyNeed()) * e * (1.0f - cluster->blockadeShare);
    }
    e /= n;
    // Taken off after the averaging, so the full 0.05 counts however many rates went in.
    if (corruptionBuilding && corruptionBuilding->GetType() == 53) e -= 0.05f;
    return std::max(e, 0.0f);
}

float CProvince::RevoltRisk() {
    if (claim != kClaimNone) {
        // Under a claim the risk is summed against the claimant, not the owner. A claimant index
        // without a country falls through to the owner's formula.
        if (CCountry* q = GetCountryByIndex(claimant)) {
            revoltFactor = 0.0f;
            for (const CPop* pop : pops) revoltFactor += pop->GetRevoltRisk(*q, this);
            // Only the answer loses its fraction: 2.7 is returned as 2 while revoltFactor keeps
            // 2.7.
            return std::trunc(revoltFactor);
        }
    }
    if (!owner) return 0.0f;
    const float police = owner->spending[ACCOUNT_POLICE];
    // Uses the stored revoltFactor without recomputing it. Police spending of 0.5 multiplies it by
    // 2.5, spending of 1.0 by 1.5.
    float risk = (1.25f - (police - 0.5f)) * 2.0f * revoltFactor;
    if (corruptionBuilding && corruptionBuilding->GetType() == 57) risk *= 2.0f;
    return std::min(risk, 100.0f);
}

void CProvince::UpdateBorderWeight() {
    if (IsWater() || !owner) {
        borderWeight = 0;
        return;
    }
    // Integer half: five adjacencies give 2.
    int weight = adjacencyCount / 2;
    // A province alone in its cluster gains 2, or 1 if it has no adjacency.
    if (cluster && cluster->provinces.GetCount() < 2) {
        weight += 1;
        if (adjacencyCount >= 1) weight += 1;
    }
    for (int k = 0; k < adjacencyCount; ++k) {
        const CProvince* n = FindProvince(adjacency[k].neighbour);
        // Compares controllers, not owners, so occupation changes the weight.
        if (!n || !n->controller || n->controller == controller) continue;
        // The sum is cut to a whole number at each neighbour: weight 3 beside landFort 10 gives
        // 4.2, kept as 4.
        weight = static_cast<int>(static_cast<float>(n->landFort) * 0.02f +
                                  static_cast<float>(weight) + 1.0f);
    }
    borderWeight = weight;
}

// ---- Neighbourhood and state tests -------------------------------------------------------

bool CProvince::IsIsland() const {
    if (IsWater()) return false;
    // Land without any resolvable neighbour also counts as an island.
    return !AnyNeighbour(*this, [](const CProvince& n) { return !n.IsWater(); });
}

bool CProvince::HasDifferentOwnerNeighbour() const {
    // If this province has no owner, any owned land neighbour satisfies the test.
    return AnyNeighbour(*this, [this](const CProvince& n) {
        return n.IsLand() && n.owner && n.owner != owner;
    });
}

bool CProvince::BordersFullyHeldBy(const CCountry* k) const {
    // The null test comes first because a null k would match neighbours that have neither owner
    // nor controller.
    return k && AnyNeighbour(*this, [k](const CProvince& n) {
               return n.controller == k && n.owner == k;
           });
}

bool CProvince::BordersControlledBy(const CCountry* k) const {
    // Requiring an owner leaves out neighbours that are controlled but unowned.
    return k && AnyNeighbour(*this, [k](const CProvince& n) { return n.owner && n.controller == k; });
}

bool CProvince::BordersOwnedBy(const CCountry* k) const {
    return k && AnyNeighbour(*this, [k](const CProvince& n) { return n.owner == k; });
}

int CProvince::EnemyFortSum(const CCountry* k) const {
    if (!k) return 0;
    int sum = 0;
    for (int i = 0; i < adjacencyCount; ++i) {
        const CProvince* n = FindProvince(adjacency[i].neighbour);
        if (!n || !n->controller || !n->controller->IsAtWarWith(k->GetIndex())) continue;
        // Levels up to 3 are ignored: hostile neighbours with forts 5, 4 and 2 add 2 + 1 + 0 = 3.
        if (n->landFort > 3) sum += n->landFort - 3;
    }
    return std::max(sum, 0);
}

int CProvince::EnemyDivisionsAround(const CCountry* k) const {
    if (!k) return 0;
    int count = 0;
    for (int i = 0; i < adjacencyCount; ++i) {
        const CProvince* n = FindProvince(adjacency[i].neighbour);
        // Units at sea are not counted, nor are those in this province itself.
        if (!n || !n->IsLand()) continue;
        ForEachUnitOf(*n, [&](const CUnit* u, const CCountry* unitOwner) {
            if (AtWarWith(unitOwner, k)) count += DivisionCount(u);
        });
    }
    return count;
}

void CProvince::CountUnitsByStance(const CCountry* k, int& enemy, int& neutral, int& allied) const {
    // Cleared before the null test, so the caller gets zeros even without a country.
    enemy = neutral = allied = 0;
    if (!k) return;
    ForEachUnitOf(*this, [&](const CUnit* u, const CCountry* unitOwner) {
        const int divisions = DivisionCount(u);
        // War is tested before alliance; a unit without an owner ends up neutral.
        if (unitOwner && k->IsAtWarWith(unitOwner->GetIndex()))
            enemy += divisions;
        else if (unitOwner && k->IsOnSameWarSide(unitOwner->GetIndex()))
            allied += divisions;
        else
            neutral += divisions;
    });
}

// Province number 0 is ruled out, so a capital of 0 makes no match.
bool CProvince::IsOwnerCapital() const { return owner && owner->capital == number && number != 0; }

bool CProvince::IsListedByCountry(const CCountry* k) const {
    return k && k->nationalProvinces.Contains(number);
}

bool CProvince::IsColonialLandFor(const CCountry* k) const {
    if (number == 0 || IsWater()) return false;
    // Holds for any caller, even a null country. From 1 to 29 the land must lie outside the
    // country's capital cluster, and from 30 up the answer is false.
    if (lifeSustainability == 0) return true;
    if (!k || lifeSustainability >= 30) return false;
    const CProvinceCluster* capital = k->GetCapitalCluster();
    return !(capital && cluster == capital);
}

// ---- The province step behind the hooks ---------------------------------------------------

void ProvinceStepBorderWeight(CProvince& p) { p.UpdateBorderWeight(); }
