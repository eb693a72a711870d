// The province cover plan: claims collected each tick, the surplus handed
// back, armies sent against enemy claims and to contested fort claims, by
// land or by transport.
#include "ai/AIProvinceCoverPlan.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "ai/AIArmy.h"
#include "ai/AIStats.h"
#include "ai/AITransport.h"
#include "core/Random.h"
#include "military/PathFinder.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "world/Country.h"
#include "world/LandVersion.h"
#include "world/Province.h"

namespace {

// A start that is already the goal counts as reachable without a search. Any other pair costs a
// full path search, so callers put their cheap tests first.
bool SafeLandPath(const CUnit& mover, int from, int to) {
    if (from == to) return true;
    CSafeLandPathFinder finder;
    return finder.Search(&mover, from, to);
}

bool IsClaimLand(const CProvince& p) { return !p.IsWater() && !p.owner; }

// The claimed provinces by claimant, each list in the order of the ids, and
// the claimants in the order of their first claim: made again whenever a
// claim changes. Whether a province is still unowned land is asked by the
// reader, since owners change without the claims.
struct SClaimsByClaimant {
    // Tells an index never made from one whose version merely equals the current claim version.
    bool built = false;
    unsigned version = 0;
    std::vector<int> claimants;
    std::vector<std::vector<int>> provinces; // by place in claimants
    // A claimant numbered kCountryCount or above has no slot and is looked up by a walk over
    // claimants.
    std::vector<int> slot;                   // by country index: place, or -1
};

// One index serves every plan. It is rebuilt in place, so the returned reference shows new
// contents after a later call that finds the claim version changed.
const SClaimsByClaimant& ClaimsByClaimant() {
    static SClaimsByClaimant index;
    if (index.built && index.version == ClaimVersion()) return index;
    // Only the slots used by the last build are reset, so this must come before claimants is
    // cleared. On the first call claimants is empty and the still empty slot is not touched.
    for (int c : index.claimants)
        if (c < kCountryCount) index.slot[static_cast<size_t>(c)] = -1;
    index.slot.resize(kCountryCount, -1);
    index.claimants.clear();
    // The inner lists are emptied but kept for reuse, so provinces can be longer than claimants.
    // Readers must go by the size of claimants.
    for (std::vector<int>& list : index.provinces) list.clear();
    for (int id : ClaimedProvinceIds()) {
        // Stopping here relies on the claimed ids coming in ascending order.
        if (id > kProvinceLastId) break;
        const int claimant = GetProvince(id)->claimant;
        if (claimant <= 0) continue;
        int place = -1;
        if (claimant < kCountryCount) place = index.slot[static_cast<size_t>(claimant)];
        else
            for (size_t i = 0; i < index.claimants.size() && place < 0; ++i)
                if (index.claimants[i] == claimant) place = static_cast<int>(i);
        if (place < 0) {
            place = static_cast<int>(index.claimants.size());
            index.claimants.push_back(claimant);
            if (claimant < kCountryCount) index.slot[static_cast<size_t>(claimant)] = place;
            // A list is added only when no earlier build left one at this place: the third
            // claimant gets place 2, and a new list only if fewer than three exist.
            if (index.provinces.size() < index.claimants.size()) index.provinces.emplace_back();
        }
        index.provinces[static_cast<size_t>(place)].push_back(id);
    }
    index.version = ClaimVersion();
    index.built = true;
    return index;
}

int Saturated(int64_t w) {
    if (w > INT_MAX) return INT_MAX;
    if (w < INT_MIN) return INT_MIN;
    return static_cast<int>(w);
}

} // namespace

void CAIProvinceCoverPlan::Start() {
    CAIPlan::Start();
    m_Priority = 100.0f;
    AIPostTimer(this, 1 + GameRandom() % 3, 0);
}

// The next wake, 4 to 13 days on, is posted whatever the tests say, so the plan resumes by itself
// once a human gives up military control. Claims are collected first because AssignArmies works
// from those lists.
void CAIProvinceCoverPlan::Tick(int) {
    if (m_Started && m_Owner && !HasHumanMilitaryControl(m_Owner)) {
        CollectClaims();
        if (m_Armies.CountDivisions() >= 1) AssignArmies();
    }
    AIPostTimer(this, 4 + GameRandom() % 10, 0);
}

void CAIProvinceCoverPlan::Kill() {
    CAIAgent::Kill();
    m_Pending.clear();
    m_PendingIds.clear();
}

bool CAIProvinceCoverPlan::ReceiveArmy(CUnit* army) {
    if (!army) return false;
    ClearPending(army);
    TakeUnit(army);
    return true;
}

bool CAIProvinceCoverPlan::ReceiveFleet(CUnit* fleet) {
    if (!fleet) return false;
    TakeUnit(fleet);
    return true;
}

void CAIProvinceCoverPlan::TransportEnded(CAIAgent* child) {
    CAIPlan* plan = child ? child->AsPlan() : nullptr;
    if (!plan || child->GetParent() != GetParent() || plan->GetPlanType() != AITransport::kPlanType) return;
    const int target = plan->AsTargetPlan() ? plan->AsTargetPlan()->GetTarget() : 0;
    if (CUnitList* armies = child->GetArmyList()) {
        std::vector<CUnit*> carried;
        for (CUnit* u : *armies)
            if (u) carried.push_back(u);
        for (CUnit* u : carried) {
            // One record for the transport's target goes for each army carried, so other records
            // for the same province stay. ClearPending then deals with the army's own entry.
            auto it = std::find_if(m_Pending.begin(), m_Pending.end(),
                                   [target](const SPending& r) { return r.province == target; });
            if (it != m_Pending.end()) m_Pending.erase(it);
            ClearPending(u);
        }
    }
    if (child->GetSupervisor() == this) RemoveChild(child);
}

// m_PendingIds is asked first: an army whose id is not in it leaves both lists as they are.
void CAIProvinceCoverPlan::ClearPending(CUnit* army) {
    if (!army) return;
    auto id = std::find(m_PendingIds.begin(), m_PendingIds.end(), army->GetId().id);
    if (id == m_PendingIds.end()) return;
    m_PendingIds.erase(id);
    if (army->province <= 0) return;
    const CObjectId key = army->GetId();
    auto it = std::find_if(m_Pending.begin(), m_Pending.end(), [&key](const SPending& r) { return r.army.Equals(key); });
    if (it != m_Pending.end()) m_Pending.erase(it);
}

// ---------------------------------------------------------------------------
// Claims

void CAIProvinceCoverPlan::CollectClaims() {
    m_OwnClaims.clear();
    m_EnemyClaims.clear();
    m_FortClaims = 0;
    if (!m_Owner || !ProvinceArrayExists()) return;
    const int own = m_Owner->GetIndex();
    const SClaimsByClaimant& index = ClaimsByClaimant();
    // The enemies' claims are gathered claimant by claimant and put back in
    // the order of the ids, the own ones come in that order already.
    std::vector<int>& enemy = m_EnemyClaims;
    size_t enemies = 0;
    for (size_t i = 0; i < index.claimants.size(); ++i) {
        const int claimant = index.claimants[i];
        const std::vector<int>& ids = index.provinces[i];
        if (claimant == own) {
            for (int id : ids) {
                const CProvince* p = GetProvince(id);
                if (!IsClaimLand(*p)) continue;
                m_OwnClaims.push_back(id);
                if (p->claim == kClaimFort) ++m_FortClaims;
            }
        } else if (m_Owner->IsAtWarWith(claimant)) {
            ++enemies;
            for (int id : ids)
                if (IsClaimLand(*GetProvince(id))) enemy.push_back(id);
        }
    }
    // Each claimant's list is ascending, so sorting is needed only when several were joined: 5, 9
    // and 3, 7 arrive as 5, 9, 3, 7. The order decides ties in AssignArmies, where the lower id
    // wins at equal distance.
    if (enemies > 1) std::sort(enemy.begin(), enemy.end());
}

// Fort claims less divisions held; a negative result is a surplus. In a war that is not a real
// war, each enemy that is not primitive doubles the value and adds one: 3 fort claims and 1
// division give 2, then 5 with one such enemy and 11 with two. A negative value stays negative.
int CAIProvinceCoverPlan::DivisionsWanted() const {
    int64_t w = static_cast<int64_t>(m_FortClaims) - m_Armies.CountDivisions();
    if (!m_Owner || m_Owner->primitive) return Saturated(w);
    const CRelationTable* table = m_Owner->GetRelationTable();
    if (table && table->IsAtWar() && !table->IsInRealWar())
        for (int i = 1; i < kCountryCount; ++i) {
            if (!m_Owner->IsAtWarWith(i)) continue;
            const CCountry* c = GetCountryByIndex(i);
            if (!c || c->primitive) continue;
            // Past the int range the value stays at its end.
            w = 2 * static_cast<int64_t>(Saturated(w)) + 1;
        }
    return Saturated(w);
}

// Any other claimant of unowned land in the same area counts as a rival, at war with the owner or
// not.
bool CAIProvinceCoverPlan::IsContested(int province) const {
    const CProvince* f = FindProvince(province);
    if (!f || !m_Owner) return false;
    const int own = m_Owner->GetIndex();
    for (int id : ClaimedProvinceIds()) {
        if (id > kProvinceLastId) break;
        const CProvince* p = GetProvince(id);
        if (p->area == f->area && !p->owner && p->claimant > 0 && p->claimant != own) return true;
    }
    return false;
}

// Besides standing idle in a province without a battle, the army must not have been ordered
// earlier in this pass. m_Ordered holds bare pointers, so AssignArmies empties it at its start and
// on leaving.
bool CAIProvinceCoverPlan::IsFree(const CUnit& u) const {
    if (u.province <= 0 || u.battle || u.retreating || !u.path.IsEmpty() || u.deleted) return false;
    const CProvince* p = FindProvince(u.province);
    if (!p || p->HasBattle()) return false;
    return std::find(m_Ordered.begin(), m_Ordered.end(), &u) == m_Ordered.end();
}

void CAIProvinceCoverPlan::AssignArmies() {
    if (!m_Owner) return;
    m_Ordered.clear();
    const int own = m_Owner->GetIndex();

    // 1. The surplus goes back to the parent while the plan holds too many.
    {
        // Handing an army over can change m_Armies, so the loop runs over a copy.
        std::vector<CUnit*> walk;
        for (CUnit* u : m_Armies)
            if (u) walk.push_back(u);
        CAIAgent* parent = GetParent();
        for (CUnit* u : walk) {
            // Asked again for each army, since every hand-over changes the count. Whole armies go,
            // so an army of four may leave for a surplus of one.
            if (DivisionsWanted() >= 0) break;
            if (IsFree(*u) && parent && parent != this) parent->ReceiveArmy(u);
        }
    }

    // 2. Free armies go to the nearest enemy claim they can reach safely.
    if (!m_EnemyClaims.empty()) {
        std::vector<CUnit*> walk;
        for (CUnit* u : m_Armies)
            if (u) walk.push_back(u);
        for (CUnit* u : walk) {
            if (!IsFree(*u)) continue;
            int target = 0;
            // Also the limit of reach: a claim at this distance or farther is not chosen.
            float best = 10000.0f;
            for (int t : m_EnemyClaims) {
                const float d = ProvinceDistance(u->province, t);
                // The distance is compared first to spare path searches: with reachable claims at
                // 50, 80 and 30, the one at 80 is never searched.
                if (d < best && SafeLandPath(*u, u->province, t)) {
                    best = d;
                    target = t;
                }
            }
            if (target > 0) {
                AISendArmy(u, target, 0);
                // Keeps the army out of step 3. The target itself is not reserved, so several
                // armies may be sent to the same claim.
                m_Ordered.push_back(u);
            }
        }
    }

    // 3. Contested fort claims (none to cover without a fort claim).
    if (m_FortClaims == 0) {
        m_Ordered.clear();
        return;
    }
    // The areas in which another country claims unowned land.
    std::vector<char> rivalArea;
    for (int id : ClaimedProvinceIds()) {
        if (id > kProvinceLastId) break;
        const CProvince* p = GetProvince(id);
        if (p->owner || p->claimant <= 0 || p->claimant == own || p->area < 0) continue;
        // Grows only to the highest rival area met: area 7 makes eight entries. The reader below
        // must therefore check the bounds, and an area past the end has no rival.
        if (static_cast<size_t>(p->area) >= rivalArea.size()) rivalArea.resize(static_cast<size_t>(p->area) + 1, 0);
        rivalArea[static_cast<size_t>(p->area)] = 1;
    }
    auto contested = [&](const CProvince& f) {
        return f.area >= 0 && static_cast<size_t>(f.area) < rivalArea.size() && rivalArea[static_cast<size_t>(f.area)];
    };
    // Armies already standing in a fort claim are left out, so one fort is not emptied to cover
    // another.
    auto inFortClaim = [](const CUnit& u) {
        const CProvince* p = FindProvince(u.province);
        return p && p->claim == kClaimFort;
    };
    for (int fid : m_OwnClaims) {
        const CProvince* f = FindProvince(fid);
        if (!f || f->claim != kClaimFort || !contested(*f)) continue;
        bool covered = false;
        for (const CUnit* u : m_Armies)
            if (u && (u->province == fid || (!u->path.IsEmpty() && u->GetDestination() == fid))) {
                covered = true;
                break;
            }
        if (covered) continue;
        // An army sent by sea is bound for a port, which may not be the fort, so the test above
        // can miss it. Its pending record keeps a second army from being sent.
        if (std::any_of(m_Pending.begin(), m_Pending.end(), [fid](const SPending& r) { return r.province == fid; }))
            continue;
        // Gathered anew for each fort, because armies ordered for earlier forts are no longer
        // free. The first one with a safe path is taken, not the nearest.
        std::vector<CUnit*> walk;
        for (CUnit* u : m_Armies)
            if (u && IsFree(*u) && !inFortClaim(*u)) walk.push_back(u);
        // By land.
        bool done = false;
        for (CUnit* u : walk)
            if (SafeLandPath(*u, u->province, fid)) {
                if (AISendArmy(u, fid, 0) == 0) ++AIOrderCounts().coverSent;
                m_Ordered.push_back(u);
                done = true;
                break;
            }
        if (done) continue;
        // By sea, to an own claim with a port that leads on to the fort.
        for (CUnit* u : walk) {
            int port = 0;
            // The first own claim that fits is taken, in the order of the ids. It can be the fort
            // itself when that has a usable port.
            for (int q : m_OwnClaims) {
                const CProvince* Q = FindProvince(q);
                if (Q && Q->HasUsablePort() && SafeLandPath(*u, q, fid)) {
                    port = q;
                    break;
                }
            }
            if (port <= 0) continue;
            const CObjectId id = u->GetId();
            // Anything but 0 means the order did not go through: nothing is recorded and the next
            // army is tried.
            if (AIMoveOrShip(u, port) != 0) continue;
            ++AIOrderCounts().coverSent;
            ++AIOrderCounts().coverShipped;
            // Both lists must get the entry, as ClearPending finds the record only through the id
            // list. The id is stored rather than the pointer, so the record does not depend on the
            // unit still existing.
            m_Pending.push_back({fid, id});
            m_PendingIds.push_back(id.id);
            m_Ordered.push_back(u);
            break;
        }
    }
    m_Ordered.clear();
}
