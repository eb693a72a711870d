/*
 * Runs a country's navy as a timed agent. Each normal tick of Run picks the base ports, scores the
 * sea zones around them, works out target numbers, then shifts ships between fleets, starts
 * invasions and blockade plans and gives orders to idle fleets. The steps share m_Bases,
 * m_Candidates, m_SpareShips and the four role lists, so their order matters: bases come before
 * candidates, candidates before the defence quota, and the spare ship count before any fleet is
 * created for a role. Between ticks, notices of fleet moves, arrivals and deletions change the
 * same lists.
 */
#include "ai/AIAdmiral.h"

#include "ai/AIAttackPlan.h"

#include <cmath>
#include <vector>

#include "ai/AIArmy.h"
#include "ai/AIAttackPlan.h"
#include "ai/AIBlockadePlan.h"
#include "ai/AICountryOps.h"
#include "ai/AIFront.h"
#include "ai/AIKing.h"
#include "ai/AIPrefs.h"
#include "core/Random.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/State.h"

namespace {

bool IsTransportType(int type) { return type == 23 || type == 24; }
bool IsWarshipType(int type) { return type >= 4 && type <= 22; }

// One transport is enough to make the whole fleet count as a transport fleet, whatever else sails
// with it.
bool HasTransportShip(const CUnit& fleet) {
    for (const CDivision* d : fleet.divisions)
        if (d && IsTransportType(d->type)) return true;
    return false;
}

bool IsIdle(const CUnit& u) { return u.path.IsEmpty(); }
bool InBattle(const CUnit& u) { return u.battle != nullptr; }

// A fleet whose province cannot be found counts as not at sea, so the steps that test this leave
// it alone.
bool AtSea(const CUnit& u) {
    const CProvince* p = FindProvince(u.province);
    return p && p->IsWater();
}

bool CarriesTroops(const CUnit& u) {
    const CNavy* n = u.AsNavy();
    return n && n->IsCarryingTroops();
}

// Drops the fraction, so 12.9 becomes 12. Places within the same whole unit tie, and callers that
// compare with < then keep the first one they met.
int TruncDistance(int a, int b) { return static_cast<int>(std::trunc(ProvinceDistance(a, b))); }

// A copy of a unit list's units, to walk while the walk changes the list.
// The copies' room is kept for the next ones: the Admiral makes several a
// step, and a copy made while another is walked takes room of its own.
class CSnapshot {
public:
    // Takes a used buffer from the spare pool if there is one; clear() keeps its capacity, so a
    // refill seldom allocates. Null entries are dropped here, which is why the loops over a
    // snapshot test only the deleted flag and not the pointer.
    explicit CSnapshot(const CUnitList& list) {
        std::vector<std::vector<CUnit*>>& spare = Spare();
        if (!spare.empty()) {
            m_Units = std::move(spare.back());
            spare.pop_back();
            m_Units.clear();
        }
        for (CUnit* u : list)
            if (u) m_Units.push_back(u);
    }
    // Hands the buffer back to the pool. Copying is deleted below so that each buffer has one
    // owner and is returned once.
    ~CSnapshot() { Spare().push_back(std::move(m_Units)); }
    CSnapshot(const CSnapshot&) = delete;
    CSnapshot& operator=(const CSnapshot&) = delete;

    auto begin() const { return m_Units.begin(); }
    auto end() const { return m_Units.end(); }
    auto rbegin() const { return m_Units.rbegin(); }
    auto rend() const { return m_Units.rend(); }

private:
    // The pool is one static shared by every snapshot. Nested snapshots work because a buffer in
    // use has been taken out of the pool.
    static std::vector<std::vector<CUnit*>>& Spare() {
        static std::vector<std::vector<CUnit*>> spare;
        return spare;
    }
    std::vector<CUnit*> m_Units;
};

// Returned without a copy, as C++17 guarantees for a temporary. Used directly in a range-for, the
// snapshot lives until the loop ends.
CSnapshot Snapshot(const CUnitList& list) { return CSnapshot(list); }

// Whether the other country's relation record toward the index carries the
// at-war flag.
bool RecordAtWarWith(const CCountry& other, int index) {
    // Reads the other side's record, not the owner's own. A missing table or record means no war.
    // The const_cast serves the call only; nothing is written here.
    CRelationTable* table = const_cast<CCountry&>(other).GetRelationTable();
    const CRelation* r = table ? table->Get(index) : nullptr;
    return r && r->atWar;
}

// The land provinces with a harbour, ascending: what the invasion rounds
// weigh, instead of the whole map each round. A harbour is made with its
// port's sea zone, so the list is kept while the adjacency, topology and
// port sea zone versions stay.
const std::vector<int>& LandHarbours() {
    static std::vector<int> ids;
    static unsigned adjacency = 0, topology = 0, ports = 0;
    static bool built = false;
    // The built flag is needed because the version counters may equal the initial zeros on the
    // first call. The returned reference stays valid, but a later rebuild rewrites the list behind
    // it.
    if (built && adjacency == AdjacencyVersion() && topology == TopologyVersion() && ports == PortSeaZoneVersion())
        return ids;
    ids.clear();
    for (int id = 0; id <= kProvinceLastId; ++id)
        if (const CProvince* p = FindProvince(id); p && p->IsLand() && p->harbour) ids.push_back(id);
    adjacency = AdjacencyVersion();
    topology = TopologyVersion();
    ports = PortSeaZoneVersion();
    built = true;
    return ids;
}

} // namespace

bool& NavalAndRebelStepsPaused() {
    static bool paused = false;
    return paused;
}

StepObserver& NavalStepObserverHook() {
    static StepObserver observer = nullptr;
    return observer;
}

// ---------------------------------------------------------------------------
// Lifecycle

void CAIAdmiral::Start() {
    CAISubAgent::Start();
    // Neutral values until the first UpdateFleetTargets below. ChooseBases must come first, since
    // the candidates are drawn partly from the bases, and the candidates before the targets, since
    // the quota is half their number plus one.
    m_WantedAttackFleets = 0;
    m_DefenceQuota = 0;
    m_WantedFleetSize = 1;
    ChooseBases();
    BuildDefenceCandidates();
    UpdateFleetTargets();
    // The same two registrations are undone in Kill; a change to one needs the same change in the
    // other.
    AIRegisterAgent(this, 1, false);
    AIRegisterAgent(this, 29, false);
    AIPostTimer(this, 1, 0);
}

void CAIAdmiral::Kill() {
    AIUnregisterAgent(this, 1);
    AIUnregisterAgent(this, 29);
    CAISubAgent::Kill();
}

// Every branch posts the next timer itself, so a new branch that forgets to do so would stop this
// agent for good. The human-control branch waits 15 to 24 and posts value 1, the other two wait 8
// to 11 and post value 0.
void CAIAdmiral::Run(int value) {
    (void)value;
    CNavalStepScope scope;
    if (m_Owner && HasHumanMilitaryControl(m_Owner)) {
        // There is no return here: under human control the orders are skipped, but the clearing of
        // empty fleets at the end still runs.
        AIPostTimer(this, 15 + GameRandom() % 10, 1);
    } else if (NavalAndRebelStepsPaused()) {
        AIPostTimer(this, 8 + GameRandom() % 4, 0);
        return;
    } else {
        // A tick of the human-control chain (value 1) that finds control
        // back runs the normal step and re-arms the normal chain, so the
        // navy is managed again.
        ChooseBases();
        // Without a base there is nowhere to gather or refit, so all fleet steps are skipped,
        // though the timer goes on.
        if (!m_Bases.IsEmpty()) {
            BuildDefenceCandidates();
            UpdateFleetTargets();
            ManageBaseFleets();
            PlanInvasions();
            UnloadTroops();
            // Uses up the candidates built above and moves all but one of the fleets left in the
            // defence list to the attack list. MergeDefenceFleets then folds what remains into the
            // base fleets, and ManageAttackFleets sees the enlarged attack list.
            StartDefencePlans();
            MergeDefenceFleets();
            ManageAttackFleets();
            OperateAttackFleets();
            ReturnToPort();
        }
        AIPostTimer(this, 8 + GameRandom() % 4, 0);
    }
    // Empty fleets at sea go.
    if (!m_Owner) return;
    // Walks a snapshot because disbanding can take a fleet out of m_Fleets during the loop. Empty
    // fleets in port stay, as base fleets may well be empty.
    for (CUnit* u : Snapshot(m_Fleets))
        if (!u->deleted && u->DivisionCount() == 0 && AtSea(*u)) m_Owner->PostDisbandUnit(*u);
}

// ---------------------------------------------------------------------------
// Bases and targets

int CAIAdmiral::CapitalClusterPort() const {
    const CProvinceCluster* c = m_Owner ? m_Owner->GetCapitalCluster() : nullptr;
    // Zero means no capital cluster or no port in it, so callers must be ready for 0.
    return c ? c->portProvinceId : 0;
}

// Rebuilds the list from nothing on each call. Three country indices have fixed places, each
// passed through NearestOwnPort in case it is lost; any other country gets the single best port of
// its capital cluster. With no home port the list stays empty and Run skips the fleet steps.
void CAIAdmiral::ChooseBases() {
    m_Bases.RemoveAll();
    if (!m_Owner || m_Owner->homePorts < 1) return;
    auto fixed = [&](std::initializer_list<int> ids) {
        for (int id : ids) m_Bases.AddTail(NearestOwnPort(id));
    };
    switch (m_Owner->GetIndex()) {
    case 69: fixed({253, 1296, 2792, 1911}); return;
    case 72: fixed({671, 886}); return;
    case 141: fixed({1198, 518}); return;
    default: break;
    }
    const CProvinceCluster* cluster = m_Owner->GetCapitalCluster();
    if (!cluster) return;
    int best = 0;
    int bestScore = 0;
    for (const CProvince* p : cluster->provinces) {
        if (!p || p->controller != m_Owner || !p->HasUsablePort()) continue;
        const int score = p->railroadLevel + p->GetPopCount() + p->landFort;
        // The best == 0 test takes the first usable port even when its score is 0. Later ones must
        // score strictly higher, so the earliest wins a tie. For example, railroad 3, population
        // 10 and fort 2 give 15.
        if (best == 0 || score > bestScore) {
            best = p->number;
            bestScore = score;
        }
    }
    if (best) m_Bases.AddTail(best);
}

// Returns the province itself while the owner controls it, otherwise the closest controlled
// province with a usable port, and failing that the capital cluster's port. It reads m_Owner
// without a test, so the caller must have checked it, as ChooseBases does.
int CAIAdmiral::NearestOwnPort(int province) const {
    const CProvince* target = FindProvince(province);
    if (target && target->controller == m_Owner) return province;
    int best = 0;
    int bestDistance = 99999999;
    for (int id : m_Owner->controlledProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p || !p->HasUsablePort()) continue;
        const int d = TruncDistance(id, province);
        if (d < bestDistance) {
            bestDistance = d;
            best = id;
        }
    }
    return best ? best : CapitalClusterPort();
}

// With a single base the distance is not measured at all. With none it returns 1, so callers
// should act on the result only when bases exist.
int CAIAdmiral::NearestBase(const CUnit& fleet) const {
    if (m_Bases.IsEmpty()) return 1;
    int best = m_Bases.First()->value;
    if (m_Bases.GetCount() == 1) return best;
    int bestDistance = 999999;
    for (int b : m_Bases) {
        const int d = TruncDistance(fleet.province, b);
        if (d < bestDistance) {
            bestDistance = d;
            best = b;
        }
    }
    return best;
}

void CAIAdmiral::UpdateFleetTargets() {
    if (!m_Owner) return;
    int total = 0;
    for (const CUnit* u : m_Owner->units)
        if (u && u->IsNavy()) total += u->DivisionCount();
    const int index = m_Owner->GetIndex();
    // Integer division: a navy of 30 ships adds 2, which gives 3 attack fleets, or 5 for the three
    // listed indices.
    m_WantedAttackFleets = (index == 69 || index == 126 || index == 141 ? 3 : 1) + total / 12;
    // Five candidates give a quota of 3, and none still gives 1. StartDefencePlans lowers the
    // quota for each plan it starts; the next call here sets it afresh.
    m_DefenceQuota = static_cast<int>(m_Candidates.size()) / 2 + 1;
    m_WantedFleetSize = 5;
    for (int i = 0; i < kCountryCount; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        if (!c || c == m_Owner || !RecordAtWarWith(*c, index)) continue;
        // Aims two ships above any hostile fleet larger than the size wanted so far. Starting from
        // 5, a fleet of 6 raises it to 8, another of 8 changes nothing, and one of 9 raises it to
        // 11. The cap of 12 is applied after the walk.
        for (const CUnit* u : c->units)
            if (u && u->IsNavy() && u->DivisionCount() > m_WantedFleetSize) m_WantedFleetSize = u->DivisionCount() + 2;
    }
    if (m_WantedFleetSize > 12) m_WantedFleetSize = 12;
}

// Sums over all neighbours of the zone, so a zone touching many rich provinces scores high. A link
// with a nonzero crossed value adds 1000, which usually outweighs the rest. An unknown zone scores
// 0.
float CAIAdmiral::ScoreSeaZone(int seaZone) const {
    const CProvince* z = FindProvince(seaZone);
    if (!z) return 0.0f;
    float score = 0.0f;
    for (int k = 0; k < z->adjacencyCount; ++k) {
        const SAdjacency& a = z->adjacency[k];
        const CProvince* n = FindProvince(a.neighbour);
        if (!n) continue;
        score += static_cast<float>(n->borderWeight + n->GetPopCount());
        if (n->owner && n->owner->capital == n->number) score += 50.0f;
        if (n->state) score += 10.0f * static_cast<float>(n->state->factories.GetCount());
        if (a.crossed != 0) score += 1000.0f;
    }
    return score;
}

// Looks among the child plans for one of type 15 aimed at this zone, so that a zone already
// blockaded is not offered again.
bool CAIAdmiral::HoldsBlockadeOf(int seaZone) const {
    for (CAIAgent* child : m_Children) {
        CAIPlan* plan = child ? child->AsPlan() : nullptr;
        if (plan && plan->GetPlanType() == 15 && plan->AsTargetPlan() && plan->AsTargetPlan()->GetTarget() == seaZone)
            return true;
    }
    return false;
}

void CAIAdmiral::AddDefenceCandidate(int seaZone) {
    const float score = ScoreSeaZone(seaZone);
    if (HoldsBlockadeOf(seaZone)) return;
    // The same zone can be reached through several ports and through the bases. Its score comes
    // out equal each time within one build, so comparing both fields catches the repeat.
    for (const SDefenceCandidate& c : m_Candidates)
        if (c.province == seaZone && c.score == score) return;
    // Keeps the list sorted from highest to lowest score, with equal scores in order of arrival.
    // StartDefencePlans and SwitchDefendedProvince rely on the front being the best.
    auto at = m_Candidates.begin();
    while (at != m_Candidates.end() && at->score >= score) ++at;
    m_Candidates.insert(at, {seaZone, score});
}

void CAIAdmiral::BuildDefenceCandidates() {
    m_Candidates.clear();
    if (!m_Owner) return;
    auto add = [&](const CProvince* p) {
        if (!p || !p->harbour) return;
        // A water province stands for itself, while a land port stands for the sea zone it opens
        // on. Ports without a zone are left out.
        if (p->IsWater()) AddDefenceCandidate(p->number);
        else if (p->HasUsablePort() && p->portSeaZone) AddDefenceCandidate(p->portSeaZone);
    };
    if (const CProvinceCluster* cluster = m_Owner->GetCapitalCluster())
        for (const CProvince* p : cluster->provinces) add(p);
    for (int b : m_Bases) add(FindProvince(b));
}

// ---------------------------------------------------------------------------
// Fleet management

bool CAIAdmiral::IsExpeditionary(const CUnit& fleet) const {
    // True when another country than the owner commands the fleet. The managing steps skip such
    // fleets so that their ships are not mixed with the country's own.
    return fleet.GetCommandingCountry() != GetCountryByIndex(fleet.OwnerIndex());
}

CUnit* CAIAdmiral::BaseFleetIn(int province) const {
    for (CUnit* u : m_BaseFleets)
        if (u && !u->deleted && u->province == province) return u;
    return nullptr;
}

int CAIAdmiral::EnemyShipsIn(int province) const {
    const CProvince* p = FindProvince(province);
    return p && p->units ? p->units->CountHostileDivisions(m_Owner) : 0;
}

// May return null. ReceiveFleet is called only if the creation has not already put the fleet under
// this agent, so it is not sorted into a role twice.
CUnit* CAIAdmiral::CreateFleetAt(int province) {
    if (!m_Owner) return nullptr;
    CNavy* made = AIPostCreateFleet(*m_Owner, province);
    if (made && made->agent != this) ReceiveFleet(made);
    return made;
}

void CAIAdmiral::CreateFleetAtEveryBase() {
    std::vector<int> bases;
    for (int b : m_Bases) bases.push_back(b);
    for (int b : bases) CreateFleetAt(b);
}

// Takes the ship at the tail of the list. The move is a request that may change nothing, so
// callers compare the ship count before and after and stop when it has not changed.
void CAIAdmiral::MoveLastShip(CUnit& from, CUnit& into) {
    if (from.divisions.IsEmpty() || !m_Owner) return;
    CDivision* last = from.divisions.Last()->value;
    m_Owner->PostMoveDivisionToUnitOf(into, *last);
}

void CAIAdmiral::ManageBaseFleets() {
    // Must be zero before base fleets are created: ReceiveFleet reads it to decide where an empty
    // fleet belongs.
    m_SpareShips = 0;
    std::vector<int> bases;
    for (int b : m_Bases) bases.push_back(b);
    for (int b : bases)
        if (!BaseFleetIn(b)) CreateFleetAt(b);
    // Spare ships are the surplus of oversized attack fleets plus all ships in base fleets. With a
    // wanted size of 5, attack fleets of 7 and 4 and a base fleet of 3, that is 2 + 3 = 5.
    for (const CUnit* a : m_AttackFleets)
        if (a && a->DivisionCount() > m_WantedFleetSize) m_SpareShips += a->DivisionCount() - m_WantedFleetSize;
    for (const CUnit* b : m_BaseFleets)
        if (b) m_SpareShips += b->DivisionCount();
    ManageTransportFleets();
    ManageDefenceFleets();
}

// Leaves each transport fleet one warship per transport as escort and passes the rest to the base
// fleet in the same province. Fleets with troops aboard are not touched.
void CAIAdmiral::ManageTransportFleets() {
    for (CUnit* f : Snapshot(m_TransportFleets)) {
        if (f->deleted || CarriesTroops(*f) || IsExpeditionary(*f)) continue;
        int w = 0, t = 0, o = 0;
        for (const CDivision* d : f->divisions) {
            if (IsWarshipType(d->type)) ++w;
            else if (IsTransportType(d->type)) ++t;
            else ++o;
        }
        if (o < 1 && w <= t) continue;
        CUnit* target = BaseFleetIn(f->province);
        if (!target) target = CreateFleetAt(f->province);
        if (!target || target == f) continue;
        std::vector<CDivision*> moving;
        int warships = 0;
        for (CDivision* d : f->divisions) {
            if (IsTransportType(d->type)) continue;
            // The first t warships stay. With 5 warships, 3 transports and 1 other ship, two
            // warships and the other ship move. They are gathered first because moving them
            // changes the list being walked.
            if (IsWarshipType(d->type) && ++warships <= t) continue;
            moving.push_back(d);
        }
        for (CDivision* d : moving)
            m_Owner->PostMoveDivisionToUnitOf(*target, *d);
    }
}

void CAIAdmiral::ManageDefenceFleets() {
    // With spare ships counted, ReceiveFleet files an empty fleet at a base that already has its
    // base fleet under defence, which is what the shortfall calls for.
    if (m_DefenceFleets.GetCount() < m_DefenceQuota && m_SpareShips > 0) CreateFleetAtEveryBase();
    for (CUnit* d : Snapshot(m_DefenceFleets)) {
        if (d->deleted) continue;
        const int b = NearestBase(*d);
        CUnit* B = BaseFleetIn(b);
        if (!B || IsExpeditionary(*d)) continue;
        if (IsBase(d->province)) {
            // Each pass moves one ship; a move that did not happen ends it.
            for (int guard = 0; guard < 64; ++guard) {
                const int n = d->DivisionCount();
                // Defence fleets are held at 2 to 4 ships. An empty one beside a base fleet of 5
                // takes two ships and stops at 2; one of 6 gives back two and stops at 4.
                if ((n >= 2 && n <= 4) || B->DivisionCount() == 0) break;
                if (n < 4) MoveLastShip(*B, *d);
                else MoveLastShip(*d, *B);
                if (d->DivisionCount() == n) break;
            }
        } else if ((d->DivisionCount() < 2 || d->DivisionCount() > 4) && IsIdle(*d) && !InBattle(*d)) {
            AISendArmyDirect(d, b, 0);
        }
    }
}

void CAIAdmiral::ManageAttackFleets() {
    if (m_AttackFleets.GetCount() < m_WantedAttackFleets) CreateFleetAtEveryBase();
    // Each pass moves one fleet from attack to defence, so both conditions draw nearer to failing
    // and the loop ends. Only the role lists change; the fleet remains in m_Fleets.
    while (m_AttackFleets.GetCount() > m_WantedAttackFleets && m_DefenceFleets.GetCount() < m_DefenceQuota) {
        CUnit* fewest = nullptr;
        int least = 99999999;
        const CSnapshot attack(m_AttackFleets);
        // Walking backwards with a strict < picks the last listed of the smallest fleets. Among
        // sizes 5, 3 and 3 it is the second 3.
        for (auto it = attack.rbegin(); it != attack.rend(); ++it)
            if ((*it)->DivisionCount() < least) {
                least = (*it)->DivisionCount();
                fewest = *it;
            }
        if (!fewest) break;
        m_AttackFleets.Remove(fewest);
        m_DefenceFleets.AddTail(fewest);
    }
    for (CUnit* a : Snapshot(m_AttackFleets)) {
        if (a->deleted) continue;
        CUnit* B = BaseFleetIn(NearestBase(*a));
        if (!B || IsExpeditionary(*a)) continue;
        // Ships change hands only where the base fleet lies. Away from it, an idle fleet that is
        // too small is sent there, and a large enough one is left to operate.
        if (a->province != B->province) {
            if (!InBattle(*a) && IsIdle(*a) && a->DivisionCount() < m_WantedFleetSize)
                AISendArmyDirect(a, B->province, 0);
            continue;
        }
        // Fills up from the base fleet first, then hands back any surplus. The limit of 64 passes
        // and the unchanged-count test both keep a refused move from looping forever.
        for (int guard = 0; guard < 64 && a->DivisionCount() < m_WantedFleetSize && B->DivisionCount() > 0; ++guard) {
            const int n = a->DivisionCount();
            MoveLastShip(*B, *a);
            if (a->DivisionCount() == n) break;
        }
        for (int guard = 0; guard < 64 && a->DivisionCount() > m_WantedFleetSize; ++guard) {
            const int n = a->DivisionCount();
            MoveLastShip(*a, *B);
            if (a->DivisionCount() == n) break;
        }
    }
}

void CAIAdmiral::StartDefencePlans() {
    std::vector<CUnit*> ready;
    for (CUnit* d : m_DefenceFleets)
        if (d && !d->deleted && d->DivisionCount() >= 2 && d->DivisionCount() <= 4 && !IsFleetWorn(*d))
            ready.push_back(d);
    // Leaving here also skips the transfer to the attack list at the end, so fleets that are too
    // small or worn stay in defence to be merged or refitted.
    if (ready.empty()) return;
    while (!m_Candidates.empty() && !ready.empty()) {
        // Copied and erased before use, so a candidate is spent even when it proves to have no
        // zone. The list is rebuilt at the next normal step.
        const SDefenceCandidate candidate = m_Candidates.front();
        m_Candidates.erase(m_Candidates.begin());
        const int p = candidate.province;
        auto nearest = ready.end();
        double best = 1.0e11;
        for (auto it = ready.begin(); it != ready.end(); ++it) {
            const double d = ProvinceDistance((*it)->province, p);
            if (d < best) {
                best = d;
                nearest = it;
            }
        }
        const CProvince* zone = FindProvince(p);
        const bool hasZone = zone && (zone->IsWater() || (zone->HasUsablePort() && zone->portSeaZone));
        if (!hasZone || nearest == ready.end()) continue;
        auto* plan = new CAIBlockadePlan(m_Parent);
        plan->Attach(this);
        plan->SetTarget(p, nullptr);
        plan->Start();
        AddChild(plan);
        plan->SetPriority(candidate.score);
        // The fleet passes to the plan and leaves the ready list, so one fleet cannot serve two
        // plans. The quota falls with it, as this zone is now covered.
        GiveUnit(plan, *nearest);
        ready.erase(nearest);
        --m_DefenceQuota;
    }
    while (m_DefenceFleets.GetCount() > 1) {
        CUnit* first = m_DefenceFleets.First()->value;
        m_DefenceFleets.RemoveNode(m_DefenceFleets.First());
        m_AttackFleets.AddTail(first);
    }
}

void CAIAdmiral::MergeDefenceFleets() {
    for (CUnit* d : Snapshot(m_DefenceFleets)) {
        if (d->deleted) continue;
        if (IsBase(d->province)) {
            CUnit* B = BaseFleetIn(NearestBase(*d));
            if (!B || B == d) continue;
            // The fleet must leave both lists and lose its agent before the merge, since its ships
            // go to the base fleet and this agent must not go on ordering it.
            m_DefenceFleets.Remove(d);
            m_Fleets.Remove(d);
            d->SetAgent(nullptr);
            CUnitList merged;
            merged.AddTail(d);
            MergeUnitsInto(B, merged);
        } else if (!IsIdle(*d) || InBattle(*d)) {
            if (d->DivisionCount() == 0 && m_Owner) m_Owner->PostDisbandUnit(*d);
        } else {
            AISendArmy(d, NearestBase(*d), 0);
        }
    }
}

void CAIAdmiral::UnloadTroops() {
    for (CUnit* f : Snapshot(m_Fleets)) {
        CNavy* n = f->AsNavy();
        if (f->deleted || !n || !n->IsCarryingTroops() || InBattle(*f)) continue;
        int target = 0;
        // Only a fleet that has stopped looks for a landing place, among the neighbouring
        // enemy-held harbours.
        if (IsIdle(*f)) {
            const CProvince* here = FindProvince(f->province);
            int best = 0;
            for (int k = 0; here && k < here->adjacencyCount; ++k) {
                const CProvince* q = FindProvince(here->adjacency[k].neighbour);
                if (!q || !q->IsLand() || !q->harbour || !q->controller) continue;
                if (!m_Owner->IsAtWarWith(q->controller->GetIndex())) continue;
                // Fewer divisions in the province mean a higher score: 3 divisions give 997 and 8
                // give 992, so the weaker harbour is chosen. A tie keeps the first.
                const int score = 1000 - (q->units ? q->units->CountDivisions() : 0);
                if (target == 0 || score > best) {
                    target = q->number;
                    best = score;
                }
            }
        }
        if (target) {
            // The order goes to the armies aboard, not to the fleet, so the ships stay where they
            // are while the troops go ashore.
            CUnitList armies;
            for (CUnit* a : n->cargo)
                if (a) armies.AddTail(a);
            armies.AddMoveDestination(target, GetCurrentDate(), true);
        } else if (const int home = CapitalClusterPort()) {
            AISendArmyDirect(f, home, 0);
        }
    }
}

// A single ship below three quarters of its maximum elan or strength marks the whole fleet: with a
// maximum of 60, anything under 45. An empty fleet is not worn.
bool CAIAdmiral::IsFleetWorn(const CUnit& fleet) {
    for (const CDivision* d : fleet.divisions)
        if (d && (d->elan < 0.75f * d->MaxElan() || d->strength < 0.75f * d->MaxStrength())) return true;
    return false;
}

int CAIAdmiral::NearestControlledProvince(const CUnit& fleet) const {
    int best = 0;
    double bestDistance = 1.0e9;
    for (int id : m_Owner->controlledProvinces) {
        const double d = ProvinceDistance(fleet.province, id);
        if (d < bestDistance) {
            bestDistance = d;
            best = id;
        }
    }
    return best ? best : CapitalClusterPort();
}

// Counts other attack fleets that are in the province or bound for it. PatrolTarget uses this to
// spread the fleets out.
int CAIAdmiral::HeadingCount(int province, const CUnit& except) const {
    int n = 0;
    for (const CUnit* a : m_AttackFleets)
        if (a && a != &except && !a->deleted && (a->province == province || a->GetDestination() == province)) ++n;
    return n;
}

int CAIAdmiral::PatrolTarget(const CUnit& a) const {
    int target = 0;
    if (m_Owner && m_Owner->IsAtWar()) {
        auto doubled = [&](int province) {
            long long d = TruncDistance(a.province, province);
            // Each fleet already there or on its way doubles the distance: 50 with two such fleets
            // counts as 200.
            for (int i = HeadingCount(province, a); i > 0; --i) d *= 2;
            return d;
        };
        // With the 500 added to each distance, a table entry must lie under 200 after doubling to
        // beat this start value. A preferred target subtracts its own value, so one worth 100 can
        // be chosen from up to 299.
        long long best = 700;
        for (int id : kPatrolTable) {
            if (id < 1) break;
            const long long d = doubled(id) + 500;
            if (d < best) {
                best = d;
                target = id;
            }
        }
        if (const CAIPrefs* prefs = AiPrefsOf(*m_Owner))
            for (const ProvinceValue& e : prefs->admiral.targets) {
                if (!FindProvince(e.province)) continue;
                const long long d = doubled(e.province) - e.value + 500;
                if (d < best) {
                    best = d;
                    target = e.province;
                }
            }
    } else {
        target = NearestBase(a);
    }
    // At war with no target near enough, the fleet falls back on its nearest base, just as in
    // peace.
    return target == 0 ? NearestBase(a) : target;
}

// Deals with each idle attack fleet in order of need: fill up, then rest, then fight, then patrol.
// The first that applies ends its turn.
void CAIAdmiral::OperateAttackFleets() {
    for (CUnit* a : Snapshot(m_AttackFleets)) {
        if (a->deleted || !IsIdle(*a) || InBattle(*a)) continue;
        if (a->DivisionCount() < m_WantedFleetSize && !IsExpeditionary(*a)) {
            CUnit* B = BaseFleetIn(NearestBase(*a));
            if (B && B->DivisionCount() > 0) {
                if (a->province == B->province) {
                    for (int guard = 0; guard < 64 && a->DivisionCount() < m_WantedFleetSize && B->DivisionCount() > 0;
                         ++guard) {
                        const int n = a->DivisionCount();
                        MoveLastShip(*B, *a);
                        if (a->DivisionCount() == n) break;
                    }
                } else {
                    AISendArmy(a, NearestBase(*a), 0);
                }
                // While the base fleet has ships to give, a fleet that is too small spends its
                // turn on reinforcement, even if the ships did not all arrive.
                continue;
            }
        }
        // A tired fleet at sea heads for controlled land, and one already off the sea stays put to
        // recover. Neither goes on to fight.
        if (IsFleetWorn(*a) || a->AverageElan() <= 7.5f) {
            if (AtSea(*a)) AISendArmyDirect(a, NearestControlledProvince(*a), 0);
            continue;
        }
        // The order runs from the nearest enemy outwards. Each call returns true once it has given
        // an order, so the later ones do not override it.
        if (TackleAdjacentEnemy(a) || ApproachNearbyEnemy(a) || HuntEnemyFleet(a)) continue;
        const int target = PatrolTarget(*a);
        if (target != a->province) AISendArmy(a, target, 0);
    }
}

void CAIAdmiral::ReturnToPort() {
    if (!m_Owner || m_Owner->homePorts < 1) return;
    for (CUnit* f : Snapshot(m_Fleets)) {
        CNavy* n = f->AsNavy();
        if (f->deleted || !n || !IsIdle(*f) || InBattle(*f) || !AtSea(*f)) continue;
        int destination = 0;
        // Turns back before the range runs out, keeping a quarter in hand: with 100 used, a
        // minimum range under 125 is too little. The last test fires when ships average under 80
        // strength, as 5 ships with 390 in all do (400 > 390).
        if (IsFleetWorn(*f) || n->IsBeyondRange() || n->MinRange() < 1.25f * n->MaxRangeUsed() ||
            static_cast<float>(f->DivisionCount()) * 80.0f > f->TotalStrength())
            destination = NearestControlledProvince(*f);
        else if (HasTransportShip(*f) || n->IsCarryingTroops())
            destination = NearestBase(*f);
        if (destination) AISendArmyDirect(f, destination, 0);
    }
}

int CAIAdmiral::PlanInvasions() {
    if (!m_Owner) return 0;
    const float capacity = AIFleetTransportCapacity(m_Owner);
    // More transport capacity permits more invasions at once: 25 gives 3. The count includes those
    // already running.
    int wanted = 0;
    if (capacity > 40.0f) wanted = 4;
    else if (capacity > 20.0f) wanted = 3;
    else if (capacity > 6.0f) wanted = 2;
    else if (capacity > 0.0f) wanted = 1;
    auto* king = dynamic_cast<CAIKing*>(m_Parent);
    if (!king) return 0;
    const int running = king->GetRunningInvasions();
    if (running > wanted || !m_Owner->IsAtWar() || m_Owner->homePorts < 1) return 0;
    const CProvinceCluster* capital = m_Owner->GetCapitalCluster();
    // No invasion starts while there is a front in the capital's own cluster, which keeps the
    // armies at home.
    for (const CAIFront* front : king->GetFrontList())
        if (front && capital && front->GetCluster() == capital) return 0;
    const CRelationTable* relations = m_Owner->GetRelationTable();
    // A province one of the Admiral's invasions already aims at gets no
    // second one.
    auto targeted = [&](int id) {
        for (CAIAgent* child : m_Children) {
            CAIPlan* plan = child ? child->AsPlan() : nullptr;
            if (plan && plan->GetPlanType() == CAIInvasionPlan::kPlanType && plan->AsTargetPlan()->GetTarget() == id)
                return true;
        }
        return false;
    };
    // One plan object is aimed at each harbour in turn just to read its priority. It is never
    // attached or started; the winner gets a plan of its own.
    CAIInvasionPlan scratch(king);
    int started = 0;
    // The wars stand still while a round weighs the provinces (a round's
    // plan starts after it): the two questions about a controller are asked
    // once a round each. 0 not asked yet, 1 yes, 2 no.
    std::vector<unsigned char> atWar, inWar;
    auto ask = [](std::vector<unsigned char>& known, int index, auto question) {
        // An index outside the table is asked directly and not remembered, which avoids writing
        // past the vector.
        if (index < 0 || index >= kCountryCount) return question();
        unsigned char& k = known[static_cast<size_t>(index)];
        if (k == 0) k = question() ? 1 : 2;
        return k == 1;
    };
    // Each round starts at most one invasion: with 3 wanted and 1 running there are two rounds.
    // When the running count equals the wanted one, there are none.
    for (int round = 0; round < wanted - running; ++round) {
        int winner = 0;
        float best = 0.0f;
        // A round that weighs no harbour draws nothing and changes nothing:
        // every round after it would do the same.
        bool weighed = false;
        atWar.assign(kCountryCount, 0);
        inWar.assign(kCountryCount, 0);
        for (const int id : LandHarbours()) {
            const CProvince* p = FindProvince(id);
            if (!p || !p->owner || !p->controller) continue;
            const int enemy = p->controller->GetIndex();
            if (!ask(atWar, enemy, [&] { return m_Owner->IsAtWarWith(enemy); })) continue;
            // Between two countries that are not primitive, the relation table must confirm the
            // war as well. A province the country itself owns skips this check, so lost land can
            // be retaken on the first test alone.
            if (!m_Owner->primitive && !p->controller->primitive && p->owner != m_Owner &&
                !ask(inWar, enemy, [&] { return relations && relations->IsAtWarWith(enemy); }))
                continue;
            if (targeted(id)) continue;
            weighed = true;
            scratch.SetTarget(id, nullptr);
            // A harbour needs a priority above 0 to win at all, and the earliest in the list wins
            // a tie.
            if (scratch.GetPriority() > best) {
                best = scratch.GetPriority();
                winner = id;
            }
        }
        if (!winner) {
            if (!weighed) break;
            continue;
        }
        auto* plan = new CAIInvasionPlan(king);
        // Being attached to this agent and added to its children lets the targeted test find the
        // plan, so the next round picks another harbour.
        plan->Attach(this);
        plan->SetTarget(winner, nullptr);
        AddChild(plan);
        plan->Start();
        ++started;
    }
    return started;
}

// ---------------------------------------------------------------------------
// Enemy fleets

bool CAIAdmiral::TackleAdjacentEnemy(CUnit* fleet) {
    const CProvince* here = fleet ? FindProvince(fleet->province) : nullptr;
    if (!here) return false;
    for (int k = 0; k < here->adjacencyCount; ++k) {
        const int n = here->adjacency[k].neighbour;
        const int enemies = EnemyShipsIn(n);
        // Takes on only enemies no more numerous than itself: a fleet of 5 attacks 1 to 5 ships
        // and ignores 6. The first neighbour that fits is taken, not the weakest.
        if (enemies >= 1 && enemies <= fleet->DivisionCount()) {
            AISendArmy(fleet, n, 0);
            return true;
        }
    }
    return false;
}

// Looks two steps out and moves to the province in between, which must hold no enemy ships itself.
// From there TackleAdjacentEnemy can strike at a later step.
bool CAIAdmiral::ApproachNearbyEnemy(CUnit* fleet) {
    const CProvince* here = fleet ? FindProvince(fleet->province) : nullptr;
    if (!here) return false;
    for (int k = 0; k < here->adjacencyCount; ++k) {
        const CProvince* q = FindProvince(here->adjacency[k].neighbour);
        if (!q || EnemyShipsIn(q->number) > 0) continue;
        for (int j = 0; j < q->adjacencyCount; ++j) {
            const int enemies = EnemyShipsIn(q->adjacency[j].neighbour);
            if (enemies >= 1 && enemies <= fleet->DivisionCount()) {
                AISendArmy(fleet, q->number, 0);
                return true;
            }
        }
    }
    return false;
}

bool CAIAdmiral::HuntEnemyFleet(CUnit* fleet) {
    if (!fleet || !m_Owner) return false;
    const float own = fleet->AverageElan() * fleet->TotalStrength();
    const CUnit* found = nullptr;
    double best = 60.0;
    for (int i = 0; i < kCountryCount; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        if (!c || c == m_Owner || !m_Owner->IsAtWarWith(i)) continue;
        for (const CUnit* u : c->units) {
            if (!u || u->deleted || !u->IsNavy() || !AtSea(*u)) continue;
            // Accepts an enemy up to about three times as strong. With an own power of 1000, one
            // of 3000 counts as 990 and is hunted, while one of 3100 counts as 1023 and is passed
            // over.
            if (u->AverageElan() * u->TotalStrength() * 0.33f >= own) continue;
            const double d = ProvinceDistance(fleet->province, u->province);
            if (d < best) {
                best = d;
                found = u;
            }
        }
    }
    if (!found) return false;
    AISendArmy(fleet, found->province, 0);
    return true;
}

void CAIAdmiral::ScrambleToDefend(int province) {
    // Calls up one ship more than the enemy has. Against 4 ships the need is 5, which fleets of 3
    // and 2 meet exactly, and the walk stops.
    int need = EnemyShipsIn(province) + 1;
    for (CUnit* s : Snapshot(m_AttackFleets)) {
        if (need <= 0) break;
        if (s->deleted || InBattle(*s)) continue;
        // A fleet on the move is turned round only if its destination holds no more enemy ships
        // than this province.
        if (!IsIdle(*s) && EnemyShipsIn(s->GetDestination()) > EnemyShipsIn(province)) continue;
        if (s->AverageElan() >= 20.0f && TruncDistance(s->province, province) < 20 && s->province != province) {
            AISendArmyDirect(s, province, 0);
            need -= s->DivisionCount();
        }
    }
}

// Aims the plan at the best open candidate when that zone scores higher than the present target
// does now. The priority is set with it so the two stay in step.
void CAIAdmiral::SwitchDefendedProvince(CAIBlockadePlan& plan) {
    if (m_Candidates.empty()) return;
    const SDefenceCandidate& first = m_Candidates.front();
    if (first.score > ScoreSeaZone(plan.GetTarget())) {
        plan.SetTarget(first.province, nullptr);
        plan.SetPriority(first.score);
    }
}

void CAIAdmiral::OnFleetEnteredProvince(CUnit* fleet) {
    // Every Admiral hears of every fleet's move; most return at once (the
    // walk over the listeners passes them over without the call), and only
    // the ones that act are timed.
    if (IgnoresFleetMove(fleet)) return;
    AnswerEnemyFleet(*fleet);
}

[[gnu::noinline]] void CAIAdmiral::AnswerEnemyFleet(CUnit& fleet) {
    const CProvince* here = FindProvince(fleet.province);
    // Fleets that enter waters not bordering the country's controlled provinces are left alone.
    if (!here || !here->BordersControlledBy(m_Owner)) return;
    CNavalStepScope scope;
    const int enemyProvince = fleet.province;
    if (CarriesTroops(fleet)) ScrambleToDefend(enemyProvince);
    const int need = fleet.DivisionCount();
    int sent = 0;
    for (int k = 0; k < here->adjacencyCount && sent < need + 1; ++k) {
        const CProvince* n = FindProvince(here->adjacency[k].neighbour);
        if (!n || !n->units) continue;
        // Sending a unit may change the province's unit list, hence the snapshot.
        for (CUnit* u : Snapshot(*n->units)) {
            if (sent >= need + 1) break;
            if (!u->IsNavy() || u->deleted || u->GetCommandingCountry() != m_Owner || InBattle(*u) || u->retreating ||
                !IsIdle(*u))
                continue;
            // Whole fleets are sent until the total exceeds the enemy by one. Against 4 ships, two
            // fleets of 3 make 6 and end the search. Commanding country is what counts here, so
            // fleets led for another owner answer too.
            sent += u->DivisionCount();
            AISendArmy(u, enemyProvince, 0);
        }
    }
}

// ---------------------------------------------------------------------------
// Fleets taken and lost

bool CAIAdmiral::ReceiveFleet(CUnit* fleet) {
    // Refuses fleets before Start has run or after the agent has stopped.
    if (!m_Started || !fleet) return false;
    // A fleet taken again leaves its old role first.
    for (CUnitList* l : {&m_BaseFleets, &m_AttackFleets, &m_DefenceFleets, &m_TransportFleets}) l->Remove(fleet);
    TakeUnit(fleet);
    if (IsExpeditionary(*fleet)) m_AttackFleets.AddTail(fleet);
    const bool transport = HasTransportShip(*fleet);
    // The first fleet without transports at a base that lacks a base fleet takes that role. Its
    // own old entry was removed above, so it cannot block itself.
    if (IsBase(fleet->province) && !BaseFleetIn(fleet->province) && !transport) {
        m_BaseFleets.AddTail(fleet);
        return true;
    }
    // An empty fleet with no spare ships to fill it waits in the attack list. With spare ships it
    // falls through to defence.
    if (fleet->DivisionCount() == 0 && m_SpareShips < 1) {
        if (!m_AttackFleets.Contains(fleet)) m_AttackFleets.AddTail(fleet);
        return true;
    }
    if (transport) m_TransportFleets.AddTail(fleet);
    else if (!m_DefenceFleets.Contains(fleet)) m_DefenceFleets.AddTail(fleet);
    return true;
}

// Clears all five lists, as a pointer left in any of them would be used by a later step after the
// fleet is gone.
void CAIAdmiral::OnFleetDeleted(CUnit* fleet) {
    for (CUnitList* l : {&m_Fleets, &m_AttackFleets, &m_BaseFleets, &m_DefenceFleets, &m_TransportFleets})
        l->Remove(fleet);
}
