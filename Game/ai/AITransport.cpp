#include "ai/AITransport.h"

#include <algorithm>
#include <vector>

#include "ai/AICountryOps.h"
#include "ai/AIKing.h"
#include "ai/AIStats.h"
#include "core/EventClasses.h"
#include "core/Random.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "military/Army.h"
#include "military/Navy.h"
#include "military/Unit.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/Geography.h"
#include "world/Terrain.h"

namespace {

const char* OwnerName(const CAIAgent& a) { return a.GetOwner() ? a.GetOwner()->GetName() : ""; }

const char* NameOf(int province) {
    const CProvince* p = FindProvince(province);
    return p ? p->GetName() : "";
}

// One add-destination order for the unit (the first of an order flagged).
void PostMove(const CUnit& unit, int province, bool first) {
    auto* move = new CCatalogueEvent(kEventUnitAddDestination, CObjectId(2, 3));
    move->SetObjectId(20, unit.GetId());
    move->SetU16(28, static_cast<uint16_t>(province));
    move->SetU16(30, first ? 1 : 0);
    RequestEvent(move);
}

bool IsSea(const CProvince& p) { return p.topology == kTopologyOcean || p.topology == kTopologyLake; }

// For each province, the provinces whose adjacency records lead to it;
// worked out anew whenever the records change.
const std::vector<std::vector<int>>& Predecessors() {
    static std::vector<std::vector<int>> into;
    static unsigned version = 0;
    static bool built = false;
    if (!built || version != AdjacencyVersion()) {
        into.assign(kProvinceLastId + 1, {});
        for (int id = 1; id <= kProvinceLastId; ++id) {
            const CProvince* p = FindProvince(id);
            if (!p) continue;
            for (int k = 0; k < p->GetAdjacencyCount(); ++k) {
                const int n = p->GetAdjacency(k).neighbour;
                if (IsProvinceId(n)) into[static_cast<size_t>(n)].push_back(id);
            }
        }
        version = AdjacencyVersion();
        built = true;
    }
    return into;
}

// Whether the few provinces a route could pass next to one end close off
// without touching the other end: walking from the start along adjacency
// records (forward), or back from the goal along the records that lead to
// it, through provinces the army may enter outside the lakes. Answers false
// as soon as the other end is touched or the walk grows past a handful.
bool WalkClosesOff(const CUnit& army, int from, int other, bool forward) {
    constexpr int kMostWalked = 24;
    const std::vector<std::vector<int>>& into = Predecessors();
    // The open list keeps its room from one walk to the next: a walk is
    // short, and the transport plans ask for many. A province walked or
    // found closed to the army carries the walk's number; nothing changes
    // during the walk, so each is asked once.
    static std::vector<int> open;
    static std::vector<unsigned> seenIn(kProvinceLastId + 1, 0);
    static unsigned walk = 0;
    if (++walk == 0) {
        std::fill(seenIn.begin(), seenIn.end(), 0u);
        walk = 1;
    }
    seenIn[static_cast<size_t>(from)] = walk;
    int walked = 1;
    open.assign(1, from);
    // Each next province of z in turn: its adjacency records going
    // forward, the records that lead to it going back.
    const auto step = [&](int y) {
        if (y == other) return 1; // the walk touched the other end
        if (!IsProvinceId(y) || seenIn[static_cast<size_t>(y)] == walk) return 0;
        seenIn[static_cast<size_t>(y)] = walk;
        const CProvince* q = FindProvince(y);
        if (!q || q->area == kAreaLake || !army.CanEnter(y)) return 0;
        if (walked >= kMostWalked) return 1; // grown past a handful
        ++walked;
        open.push_back(y);
        return 0;
    };
    while (!open.empty()) {
        const int z = open.back();
        open.pop_back();
        if (forward) {
            const CProvince* p = FindProvince(z);
            for (int k = 0; p && k < p->GetAdjacencyCount(); ++k)
                if (step(p->GetAdjacency(k).neighbour)) return false;
        } else {
            for (int y : into[static_cast<size_t>(z)])
                if (step(y)) return false;
        }
    }
    return true;
}

// True when the transport route search from start cannot reach the goal,
// which it would learn only after walking everything the army can reach:
// the start or the goal is walled off in a small pocket.
bool GoalWalledOff(const CUnit& army, int start, int goal) {
    if (!IsProvinceId(start) || !IsProvinceId(goal) || start == goal || !ProvinceArrayExists()) return false;
    return WalkClosesOff(army, start, goal, true) || WalkClosesOff(army, goal, start, false);
}

} // namespace

int AITransport::GetLoadingPoint() const { return m_LoadingPoint ? m_LoadingPoint->number : 0; }

bool AITransport::RouteStart(const CUnit& army, int province, int& start) {
    const CCountry* owner = army.owner;
    if (!owner) return false;
    // The capacity of the owner's fleets, summed in the order of its units.
    float capacity = 0.0f;
    for (const CUnit* u : owner->units.InOrder())
        if (u && u->IsNavy())
            if (const CNavy* f = u->AsNavy()) capacity += f->TransportCapacity();
    if (static_cast<float>(army.DivisionCount()) > capacity) return false;
    start = army.province;
    if (start == 0) {
        const CArmy* a = army.AsArmy();
        const CNavy* carrier = a ? a->carrier : nullptr;
        if (!carrier || carrier->agent != army.agent) return false;
        start = carrier->province;
    }
    // A goal walled off from the start fails the search, which would first
    // walk everything the army can reach.
    return !GoalWalledOff(army, start, province);
}

void AITransport::SetTransportTarget(CUnit* army, int province) {
    ResetPriority();
    m_Target = province;
    m_Route.RemoveAll();
    int start = 0;
    if (!army || !RouteStart(*army, province, start)) {
        m_Priority = -1.0f;
        return;
    }
    SetTransportTargetFrom(army, province, start);
}

void AITransport::SetTransportTargetFrom(CUnit* army, int province, int start) {
    ResetPriority();
    m_Target = province;
    m_Route.Search(army, start, province);
    if (!m_Route.IsEmpty() && m_Route.First()->value && m_Route.First()->value->number == army->province)
        m_Route.RemoveNode(m_Route.First());
    if (m_Route.IsEmpty()) m_Priority = -1.0f;
}

void AITransport::StartTransport(CUnit* army) {
    NullLog("AITransport #%d: Army #%d (%s) starts transporting to %s.", GetId().id, army->GetId().id,
            OwnerName(*this), NameOf(m_Target));
    m_LoadingPoint = nullptr;
    m_FromProvince = army->province;
    ++AIOrderCounts().transportsStarted;
    Start();
    TakeUnit(army);
    if (army->province == 0) {
        const CArmy* a = army->AsArmy();
        // The fleet's agent lets it go as the plan takes it over.
        if (CNavy* fleet = a ? a->carrier : nullptr) TakeUnit(fleet);
        if (m_Route.IsEmpty()) Finish();
        else MoveToLandingPoint();
        AIPostTimer(this, 2 + GameRandom() % 3, 0);
        return;
    }
    if (m_Route.IsEmpty()) {
        Finish();
        return;
    }
    if (!army->IsReady()) {
        Cancel();
        return;
    }
    bool first = true;
    for (CProvince* p : m_Route) {
        if (!p) continue;
        if (IsSea(*p)) {
            m_LoadingPoint = p;
            break;
        }
        PostMove(*army, p->number, first);
        first = false;
    }
    // A route that starts at sea: the army stops and waits on the coast.
    if (m_LoadingPoint && m_LoadingPoint == m_Route.First()->value && !army->path.IsEmpty())
        AIPostCancelMove(*army);
    if (m_LoadingPoint) {
        m_Loading = 1;
        if (CAIKing* king = AIKingAbove(GetParent()))
            king->RequestFleets(this, 0.0f, army->DivisionCount(), m_LoadingPoint->number, 1);
    } else {
        m_Loading = 0;
    }
    AIPostTimer(this, 2 + GameRandom() % 4, 0);
}

bool AITransport::ReceiveFleet(CUnit* fleet) {
    if (!fleet) return false;
    const int at = GetLoadingPoint();
    std::vector<int> path;
    if (fleet->province != at) {
        CNavalPathFinder finder;
        if (!finder.Search(fleet, fleet->province, at)) {
            ClaimUnit(fleet);
            return false;
        }
        for (CProvince* p : finder)
            if (p) path.push_back(p->number);
    }
    if (!m_Started) return false;
    TakeUnit(fleet);
    MergeFleetsWith(fleet);
    NullLog("AITransport #%d: Fleet Recieved!", GetId().id);
    if (fleet->province == at) {
        OnFleetEnteredProvince(fleet);
        return true;
    }
    if (!path.empty() && path.front() == fleet->province) path.erase(path.begin());
    bool first = true;
    for (int p : path) {
        PostMove(*fleet, p, first);
        first = false;
    }
    return true;
}

void AITransport::OnArmyEnteredProvince(CUnit* army) {
    if (!army || !m_Armies.Contains(army)) return;
    if (!army->path.IsEmpty()) {
        NullLog("AITransport #%d: Army #%d (%s) moved to %s!", GetId().id, army->GetId().id, OwnerName(*this),
                NameOf(army->province));
        return;
    }
    NullLog("AITransport #%d: Army #%d (%s) has arrived at %s!", GetId().id, army->GetId().id, OwnerName(*this),
            NameOf(army->province));
    if (m_Loading) {
        if (army->province != 0) Load();
        else MoveToLandingPoint();
    } else {
        Finish();
    }
}

void AITransport::OnFleetEnteredProvince(CUnit* fleet) {
    if (!fleet || !m_Fleets.Contains(fleet)) return;
    if (m_Armies.IsEmpty()) {
        Cancel();
        return;
    }
    if (m_Fleets.GetCount() > 1) MergeFleetsWith(fleet);
    if (!fleet->path.IsEmpty()) {
        NullLog("AITransport #%d: Fleet #%d (%s) moved to %s!", GetId().id, fleet->GetId().id, OwnerName(*this),
                NameOf(fleet->province));
        return;
    }
    NullLog("AITransport #%d: Fleet #%d (%s) has arrived at %s!", GetId().id, fleet->GetId().id, OwnerName(*this),
            NameOf(fleet->province));
    if (m_Loading) Load();
    else Unload();
}

void AITransport::Tick(int) {
    CDate limit = m_StartDate;
    limit.AddDays(kNoFleetDays);
    if (m_Fleets.IsEmpty() && GetCurrentDate().DayCount() > limit.DayCount()) {
        Cancel();
        return;
    }
    if (m_Fleets.GetCount() > 1) MergeFleetsWith(m_Fleets.First()->value);
    bool sail = false;
    bool load = false;
    std::vector<CUnit*> fleets;
    for (CUnit* u : m_Fleets) fleets.push_back(u);
    for (CUnit* u : fleets) {
        const CNavy* fleet = u->AsNavy();
        const bool carrying = fleet && fleet->IsCarryingTroops();
        if (!m_Loading && carrying && u->path.IsEmpty()) sail = true;
        if (m_Loading && !carrying) load = true;
        if (m_Loading && m_LoadingPoint && u->province != m_LoadingPoint->number && u->path.IsEmpty() && !u->battle)
            PostMove(*u, m_LoadingPoint->number, true);
    }
    if (sail) MoveToLandingPoint();
    if (load) Load();
    AIPostTimer(this, 3 + GameRandom() % 5, 0);
}

void AITransport::OnArmyDeleted(CUnit* army) {
    m_Armies.Remove(army);
    if (m_Started && !m_Finished && !m_Cancelled && m_Armies.IsEmpty()) Cancel();
}

void AITransport::Finish() {
    if (!m_Finished) {
        ++AIOrderCounts().transportsFinished;
        const CUnit* army = m_Armies.IsEmpty() ? nullptr : m_Armies.First()->value;
        const CProvince* at = army ? FindProvince(army->province) : nullptr;
        const CProvince* from = FindProvince(m_FromProvince);
        if (m_Unloading && at && (!from || at->cluster != from->cluster)) ++AIOrderCounts().transportsLanded;
    }
    m_Finished = true;
    if (m_Supervisor) GiveUnits(m_Supervisor, m_Armies);
    if (CAIAgent* parent = GetParent()) GiveUnits(parent, m_Fleets);
    CAITargetPlan::Finish();
}

void AITransport::Cancel() {
    if (!m_Cancelled) ++AIOrderCounts().transportsCancelled;
    CAITargetPlan::Cancel();
    CAIAgent* parent = GetParent();
    if (parent && parent->IsStarted()) {
        if (!m_Fleets.IsEmpty()) GiveUnits(parent, m_Fleets);
        if (!m_Armies.IsEmpty()) GiveUnits(parent, m_Armies);
    }
}

void AITransport::MergeFleetsWith(CUnit* fleet) {
    if (!fleet || fleet->province == 0) return;
    // Fleets elsewhere stay in the list until they meet.
    std::vector<CUnit*> others;
    CUnitList merging;
    for (CUnit* u : m_Fleets)
        if (u != fleet && u->province == fleet->province) {
            others.push_back(u);
            merging.AddTail(u);
        }
    if (others.empty() || !MergeUnitsInto(fleet, merging)) return;
    for (CUnit* u : others) {
        m_Fleets.Remove(u);
        if (u->agent == this) u->SetAgent(nullptr);
    }
}

void AITransport::MoveToLandingPoint() {
    CListPosition<CProvince*> from = m_Route.First();
    if (m_LoadingPoint) {
        NullLog("AITransport #%d of %s: Starts moving to the Unload Point (%s).", GetId().id, OwnerName(*this),
                m_LoadingPoint->GetName());
        CListPosition<CProvince*> at = m_Route.Find(m_LoadingPoint);
        from = at ? CList<CProvince*>::Next(at) : nullptr;
    } else {
        NullLog("AITransport #%d of %s: Starts moving to the Unload Point (outside %s).", GetId().id,
                OwnerName(*this), NameOf(m_Target));
    }
    bool passed = false;
    for (CListPosition<CProvince*> n = from; n; n = CList<CProvince*>::Next(n)) {
        CProvince* p = n->value;
        if (!p) continue;
        if (!p->IsWater()) {
            m_LoadingPoint = p;
            break;
        }
        m_Fleets.AddMoveDestination(p->number, CDate(), !passed);
        passed = true;
    }
    m_Loading = 0;
    if (!passed) Unload();
}

void AITransport::Load() {
    if (m_Armies.IsEmpty() || !m_LoadingPoint || m_Fleets.IsEmpty()) return;
    CUnit* army = m_Armies.First()->value;
    const CArmy* a = army->AsArmy();
    if (!a || !m_Fleets.AllInSameProvince()) return;
    if (m_Fleets.First()->value->province != m_LoadingPoint->number || !m_Fleets.CanTransport(*a)) return;
    NullLog("AITransport #%d of %s: Loads Army #%d.", GetId().id, OwnerName(*this), army->GetId().id);
    if (army->path.IsEmpty()) PostMove(*army, m_LoadingPoint->number, true);
}

void AITransport::Unload() {
    if (!m_LoadingPoint || m_Armies.IsEmpty()) return;
    if (!m_Fleets.AllCanUnloadInto(m_LoadingPoint->number)) return;
    CUnit* army = m_Armies.First()->value;
    if (!army->path.IsEmpty()) return;
    NullLog("AITransport #%d of %s: Starts unloading to %s.", GetId().id, OwnerName(*this), m_LoadingPoint->GetName());
    if (!m_Route.Contains(m_LoadingPoint)) return;
    m_Armies.AddMoveDestination(m_LoadingPoint->number, CDate(), true);
    m_Unloading = true;
}
