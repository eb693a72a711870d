/*
 * Turns events in one land cluster into military plans and feeds armies to them. An event handler
 * calls NewPlanFor, which aims a prototype at the province and hands it to AddCandidate; that arms
 * a one-day timer, and the Tick it causes runs StartCandidates, where candidates become running
 * children or are deleted. StartForCluster has to come first, since the cluster and budget it sets
 * are what the other steps test. Armies arrive through ReceiveArmy and are offered to the nearest
 * plan first; a claim marks one that found no taker until the next main step.
 */
#include "ai/AIGeneral.h"

#include <utility>
#include <vector>

#include "ai/AIAttackPlan.h"
#include "ai/AIKing.h"
#include "core/Utilities.h"
#include "military/Unit.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"

namespace {

constexpr int kGarrisonType = 12;
constexpr int kInvasionType = 16;
constexpr int kKindPeace = 15;
constexpr int kKindWar = 16;
constexpr int kKindControl = 18;
constexpr int kKindTransferred = 19;
constexpr int kKindArmyCreated = 20;

int TargetOf(CAIAgent* agent) {
    CAIPlan* plan = agent ? agent->AsPlan() : nullptr;
    CAITargetPlan* target = plan ? plan->AsTargetPlan() : nullptr;
    return target ? target->GetTarget() : 0;
}

int TypeOf(CAIAgent* agent) {
    CAIPlan* plan = agent ? agent->AsPlan() : nullptr;
    return plan ? plan->GetPlanType() : -1;
}

} // namespace

// ---------------------------------------------------------------------------
// CAIMilitaryMinister

CAIMilitaryMinister::~CAIMilitaryMinister() {
    DeletePrototypes();
    for (CAIPlan*& c : m_Candidates) {
        delete c;
        c = nullptr;
    }
}

void CAIMilitaryMinister::DeletePrototypes() {
    for (CAITargetPlan*& p : m_Prototypes) {
        delete p;
        p = nullptr;
    }
}

void CAIMilitaryMinister::BeginForCluster(CProvinceCluster* cluster) {
    m_Cluster = cluster;
    const int provinces = cluster ? cluster->provinces.GetCount() : 0;
    const int neighbours = cluster ? cluster->neighbours.GetCount() : 0;
    int budget = 4 + provinces / 3 + neighbours;
    if (budget < 4) budget = 4;
    // A minister runs at most two plans, however large its cluster.
    if (budget > 2) budget = 2;
    // OnWar and OnArmyInCluster do nothing while the budget is still 0, that is, before this line
    // has run.
    m_Budget = budget;
    ChooseKeyProvince();
    Start();
    const CProvince* first = cluster && !cluster->provinces.IsEmpty() ? cluster->provinces.First()->value : nullptr;
    NullLog("%s starts a CAIMilitaryMinister for %s with %d plans.", m_Owner ? m_Owner->GetName() : "",
            first ? first->GetName() : "", m_Budget);
}

void CAIMilitaryMinister::StartForCluster(CProvinceCluster* cluster) {
    BeginForCluster(cluster);
    AIPostTimer(this, AIRandomDelay(10, 30), 1);
    for (int kind : {kKindPeace, kKindWar, kKindTransferred}) AIRegisterAgent(this, kind, false);
}

void CAIMilitaryMinister::Tick(int value) {
    if (value != 0) {
        ReleaseClaims();
        AIPostTimer(this, AIRandomDelay(12, 16), 1);
        return;
    }
    // Cleared before the candidates start, so that a plan proposed from here on can arm the timer
    // again.
    m_CandidatePending = false;
    if (m_CandidateCount > 0) StartCandidates();
}

void CAIMilitaryMinister::Kill() {
    // Only the kinds it registered for (a General leaves out peace and war).
    for (int kind : {kKindPeace, kKindWar, kKindTransferred})
        if (RegisteredKinds() & (1u << kind)) AIUnregisterAgent(this, kind);
    CAISubAgent::Kill();
}

void CAIMilitaryMinister::OnChildFinished(CAIAgent* child) {
    // Type and target are read first, because the callbacks run after the child has left this
    // minister.
    const int type = TypeOf(child), target = TargetOf(child);
    RemoveChild(child);
    if (m_Started) OnPlanFinished(type, target);
}

void CAIMilitaryMinister::OnChildCancelled(CAIAgent* child) {
    const int type = TypeOf(child), target = TargetOf(child);
    RemoveChild(child);
    if (m_Started) OnPlanCancelled(type, target);
}

void CAIMilitaryMinister::OnWar(int a, int b) {
    const int me = m_Owner ? m_Owner->GetIndex() : -1;
    if ((me == a || me == b) && m_Budget != 0) WantsWarPlans();
}

void CAIMilitaryMinister::PostTimer(int days, int value) {
    if (value != 0) {
        AIPostTimer(this, days, value);
        return;
    }
    // One candidate timer serves all the plans that arrive before it fires.
    if (m_CandidatePending) return;
    m_CandidatePending = true;
    AIPostTimer(this, days, 0);
}

// Keeps the slots in descending root priority by shifting weaker plans one place up. The last slot
// is only an overflow place: with 5 and 3 held, a new 4 pushes 3 into it, where it is deleted, and
// the count stays 2. A new 3 would land behind its equal in the last slot and is refused with
// nothing moved. On true the minister owns the plan; on false the caller keeps it.
bool CAIMilitaryMinister::AddCandidate(CAIPlan* plan) {
    if (!plan) return false;
    const float priority = plan->GetRootPriority();
    int i = m_CandidateCount - 1;
    while (i >= 0 && m_Candidates[i] && m_Candidates[i]->GetRootPriority() < priority) {
        m_Candidates[i + 1] = m_Candidates[i];
        --i;
    }
    const int slot = i + 1;
    if (slot >= kCandidateSlots - 1) return false;
    m_Candidates[slot] = plan;
    if (m_Candidates[kCandidateSlots - 1]) {
        delete m_Candidates[kCandidateSlots - 1];
        m_Candidates[kCandidateSlots - 1] = nullptr;
    } else {
        ++m_CandidateCount;
    }
    PostTimer(1, 0);
    return true;
}

// With a budget of 2 and running plans of priority 3 and 6, a candidate of 5 still starts, and the
// plan of 3 is cancelled at the end. At most one candidate per step can displace a plan this way,
// as the loop stops there. Candidates not started are deleted, not kept for the next step.
void CAIMilitaryMinister::StartCandidates() {
    CAIPlan* weakest = nullptr;
    for (CAIAgent* child : m_Children) {
        CAIPlan* plan = child ? child->AsPlan() : nullptr;
        if (!plan || !plan->IsStarted() || plan->GetPlanType() == kGarrisonType) continue;
        if (!weakest || plan->GetRootPriority() < weakest->GetRootPriority()) weakest = plan;
    }
    CAIKing* king = AIKingAbove(m_Parent);
    for (CAIPlan*& candidate : m_Candidates) {
        if (!candidate) continue;
        if (candidate->GetPlanType() == kInvasionType && king && king->GetRunningInvasions() >= 4) continue;
        if (m_Children.GetCount() >= m_Budget) {
            if (weakest && weakest->GetRootPriority() < candidate->GetRootPriority()) {
                // The slot is emptied before the start, or the clean-up loop below would delete a
                // plan that is now a child.
                CAIPlan* c = std::exchange(candidate, nullptr);
                AddChild(c);
                c->Start();
            }
            break;
        }
        CAIPlan* c = std::exchange(candidate, nullptr);
        AddChild(c);
        c->Start();
    }
    for (CAIPlan*& candidate : m_Candidates) {
        delete candidate;
        candidate = nullptr;
    }
    m_CandidateCount = 0;
    // Starting a plan may already have ended the weakest one, so it is looked up among the
    // children before it is touched.
    if (m_Children.GetCount() > m_Budget && weakest && m_Children.Contains(weakest)) weakest->Cancel();
}

// A prototype with a negative priority or refused as a candidate stays in its slot and is aimed
// anew next time. Once accepted it belongs to the candidates and a successor takes its slot.
// Calling CreatePlan on it after AddCandidate works because an accepted plan sits in slot 0 or 1,
// while AddCandidate deletes only from the last one.
bool CAIMilitaryMinister::NewPlanFor(int index, int province) {
    if (index < 0 || index >= kPrototypes || FindPlanFor(province)) return false;
    CAITargetPlan* prototype = m_Prototypes[index];
    if (!prototype) return false;
    prototype->SetTarget(province, m_Cluster);
    if (prototype->GetPriority() < 0.0f || !AddCandidate(prototype)) return false;
    CAITargetPlan* next = prototype->CreatePlan(m_Parent);
    if (next) next->Attach(this);
    m_Prototypes[index] = next;
    return true;
}

CAIPlan* CAIMilitaryMinister::FindPlanFor(int province) {
    for (CAIAgent* child : m_Children) {
        if (!child || !child->IsPlan()) continue;
        CAIPlan* plan = child->AsPlan();
        if (!plan->IsMilitaryPlan() || plan->GetPlanType() == kGarrisonType) continue;
        if (CAITargetPlan* t = plan->AsTargetPlan(); t && t->GetTarget() == province) return plan;
    }
    // Two slots are enough: AddCandidate leaves the third one empty when it returns.
    for (int i = 0; i < 2; ++i) {
        CAIPlan* c = m_Candidates[i];
        if (!c || !c->IsMilitaryPlan()) continue;
        if (CAITargetPlan* t = c->AsTargetPlan(); t && t->GetTarget() == province) return c;
    }
    return nullptr;
}

// Asks the plans one after another, nearest target first, until one takes the army. Garrison plans
// and plans that have already claimed it are not asked.
bool CAIMilitaryMinister::OfferArmyToPlans(CUnit* army) {
    if (!army) return false;
    const CProvince* at = FindProvince(army->province);
    std::vector<std::pair<CAIPlan*, double>> plans;
    for (CAIAgent* child : m_Children) {
        if (plans.size() >= 100) break;
        CAIPlan* plan = child ? child->AsPlan() : nullptr;
        CAITargetPlan* t = plan ? plan->AsTargetPlan() : nullptr;
        if (!t || t->GetPlanType() == kGarrisonType || t->HasClaimed(army)) continue;
        const CProvince* target = FindProvince(t->GetTarget());
        // If either province is unknown the distance stays 0, which puts the plan at the front.
        double d = 0.0;
        if (at && target) {
            const double dx = at->mapPoint.x - target->mapPoint.x;
            const double dy = at->mapPoint.y - target->mapPoint.y;
            d = dx * dx + dy * dy;
        }
        plans.emplace_back(plan, d);
    }
    // An exchange sort, nearest first.
    for (size_t i = 0; i < plans.size(); ++i)
        for (size_t j = i + 1; j < plans.size(); ++j)
            if (plans[j].second < plans[i].second) std::swap(plans[i], plans[j]);
    for (auto& [plan, d] : plans)
        if (GiveUnit(plan, army)) return true;
    return false;
}

void CAIMilitaryMinister::OnArmyInCluster(CUnit* army) {
    if (!army || army->agent == this || m_Budget == 0 || !m_Owner) return;
    const CProvince* p = FindProvince(army->province);
    if (!p || !m_Cluster || p->cluster != m_Cluster) return;
    if (ProvinceValue(army->province) < 0.1f) return;
    if (!army->owner || !m_Owner->IsAtWarWith(army->owner->GetIndex())) return;
    PlanForProvince(army->province);
}

// ---------------------------------------------------------------------------
// CAIGeneral

void CAIGeneral::StartForCluster(CProvinceCluster* cluster) {
    // Only index 1 is filled, the one NewPlanFor is called with below; index 0 stays null, which
    // NewPlanFor would refuse.
    auto* prototype = new CAIInvasionPlan(m_Parent);
    m_Prototypes[1] = prototype;
    prototype->Attach(this);
    BeginForCluster(cluster);
    PostTimer(AIRandomDelay(10, 30), 1);
    // A General values no province (ProvinceValue 0), so an enemy army
    // entering its cluster never leads to a plan: it is not among the
    // listeners every army's step walks, of which it would be the most.
    // Peace does nothing for it and war only asks whether it wants war
    // plans, which it never does: it is not among the listeners every war
    // and peace walks either.
    for (int kind : {kKindTransferred, kKindControl, kKindArmyCreated})
        AIRegisterAgent(this, kind, false);
}

void CAIGeneral::Kill() {
    // The transfer notice is left to the base Kill, which drops the remaining registered kinds.
    for (int kind : {kKindControl, kKindArmyCreated})
        if (RegisteredKinds() & (1u << kind)) AIUnregisterAgent(this, kind);
    DeletePrototypes();
    CAIMilitaryMinister::Kill();
}

bool CAIGeneral::BelongsToCluster(int province, int previousController) const {
    const CProvince* p = FindProvince(province);
    if (!p || !m_Cluster) return false;
    if (p->cluster == m_Cluster) return true;
    // A lost province may already have moved to another cluster, so a former province of the owner
    // still counts if it touches this one. OnArmyCreated passes -1, which matches no country and
    // leaves just the direct cluster test.
    if (!m_Owner || previousController != m_Owner->GetIndex()) return false;
    for (int k = 0; k < p->adjacencyCount; ++k) {
        const CProvince* n = FindProvince(p->adjacency[k].neighbour);
        if (n && n->cluster == m_Cluster) return true;
    }
    return false;
}

void CAIGeneral::OnProvinceControlChanged(int previousController, int province) {
    if (BelongsToCluster(province, previousController)) NewPlanFor(1, province);
}

void CAIGeneral::OnArmyCreated(int province) {
    if (BelongsToCluster(province, -1)) NewPlanFor(1, province);
}

void CAIGeneral::OnProvinceTransferred(int, int province) {
    const CProvince* p = FindProvince(province);
    if (province == m_KeyProvince || (p && m_Owner && p->owner == m_Owner)) ChooseKeyProvince();
}

bool CAIGeneral::ReceiveArmy(CUnit* army) {
    if (OfferArmyToPlans(army)) return true;
    // The claim makes the King's DispatchArmy pass over this General, so the next attempt goes to
    // another one. Tick releases the claims at the main step.
    ClaimUnit(army);
    return false;
}

void CAIGeneral::ChooseKeyProvince() {
    m_KeyProvince = 0;
    if (!m_Cluster || !m_Owner) return;
    int best = 0;
    // Needed because scores can be negative: a border province with fort level 3 gets 6 - 10 = -4
    // and must still win if it is the only one. On the coast, level 5 gives 10 - 4 = 6.
    bool found = false;
    for (const CProvince* p : m_Cluster->provinces) {
        if (!p || p->controller != m_Owner) continue;
        int score = 2 * p->GetLandFortLevel();
        if (p->coastal) score -= 4;
        if (p->HasDifferentOwnerNeighbour()) score -= 10;
        if (!found || score > best) {
            best = score;
            m_KeyProvince = p->number;
            found = true;
        }
    }
}
