#include "ai/AIKing.h"

#include <vector>

#include "ai/AIPlan.h"
#include "core/EventClasses.h"
#include "core/Random.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "military/Navy.h"
#include "military/Unit.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"

namespace {

CAIKing* KingAbove(CAIAgent* agent) {
    return agent ? dynamic_cast<CAIKing*>(agent->GetParent()) : nullptr;
}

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
    if (!plan) return true;
    constexpr int kTransportPlan = 6;
    if (plan->GetPlanType() == kTransportPlan || !plan->IsMilitaryPlan()) return false;
    return plan->GetRootPriority() <= const_cast<CAIAgent&>(requester).RequestPriority() - 1.0f;
}

struct Candidate {
    CUnit* unit;
    float cost;
};

// Ascending by cost: for each position, every later candidate of strictly
// lower cost is swapped into it.
void ExchangeSort(std::vector<Candidate>& c) {
    for (size_t i = 0; i < c.size(); ++i)
        for (size_t j = i + 1; j < c.size(); ++j)
            if (c[j].cost < c[i].cost) std::swap(c[i], c[j]);
}

int AmountIndex(int type) { return type; } // request types 0..4 are amounts 0..4

} // namespace

// ---------------------------------------------------------------------------
// CAIRequest

CAIRequest* CAIRequest::Create(CAIAgent* requester, int type) {
    if (type < 0 || type >= kAiRequestTypes) return nullptr;
    return new CAIRequest(requester, type);
}

bool CAIRequest::IsSatisfied() const {
    if (wanted > kSatisfied) return false;
    return type != kFleets || transport == 0;
}

void CAIRequest::Clear() {
    if (type == kFleets) transport = 0;
    wanted = 0.0f;
}

void CAIRequest::Forget() {
    if (requester && requester->GetRequest(type) == this) requester->SetRequest(type, nullptr);
    requester = nullptr;
}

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

void CAIRequest::ServeArmies(CAIAgent* source) {
    if (!requester->IsStarted()) {
        Forget();
        return;
    }
    CCountry* owner = source->GetOwner();
    const CProvince* goal = FindProvince(target);
    if (!owner) return;
    std::vector<Candidate> candidates;
    candidates.reserve(CAIKing::kMaxCandidates);
    for (CUnit* u : owner->units) {
        if (static_cast<int>(candidates.size()) >= CAIKing::kMaxCandidates) break;
        if (!u) continue;
        if (!u->agent) {
            u->SetAgent(source);
            continue;
        }
        if (u->agent == requester || u->owner != owner || u->province == 0 || !u->IsArmy() || !u->IsReady() ||
            u->retreating || u->battle)
            continue;
        if (!PlanMayGive(*u, *requester) || requester->HasClaimed(u)) continue;
        const CProvince* at = FindProvince(u->province);
        if (!at || (at->cluster && at->cluster->BordersEnemy())) continue;
        float cost = goal ? SquaredDistance(*goal, *at) : 0.0f;
        if (goal && goal->cluster && at->cluster && goal->cluster != at->cluster)
            cost += Neighbours(goal->cluster, at->cluster) ? 250000.0f : 1000000.0f;
        if (u->agent->IsPlan()) cost += 10000.0f;
        candidates.push_back({u, cost});
    }
    ExchangeSort(candidates);
    for (const Candidate& c : candidates) {
        if (IsSatisfied() || !requester) break;
        if (c.unit->deleted) continue;
        if (!requester->IsStarted()) {
            Forget();
            return;
        }
        const int divisions = c.unit->DivisionCount();
        if (requester->ReceiveArmy(c.unit)) {
            SetWanted(wanted - static_cast<float>(divisions));
            if (wanted < 0.5f) Clear();
        }
    }
}

void CAIRequest::ServeFleets(CAIAgent* source) {
    if (!requester->IsStarted()) {
        Forget();
        return;
    }
    CCountry* owner = source->GetOwner();
    const CProvince* goal = FindProvince(target);
    if (!owner) return;
    const CProvinceCluster* goalCluster = goal ? goal->cluster : nullptr;
    std::vector<Candidate> candidates;
    candidates.reserve(CAIKing::kMaxCandidates);
    for (CUnit* u : owner->units) {
        if (static_cast<int>(candidates.size()) >= CAIKing::kMaxCandidates) break;
        if (!u || !u->IsNavy()) continue;
        CNavy* fleet = u->AsNavy();
        if (!u->agent) {
            u->SetAgent(source);
            if (CUnitList* list = source->GetFleetList(); list && !list->Contains(u)) list->AddTail(u);
            continue;
        }
        if (u->agent == requester || u->owner != owner || !u->IsReady() || fleet->IsCarryingTroops()) continue;
        if (transport > 0 && fleet->TransportCapacity() < 1.0f) continue;
        if (!PlanMayGive(*u, *requester) || u->ExpectedLosses() >= 0.9f || requester->HasClaimed(u)) continue;
        const CProvince* at = FindProvince(u->province);
        const CProvince* sea = nullptr;
        if (at && at->IsWater()) sea = at;
        else if (at && at->HasUsablePort()) sea = FindProvince(at->portSeaZone);
        float cost = goal && at ? SquaredDistance(*goal, *at) : 0.0f;
        if (sea && sea->cluster && sea->cluster != goalCluster)
            cost += Neighbours(sea->cluster, goalCluster) ? 9000000.0f : 64000000.0f;
        if (u->agent->IsPlan()) cost += 250000.0f;
        candidates.push_back({u, cost});
    }
    ExchangeSort(candidates);
    for (const Candidate& c : candidates) {
        if (IsSatisfied() || !requester) break;
        if (c.unit->deleted) continue;
        CUnitList* held = requester->GetFleetList();
        const int before = held ? held->GetCount() : 0;
        if (!requester->IsStarted()) {
            Forget();
            return;
        }
        const float capacity = c.unit->AsNavy()->TransportCapacity();
        if (requester->ReceiveFleet(c.unit)) {
            const int now = held ? held->GetCount() : 0;
            SetWanted(wanted - static_cast<float>(now - before));
            if (wanted < 0.9f) wanted = 0.0f;
            transport -= static_cast<int>(capacity);
            if (transport < 0) transport = 0;
        }
    }
}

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
    Clear();
    CAIAgent* taker = requester;
    best->aiHolder = taker;
    const int id = best->number;
    if (second) taker->TakeProvinceB(id);
    else taker->TakeProvinceA(id);
    if (taker->IsPlan() && best->aiHolder == taker)
        if (CAIKing* king = KingAbove(source)) king->RegisterHolder(second ? kProvinceB : kProvinceA, taker);
    if (source->IsStarted() && source->IsPlan())
        if (CAIKing* king = KingAbove(source)) {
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
    for (CList<CAIRequest*>& list : m_Requests) {
        for (CAIRequest* r : list) {
            r->Forget();
            delete r;
        }
        list.RemoveAll();
    }
    if (g_ProvinceArray)
        for (int id = 0; id <= 2863; ++id)
            if (GetProvince(id)->aiHolder == this) GetProvince(id)->aiHolder = nullptr;
}

int CAIKing::HandleEvent(CZUEvent* message) {
    if (message->GetId() == kAiTickResourceMessage && m_Started) {
        const int k = message->GetInt(20);
        // The manpower list is taken and dropped here: its requests are
        // served only through its holders.
        if (k >= 0 && k < kAiRequestTypes && k != CAIRequest::kManpower) ProcessRequestList(k);
        return 3;
    }
    return CAIAgent::HandleEvent(message);
}

void CAIKing::Start() {
    // Stand-in: the King's full start (Admiral, reinforcer, foreign minister,
    // production agent, fronts, garrison and cover plans, Generals and its
    // registrations) replaces this; here it takes the country's units and
    // provinces, starts and arms its timer.
    if (m_Owner) {
        std::vector<CUnit*> units;
        for (CUnit* u : m_Owner->units)
            if (u) units.push_back(u);
        for (CUnit* u : units) {
            if (u->IsArmy()) ReceiveArmy(u);
            else ReceiveFleet(u);
        }
        for (int id : m_Owner->ownedProvinces) {
            CProvince* p = FindProvince(id);
            if (!p) continue;
            m_Provinces.AddTail(id);
            p->aiHolder = this;
        }
    }
    m_Started = true;
    AIPostTimer(this, RunDelay(), 0);
}

void CAIKing::Tick(int) {
    // Stand-in: the King's periodic step (fronts, mobilisation, redeployment,
    // expeditionary forces) replaces this; here it serves the waiting
    // requests and re-arms its timer.
    if (m_Started)
        for (int k = 0; k < kAiRequestTypes; ++k)
            if (!m_Requests[k].IsEmpty()) ScheduleRequestList(k);
    AIPostTimer(this, RunDelay(), 0);
}

int CAIKing::RunDelay() const {
    // Stand-in: the King's periodic step draws its delay (20 + rand() % 20
    // days) from the shared generator; until that step exists the timer
    // keeps the generator untouched and wakes after the shortest delay.
    int d = 20;
    if (m_Owner && m_Owner->IsAtWar()) d /= 4;
    return d < 2 ? 2 : d;
}

void CAIKing::Kill() {
    CAIAgent::Kill();
    if (m_Owner)
        for (CUnit* u : m_Owner->units)
            if (u) u->SetAgent(nullptr);
    m_Armies.RemoveAll();
    m_Fleets.RemoveAll();
    for (float& a : m_Amounts) a = 0.0f;
}

void CAIKing::Add(int k, float x) {
    m_Amounts[k] += x;
    if (m_Started && !m_Requests[k].IsEmpty()) ScheduleRequestList(k);
}

void CAIKing::AddManpower(float x) {
    m_Amounts[1] += x;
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
    // Stand-in: a started King hands the fleet to its Admiral once the
    // Admiral exists; until then it keeps it.
    TakeUnit(fleet);
    ScheduleRequestList(CAIRequest::kFleets);
    return true;
}

bool CAIKing::HoldsProvinceA(int province) {
    const CProvince* p = FindProvince(province);
    return p && p->aiHolder == this;
}

void CAIKing::RequestAmount(CAIAgent* requester, int k, float x) {
    if (!requester || k < 0 || k > CAIRequest::kFifth) return;
    CAIRequest* r = requester->GetRequest(k);
    if (!r) {
        r = CAIRequest::Create(requester, k);
        requester->SetRequest(k, r);
        const bool process = m_Amounts[k] >= x || (k == CAIRequest::kMoney && !m_Holders[0].IsEmpty());
        InsertRequest(k, r, process);
    }
    r->SetWanted(r->wanted + x);
}

void CAIKing::RequestArmies(CAIAgent* requester, float divisions, int target, int extra) {
    if (!requester || !requester->IsStarted()) return;
    CAIRequest* r = requester->GetRequest(CAIRequest::kArmies);
    if (r) {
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
    r->target = target;
}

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
    if (k < 0 || k >= kAiRequestTypes || m_Pending[k]) return;
    m_Pending[k] = true;
    CDate due = GetCurrentDate();
    due.AddDays(1);
    ScheduleEvent(new CValueEvent(kAiTickResourceMessage, GetId(), k), due);
}

void CAIKing::ProcessRequestList(int k) {
    if (k < 0 || k >= kAiRequestTypes) return;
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
            m_Redistributing = true;
            {
                auto hw = holders.Walk();
                for (CAIAgent* h : hw) {
                    if (r->IsSatisfied() || !r->requester) break;
                    if (!h) continue;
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
    // Stand-in: the Generals (armies) and the Admiral (fleets) are offered
    // what the King holds after list 5 and 6 once they exist.
}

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
