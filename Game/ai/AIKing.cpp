/*
 * Runs the top agent of a computer-led country: it owns what no other agent holds and shares out
 * armies, fleets, provinces and amounts. Agents ask through the Request methods, which queue a
 * CAIRequest by priority and schedule an event for the next day; HandleEvent then lets
 * ProcessRequestList serve the queue, first from the King's stock and then from weaker holders,
 * and delete what is done. Start builds the child agents in a fixed order, and Run repeats the
 * periodic work on a timer. UpdateFronts, also triggered by war, peace and changes of control,
 * fits the fronts to the map. Ended children wait in a list until it disposes of them.
 */
#include "ai/AIKing.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "ai/AIArmy.h"
#include "ai/AICountry.h"
#include "ai/AICountryOps.h"
#include "ai/AIFront.h"
#include "ai/AIAdmiral.h"
#include "ai/AIForeignMinister.h"
#include "ai/AIKingAgents.h"
#include "ai/LandNeighbours.h"
#include "ai/AIPrefs.h"
#include "ai/AIPlan.h"
#include "ai/AIProductionAgent.h"
#include "ai/AIReinforcer.h"
#include "ai/AIStats.h"
#include "core/EventClasses.h"
#include "core/ListAhead.h"
#include "core/Random.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "military/Army.h"
#include "military/Navy.h"
#include "military/PathFinder.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/State.h"

namespace {

// Looks at the direct parent only, unlike AIKingAbove, which climbs.
CAIKing* KingAbove(CAIAgent* agent) {
    return agent ? dynamic_cast<CAIKing*>(agent->GetParent()) : nullptr;
}

// The result stays squared, so penalties added to it are squared too: 250000 weighs as much as 500
// map points from a standing start.
float SquaredDistance(const CProvince& a, const CProvince& b) {
    const float dx = static_cast<float>(a.mapPoint.x - b.mapPoint.x);
    const float dy = static_cast<float>(a.mapPoint.y - b.mapPoint.y);
    return dx * dx + dy * dy;
}

bool Neighbours(const CProvinceCluster* a, const CProvinceCluster* b) {
    return a && b && a->LinkCount(b) > 0;
}

// The plan rule of a unit held by a plan: the plan is no transport, is a
// military plan and ranks at least 1.0 below the requester.
bool PlanMayGive(const CUnit& unit, const CAIAgent& requester) {
    CAIPlan* plan = unit.agent ? unit.agent->AsPlan() : nullptr;
    // A unit held by an agent that is no plan, such as the King, may be given whatever the
    // requester's rank.
    if (!plan) return true;
    constexpr int kTransportPlan = 6;
    if (plan->GetPlanType() == kTransportPlan || !plan->IsMilitaryPlan()) return false;
    // A requester of priority 5.0 can draw on a plan of 4.0 but not on one of 4.5. The margin
    // keeps plans of nearly equal rank from taking units from each other in turn.
    return plan->GetRootPriority() <= const_cast<CAIAgent&>(requester).RequestPriority() - 1.0f;
}

struct Candidate {
    CUnit* unit;
    float cost;
};

// The candidates of one request served with units, at most kMaxCandidates.
// They stand in the frame of the call that serves the request: an allocation
// of that size would be served from the heap's large chunks, which first
// sweep up every small chunk freed since, and a pass serves many requests.
class CCandidates {
public:
    bool IsFull() const { return m_Count >= CAIKing::kMaxCandidates; }
    // Does no bounds check; the walks test IsFull before each Add.
    void Add(CUnit* unit, float cost) { m_Items[m_Count++] = {unit, cost}; }
    // Ascending by cost: for each position, every later candidate of
    // strictly lower cost is swapped into it.
    void ExchangeSort() {
        // The order among equal costs is that of the swaps, not of the unit list: costs 2a, 2b, 1
        // end as 1, 2b, 2a. Another sorting method could serve units of equal cost in a different
        // order.
        for (int i = 0; i < m_Count; ++i)
            for (int j = i + 1; j < m_Count; ++j)
                if (m_Items[j].cost < m_Items[i].cost) std::swap(m_Items[i], m_Items[j]);
    }
    const Candidate* begin() const { return m_Items; }
    const Candidate* end() const { return m_Items + m_Count; }

private:
    // Left uninitialised; only the first m_Count entries hold anything, and begin and end keep
    // readers within them.
    Candidate m_Items[CAIKing::kMaxCandidates];
    int m_Count = 0;
};

// The walks over a country's units for the requests served with units
// fetch ahead the fields they read first (hints only).
constexpr size_t kUnitsAhead = 8;
void FetchUnitFields(const CUnit* u) {
    FetchLine(&u->province);
    FetchLine(&u->agent);
}

int AmountIndex(int type) { return type; } // request types 0..4 are amounts 0..4

} // namespace

CAIKing* AIKingAbove(CAIAgent* agent) {
    // Stops at an agent that is its own parent, and after 64 steps in case the chain has a loop.
    for (int guard = 0; agent && guard < 64; ++guard) {
        if (agent->IsKing()) return static_cast<CAIKing*>(agent);
        CAIAgent* up = agent->GetParent();
        if (up == agent) break;
        agent = up;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// CAIRequest

CAIRequest* CAIRequest::Create(CAIAgent* requester, int type) {
    // The callers store the result both in the requester and in a request list of the King, which
    // deletes it once it is done.
    if (type < 0 || type >= kAiRequestTypes) return nullptr;
    return new CAIRequest(requester, type);
}

bool CAIRequest::IsSatisfied() const {
    if (wanted > kSatisfied) return false;
    // A fleet request has two goals: with wanted at 0 but transport at 3 it stays open.
    return type != kFleets || transport == 0;
}

void CAIRequest::Clear() {
    // Without this a cleared fleet request would still count as open through its transport need.
    if (type == kFleets) transport = 0;
    wanted = 0.0f;
}

// Cuts the link from both sides, leaving the requester's slot alone if it already holds another
// request. The object stays in the King's list, whose next sweep removes it because it has no
// requester.
void CAIRequest::Forget() {
    if (requester && requester->GetRequest(type) == this) requester->SetRequest(type, nullptr);
    requester = nullptr;
}

// Moves as much as the source has, up to what is wanted: 50 wanted against 30 in stock moves 30
// and leaves 20 open for the next source. Provinces go another way, and armies and fleets are not
// handled here but in ServeWithUnits.
void CAIRequest::ServeFrom(CAIAgent* source) {
    if (!source || !requester) return;
    if (type == kProvinceA || type == kProvinceB) {
        ServeProvince(source, type == kProvinceB);
        return;
    }
    if (type > kFifth) return;
    const int k = AmountIndex(type);
    const float have = source->GetAmount(k);
    const float c = wanted < have ? wanted : have;
    if (c <= 0.0f) return;
    SetWanted(wanted - c);
    if (type == kMoney) {
        // A plan that received money becomes a holder, so that a later request of higher rank can
        // draw on it in ProcessRequestList.
        if (requester->IsPlan())
            if (CAIKing* king = KingAbove(source)) king->RegisterHolder(kMoney, requester);
        // A requester that has not started gets nothing, though its request
        // counts as served.
        if (requester->IsStarted()) {
            source->SubAmount(k, c);
            requester->AddAmount(k, c);
        }
    } else {
        source->SubAmount(k, c);
        requester->AddAmount(k, c);
    }
    // A plan that gave asks its own parent to be refilled, at its own rank.
    if (source->IsStarted() && source->IsPlan())
        if (CAIKing* king = KingAbove(source)) {
            switch (type) {
            case kMoney: king->RequestMoney(source, c); break;
            case kManpower: king->RequestManpower(source, c); break;
            case kThird: king->RequestThirdAmount(source, c); break;
            case kFourth: king->RequestFourthAmount(source, c); break;
            default: king->RequestFifthAmount(source, c); break;
            }
        }
}

void CAIRequest::ServeWithUnits(CAIAgent* source) {
    if (!source || !requester) return;
    if (type == kArmies) ServeArmies(source);
    else if (type == kFleets) ServeFleets(source);
}

// Works in two passes: the first collects the armies that may be given with a cost for each, the
// second offers them cheapest first until the request is satisfied. An army the requester refuses
// leaves the request as it was.
void CAIRequest::ServeArmies(CAIAgent* source) {
    if (!requester->IsStarted()) {
        // Nothing is served to an agent that is not running; the request is left for the sweep.
        Forget();
        return;
    }
    CCountry* owner = source->GetOwner();
    const CProvince* goal = FindProvince(target);
    if (!owner) return;
    CCandidates candidates;
    // Giving a unit its agent leaves the unit list as it is.
    ForEachFetchingAhead(owner->units.InOrder(), kUnitsAhead, FetchUnitFields, [&](CUnit* u) {
        // Returning false ends the walk, returning true goes on to the next unit.
        if (candidates.IsFull()) return false;
        if (!u) return true;
        if (!u->agent) {
            // A unit without an agent goes to the source and can be given from the next pass on,
            // not in this one.
            u->SetAgent(source);
            return true;
        }
        if (u->agent == requester || u->owner != owner || u->province == 0 || !u->IsArmy() || !u->IsReady() ||
            u->retreating || u->battle)
            return true;
        if (!PlanMayGive(*u, *requester) || requester->HasClaimed(u)) return true;
        const CProvince* at = FindProvince(u->province);
        // Armies in a cluster that borders an enemy stay where they are, whoever asks.
        if (!at || (at->cluster && at->cluster->BordersEnemy())) return true;
        // An army 30 and 40 map points away, in a neighbouring cluster and held by a plan, costs
        // 2500 + 250000 + 10000 = 262500. Cluster borders so outweigh moderate distances, and a
        // free army is preferred to one in a plan. Without a goal only the plan surcharge counts.
        float cost = goal ? SquaredDistance(*goal, *at) : 0.0f;
        if (goal && goal->cluster && at->cluster && goal->cluster != at->cluster)
            cost += Neighbours(goal->cluster, at->cluster) ? 250000.0f : 1000000.0f;
        if (u->agent->IsPlan()) cost += 10000.0f;
        candidates.Add(u, cost);
        return true;
    });
    candidates.ExchangeSort();
    for (const Candidate& c : candidates) {
        // The requester can be cleared while an army is handed over, so it is tested again before
        // each one.
        if (IsSatisfied() || !requester) break;
        if (c.unit->deleted) continue;
        if (!requester->IsStarted()) {
            Forget();
            return;
        }
        // Counted before the hand-over, so that the request shrinks by what was offered, whatever
        // the receiver does with the army.
        const int divisions = c.unit->DivisionCount();
        if (requester->ReceiveArmy(c.unit)) {
            SetWanted(wanted - static_cast<float>(divisions));
            // Armies are given whole and may exceed the need: with 5 wanted, one of 3 divisions
            // leaves 2 and the next, of 4, closes the request. Less than half a division counts as
            // nothing.
            if (wanted < 0.5f) Clear();
        }
    }
}

// Follows the two passes of ServeArmies, but a request can also ask for transport capacity, and
// both needs must be met before it is done.
void CAIRequest::ServeFleets(CAIAgent* source) {
    if (!requester->IsStarted()) {
        Forget();
        return;
    }
    CCountry* owner = source->GetOwner();
    const CProvince* goal = FindProvince(target);
    if (!owner) return;
    const CProvinceCluster* goalCluster = goal ? goal->cluster : nullptr;
    CCandidates candidates;
    // Giving a fleet its agent, and the agent's fleet list the fleet, leave
    // the unit list as it is.
    ForEachFetchingAhead(owner->units.InOrder(), kUnitsAhead, FetchUnitFields, [&](CUnit* u) {
        if (candidates.IsFull()) return false;
        if (!u || !u->IsNavy()) return true;
        CNavy* fleet = u->AsNavy();
        if (!u->agent) {
            u->SetAgent(source);
            // The fleet list of the source is kept in step by hand here, since only the agent of
            // the unit was set.
            if (CUnitList* list = source->GetFleetList(); list && !list->Contains(u)) list->AddTail(u);
            return true;
        }
        // Fleets with troops aboard are not given away, as the troops would go along to the new
        // holder.
        if (u->agent == requester || u->owner != owner || !u->IsReady() || fleet->IsCarryingTroops()) return true;
        // While transport is needed, fleets that can carry nothing are left out, even if wanted is
        // still above 0.
        if (transport > 0 && fleet->TransportCapacity() < 1.0f) return true;
        if (!PlanMayGive(*u, *requester) || u->ExpectedLosses() >= 0.9f || requester->HasClaimed(u)) return true;
        const CProvince* at = FindProvince(u->province);
        // Clusters are compared at sea: a fleet in port counts as being in the sea zone of that
        // port. If no sea zone is found, no cluster surcharge applies.
        const CProvince* sea = nullptr;
        if (at && at->IsWater()) sea = at;
        else if (at && at->HasUsablePort()) sea = FindProvince(at->portSeaZone);
        float cost = goal && at ? SquaredDistance(*goal, *at) : 0.0f;
        if (sea && sea->cluster && sea->cluster != goalCluster)
            cost += Neighbours(sea->cluster, goalCluster) ? 9000000.0f : 64000000.0f;
        if (u->agent->IsPlan()) cost += 250000.0f;
        candidates.Add(u, cost);
        return true;
    });
    candidates.ExchangeSort();
    for (const Candidate& c : candidates) {
        if (IsSatisfied() || !requester) break;
        if (c.unit->deleted) continue;
        CUnitList* held = requester->GetFleetList();
        // The requester's own list is counted before and after, so that wanted falls by the fleets
        // that really joined it. Capacity is read before the hand-over as well.
        const int before = held ? held->GetCount() : 0;
        if (!requester->IsStarted()) {
            Forget();
            return;
        }
        const float capacity = c.unit->AsNavy()->TransportCapacity();
        if (requester->ReceiveFleet(c.unit)) {
            const int now = held ? held->GetCount() : 0;
            SetWanted(wanted - static_cast<float>(now - before));
            // Set directly and not through Clear, which would also wipe out a transport need that
            // is still open.
            if (wanted < 0.9f) wanted = 0.0f;
            // The capacity is cut to a whole number: 3.7 covers 3.
            transport -= static_cast<int>(capacity);
            if (transport < 0) transport = 0;
        }
    }
}

// Hands over the one cheapest province of the source's list. The two kinds differ in how they
// treat hostile troops: for the second they rule a province out, for the first they only add to
// its cost. Cluster surcharges differ as well. On equal cost the first in the list wins.
void CAIRequest::ServeProvince(CAIAgent* source, bool second) {
    CList<int>* list = second ? source->GetProvincesB() : source->GetProvincesA();
    if (!list || list->IsEmpty()) return;
    const CProvince* goal = FindProvince(target);
    CCountry* owner = source->GetOwner();
    CProvince* best = nullptr;
    float bestCost = 0.0f;
    for (int id : *list) {
        CProvince* p = FindProvince(id);
        if (!p) continue;
        const bool enemy = owner && p->units && p->units->CountHostileDivisions(owner) > 0;
        if (second && enemy) continue;
        float cost = goal ? SquaredDistance(*goal, *p) : 0.0f;
        if (!second) {
            if (enemy) cost += 250000.0f;
            // A goal without a cluster gets the small surcharge, as if the clusters were
            // neighbours.
            if (goal && p->cluster != goal->cluster)
                cost += !goal->cluster || Neighbours(p->cluster, goal->cluster) ? 40000.0f : 4000000.0f;
        } else if (goal && goal->cluster && p->cluster != goal->cluster) {
            cost += 1000000.0f;
        }
        if (!best || cost < bestCost) {
            best = p;
            bestCost = cost;
        }
    }
    if (!best) return;
    // A single province closes the request, even if several asks had raised wanted above 1.
    Clear();
    CAIAgent* taker = requester;
    // The holder is set before the taker is told, so that the taker already finds itself entered.
    // It is compared again afterwards, because a taker may pass the province on at once and is
    // then not registered as a holder.
    best->aiHolder = taker;
    const int id = best->number;
    if (second) taker->TakeProvinceB(id);
    else taker->TakeProvinceA(id);
    if (taker->IsPlan() && best->aiHolder == taker)
        if (CAIKing* king = KingAbove(source)) king->RegisterHolder(second ? kProvinceB : kProvinceA, taker);
    if (source->IsStarted() && source->IsPlan())
        if (CAIKing* king = KingAbove(source)) {
            // A plan that gave a province away asks for a replacement near its own target, or with
            // target 0 if it has none.
            CAITargetPlan* plan = source->AsPlan()->AsTargetPlan();
            const int near = plan ? plan->GetTarget() : 0;
            if (second) king->RequestProvinceB(source, near);
            else king->RequestProvinceA(source, near);
        }
}

// ---------------------------------------------------------------------------
// CAIKing

CAIKing::CAIKing(CCountry* owner) : CAIAgent(owner) {}

CAIKing::~CAIKing() {
    // Fronts are not children: those still listed go with the King.
    std::vector<CAIFront*> fronts;
    // The fronts are copied and the list is emptied before any is deleted, so a front that is
    // going finds no half-deleted neighbours in it.
    for (CAIFront* f : m_Fronts) fronts.push_back(f);
    m_Fronts.RemoveAll();
    for (CAIFront* f : fronts) delete f;
    for (CAIAgent* child : m_CancelledChildren) delete child;
    m_CancelledChildren.clear();
    for (CList<CAIRequest*>& list : m_Requests) {
        for (CAIRequest* r : list) {
            // Unlinked first, or the requester would keep a pointer to a deleted request.
            r->Forget();
            delete r;
        }
        list.RemoveAll();
    }
    // Provinces must not keep pointing at a deleted King. The province array may already be gone,
    // in which case there is nothing to clear.
    if (g_ProvinceArray)
        for (int id = 0; id <= 2863; ++id)
            if (GetProvince(id)->aiHolder == this) GetProvince(id)->aiHolder = nullptr;
}

int CAIKing::HandleEvent(CZUEvent* message) {
    if (message->GetId() == kAiTickResourceMessage && m_Started) {
        const int k = message->GetInt(20);
        // The manpower list is taken and dropped here: its requests are
        // served only through its holders.
        if (k >= 0 && k < kAiRequestTypes && k != CAIRequest::kManpower) {
            const CAIMeteredStep step(*this, EAIStep::Requests);
            ProcessRequestList(k);
        }
        return 3;
    }
    return CAIAgent::HandleEvent(message);
}

// The child is attached and listed before it starts, so its Start can already reach the King
// through it.
template <class T> T* CAIKing::CreateChild(bool start) {
    T* child = new T(this);
    child->Attach(this);
    AddChild(child);
    if (start) child->Start();
    return child;
}

void CAIKing::Start() {
    // 1. The Admiral.
    m_Admiral = CreateChild<CAIAdmiral>(true);
    // 2. Armies to the King (not started: no request list yet), fleets to
    // the Admiral; a unit another agent holds is taken over all the same.
    if (m_Owner) {
        // A copy is walked, as handing a unit over may change lists on the way.
        std::vector<CUnit*> units;
        for (CUnit* u : m_Owner->units)
            if (u) units.push_back(u);
        for (CUnit* u : units) {
            // ReceiveArmy only stores the army here, because m_Started is still false. Fleets go
            // straight to the Admiral, since the King's ReceiveFleet would keep them itself before
            // the start.
            if (u->IsArmy()) ReceiveArmy(u);
            else m_Admiral->ReceiveFleet(u);
        }
        // 3. The owned provinces.
        for (int id : m_Owner->ownedProvinces) {
            CProvince* p = FindProvince(id);
            if (!p) continue;
            m_Provinces.AddTail(id);
            p->aiHolder = this;
        }
    }
    // 4.
    m_Started = true;
    // 5. to 8. The reinforcer, the foreign minister, the production agent,
    // the fronts, the garrison plan and the province cover plan.
    CreateChild<CAIReinforcer>(true);
    m_ForeignMinister = CreateChild<CAIForeignMinister>(true);
    m_Production = CreateChild<CAIProductionAgent>(true);
    // Runs before the garrison plan exists, so threatened provinces get the first pick of the
    // King's armies and the garrison takes what is left.
    UpdateFronts();
    m_Garrison = CreateChild<CAIGarrisonPlan>(true);
    m_Cover = CreateChild<CAIProvinceCoverPlan>(true);
    // 9. At peace the garrison plan takes the King's armies.
    if (m_Owner && !m_Owner->IsAtWar()) GiveUnits(m_Garrison, m_Armies);
    // 10. A General per land cluster.
    if (m_Owner)
        for (CProvinceCluster* cluster : m_Owner->clusters) CreateGeneral(cluster);
    // 11. The notices: war, peace, province transferred, controller changed.
    for (int kind : {16, 15, 19, 18}) AIRegisterAgent(this, kind, false);
    // 12.
    AIPostTimer(this, RunDelay(), 0);
}

void CAIKing::CreateGeneral(CProvinceCluster* cluster) {
    // Sea clusters get no General, and a land cluster gets at most one.
    if (!cluster || !cluster->AsLand()) return;
    for (CAIGeneral* g : m_Generals)
        if (g->GetCluster() == cluster) return;
    auto* general = new CAIGeneral(this);
    general->Attach(this);
    AddChild(general);
    // The General of the capital cluster stands first, which makes DispatchArmy prefer it on equal
    // scores.
    if (cluster->IsCapitalCluster()) m_Generals.AddHead(general);
    else m_Generals.AddTail(general);
    general->StartForCluster(cluster);
}

void CAIKing::AddClusterGeneral(CProvinceCluster* cluster) {
    // Before the start nothing is needed: Start itself makes a General for each land cluster the
    // country then has.
    if (m_Started) CreateGeneral(cluster);
}

void CAIKing::CancelClusterGenerals(CProvinceCluster* cluster) {
    // Collected first, because Cancel can come back through OnChildCancelled, which removes the
    // General from the list being walked.
    std::vector<CAIGeneral*> ending;
    for (CAIGeneral* g : m_Generals)
        if (g->GetCluster() == cluster) ending.push_back(g);
    for (CAIGeneral* g : ending) g->Cancel();
}

void CAIKing::Run() {
    if (m_Started && m_Owner) {
        // A war target outside the country range, or without a country behind it, falls back to 0.
        if (m_WarTarget < 0 || m_WarTarget >= kCountryCount || !GetCountryByIndex(m_WarTarget)) m_WarTarget = 0;
        // Requests that could not be served earlier get another try here; RequestAmount counts on
        // this when the stock is too small.
        for (int k = 0; k < kAiRequestTypes; ++k)
            if (!m_Requests[k].IsEmpty()) ScheduleRequestList(k);
        UpdateFronts();
        ConsiderMobilisation();
        Redeploy();
        if (!HasHumanMilitaryControl(m_Owner)) SendExpeditionaryForces();
    }
    // Posted even when the work above was left out, since nothing else keeps the cycle going.
    AIPostTimer(this, RunDelay(), 0);
}

int CAIKing::RunDelay() const {
    // Gives 20 to 39 days at peace and, by integer division, 5 to 9 at war.
    int d = 20 + GameRandom() % 20;
    const CRelationTable* relations = m_Owner ? m_Owner->GetRelationTable() : nullptr;
    if (relations && relations->IsAtWar()) d /= 4;
    return d < 2 ? 2 : d;
}

namespace {
// One switch for every King. While it is off, UpdateFronts still disposes of cancelled children
// but touches no front.
bool g_FrontsInGame = true;
}

void CAIKing::SetFrontsInGame(bool on) { g_FrontsInGame = on; }
bool CAIKing::FrontsInGame() { return g_FrontsInGame; }

// Works in three phases: bring the agents' army lists in order, tend the existing fronts, then
// walk the controlled provinces and let them join, merge or leave fronts. The order matters: a
// front dissolved in the second phase leaves its provinces free to join a new one in the third,
// within the same call.
void CAIKing::UpdateFronts() {
    CFrontStepScope scope;
    // Cancelled children hand their armies back and go.
    DisposeCancelledChildren();
    // Off only where a benchmark weighs the fronts' cost.
    if (!g_FrontsInGame) return;
    if (!m_Owner) return;
    CCountry* own = m_Owner;

    // The working lists are lent from pools kept between the calls, some
    // fifty a day, so that they allocate nothing once grown.
    static std::vector<CUnit*> armyPool, takingPool;
    static std::vector<CAIFront*> frontPool;
    static std::vector<CAIFrontProvince*> recordPool;
    static std::vector<CProvinceCluster*> clusterPool;
    static std::vector<CProvince*> provincePool;

    // Phase 1: every army sits in its agent's list; armies of ended agents
    // come back to the King.
    {
        CLentList<CUnit*> lent(armyPool);
        std::vector<CUnit*>& armies = *lent;
        for (CUnit* u : own->units)
            if (u && u->IsArmy() && u->agent && !u->deleted) armies.push_back(u);
        for (CUnit* u : armies) {
            CAIAgent* a = u->agent;
            // Read again, as handing over an earlier army may have changed the agent of this one.
            if (!a) continue;
            if (a->IsCancelled() || !a->IsStarted()) {
                // The King is left out of this test, so its own armies are not received again.
                if (a != this) ReceiveArmy(u);
            } else if (CUnitList* list = a->GetArmyList(); list && !list->Contains(u)) {
                list->AddTail(u);
            }
        }
    }
    // When a human commands the forces, only the upkeep above is done and no front is changed.
    if (HasHumanMilitaryControl(own) || AIFrontsDisabled()) return;

    // Phase 2: upkeep of the fronts. The walk runs over a copy: fronts leave
    // the list (and are cancelled) and new ones join it meanwhile.
    CLentList<CAIFront*> lentFronts(frontPool);
    std::vector<CAIFront*>& fronts = *lentFronts;
    for (CAIFront* f : m_Fronts) fronts.push_back(f);
    CLentList<CAIFrontProvince*> lentRecords(recordPool);
    std::vector<CAIFrontProvince*>& records = *lentRecords; // one front's, reused from front to front
    for (CAIFront* f : fronts) {
        // The list is asked first: a front that has left it is not touched again, not even for
        // IsBusy.
        if (!m_Fronts.Contains(f) || f->IsBusy()) continue;
        // A front that has run for more than 50 ticks is dissolved like an empty one; provinces
        // still threatened are gathered into a fresh front further down.
        if (f->ProvinceCount() == 0 || f->GetTickCount() > 50) {
            DissolveFront(f);
            continue;
        }
        std::vector<CAIFront*> created;
        records.clear();
        // The records are copied because dropping and moving provinces changes the front's own
        // list.
        for (CAIFrontProvince* r : f->Records()) records.push_back(r);
        for (CAIFrontProvince* r : records) {
            CProvince* p = FindProvince(r->province);
            if (!p || p->controller != own) {
                f->DropProvince(r->province);
                if (f->ProvinceCount() == 0) {
                    DissolveFront(f);
                    break;
                }
                continue;
            }
            // The province has moved to another cluster, and a front covers just one. All
            // provinces of this front that went to the same cluster share one new front, found
            // again through created.
            if (p->cluster != f->GetStoredCluster()) {
                CAIFront* n = nullptr;
                for (CAIFront* c : created)
                    if (c->GetStoredCluster() == p->cluster) n = c;
                if (!n) {
                    n = CreateFront(p->cluster);
                    created.push_back(n);
                    ++AIOrderCounts().frontsSplit;
                }
                // The record itself changes fronts, so what it holds about the province goes
                // along, and so do the armies standing there. A front left without provinces is
                // dissolved in the next call.
                f->UnlinkRecord(r);
                n->AdoptRecord(r);
                std::vector<CUnit*> moving;
                for (CUnit* u : *f->GetArmyList())
                    if (u && u->province == p->number) moving.push_back(u);
                for (CUnit* u : moving) n->TakeUnit(u);
            }
        }
    }

    // Phase 3: the provinces.
    const CRelationTable* relations = own->GetRelationTable();
    // Decides whether a neighbouring province makes its neighbour part of a front. An own province
    // does so once it is partly occupied, an ally's does not, and an enemy's does.
    auto threatens = [&](const CProvince& n) {
        CCountry* c = n.controller;
        if (c == own) return n.occupied > 0.0f;
        if (!c || (relations && relations->IsAllied(c->GetIndex()))) return false;
        if (own->IsAtWarWith(c->GetIndex())) return true;
        // Rebels count when they hold land that belongs to us or to an ally.
        if (c->GetIndex() == kRebelCountry && n.owner &&
            (n.owner == own || (relations && relations->IsAllied(n.owner->GetIndex()))))
            return true;
        const CRelation* rel = relations ? relations->Get(c->GetIndex()) : nullptr;
        return rel && rel->atWar && (c->primitive || own->primitive || (n.state && n.state->IsColony()));
    };
    CLentList<CProvinceCluster*> lentClusters(clusterPool);
    std::vector<CProvinceCluster*>& clusters = *lentClusters;
    for (CProvinceCluster* l : own->clusters)
        if (l && l->AsLand()) clusters.push_back(l);
    // Nothing below changes the map.
    const CLandNeighbourTable land = LandNeighbourTable();
    CLentList<CProvince*> lentProvinces(provincePool);
    std::vector<CProvince*>& provinces = *lentProvinces; // one cluster's, reused from cluster to cluster
    for (CProvinceCluster* l : clusters) {
        provinces.clear();
        for (CProvince* p : l->provinces)
            if (p && p->controller == own) provinces.push_back(p);
        for (CProvince* p : provinces) {
            if (CAIFront* g = p->aiFront) {
                // The province still hangs on a front of another King: it is taken out of it,
                // unless that front is busy, in which case the province waits for a later call.
                if (!g->IsCancelled() && g->GetParent() != this) {
                    if (g->IsBusy()) continue;
                    g->DropProvince(p->number);
                    p->aiFront = nullptr;
                } else if (g->IsCancelled()) {
                    p->aiFront = nullptr;
                }
            }
            // The first threatening neighbour settles both marks. Colonial
            // land is never threatened.
            bool safe = true;
            for (const int id : land.Of(p->number)) {
                const CProvince* n = GetProvince(id);
                if (!threatens(*n)) continue;
                if (!p->IsColonialLandFor(own)) safe = false;
                break;
            }
            // A threatened province that already has a front needs nothing more.
            const bool needed = !safe && !p->aiFront;
            if (needed) {
                // The fronts of the neighbours, read only for a province
                // that joins a front (most provinces keep theirs or stay
                // out).
                bool merge = false;
                CAIFront* f1 = nullptr;
                CAIFront* f2 = nullptr;
                CAIFront* f3 = nullptr;
                // Notes up to three different fronts around the province. Neighbours with fronts
                // A, A, B and C give f1 = A, f2 = B and f3 = C; a fourth one is left alone.
                for (const int id : land.Of(p->number)) {
                    CAIFront* nf = GetProvince(id)->aiFront;
                    if (nf && nf->IsStarted() && nf->GetParent() == this) {
                        if (!f1) f1 = nf;
                        else if (!f2 && nf != f1) {
                            f2 = nf;
                            merge = true;
                        } else if (!f3 && nf != f1 && nf != f2) {
                            f3 = nf;
                        }
                    }
                }
                if (!f1) {
                    NullLog("%s creates a new front.", own->GetName());
                    f1 = CreateFront(l);
                }
                f1->AddProvince(p->number);
                NullLog("%s adds province %s to a front.", own->GetName(), p->GetName());
                CLentList<CUnit*> lentTaking(takingPool);
                std::vector<CUnit*>& taking = *lentTaking;
                // Gathers the country's armies held by the King or the garrison, in the province
                // and next to it. The search in taking keeps an army from being listed twice.
                auto collect = [&](const CProvince* q) {
                    if (!q || !q->units) return;
                    for (CUnit* u : *q->units)
                        if (u && !u->deleted && u->IsArmy() && u->owner == own &&
                            (u->agent == this || (u->agent && u->agent == m_Garrison)) &&
                            std::find(taking.begin(), taking.end(), u) == taking.end())
                            taking.push_back(u);
                };
                collect(p);
                for (int i = 0; i < p->GetAdjacencyCount(); ++i) collect(FindProvince(p->GetAdjacency(i).neighbour));
                for (CUnit* u : taking) {
                    f1->TakeUnit(u);
                    NullLog("%s assigns unit %s to a front.", own->GetName(), u->GetName());
                }
                // The province joins several fronts into one. The front with more divisions
                // absorbs the other, and on equal numbers the later one survives: f1 and f2 with 6
                // each leave f2. The absorbed front leaves m_Fronts first, and f1 is then set to
                // the survivor, which is compared with f3.
                if (merge && f2) {
                    if (f1->GetArmyList()->CountDivisions() > f2->GetArmyList()->CountDivisions()) {
                        m_Fronts.Remove(f2);
                        f1->JoinFront(f2);
                    } else {
                        m_Fronts.Remove(f1);
                        f2->JoinFront(f1);
                        f1 = f2;
                    }
                    if (f3) {
                        if (f1->GetArmyList()->CountDivisions() > f3->GetArmyList()->CountDivisions()) {
                            m_Fronts.Remove(f3);
                            f1->JoinFront(f3);
                        } else {
                            m_Fronts.Remove(f1);
                            f3->JoinFront(f1);
                        }
                    }
                }
            } else if (safe) {
                CAIFront* g = p->aiFront;
                // Only fronts of this King are left this way. An emptied front is dissolved at
                // once, which returns its armies to the King.
                if (g && g->GetParent() == this && g->DropProvince(p->number)) {
                    NullLog("%s: Province %s is no longer in the front.", own->GetName(), p->GetName());
                    if (g->ProvinceCount() == 0) {
                        NullLog("\t\tFront is now of 0 size and is deleted.");
                        NullLog("\t\t%d armies are returned to the King.", g->GetArmyList()->GetCount());
                        DissolveFront(g);
                    }
                }
            }
        }
    }
}

CAIFront* CAIKing::CreateFront(CProvinceCluster* cluster) {
    auto* front = new CAIFront(this);
    front->Attach(this);
    front->SetCluster(cluster);
    front->Start();
    // Fronts are listed here and not among the children. One made during UpdateFronts is not in
    // the copy its second phase walks, so its upkeep starts with the next call.
    m_Fronts.AddTail(front);
    return front;
}

void CAIKing::DissolveFront(CAIFront* front) {
    if (!front) return;
    // The armies go back before the front is cancelled, so they are free for other uses at once.
    GiveUnits(this, *front->GetArmyList());
    m_Fronts.Remove(front);
    front->Cancel();
}

// Collects up to n divisions for the requester from armies in the cluster of the target, one whole
// army per round, and returns how many were given. The result can be lower than n, and is 0 if the
// target has no cluster or no army stands in it.
int CAIKing::HandleDivisionRequest(int n, CAIAgent* requester, int target) {
    if (!m_Owner || !requester || n <= 0) return 0;
    CFrontStepScope scope;
    CCountry* own = m_Owner;
    CAIFront* asking = requester->IsFront() ? static_cast<CAIFront*>(requester) : nullptr;
    if (asking)
        NullLog("%s: Front %s urgently requests %d more divisions.", own->GetName(), asking->LogNames().c_str(),
                n);
    const CProvince* t = FindProvince(target);
    const CProvinceCluster* cluster = t ? t->cluster : nullptr;
    if (!cluster) return 0;
    auto inCluster = [&](const CUnit& u) {
        const CProvince* p = FindProvince(u.province);
        return p && p->cluster == cluster;
    };
    // Both sums are taken once, so the garrison share tested below is the one before any army was
    // given.
    int total = 0, garrison = 0;
    for (const CUnit* u : own->units)
        if (u && u->IsArmy() && !u->deleted && inCluster(*u)) {
            total += u->DivisionCount();
            if (u->agent && u->agent->IsGarrisonPlan()) garrison += u->DivisionCount();
        }
    if (total == 0) return 0;
    const CAIPrefs* prefs = AiPrefsOf(*own);
    const float minGarrison = prefs ? prefs->minGarrisonShare : 0.1f;
    constexpr int kTransportPlan = 6, kInvasionPlan = 16;
    auto planType = [](CAIAgent* a) {
        CAIPlan* plan = a ? a->AsPlan() : nullptr;
        return plan ? plan->GetPlanType() : -1;
    };
    // A land path that crosses none of the owner's colonial land.
    auto reaches = [&](CUnit& u) {
        const CProvince* at = FindProvince(u.province);
        // An army that already stands on colonial land passes without a path search.
        if (at && at->IsColonialLandFor(own)) return true;
        CLandPathFinder finder;
        if (!finder.Search(&u, u.province, target)) return false;
        for (const CProvince* p : finder)
            if (p && p->IsColonialLandFor(own)) return false;
        return true;
    };
    int given = 0;
    // Each round looks at all units anew, since the army given last has changed both the remaining
    // need and the holders.
    while (given < n) {
        CUnit* best = nullptr;
        float bestDistance = 100000.0f;
        for (CUnit* u : own->units) {
            if (!u || u->deleted || !u->IsArmy() || u->battle || u->retreating || !inCluster(*u)) continue;
            CAIAgent* a = u->agent;
            const int divisions = u->DivisionCount();
            // An army no agent holds is nobody's to give.
            if (!a || a == requester || given + divisions > n) continue;
            float d = ProvinceDistance(target, u->province);
            const int type = planType(a);
            if (a->IsFront()) {
                // Fronts are plans of type 12 as well; only transports and
                // invasions cost extra.
            } else if (type == kTransportPlan) {
                d += 20.0f;
            } else if (type == kInvasionPlan) {
                d += 25.0f;
            }
            bool eligible = true;
            if (a->IsGarrisonPlan()) {
                // The garrison gives while it holds more than its minimum share: 3 of 20 divisions
                // are 0.15, above the default of 0.1. Below that it gives only to a front with
                // fewer than two divisions per province.
                eligible = static_cast<float>(garrison) / static_cast<float>(total) > minGarrison ||
                           (asking && asking->GetArmyList()->CountDivisions() < 2 * asking->ProvinceCount());
            } else if (a->IsFront() && asking) {
                auto* source = static_cast<CAIFront*>(a);
                // An army of another front is chosen only if no other army is within 100 of the
                // same distance.
                d += 100.0f;
                const int sourceDivisions = source->GetArmyList()->CountDivisions();
                const int left = sourceDivisions - divisions;
                const int askingDivisions = asking->GetArmyList()->CountDivisions();
                // The giving front must be clearly better off: a ratio of 0.8 counts as 1.0, so
                // the asking front needs at least 1.0. It must also have run for 5 ticks and keep
                // one division for each of its provinces.
                eligible = source->GetTickCount() >= 5 && source->EnemyRatio() * 1.25f <= asking->EnemyRatio() &&
                           left >= source->ProvinceCount();
                if (eligible && m_Garrison && m_Garrison->BorderHasEnemy(u->province, false))
                    eligible = source->CountIdleArmiesIn(u->province) >= 2;
                if (eligible && askingDivisions >= asking->ProvinceCount()) {
                    // Once the asking front has a division per province, giving must not leave the
                    // source worse off. With 10 enemies and 8 divisions, giving 2 leaves 10 / 6 =
                    // 1.67 for the source, which is allowed against 12 / 6 = 2.0 on the asking
                    // side.
                    const float theirs = left > 0 ? static_cast<float>(source->GetEnemyDivisions()) / static_cast<float>(left)
                                                  : 10000.0f;
                    const float mine = static_cast<float>(asking->GetEnemyDivisions()) /
                                       (askingDivisions > 0 ? static_cast<float>(askingDivisions) : 1e-5f);
                    eligible = theirs <= mine;
                }
            }
            if (!eligible || (best && !(d < bestDistance))) continue;
            // Tested last because it searches a path; only an army that would become the best gets
            // this far.
            if (!reaches(*u)) continue;
            best = u;
            bestDistance = d;
        }
        if (!best) break;
        CAIAgent* a = best->agent;
        const CProvince* at = FindProvince(best->province);
        std::string holder = "an other agent";
        if (a->IsFront()) holder = "Front " + static_cast<CAIFront*>(a)->LogNames();
        else if (a->IsGarrisonPlan()) holder = "Garrison";
        NullLog("%s: Unit %s (%d divs) in %s belonging to %s given to requesting agent.", own->GetName(),
                best->GetName(), best->DivisionCount(), at ? at->GetName() : "", holder.c_str());
        given += best->DivisionCount();
        const int type = planType(a);
        // A transport or invasion plan that loses an army is given up as a whole. Other armies
        // still naming it return to the King in the first phase of UpdateFronts.
        if (!a->IsFront() && (type == kTransportPlan || type == kInvasionPlan)) a->Cancel();
        requester->TakeUnit(best);
        AISendArmy(best, target, 0);
    }
    return given;
}

void CAIKing::DisposeCancelledChildren() {
    std::vector<CAIAgent*> ending;
    // Swapped out first, so that a child cancelled while the others end goes into the emptied list
    // and waits for the next call.
    ending.swap(m_CancelledChildren);
    // Each hands its armies and amounts back to the King, then goes through
    // its kill message like any other ended agent.
    for (CAIAgent* child : ending) child->PostKill();
}

void CAIKing::OnChildFinished(CAIAgent* child) {
    if (auto* g = dynamic_cast<CAIGeneral*>(child)) m_Generals.Remove(g);
    RemoveChild(child);
}

void CAIKing::OnChildCancelled(CAIAgent* child) {
    if (auto* g = dynamic_cast<CAIGeneral*>(child)) m_Generals.Remove(g);
    // A cancelled child is only unlinked here, because it may still be running code further up the
    // call. It stays alive until DisposeCancelledChildren.
    UnlinkChild(child);
    // Once only, however often it is cancelled.
    if (child->GetSupervisor() == this &&
        std::find(m_CancelledChildren.begin(), m_CancelledChildren.end(), child) == m_CancelledChildren.end())
        m_CancelledChildren.push_back(child);
}

void CAIKing::Kill() {
    for (int kind : {16, 15, 19, 18}) AIUnregisterAgent(this, kind);
    CAIAgent::Kill();
    m_Generals.RemoveAll();
    // Every unit loses its agent before the lists are emptied, so none keeps pointing at the King
    // or its children.
    if (m_Owner)
        for (CUnit* u : m_Owner->units)
            if (u) u->SetAgent(nullptr);
    m_Armies.RemoveAll();
    m_Fleets.RemoveAll();
    for (float& a : m_Amounts) a = 0.0f;
    while (!m_Fronts.IsEmpty()) {
        CAIFront* front = m_Fronts.First()->value;
        // Taken off the list before Cancel, so the loop moves on whatever the front does while it
        // ends.
        m_Fronts.RemoveNode(m_Fronts.First());
        if (front->IsStarted()) front->Cancel();
        else delete front;
    }
    // The children cancelled just now, and earlier ones still waiting, end
    // with the King: no front update comes to hand their armies back.
    m_Admiral = nullptr;
    m_ForeignMinister = nullptr;
    m_Production = nullptr;
    m_Garrison = nullptr;
    m_Cover = nullptr;
    DisposeCancelledChildren();
}

// ---------------------------------------------------------------------------
// Notices

void CAIKing::OnArmyBattleEnded(CUnit* army) {
    // An army ready again can serve a waiting request; if none wants it, the same pass offers it
    // to the Generals.
    if (army && army->agent == this && army->IsReady()) ScheduleRequestList(CAIRequest::kArmies);
}

void CAIKing::OnFleetBattleEnded(CUnit* fleet) {
    if (fleet && fleet->agent == this && fleet->IsReady()) ScheduleRequestList(CAIRequest::kFleets);
}

void CAIKing::OnWar(int a, int b) {
    if (!m_Owner || (m_Owner->GetIndex() != a && m_Owner->GetIndex() != b)) return;
    // The garrison lets go first, so its armies are available when the fronts are drawn up.
    if (m_Garrison) m_Garrison->ReleaseArmies(true);
    auto* ai = dynamic_cast<CAICountry*>(m_Owner);
    // The flag skips a single front update: it is cleared here, and the next declaration of war
    // updates the fronts again.
    if (ai && ai->GetSkipFrontUpdate()) ai->SetSkipFrontUpdate(false);
    else UpdateFronts();
    Redeploy();
}

void CAIKing::OnPeace(int a, int b) {
    if (!m_Started || !m_Owner || (m_Owner->GetIndex() != a && m_Owner->GetIndex() != b)) return;
    // As long as another war goes on, the deployment stays as it is.
    if (m_Owner->IsAtWar()) return;
    UpdateFronts();
    Redeploy();
}

void CAIKing::OnProvinceTransferred(int previousOwner, int province) {
    if (!m_Started || !m_Owner) return;
    CProvince* p = FindProvince(province);
    if (!p) return;
    // The owner has already changed when the notice arrives, so gain is read from the province and
    // loss from previousOwner.
    if (p->owner == m_Owner) {
        m_Provinces.AddTail(province);
        p->aiHolder = this;
    } else if (previousOwner == m_Owner->GetIndex()) {
        m_Provinces.Remove(province);
    }
}

void CAIKing::OnProvinceControlChanged(int previousController, int province) {
    CProvince* p = FindProvince(province);
    if (!p || !m_Owner) return;
    const int own = m_Owner->GetIndex();
    // 1. Armies on their way through a province we lost stop.
    if (m_Started && previousController == own) {
        // Collected before any order is posted, so no army list changes while it is walked. Only
        // the garrison's armies and those of fronts in the same cluster are stopped.
        std::vector<CUnit*> stopping;
        auto collect = [&](CUnitList* list) {
            if (!list) return;
            for (CUnit* u : *list)
                if (u && !u->path.IsEmpty() && !u->battle && !u->retreating && u->path.Contains(province) &&
                    std::find(stopping.begin(), stopping.end(), u) == stopping.end())
                    stopping.push_back(u);
        };
        if (m_Garrison) collect(m_Garrison->GetArmyList());
        for (CAIFront* f : m_Fronts)
            if (f->GetCluster() == p->cluster) collect(f->GetArmyList());
        for (CUnit* u : stopping) AIPostCancelMove(*u);
    }
    // 2.
    CCountry* now = p->controller;
    // If the province went to a computer country, the loser stops here and leaves the rest to the
    // King of the taker. A loss to anyone else is handled by the loser itself, so that the change
    // is not worked through by both sides.
    const bool taken = now == m_Owner && !HasHumanMilitaryControl(m_Owner);
    const bool lost = previousController == own && !(now && now->IsAI());
    if (!taken && !lost) return;
    const CCountry* before = GetCountryByIndex(previousController);
    NullLog("%s has taken control of %s from %s.", now ? now->GetName() : "", p->GetName(),
            before ? before->GetName() : "");
    // 3. The province leaves its front; a front of another computer country
    // that lost it is deleted when emptied, else counter-attacks.
    CAIFront* f = p->aiFront;
    if (f && !f->IsBusy()) {
        f->DropProvince(province);
        p->aiFront = nullptr;
        auto* other = now && now->IsAI() ? dynamic_cast<CAIKing*>(f->GetParent()) : nullptr;
        if (other && other != this) {
            if (f->ProvinceCount() == 0) {
                if (other->IsStarted() && !other->IsCancelled()) {
                    NullLog("%s's front in %s is deleted.", other->GetOwner() ? other->GetOwner()->GetName() : "",
                            p->GetName());
                    other->GetFrontList().Remove(f);
                    NullLog("\t\t%d units are transferred back to King.", f->GetArmyList()->GetCount());
                    f->GiveUnits(other, *f->GetArmyList());
                }
                other->GetFrontList().Remove(f);
                f->Cancel();
            } else if (f->IsStarted()) {
                f->AttackProvince(province);
                other->UpdateFronts();
                // The update just made may have dissolved or merged this front, so its state is
                // checked again before it evaluates.
                if (f->IsStarted() && !f->IsCancelled() && f->ProvinceCount() > 0) f->Evaluate();
            }
        }
    }
    // 4.
    UpdateFronts();
    Redeploy();
}

// ---------------------------------------------------------------------------
// Decisions

bool CAIKing::DispatchArmy(CUnit* army) {
    if (!army || army->province == 0 || !army->IsReady() || army->deleted) return false;
    const CProvince* at = FindProvince(army->province);
    const CProvinceCluster* home = at ? at->cluster : nullptr;
    CAIGeneral* chosen = nullptr;
    double best = 0.0;
    for (CAIGeneral* g : m_Generals) {
        if (g->HasClaimed(army)) continue;
        const CProvinceCluster* cluster = g->GetCluster();
        if (cluster && cluster == home) {
            chosen = g;
            break;
        }
        double score;
        if (home && cluster && home->LinkCount(cluster) > 0) {
            score = cluster->IsCapitalCluster() ? 0.0 : 1.0;
        } else if (!cluster || cluster->provinces.IsEmpty()) {
            // A General without provinces is worse than any choice so far and is taken only if it
            // comes first and no better one follows.
            score = best + 1.0;
        } else {
            const CProvince* first = cluster->provinces.First()->value;
            const double dx = at && first ? at->mapPoint.x - first->mapPoint.x : 0.0;
            const double dy = at && first ? at->mapPoint.y - first->mapPoint.y : 0.0;
            score = dx * dx + dy * dy;
        }
        if (!chosen || score < best) {
            chosen = g;
            best = score;
        }
    }
    return chosen && chosen->ReceiveArmy(army);
}

namespace {

int ArmyDivisions(const CCountry& c) { return c.units.ArmyDivisions(); }

} // namespace

// Mobilises for one of three reasons: a dangerous neighbour, too few divisions on our side in a
// real war, or no divisions at all in one. The loop ends at the first dangerous neighbour, and the
// sums, then incomplete, are no longer needed.
void CAIKing::ConsiderMobilisation() {
    if (!m_Owner || !m_Owner->HasReserves()) return;
    CCountry& o = *m_Owner;
    const CRelationTable* relations = o.GetRelationTable();
    if (!relations) return;
    const int me = o.GetIndex();
    int own = ArmyDivisions(o);
    int enemy = 0;
    bool mobilise = false;
    const bool atWar = o.IsAtWar();
    for (int i = 0; i < kCountryCount && !mobilise; ++i) {
        CCountry* r = GetCountryByIndex(i);
        if (!r || r == &o) continue;
        const CRelation* rel = relations->Get(i);
        if (r->borderNeighbours[me]) {
            // Their land score over ours; any score of theirs against none of
            // ours counts as above.
            const bool stronger = o.landScore > 0.0f ? r->landScore / o.landScore > 0.75f : r->landScore > 0.0f;
            // A neighbour not run by the computer counts however weak it is, but this branch still
            // needs a war with it.
            if (stronger || !r->IsAI()) {
                if (o.IsAtWarWith(i) || (rel && rel->atWar && (o.primitive || r->primitive))) {
                    mobilise = true;
                    break;
                }
            }
            // Here no war is needed: a neighbour of this kind that is not allied and whose
            // mobilization is negative is enough.
            if (!r->IsAI() && r->mobilization < 0 && !o.IsAlliedWith(i)) {
                mobilise = true;
                break;
            }
        }
        if (atWar && rel) {
            if (rel->atWar) enemy += ArmyDivisions(*r);
            else if (rel->sameWarSide) own += ArmyDivisions(*r);
        }
    }
    const bool realWar = relations->IsInRealWar();
    // The same as own below three quarters of enemy, in whole numbers: 29 against 40 mobilises
    // (116 < 120), 30 does not.
    if (realWar && 4 * own < 3 * enemy) mobilise = true;
    // Counted anew, because own may by now include the divisions of countries on our side.
    if ((ArmyDivisions(o) <= 0 && realWar) || mobilise) {
        o.PostMobilise();
        ++AIOrderCounts().mobilisations;
        NullLog("%s Mobilizes.", o.GetName());
    }
}

// Deals with idle armies standing on land that is neither ours nor an enemy's. Those with an ally
// whose cluster borders an enemy are lent to it, the others are sent home.
void CAIKing::SendExpeditionaryForces() {
    if (!m_Owner) return;
    // The units as they stand now, read side by side from the list's own
    // order: lending and bringing home may change the list on the way.
    const std::vector<CUnit*>& order = m_Owner->units.InOrder();
    std::vector<CUnit*> units;
    units.reserve(order.size());
    for (CUnit* u : order)
        if (u) units.push_back(u);
    for (CUnit* u : units) {
        if (u->deleted || !u->IsArmy() || u->owner != m_Owner) continue;
        CAIAgent* a = u->agent;
        // Armies of other plans are left alone, since they may be abroad for a purpose.
        if (!a || !(a == this || a->IsFront() || a == m_Garrison || a == m_Cover)) continue;
        if (!u->path.IsEmpty() || u->battle || u->retreating || u->province == 0) continue;
        CProvince* p = FindProvince(u->province);
        if (!p) continue;
        if (a == m_Cover && !p->controller) continue;
        CCountry* c = p->controller;
        if (c == m_Owner || (c && m_Owner->IsAtWarWith(c->GetIndex()))) continue;
        if (c && u->GetCommandingCountry() == m_Owner && m_Owner->IsAlliedWith(c->GetIndex()) && p->cluster &&
            p->cluster->BordersEnemy()) {
            LendArmy(u, c);
            continue;
        }
        BringHome(u);
    }
}

void CAIKing::LendArmy(CUnit* u, CCountry* ally) {
    std::vector<CUnit*> lent;
    if (ally->IsAI()) {
        // Splits the army into parts of at most two divisions. Five divisions become a new army of
        // 2, a new army of 1 and the old one with 2. An ally not run by the computer gets the army
        // whole.
        while (u->DivisionCount() > 2) {
            const int before = u->DivisionCount();
            CDivision* last = u->divisions.Last() ? u->divisions.Last()->value : nullptr;
            if (!last) break;
            CUnit* into = lent.empty() ? nullptr : lent.back();
            if (!into || into->DivisionCount() >= 2) {
                into = AIPostCreateArmy(*m_Owner, u->province);
                if (!into) break;
                lent.push_back(into);
            }
            m_Owner->PostMoveDivisionToUnitOf(*into, *last);
            // Without this check a refused move would keep the loop running for ever.
            if (u->DivisionCount() >= before) break; // the move was refused
        }
    }
    lent.push_back(u);
    for (CUnit* army : lent) {
        NullLog("%s sends '%s' as expeditionary force to %s", m_Owner->GetName(), army->GetName(), ally->GetName());
        m_Owner->PostSendExpeditionaryForce(*army, ally->GetIndex());
        ++AIOrderCounts().expeditions;
    }
}

void CAIKing::BringHome(CUnit* u) {
    // The nearest controlled province, 50 nearer when an enemy is on its
    // border and 100 nearer when the army can walk there. Provinces are
    // tried nearest first, so the path searches stop once no later province
    // can win any more.
    struct Option {
        int province;
        int score;
        int order;
    };
    std::vector<Option> options;
    int order = 0;
    for (int q : m_Owner->controlledProvinces) {
        float d = ProvinceDistance(u->province, q);
        if (m_Garrison && m_Garrison->BorderHasEnemy(q, false)) d -= 50.0f;
        // The distance is cut to a whole number, and order keeps the place in the controlled list,
        // which decides between equal scores.
        options.push_back({q, static_cast<int>(d), order++});
    }
    std::stable_sort(options.begin(), options.end(), [](const Option& a, const Option& b) { return a.score < b.score; });
    const Option* winner = nullptr;
    int bestScore = 0;
    for (const Option& o : options) {
        // A path can improve a score by at most 100. With a best score of 80, options above 180
        // cannot win, and as the list is sorted the search ends there; one of exactly 180 could
        // only tie and must come earlier in the controlled list to matter.
        if (winner && (o.score - 100 > bestScore || (o.score - 100 == bestScore && o.order > winner->order))) {
            if (o.score - 100 > bestScore) break;
            continue;
        }
        int score = o.score;
        CLandPathFinder land;
        if (land.Search(u, u->province, o.province)) score -= 100;
        if (score >= 10000) continue;
        if (!winner || score < bestScore || (score == bestScore && o.order < winner->order)) {
            winner = &o;
            bestScore = score;
        }
    }
    // A result of 0 ends the matter. With no winner, or any other result, the army makes for a
    // usable port in one of the country's land clusters.
    if (winner && AISendArmy(u, winner->province, 0) == 0) return;
    int port = 0;
    for (CProvinceCluster* cluster : m_Owner->clusters) {
        if (!cluster || !cluster->AsLand()) continue;
        for (CProvince* p : cluster->provinces)
            if (p && p->HasUsablePort()) {
                port = p->number;
                break;
            }
    }
    if (port) AIMoveOrShip(u, port);
}

void CAIKing::AddManpower(float x) {
    m_Amounts[1] += x;
    // The King's share must not exceed what the country really has; the small margin keeps
    // rounding from triggering the cap.
    if (m_Owner && m_Amounts[1] > m_Owner->manpower + 0.0001f) m_Amounts[1] = m_Owner->manpower;
    if (m_Started && !m_Requests[1].IsEmpty()) ScheduleRequestList(1);
}

bool CAIKing::ReceiveArmy(CUnit* army) {
    TakeUnit(army);
    if (m_Started) ScheduleRequestList(CAIRequest::kArmies);
    return true;
}

bool CAIKing::ReceiveFleet(CUnit* fleet) {
    if (fleet->AsNavy() && fleet->AsNavy()->IsCarryingTroops())
        NullLog("The King of %s received a fleet (#%d) with troop onboard!", m_Owner ? m_Owner->GetName() : "",
                fleet->GetId().id);
    // Once running, the King passes fleets on to the Admiral; before that, or without an Admiral,
    // it keeps them.
    if (m_Started && m_Admiral) m_Admiral->ReceiveFleet(fleet);
    else TakeUnit(fleet);
    ScheduleRequestList(CAIRequest::kFleets);
    return true;
}

bool CAIKing::HoldsProvinceA(int province) {
    const CProvince* p = FindProvince(province);
    // The holder entered in the province decides, not m_Provinces, which may still list one that
    // was handed on.
    return p && p->aiHolder == this;
}

void CAIKing::RequestAmount(CAIAgent* requester, int k, float x) {
    if (!requester || k < 0 || k > CAIRequest::kFifth) return;
    CAIRequest* r = requester->GetRequest(k);
    if (!r) {
        r = CAIRequest::Create(requester, k);
        requester->SetRequest(k, r);
        // The list is scheduled at once only if the stock covers the need or, for money, if there
        // are holders to draw on. Otherwise the request waits for the next Run.
        const bool process = m_Amounts[k] >= x || (k == CAIRequest::kMoney && !m_Holders[0].IsEmpty());
        InsertRequest(k, r, process);
    }
    // Set after the insertion, which is early enough because the list is processed a day later at
    // the soonest. Repeated asks add up in the one request.
    r->SetWanted(r->wanted + x);
}

void CAIKing::RequestArmies(CAIAgent* requester, float divisions, int target, int extra) {
    if (!requester || !requester->IsStarted()) return;
    CAIRequest* r = requester->GetRequest(CAIRequest::kArmies);
    if (r) {
        // A second ask only raises the number; target and extra remain those of the first.
        r->SetWanted(r->wanted + divisions);
        return;
    }
    r = CAIRequest::Create(requester, CAIRequest::kArmies);
    r->SetWanted(divisions);
    r->target = target;
    r->extra = extra;
    requester->SetRequest(CAIRequest::kArmies, r);
    InsertRequest(CAIRequest::kArmies, r, true);
}

void CAIKing::RequestFleets(CAIAgent* requester, float fleets, int transport, int target, int extra) {
    if (!requester || !requester->IsStarted()) return;
    CAIRequest* r = requester->GetRequest(CAIRequest::kFleets);
    if (r) {
        r->SetWanted(r->wanted + fleets);
        // Both needs add up, while the target stays that of the first ask.
        r->transport += transport;
        return;
    }
    r = CAIRequest::Create(requester, CAIRequest::kFleets);
    r->SetWanted(fleets);
    r->target = target;
    r->extra = extra;
    r->transport = transport;
    requester->SetRequest(CAIRequest::kFleets, r);
    InsertRequest(CAIRequest::kFleets, r, true);
}

void CAIKing::RequestProvince(CAIAgent* requester, int k, int target) {
    if (!requester) return;
    if (k == CAIRequest::kProvinceA && !requester->IsStarted()) return;
    CAIRequest* r = requester->GetRequest(k);
    if (!r) {
        r = CAIRequest::Create(requester, k);
        requester->SetRequest(k, r);
        InsertRequest(k, r, true);
    }
    r->SetWanted(r->wanted + 1.0f);
    // Here the latest target replaces the earlier one, unlike with armies and fleets.
    r->target = target;
}

// Keeps the list in descending priority. A request goes in front of the first weaker one and so
// behind its equals, which are served in order of arrival. Priorities are compared at insertion
// only, so a later change does not move a request.
void CAIKing::InsertRequest(int k, CAIRequest* request, bool process) {
    CList<CAIRequest*>& list = m_Requests[Index(k)];
    const float mine = request->requester ? request->requester->RequestPriority() : 0.0f;
    CListPosition<CAIRequest*> at = nullptr;
    for (CListPosition<CAIRequest*> n = list.First(); n; n = CList<CAIRequest*>::Next(n)) {
        CAIRequest* other = n->value;
        if (other->requester && other->requester->RequestPriority() < mine) {
            at = n;
            break;
        }
    }
    list.InsertBefore(request, at);
    if (process) ScheduleRequestList(k);
}

// Holders stand in ascending priority, the reverse of the requests, so that the weakest gives
// first and the walk can stop at the first one too strong. A plan is listed once per kind.
void CAIKing::RegisterHolder(int k, CAIAgent* plan) {
    CList<CAIAgent*>& list = m_Holders[Index(k)];
    if (!plan || list.Contains(plan)) return;
    const float mine = plan->RequestPriority();
    CListPosition<CAIAgent*> at = nullptr;
    for (CListPosition<CAIAgent*> n = list.First(); n; n = CList<CAIAgent*>::Next(n)) {
        if (n->value && n->value->RequestPriority() > mine) {
            at = n;
            break;
        }
    }
    list.InsertBefore(plan, at);
}

void CAIKing::ScheduleRequestList(int k) {
    // One event per kind is enough: requests that come in before it fires are served together the
    // next day.
    if (k < 0 || k >= kAiRequestTypes || m_Pending[k]) return;
    m_Pending[k] = true;
    CDate due = GetCurrentDate();
    due.AddDays(1);
    ScheduleEvent(new CValueEvent(kAiTickResourceMessage, GetId(), k), due);
}

void CAIKing::ProcessRequestList(int k) {
    if (k < 0 || k >= kAiRequestTypes) return;
    // Cleared before the work, so that requests made during the pass can schedule the next one.
    m_Pending[k] = false;
    CList<CAIRequest*>& list = m_Requests[k];
    CList<CAIAgent*>& holders = m_Holders[k];
    {
        auto walk = list.Walk();
        for (CAIRequest* r : walk) {
            if (r->IsSatisfied() || !r->requester) continue;
            if (r->ServesWithUnits()) {
                r->ServeWithUnits(this);
                continue;
            }
            r->ServeFrom(this);
            if (r->IsSatisfied() || !r->requester) continue;
            // While this is set, ForgetRequester blanks a holder's entry but leaves the node in
            // place, since the list is being walked. The blank nodes are removed after the walk.
            m_Redistributing = true;
            {
                auto hw = holders.Walk();
                for (CAIAgent* h : hw) {
                    if (r->IsSatisfied() || !r->requester) break;
                    if (!h) continue;
                    // A holder gives only if it ranks more than 0.1 lower: for a requester of 5.0,
                    // one of 4.8 gives and one of 4.95 does not. As the list ascends, those after
                    // it need not be tried.
                    if (!(h->RequestPriority() + 0.1f < r->requester->RequestPriority())) break;
                    r->ServeFrom(h);
                }
            }
            while (CListPosition<CAIAgent*> n = holders.Find(nullptr)) holders.RemoveNode(n);
            m_Redistributing = false;
        }
    }
    // The sweep: served and forgotten requests go.
    std::vector<CAIRequest*> done;
    for (CAIRequest* r : list)
        if (!r->requester || r->IsSatisfied()) done.push_back(r);
    for (CAIRequest* r : done) {
        list.Remove(r);
        r->Forget();
        delete r;
    }
    if (k == CAIRequest::kArmies) {
        std::vector<CUnit*> armies;
        // What the requests left over is offered to the Generals. The copy allows m_Armies to
        // change, and each army is looked up again before it is dispatched.
        for (CUnit* u : m_Armies) armies.push_back(u);
        for (CUnit* u : armies)
            if (m_Armies.Contains(u)) DispatchArmy(u);
    } else if (k == CAIRequest::kFleets && m_Admiral) {
        std::vector<CUnit*> fleets;
        // Only ready fleets pass to the Admiral; the others stay until a later pass.
        for (CUnit* u : m_Fleets)
            if (u->IsReady() && !u->deleted) fleets.push_back(u);
        for (CUnit* u : fleets)
            if (m_Fleets.Contains(u)) m_Admiral->ReceiveFleet(u);
    }
}

// Takes an agent out of every holder and request list. Its requests are only emptied and unlinked,
// because a pass may be walking the list; the sweep in ProcessRequestList deletes them.
void CAIKing::ForgetRequester(CAIAgent* requester) {
    if (!m_Started || !requester) return;
    for (int i = 0; i < kAiRequestTypes; ++i) {
        if (CListPosition<CAIAgent*> n = m_Holders[i].Find(requester)) {
            if (m_Redistributing) n->value = nullptr;
            else m_Holders[i].RemoveNode(n);
        }
        if (CAIRequest* r = requester->GetRequest(i)) {
            r->Clear();
            requester->SetRequest(i, nullptr);
            r->requester = nullptr;
        }
    }
}
