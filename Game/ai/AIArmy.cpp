// The unit handling every agent shares: hand-overs of units, provinces and
// amounts, merges, moves along the agents' routes and the small measures.
#include "ai/AIArmy.h"

#include <vector>

#include "ai/AIKing.h"
#include "ai/AIPlan.h"
#include "ai/AITransport.h"
#include "core/EventClasses.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "country/UnitExecutor.h"
#include "military/Navy.h"
#include "military/PathFinder.h"
#include "military/Unit.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Harbour.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"

namespace {

// Climbs the parent links from the agent itself until one answers IsKing. An agent that is its own
// parent ends the climb, and 64 steps bound it should the links form a longer loop; both give
// null, so callers test the result.
CAIKing* KingOfAgent(CAIAgent* agent) {
    for (int guard = 0; agent && guard < 64; ++guard) {
        if (agent->IsKing()) return static_cast<CAIKing*>(agent);
        CAIAgent* parent = agent->GetParent();
        if (parent == agent) break;
        agent = parent;
    }
    return nullptr;
}

// Tells the agent that the unit left it (its army- or fleet-deleted hook).
void TellLeft(CAIAgent* agent, CUnit* unit) {
    if (!agent) return;
    if (unit->IsArmy()) agent->OnArmyDeleted(unit);
    else agent->OnFleetDeleted(unit);
}

// The path of a finder as province ids.
std::vector<int> Searched(CAIAgent::RouteFinder finder, const CUnit& unit, int province) {
    CSafeLandPathFinder aiLand;
    CSafeNavalPathFinder aiFleet;
    CLandPathFinder plainLand;
    CNavalPathFinder plainFleet;
    CPathFinder* f = &plainLand;
    switch (finder) {
    case CAIAgent::kAiLandRoute: f = &aiLand; break;
    case CAIAgent::kAiFleetRoute: f = &aiFleet; break;
    case CAIAgent::kPlainLandRoute: f = &plainLand; break;
    case CAIAgent::kPlainFleetRoute: f = &plainFleet; break;
    }
    std::vector<int> path;
    if (!f->Search(&unit, unit.province, province)) return path;
    for (CProvince* p : *f) path.push_back(p ? p->number : 0);
    if (path.empty()) path.push_back(0); // a found route; 0 marks "nothing to walk"
    return path;
}

// Posts the legs of the route: message 50 for each province (the first
// flagged as the first leg), executed at once where the simulation runs,
// and message 115, the unit's AI order, to every machine.
void PostLegs(const CUnit& unit, const std::vector<int>& route, int value) {
    bool first = true;
    for (int province : route) {
        auto* move = new CCatalogueEvent(kEventUnitAddDestination, CObjectId(2, 3));
        move->SetObjectId(20, unit.GetId());
        move->SetU16(28, static_cast<uint16_t>(province));
        move->SetU16(30, first ? 1 : 0);
        RequestEvent(move);
        first = false;
        auto* order = new CCatalogueEvent(kEventSetTask, unit.GetId());
        order->SetInt(20, value);
        order->SetInt(24, province);
        BroadcastEvent(order);
    }
}

bool Ended(const CAIAgent& agent) { return agent.IsCancelled() || agent.IsFinished(); }

} // namespace

// ---------------------------------------------------------------------------
// Hand-overs

bool CAIAgent::GiveUnits(CAIAgent* target, CUnitList& units) {
    // Works on a copy, because receiving a unit can lead to TakeUnit, whose notice to the former
    // agent may take the unit out of the very list being walked.
    std::vector<CUnit*> offered;
    for (CUnit* u : units)
        if (u && !u->deleted) offered.push_back(u);
    for (CUnit* u : offered) {
        // Tested again for each unit, since taking one may change the target's state. Units
        // accepted before a refusal stay with the target, so false does not mean that nothing was
        // handed over; with nothing to offer the answer is true.
        if (!target || !target->IsStarted()) return false;
        const bool taken = u->IsArmy() ? target->ReceiveArmy(u) : target->ReceiveFleet(u);
        if (!taken) return false;
    }
    return true;
}

bool CAIAgent::GiveUnit(CAIAgent* target, CUnit* unit) {
    if (!target || !target->IsStarted() || !unit) return false;
    return unit->IsArmy() ? target->ReceiveArmy(unit) : target->ReceiveFleet(unit);
}

void CAIAgent::TakeUnit(CUnit* unit) {
    if (!unit) return;
    // The former agent is told before the pointer changes, so that its hook can drop the unit from
    // its list, as CAIAttackPlan::OnArmyDeleted does.
    if (unit->agent && unit->agent != this) TellLeft(unit->agent, unit);
    if (Ended(*this)) return;
    unit->SetAgent(this);
    CUnitList* list = unit->IsArmy() ? GetArmyList() : GetFleetList();
    // The unit may already be listed, for instance when MoveAndTakeUnit sends one the agent holds;
    // the test keeps it from being entered twice.
    if (list && !list->Contains(unit)) list->AddHead(unit);
}

void CAIAgent::TakeProvince(int province) {
    CProvince* p = FindProvince(province);
    if (!p) return;
    p->aiHolder = this;
    TakeProvinceB(province);
    // The holder is compared again because TakeProvinceB may have passed the province on. Only
    // plans are registered with the king, and the search for him starts at the parent.
    if (IsPlan() && p->aiHolder == this)
        if (CAIKing* king = KingOfAgent(GetParent())) king->RegisterHolder(CAIRequest::kProvinceB, this);
}

void CAIAgent::HandOverProvinceA(CAIAgent* target, int province) {
    CProvince* p = FindProvince(province);
    if (!p || !target) return;
    // Leaves the giver's list first, then names the new holder and lets the target take it, so the
    // province is not in the lists of both at once.
    if (CList<int>* mine = GetProvincesA()) mine->Remove(province);
    p->aiHolder = target;
    target->TakeProvinceA(province);
    if (target->IsPlan() && p->aiHolder == target)
        if (CAIKing* king = KingOfAgent(target->GetParent())) king->RegisterHolder(CAIRequest::kProvinceA, target);
}

void CAIAgent::HandOverProvinceB(CAIAgent* target, int province) {
    CProvince* p = FindProvince(province);
    if (!p || !target) return;
    if (CList<int>* mine = GetProvincesB()) mine->Remove(province);
    p->aiHolder = target;
    target->TakeProvinceB(province);
    if (target->IsPlan() && p->aiHolder == target)
        if (CAIKing* king = KingOfAgent(target->GetParent())) king->RegisterHolder(CAIRequest::kProvinceB, target);
}

void CAIAgent::TransferAmount(CAIAgent* receiver, int k, float x) {
    if (!receiver) return;
    if (k == CAIRequest::kMoney) {
        if (receiver->IsPlan())
            if (CAIKing* king = KingOfAgent(receiver->GetParent())) king->RegisterHolder(CAIRequest::kMoney, receiver);
        // Returns before anything is subtracted, so the giver keeps money meant for an agent that
        // has not started. Other kinds of amount are moved without this test.
        if (!receiver->IsStarted()) return;
    }
    SubAmount(k, x);
    receiver->AddAmount(k, x);
}

// ---------------------------------------------------------------------------
// Merges

namespace {

// A merge needs a known province, a unit that is not retreating and is commanded by its own
// country, and no battle there: one fighting unit of whatever country in the province is enough to
// forbid it.
bool MayMergeAt(const CUnit& unit) {
    const CProvince* p = FindProvince(unit.province);
    if (!p || unit.retreating) return false;
    if (unit.GetCommandingCountry() != unit.owner) return false;
    if (p->units)
        for (const CUnit* u : *p->units)
            if (u && u->battle) return false;
    return !unit.battle;
}

void PostMerge(CUnit& target, CUnit& merged) {
    if (CCountry* owner = target.owner) owner->PostMergeRequest({&target, &merged});
}

} // namespace

bool CAIAgent::MergeIntoUnit(CUnit* unit, CUnitList* own) {
    if (!own || !unit || !MayMergeAt(*unit)) return false;
    CProvince* p = FindProvince(unit->province);
    const CUnitList* candidates = p->units;
    if (unit->IsNavy() && p->harbour && p->harbour->HasShip(unit)) candidates = &p->harbour->ships;
    if (!candidates) return false;
    std::vector<CUnit*> merged;
    for (CUnit* u : *candidates) {
        if (!u || u == unit || u->agent != this || u->retreating) continue;
        // Equal destinations keep a merge from sending a unit somewhere it was not ordered to go;
        // two units with different goals stay apart even in one province.
        if (u->GetDestination() != unit->GetDestination() || u->IsNavy() != unit->IsNavy() || u->owner != unit->owner)
            continue;
        merged.push_back(u);
    }
    for (CUnit* u : merged) {
        // Cut loose from the agent and its list before the request goes out, so that neither still
        // points to a unit the merge may use up.
        u->SetAgent(nullptr);
        own->Remove(u);
        PostMerge(*unit, *u);
    }
    return !merged.empty();
}

bool CAIAgent::MergeUnitsInto(CUnit* target, CUnitList& units) {
    if (!target || !MayMergeAt(*target)) return false;
    std::vector<CUnit*> merged;
    // Asks only for the same province, whereas MergeIntoUnit also compares agent, destination,
    // kind and owner; choosing fitting units is left to the caller.
    for (CUnit* u : units)
        if (u && u != target && u->province == target->province) merged.push_back(u);
    for (CUnit* u : merged) {
        if (u->agent && u->agent->IsFront()) OnArmyDeleted(u);
        u->SetAgent(nullptr);
        units.Remove(u);
        PostMerge(*target, *u);
    }
    return !merged.empty();
}

bool CAIAgent::MergeAtLocation(CUnit* unit) {
    if (!unit) return false;
    return MergeIntoUnit(unit, unit->IsArmy() ? GetArmyList() : GetFleetList());
}

// ---------------------------------------------------------------------------
// Moves

int CAIAgent::RouteUnit(CUnit* unit, int province, RouteFinder finder, int stopShort) {
    if (!unit) return 3;
    if (unit->province == province) return 1;
    if (!unit->IsReady()) return 3;
    std::vector<int> route = Searched(finder, *unit, province);
    if (route.empty()) return 2;
    if (route.size() == 1 && route.front() == 0) route.clear();
    const size_t drop = stopShort > 0 ? static_cast<size_t>(stopShort) : 0;
    // Cuts stopShort provinces off the far end, a negative value counting as 0. A route of 5 with
    // stopShort 2 keeps the first 3; with 5 or more nothing is left, and the unit is halted and 1
    // returned.
    route.resize(route.size() > drop ? route.size() - drop : 0);
    if (route.empty()) {
        OnUnitHalted(unit);
        return 1;
    }
    PostLegs(*unit, route, 1);
    return 0;
}

int CAIAgent::MoveUnitTo(CUnit* unit, int province, int stopShort) {
    if (!unit) return 3;
    return RouteUnit(unit, province, unit->IsArmy() ? kPlainLandRoute : kPlainFleetRoute, stopShort);
}

int CAIAgent::MoveUnitToArriveBy(CUnit* unit, int province, const CDate& arrival, int value) {
    if (!unit) return 3;
    if (unit->province == province) return 1;
    if (!unit->IsReady()) return 3;
    // The path found serves only to tell whether there is one; the event below names the final
    // province as a single leg.
    if (Searched(unit->IsArmy() ? kPlainLandRoute : kPlainFleetRoute, *unit, province).empty()) return 2;
    CDate departure = arrival;
    // Counts back from the wanted arrival: an estimate of 6 days for an arrival on the 20th gives
    // the 14th as the day of departure.
    departure.AddDays(-EstimateTravelDays(*unit, unit->province, province));
    auto* move = new CCatalogueEvent(kEventUnitAddDestination, CObjectId(2, 3));
    move->SetObjectId(20, unit->GetId());
    move->SetU16(28, static_cast<uint16_t>(province));
    move->SetU16(30, 1);
    move->SetDate(32, departure);
    RequestEvent(move);
    auto* order = new CCatalogueEvent(kEventSetTask, unit->GetId());
    order->SetInt(20, value);
    order->SetInt(24, province);
    BroadcastEvent(order);
    return 0;
}

bool CAIAgent::MoveAndTakeUnit(CUnit* unit, int province, int stopShort) {
    if (IsTutorialScenario()) return true;
    if (!unit) return false;
    if (unit->province == province) {
        if (!Ended(*this)) {
            OnUnitHalted(unit);
            TakeUnit(unit);
        }
        return true;
    }
    if (!unit->IsReady()) return false;
    std::vector<int> route = Searched(unit->IsArmy() ? kAiLandRoute : kAiFleetRoute, *unit, province);
    // Refuses before TakeUnit, so a unit without a route stays with its former agent;
    // CAILandAttackPlan::ReceiveArmy counts on that.
    if (route.empty()) return false;
    if (route.size() == 1 && route.front() == 0) route.clear();
    // True says that the unit was not refused, not that it moves: an ended agent takes nothing and
    // posts no legs.
    if (!Ended(*this)) {
        TakeUnit(unit);
        const size_t drop = stopShort > 0 ? static_cast<size_t>(stopShort) : 0;
        route.resize(route.size() > drop ? route.size() - drop : 0);
        PostLegs(*unit, route, 1);
    }
    return true;
}

void CAIAgent::OnUnitHalted(CUnit* unit) {
    if (!unit || !unit->path.IsEmpty() || !unit->IsReady()) return;
    CAIAgent* was = unit->agent;
    // Taken from the agent and its lists while the move is settled, so a unit deleted on the way
    // is not put back. Remove's results remember which list it came from, and it returns at the
    // tail, which can change the order.
    unit->SetAgent(nullptr);
    CUnitList* armies = GetArmyList();
    CUnitList* fleets = GetFleetList();
    const bool inArmies = armies && armies->Remove(unit);
    const bool inFleets = fleets && fleets->Remove(unit);
    CUnitExecutor::ContinueOrCancelMove(*unit);
    if (unit->deleted) return;
    if (inArmies) armies->AddTail(unit);
    if (inFleets) fleets->AddTail(unit);
    unit->SetAgent(was);
}

// ---------------------------------------------------------------------------
// Measures

float CAIAgent::ProvinceAttackValue(int province) {
    const CProvince* p = FindProvince(province);
    if (!p) return 0.0f;
    CCountry* o = m_Owner;
    // A stronger fort lowers the value, and level 6 brings it to 0, which the factors below cannot
    // raise. Trace: fort level 1, foreign, next to a province we own and control, with no other
    // bonus, gives 5 * 2.5 = 12.5; the four fixed factors make a thirtieth of it, 0.42, and the
    // last halving 0.21.
    float v = static_cast<float>(6 - p->GetLandFortLevel());
    if (p->owner && p->owner->capital == province) v *= 2.0f;
    if (p->owner == o) {
        v *= 2.0f;
    } else if (p->controller == o) {
        v *= 1.5f;
    } else {
        for (int i = 0; i < p->adjacencyCount; ++i) {
            const CProvince* n = FindProvince(p->adjacency[i].neighbour);
            if (n && n->owner == o && n->controller == o) {
                v *= 2.5f;
                break;
            }
        }
    }
    if (p->IsListedByCountry(o)) v *= 5.0f;
    v *= 0.25f;
    v *= 0.33333334f;
    v *= 0.5f;
    v *= 0.8f;
    if (o && p->cluster && p->cluster == o->GetCapitalCluster()) v *= 1.1f;
    if (p->controller == o) v *= 2.5f;
    return v * 0.5f;
}

int CAIAgent::EnemyDivisionsIn(int province) {
    const CProvince* p = FindProvince(province);
    return p && p->units ? p->units->CountEnemyDivisions(m_Owner) : 0;
}

int CAIAgent::EnemyDivisionsAround(int province) {
    const CProvince* p = FindProvince(province);
    if (!p) return 0;
    int n = 0;
    for (int i = 0; i < p->adjacencyCount; ++i) {
        const CProvince* q = FindProvince(p->adjacency[i].neighbour);
        // Land is compared with land and water with water, so fleets off the coast do not count
        // towards a land province, nor do units in the province itself.
        if (q && q->IsWater() == p->IsWater() && q->units) n += q->units->CountEnemyDivisions(m_Owner);
    }
    return n;
}

// ---------------------------------------------------------------------------
// Free functions

int AISendArmy(CUnit* unit, int province, int stopShort) {
    if (!unit) return 3;
    CAIAgent* agent = unit->agent;
    if (!agent) return 3;
    return agent->RouteUnit(unit, province, unit->IsArmy() ? CAIAgent::kAiLandRoute : CAIAgent::kAiFleetRoute,
                            stopShort);
}

int AISendArmyDirect(CUnit* unit, int province, int stopShort) {
    if (!unit || !unit->agent) return 3;
    return unit->agent->RouteUnit(unit, province, CAIAgent::kAiFleetRoute, stopShort);
}

int AIMoveOrShip(CUnit* army, int province) {
    if (!army) return 3;
    if (army->province == province) return 1;
    if (!army->IsReady()) return 3;
    CAIAgent* agent = army->agent;
    if (!agent) return 3;
    // Most refusals need no plan to tell; the refused attempt takes an
    // agent id all the same, so the agents made later keep their ids.
    int start = 0;
    if (!AITransport::RouteStart(*army, province, start)) {
        AISkipAgentId();
        return 2;
    }
    auto* plan = new AITransport(agent->GetParent());
    plan->Attach(agent);
    plan->SetTransportTargetFrom(army, province, start);
    // A negative priority is the plan's refusal. It is deleted before AddChild, so the agent never
    // lists a plan that will not run.
    if (plan->GetPriority() < -0.1f) {
        delete plan;
        return 2;
    }
    agent->AddChild(plan);
    // The army leaves the agent before the transport takes it over, so that the two do not both
    // hold it. An attack plan goes on counting the armies of its children in ComputeCurrentPower.
    army->SetAgent(nullptr);
    agent->OnArmyDeleted(army);
    plan->StartTransport(army);
    return 0;
}
