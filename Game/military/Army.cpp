/*
 * Gives the land unit its figures and movement rules, nearly all worked out afresh from its list
 * of divisions. Speed, upkeep, counter picture and digging in each walk that list, while attrition
 * looks at the divisions in the whole province. The carrier pointer switches behaviour: an army
 * aboard a fleet takes the fleet's attrition, is listed in its cargo and does not dig in. For
 * retreats, one method tests a given province and another scores the neighbours to pick one.
 */
#include "military/Army.h"

#include <algorithm>
#include <limits>

#include "core/MessageHooks.h"
#include "military/Division.h"
#include "military/UnitTypes.h"
#include "military/Navy.h"
#include "military/PathFinder.h"
#include "military/UnitGraphics.h"
#include "military/UnitList.h"
#include "military/UnitWorld.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/Terrain.h"

CArmy::CArmy(CCountry* o) {
    owner = o;
    kind = kKindArmy;
}

CArmy::~CArmy() {
    // The fleet must drop its entry before the army is gone, or its cargo would hold a dangling
    // pointer.
    if (carrier) carrier->RemoveCarriedArmy(this);
}

float CArmy::AttritionHere() const { return carrier ? carrier->AttritionHere() : AttritionIn(province); }

float CArmy::AttritionIn(int id) const {
    if (divisions.IsEmpty()) return 0.0f;
    const CProvince* p = FindProvince(id);
    const CUnitList* list = p ? ProvinceUnits(*p) : nullptr;
    // Each army division counted in the province adds 0.01, so 30 of them give 0.3.
    return list ? static_cast<float>(list->CountArmyDivisionsInProvince()) * 0.01f : 0.0f;
}

float CArmy::DailyUpkeep() const {
    float sum = 0.0f;
    for (const CDivision* d : divisions) sum += d->SupplyConsumption();
    // The last factor is one thirtieth: a consumption of 60 at maintenance 1.0 costs 2.0 a day.
    return sum * (owner ? owner->landMaintenance : 1.0f) * 0.033333335f;
}

CUnitList* CArmy::ContainingList() { return carrier ? &carrier->cargo : CUnit::ContainingList(); }

int CArmy::CounterPicture() const {
    for (const CDivision* d : divisions)
        if (d->type != UT_INFANTRY) return d->type;
    return kDefaultArmyPicture;
}

void CArmy::UpdateCounterGraphics() {
    CUnitGraphics* g = GraphicsIfMade();
    if (!g) return;
    const int picture = CounterPicture();
    g->ShowCounter(GraphicsSet(), kUnitSpriteTypeArmy, picture + 1, kUnitSpriteTypeArmy,
                   kDefaultArmyPicture + 1);
    g->strip.SetFrame(std::clamp(picture, 0, kCounterStripFrames - 1));
    CUnit::UpdateCounterGraphics();
}

// 0 means no cavalry, 1 means nothing but cavalry, and 25 stands for a mix or an empty army.
// Dragoons count as non-cavalry here.
int CArmy::CounterType() const {
    if (divisions.IsEmpty()) return 25;
    bool allCavalry = true, noCavalry = true;
    for (const CDivision* d : divisions) {
        if (d->type == UT_CAVALRY)
            noCavalry = false;
        else
            allCavalry = false;
    }
    if (noCavalry) return 0;
    return allCavalry ? 1 : 25;
}

// The slowest division sets the pace, and id 0 means the current province. A slowest speed of 12
// with one disorganised division and no supply line gives 12 x 0.5 x 0.333 = 2, halved to 1. A
// retreating army skips both penalties, and the result never falls below 0.5.
float CArmy::Speed(int id) const {
    const CProvince* p = FindProvince(id != 0 ? id : province);
    float s = 200.0f;
    bool slow = false;
    for (const CDivision* d : divisions) {
        float v = d->Speed();
        if (d->type == UT_IRREGULAR && p && p->owner != owner) v *= 0.5f;
        s = std::min(s, v);
        if (d->EffectiveOrganisation() < 1.0f && !retreating) slow = true;
    }
    if (slow) s *= 0.5f;
    if (!retreating && !HasSupplyLine()) s *= 0.33333334f;
    return std::max(s, 1.0f) * 0.5f;
}

void CArmy::DailyDigIn() {
    if (IsLegUnderWay() || carrier || battle) return;
    const CProvince* p = GetProvince();
    if (p && p->occupied > 0.00001f) return;
    const int n = divisions.GetCount();
    int engineers = 0;
    for (const CDivision* d : divisions)
        if (d->extra == 8) ++engineers;
    // Integer division sets the limit: 19 divisions with 2 engineers give 9 and earn the 20
    // points, while 20 with 2 give 10 and do not. The first test also guards against dividing by
    // zero.
    const float e = engineers > 0 && n / engineers < 10 ? 20.0f : 0.0f;
    const CCountry* commander = GetCommandingCountry();
    const int k = commander ? commander->fortLevel : 1;
    const float cap = 20.0f * static_cast<float>(k) + e;
    // The divisions of the army answer to its leader: the bonus is looked up
    // once.
    const float bonus = GetLeader()->GetOrganisationBonus();
    // The day's gain is never negative, so an army at its cap stays there
    // (min(cap + gain, cap) is the cap bit for bit when the cap is not 0).
    // The gain is only sure to be a number while every division answers to
    // this army's leader and none has an infinite organisation with the
    // bonus (0 x infinity).
    if (digIn == cap && cap != 0.0f) {
        bool gainIsANumber = true;
        for (const CDivision* d : divisions)
            if (d->unit != this || d->organisation + bonus == std::numeric_limits<float>::infinity())
                gainIsANumber = false;
        if (gainIsANumber) return;
    }
    float v = 0.0f;
    for (const CDivision* d : divisions) {
        float w = 0.0f;
        switch (d->type) {
        case UT_INFANTRY: w = 1.0f; break;
        case UT_CAVALRY: w = 0.5f; break;
        case UT_DRAGOON: w = 0.75f; break;
        case UT_IRREGULAR: w = 0.05f; break;
        default: break;
        }
        const float organisation = d->unit == this ? d->OrganisationPlus(bonus) : d->EffectiveOrganisation();
        // The running total is scaled along with the new weight, so division order affects the
        // result. Two infantry at organisation 50 give 0.5, then (0.5 + 1) x 0.5 = 0.75, and 0.375
        // after the division by n.
        v = (v + w) * organisation * 0.01f;
    }
    if (n > 0) v /= static_cast<float>(n);
    // Also lowers the value at once when the cap drops, for instance from 40 to 20 when the
    // engineer bonus is lost.
    digIn = std::min(digIn + v, cap);
}

// A fleet takes the army aboard only while its province is not 0; with province 0 the army leaves
// its carrier and enters id instead. Without a fleet, unknown and water provinces are ignored.
void CArmy::Embark(int id, CNavy* fleet) {
    if (fleet && province != 0) {
        fleet->AddCarriedArmy(this);
        if (HookSimulationAllowed() && UnitSeams().notifyAgents) UnitSeams().notifyAgents(0, *this);
        return;
    }
    if (fleet) {
        if (carrier) carrier->RemoveCarriedArmy(this);
        EnterProvince(id);
        return;
    }
    const CProvince* p = FindProvince(id);
    if (!p || p->IsWater()) return;
    EnterProvince(id);
}

bool CArmy::CanRetreatTo(int id) const {
    const CProvince* p = FindProvince(id);
    const CProvince* here = GetProvince();
    if (!p || !here || OwnerIndex() == kRebelCountry || !here->IsNeighbour(id)) return false;
    if (p->topology == kTopologyOcean || p->topology == kTopologyLake) {
        const CUnitList* fleets = ProvinceUnits(*p);
        if (!fleets || !fleets->CanTransport(*this)) return false;
    }
    if (!CanEnter(id)) return false;
    if (owner && owner->CanEnterProvince(p, false)) return true;
    if (!p->owner) return true;
    // Reached when the owner has no ordinary right to enter: controlled land is refused if its
    // owner is neither on the same war side nor at war with the army's owner.
    if (p->controller && owner && !SameWarSide(owner, p->owner->GetIndex()) &&
        !AtWar(p->owner, owner->GetIndex()))
        return false;
    return true;
}

// Returns the best-scoring neighbour, or 0 when none qualifies.
int CArmy::FindRetreatProvince() {
    if (!HookSimulationAllowed() || OwnerIndex() == kRebelCountry || !owner) return 0;
    const CProvince* here = GetProvince();
    if (!here) return 0;
    const CProvince* came = FindProvince(previousProvince);
    float best = 0.0f;
    int bestId = 0;
    for (int k = 0; k < here->GetAdjacencyCount(); ++k) {
        const int id = here->GetAdjacency(k).neighbour;
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        float score = 0.0f;
        if (p->topology < kTopologyOcean) {
            CSafeLandPathFinder finder;
            if (!finder.Search(this, province, id) || !CanEnter(id)) continue;
            // An attacker may only fall back to the province it came from or to one bordering
            // that, and not into enemy-controlled land.
            if (IsAttackerInBattle() && came) {
                if (id != previousProvince && !came->IsNeighbour(id)) continue;
                if (!p->controller || AtWar(p->controller, owner->GetIndex())) continue;
            }
            // For a cluster of 11 provinces the base is 210; own land makes it 220 and the
            // previous province 290. Infrastructure 0.5 halves that to 145, and missing supply
            // cuts it to 14.5.
            score = static_cast<float>(ClusterProvinceCount(*p) + 199);
            if (p->owner == owner) score += 10.0f;
            if (id == previousProvince) score += 70.0f;
            const float factor = p->GetInfrastructureFactor();
            score *= factor;
            // Replaces the score rather than scaling it, so such a province ranks near the bottom:
            // at factor 0.2 without supply it falls to 0.02 and is dropped below.
            if (!InCapitalCluster(owner, *p) && factor < 0.33f) score = factor;
            if (!HasSupplyInProvince(owner, *p)) score *= 0.1f;
            if (p->occupied > 0.0f) score *= 0.1f;
            if (score <= 0.1f) continue;
        } else if (p->topology == kTopologyOcean || p->topology == kTopologyLake) {
            const CUnitList* list = ProvinceUnits(*p);
            const float room = list ? list->FreeTransportRoomOf(owner) : 0.0f;
            const int n = DivisionCount();
            if (room < static_cast<float>(n)) continue;
            // Room must also cover what is already heading there: with room for 5, an army of 3 is
            // refused if that count is 3.
            if (room < static_cast<float>(n + ArmiesHeadingInto(owner, id))) continue;
            score = 50.0f;
        } else {
            continue;
        }
        // The strict comparison lets the earlier neighbour win a tie, so adjacency order matters.
        if (score > best) {
            best = score;
            bestId = id;
        }
    }
    return bestId;
}
