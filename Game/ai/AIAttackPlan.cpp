/*
 * Runs attacks on a single target province, by land or by invasion from the sea. SetTarget scores
 * a province, a negative priority refusing it; Start works out wanted and current power, asks the
 * king for the difference and posts the first timer. Armies come in through ReceiveArmy, collect
 * at m_Gathering while m_State is kGathering, and go for m_Target once UpdateState turns to
 * kAttacking. LandTick posts the next timer, then updates, engages, tests the goal and asks for
 * more forces, in that order because the steps read the power and state left by those before.
 * Invasions add fleet limits and further grounds for cancelling.
 */
#include "ai/AIAttackPlan.h"

#include <cmath>
#include <vector>

#include "ai/AIArmy.h"
#include "ai/AIFront.h"
#include "ai/AIKing.h"
#include "ai/AIPrefs.h"
#include "ai/AIStats.h"
#include "core/Random.h"
#include "core/Utilities.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/PathFinder.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/UnitWorld.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"

namespace {

constexpr int kKindPeace = 15;

std::vector<CUnit*> Snapshot(const CUnitList& list) {
    std::vector<CUnit*> out;
    for (CUnit* u : list)
        if (u) out.push_back(u);
    return out;
}

const char* NameOf(int province) {
    const CProvince* p = FindProvince(province);
    return p ? p->GetName() : "";
}

const char* OwnerName(const CCountry* c) { return c ? c->GetName() : ""; }

int IndexOf(const CCountry* c) { return c ? c->GetIndex() : -1; }

bool AtWar(const CCountry* a, const CCountry* b) { return a && b && a->IsAtWarWith(b->GetIndex()); }

// Divisions of the units in the province: added for units at peace with the
// owner, subtracted for units at war with it.
int DivisionBalance(const CProvince& p, const CCountry* owner) {
    int s = 0;
    if (!p.units) return 0;
    for (const CUnit* u : *p.units) {
        if (!u) continue;
        if (AtWar(owner, u->owner)) s -= u->DivisionCount();
        else s += u->DivisionCount();
    }
    return s;
}

// The divisions of units allied to the country on the province's land
// neighbours.
int AllyDivisionsAround(const CProvince& p, const CCountry* owner) {
    int n = 0;
    if (!owner) return 0;
    for (int k = 0; k < p.adjacencyCount; ++k) {
        const CProvince* q = FindProvince(p.adjacency[k].neighbour);
        if (!q || !q->IsLand() || !q->units) continue;
        for (const CUnit* u : *q->units)
            if (u && u->owner && u->owner != owner && owner->IsAlliedWith(u->owner->GetIndex()))
                n += u->DivisionCount();
    }
    return n;
}

// Counts of a side in battle: divisions, worn divisions and their weight.
struct SSideWear {
    int count = 0;
    int worn = 0;
    float weight = 0.0f;
    void Add(const CUnit& u) {
        for (const CDivision* d : u.divisions) {
            if (!d) continue;
            ++count;
            // With an effective organisation of 60 a division is worn at an organisation of 15 or
            // less; at a strength of 15 or less it is worn in either case.
            if (d->EffectiveOrganisation() * 0.25f >= d->organisation || d->strength <= 15.0f) ++worn;
            // Organisation 40, strength 80 and a pending loss of 10 weigh 40 * 70 * 0.01 = 28;
            // losses not yet taken off already count.
            weight += d->organisation * (d->strength - d->pendingStrengthLoss) * 0.01f;
        }
    }
};

const CAIInvasionPrefs& InvasionPrefsOf(const CCountry& c) {
    static const CAIInvasionPrefs kDefaults;
    const CAIPrefs* prefs = AiPrefsOf(c);
    return prefs ? prefs->invasion : kDefaults;
}

} // namespace

float AIFleetTransportCapacity(const CCountry* country) {
    float sum = 0.0f;
    if (!country) return sum;
    for (const CUnit* u : country->units)
        if (const CNavy* f = u ? u->AsNavy() : nullptr) sum += f->TransportCapacity();
    return sum;
}

int AIAskRetreat(CUnit& unit) {
    CAIAgent* agent = unit.agent;
    if (!agent) return 0;
    // Named so that it lives to the end of the function and covers WantsToRetreat; an unnamed
    // object would be gone before that call.
    const CAIMeteredStep step(*agent, EAIStep::Retreat);
    return agent->WantsToRetreat() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// CAIAttackPlan

CAIKing* CAIAttackPlan::King() const {
    return AIKingAbove(m_Parent);
}

namespace {

// The figure of the plan's kind among the headless run's counts.
long& PlanCount(const CAIAttackPlan& plan, long SAIOrderCounts::*land, long SAIOrderCounts::*invasion) {
    return AIOrderCounts().*(plan.GetPlanType() == CAIInvasionPlan::kPlanType ? invasion : land);
}

} // namespace

void CAIAttackPlan::Start() {
    ++PlanCount(*this, &SAIOrderCounts::landAttacksStarted, &SAIOrderCounts::invasionsStarted);
    CAITargetPlan::Start();
    // A plan does nothing with a battle's result, so it is not among the
    // listeners every battle's end walks (of which it would be the most):
    // it listens to peace only.
    AIRegisterAgent(this, kKindPeace, true);
    // RequestForces asks for the difference of the two figures and returns at once while m_Started
    // is unset, so it has to follow both and the base Start.
    ComputeWantedPower();
    ComputeCurrentPower();
    RequestForces();
    m_State = kGathering;
    m_Gathering = ChooseGatheringPoint(nullptr);
    AIPostTimer(this, 1, 0);
}

void CAIAttackPlan::Finish() {
    // The flags are read before the base class ends the plan, so one that has already finished or
    // been cancelled is not counted again. Cancel does likewise.
    if (m_Started && !m_Finished && !m_Cancelled)
        ++PlanCount(*this, &SAIOrderCounts::landAttacksFinished, &SAIOrderCounts::invasionsFinished);
    CAITargetPlan::Finish();
}

void CAIAttackPlan::Cancel() {
    if (m_Started && !m_Finished && !m_Cancelled)
        ++PlanCount(*this, &SAIOrderCounts::landAttacksCancelled, &SAIOrderCounts::invasionsCancelled);
    CAITargetPlan::Cancel();
}

void CAIAttackPlan::Kill() {
    AIUnregisterAgent(this, kKindPeace);
    CAITargetPlan::Kill();
}

float CAIAttackPlan::BaseWantedPower() { return static_cast<float>(EnemyDivisionsIn(m_Target) + 1); }

float CAIAttackPlan::SetWanted(float w) {
    m_Wanted = w;
    NullLog("%s plan #%d wants %.f power", OwnerName(m_Owner), GetId().id, static_cast<double>(w));
    return w;
}

float CAIAttackPlan::ComputeCurrentPower() {
    float power = static_cast<float>(m_Armies.CountDivisions());
    // Armies handed to child plans, such as transports, still count, or the king would be asked
    // for them a second time.
    for (CAIAgent* child : m_Children)
        if (CUnitList* list = child ? child->GetArmyList() : nullptr) power += static_cast<float>(list->CountDivisions());
    m_Current = power;
    return power;
}

bool CAIAttackPlan::IsReadyToAttack() {
    // While gathering, Engage only sends armies to the gathering point, so no division is tested.
    // Afterwards one division that fails the test below holds back the whole plan.
    if (m_State == kGathering) return true;
    for (const CUnit* u : m_Armies)
        for (const CDivision* d : u->divisions)
            if (d && d->EffectiveOrganisation() < 0.98f * d->organisation) return false;
    return true;
}

bool CAIAttackPlan::AcceptsNewTarget(int province) {
    const CProvince* p = FindProvince(province);
    if (!p || p->IsWater() || !m_Owner || !m_Owner->CanEnterProvince(p, false)) return false;
    return GameRandom() % 100 < 40;
}

void CAIAttackPlan::Engage() {
    m_Engaged = true;
    NullLog("%s #%d (%s) engages in battle!", GetAgentName(), GetId().id, OwnerName(m_Owner));
    const int destination = m_State == kGathering && m_Gathering ? m_Gathering : m_Target;
    if (!m_Armies.IsEmpty()) MergeIntoUnit(m_Armies.First()->value, &m_Armies);
    for (CUnit* u : Snapshot(m_Armies)) {
        if (u->deleted || !u->path.IsEmpty() || u->battle) continue;
        if (u->province == m_Target || u->province == destination) continue;
        const int r = MoveUnitTo(u, destination, 0);
        // Codes 2 and 3 mean no route or a unit that cannot move; it is offered back to the parent
        // instead of standing idle here.
        if (r == 2 || r == 3) GiveUnit(m_Parent, u);
    }
}

void CAIAttackPlan::RequestForces() {
    if (!m_Started) return;
    const float d = m_Wanted - m_Current;
    if (d <= 0.0f) return;
    if (CAIKing* king = King()) king->RequestArmies(this, d, m_Target, 0);
    if (!m_Owner) return;
    int units = 0;
    for (const CUnit* u : m_Owner->units)
        if (u) ++units;
    const int claims = m_Root ? m_Root->GetClaims().GetCount() : 0;
    if (units - m_Armies.GetCount() - claims < 1) ReleaseClaims();
}

void CAIAttackPlan::UpdateState() {
    const int type = GetPlanType();
    if (type == 3 || type == 14 || type == 15 || m_Gathering == 0) {
        m_State = kAttacking;
        return;
    }
    if (m_State == kAttacking) {
        // The marks lie apart so the state does not flip back and forth: wanting 8, a plan may
        // attack above 6, falls back below 2 and otherwise stays as it is.
        if (m_Wanted * 0.25f > m_Current) {
            m_Gathering = ChooseGatheringPoint(nullptr);
            m_State = kGathering;
        }
        return;
    }
    if (!(m_Current > m_Wanted * 0.75f)) return;
    int there = 0;
    bool all = true;
    for (const CUnit* u : m_Armies) {
        if (u->province == m_Target || u->province == m_Gathering) ++there;
        else all = false;
    }
    // One army on the way holds the attack back unless those in place outnumber three quarters of
    // the wanted power. With no army of its own the plan passes, its power then lying with its
    // children.
    if (all || static_cast<float>(there) > m_Wanted * 0.75f) m_State = kAttacking;
}

void CAIAttackPlan::LandTick() {
    if (!m_Started) return;
    ComputeCurrentPower();
    UpdateState();
    // Posted before the early returns, so a tick that ends in a retreat is still followed by
    // another. The delay is 2 to 4 once engaged and 2 to 6 before.
    AIPostTimer(this, m_Engaged ? 2 + GameRandom() % 3 : 2 + GameRandom() % 5, 0);
    if (IsReadyToAttack()) Engage();
    // The attack step.
    UpdateState();
    if (WantsToRetreat()) return;
    if (IsGoalReached()) {
        Finish();
        return;
    }
    ComputeWantedPower();
    ComputeCurrentPower();
    RequestForces();
    if (!m_Engaged && IsReadyToAttack()) Engage();
}

void CAIAttackPlan::OnArmyEnteredProvince(CUnit* army) {
    if (!army || army->GetDestination() != m_Target || !IsGoalReached()) return;
    // The target is settled, so the plan either goes on with the province the army stands in, by
    // the chance in AcceptsNewTarget, or finishes. Wanted power for a new target is left to a
    // later tick.
    m_Engaged = false;
    if (army->province == 0) {
        Finish();
        return;
    }
    const int q = army->province;
    if (AcceptsNewTarget(q)) {
        m_Target = q;
        Engage();
    } else {
        Finish();
    }
}

void CAIAttackPlan::OnArmyBattleStarted(CUnit* army) {
    if (!army) return;
    if (IsGoalReached()) {
        Finish();
        return;
    }
    if (army->province == m_Target) {
        if (!m_Engaged) Engage();
        return;
    }
    // An army caught in battle short of the target is offered back to the parent, and the power it
    // took along is asked for anew.
    if (m_Parent && m_Parent->IsStarted()) m_Parent->ReceiveArmy(army);
    ComputeCurrentPower();
    RequestForces();
}

void CAIAttackPlan::OnProvinceControlChanged(int, int province) {
    if (province != m_Target || !m_Owner) return;
    if (!m_Owner->CanEnterProvince(FindProvince(province), false)) Cancel();
}

void CAIAttackPlan::OnPeace(int a, int b) {
    const int me = IndexOf(m_Owner);
    if ((me == a || me == b) && IsGoalReached()) Finish();
}

bool CAIAttackPlan::WantsToRetreat() {
    const CProvince* t = FindProvince(m_Target);
    if (!t || !m_Owner) return false;
    const CRelationTable* relations = m_Owner->GetRelationTable();
    bool friendly = false;
    for (int k = 0; k < t->adjacencyCount && !friendly; ++k) {
        const CProvince* n = FindProvince(t->adjacency[k].neighbour);
        if (!n || !n->IsLand() || !n->controller) continue;
        const int c = n->controller->GetIndex();
        friendly = n->controller == m_Owner ||
                   (relations && (relations->IsAllied(c) || relations->HasMilitaryAccess(c)));
    }
    // Without a neighbouring land province held by us, by an ally or by a country where we have
    // military access there is nowhere to go, so the plan fights on.
    if (!friendly) return false;
    SSideWear own, enemy;
    for (const CUnit* u : m_Armies)
        if (u->battle) own.Add(*u);
    if (t->units)
        for (const CUnit* u : *t->units)
            if (u && u->battle && AtWar(m_Owner, u->owner)) enemy.Add(*u);
    if (own.count <= 0 || enemy.count <= 0) return false;
    const float ownShare = static_cast<float>(own.worn) / static_cast<float>(own.count);
    const float enemyShare = static_cast<float>(enemy.worn) / static_cast<float>(enemy.count);
    // 5 of 10 own divisions worn against 1 of 10 gives 0.5 > 0.43, a retreat. Failing that,
    // weights of 30 against 70 make 0.43, which is under the half that the next test asks for.
    if (ownShare > enemyShare + 0.33f) return true;
    return enemy.weight > 0.0f && own.weight / enemy.weight < 0.5f;
}

void CAIAttackPlan::OnArmyDeleted(CUnit* army) {
    m_Armies.Remove(army);
    // Also runs when an army merely changes hands, through TakeUnit or AIMoveOrShip, so the unit
    // may live on. An ended plan drops it without asking for a substitute.
    if (m_Started && !m_Finished && !m_Cancelled) {
        ComputeCurrentPower();
        RequestForces();
    }
}

int CAIAttackPlan::SearchGatheringPoint(CUnit* army, bool portsOfArmyCluster) {
    const CProvince* target = FindProvince(m_Target);
    const CProvinceCluster* targetCluster = target ? target->cluster : nullptr;
    int start = m_Owner ? m_Owner->capital : 0;
    int best = 10000;
    if (army) {
        start = army->province;
        // An army weighs one unit.
        const float w = 1.0f;
        // The arriving army starts at 8999 plus its distance, the plan's own armies at 9999 plus
        // theirs, so one of them becomes the start only if it is nearer to the target by more than
        // 1000.
        best = static_cast<int>(static_cast<float>(static_cast<int>(9000.0f - 0.1f * w)) +
                                ProvinceDistance(army->province, m_Target));
    }
    for (const CUnit* u : m_Armies) {
        const int s = static_cast<int>(static_cast<float>(static_cast<int>(10000.0f - 0.1f * 1.0f)) +
                                       ProvinceDistance(m_Target, u->province));
        if (s < best) {
            best = s;
            start = u->province;
        }
    }
    const CProvince* at = army ? FindProvince(army->province) : nullptr;
    const CProvinceCluster* armyCluster = at ? at->cluster : nullptr;
    int chosen = 0;
    float bestScore = 100000.0f;
    for (int id = 0; id <= kProvinceLastId; ++id) {
        const CProvince* p = FindProvince(id);
        if (!p || !p->controller) continue;
        if (p->controller != m_Owner && !(m_Owner && m_Owner->IsAlliedWith(p->controller->GetIndex()))) continue;
        if (portsOfArmyCluster && (p->cluster != armyCluster || !armyCluster || !p->HasUsablePort())) continue;
        // Later tests override earlier ones, so the closest tie gets the lowest base. A neighbour
        // at distances 300 and 50 scores 4000 + 2500 + 350 = 6850 and beats a province of the
        // target's cluster at 100 and 60 with 7160. The 2500 is common to all candidates.
        float base = 10000.0f;
        if (targetCluster && p->cluster && p->cluster->LinkCount(targetCluster) > 0) base = 5000.0f;
        if (targetCluster && p->cluster == targetCluster) base = 4500.0f;
        if (target && target->IsNeighbour(id)) base = 4000.0f;
        const float score = base + 2500.0f + ProvinceDistance(start, id) + ProvinceDistance(m_Target, id);
        if (score < bestScore) {
            bestScore = score;
            chosen = id;
        }
    }
    // The port search needs an army, as it falls back to the army's own province;
    // CAIInvasionPlan::ChooseGatheringPoint therefore answers a null army itself. Without the port
    // rule 0 may be returned, which UpdateState reads as no gathering point.
    if (portsOfArmyCluster && !chosen) chosen = army->province;
    NullLog("%s will attack %s (gathering in %s)", OwnerName(m_Owner), NameOf(m_Target), NameOf(chosen));
    return chosen;
}

// ---------------------------------------------------------------------------
// CAILandAttackPlan

void CAILandAttackPlan::SetTarget(int province, CProvinceCluster* cluster) {
    ResetPriority();
    m_Target = province;
    const CProvince* p = FindProvince(province);
    if (!p || p->topology == 5 || p->topology == 6 || (cluster && p->cluster != cluster) || IsGoalReached()) {
        m_Priority = -1.0f;
        return;
    }
    float v = ProvinceAttackValue(province);
    // Winning back an own province comes first: a value of 0.5 becomes 102 and ends as priority
    // 122, against 20.5 for a foreign one.
    if (p->controller != m_Owner && p->owner == m_Owner) v = v * 4.0f + 100.0f;
    if (v < 0.0f) v = 0.0f;
    m_Priority = v + 20.0f;
}

float CAILandAttackPlan::ComputeWantedPower() { return SetWanted(BaseWantedPower()); }

int CAILandAttackPlan::ChooseGatheringPoint(CUnit* army) { return SearchGatheringPoint(army, false); }

bool CAILandAttackPlan::IsGoalReached() {
    const CProvince* t = FindProvince(m_Target);
    if (!t) return true;
    // An own province under foreign control remains a goal even when empty; otherwise enemy units
    // the owner can get at keep it open. A missing target counts as reached, which ends the plan.
    if (t->owner == m_Owner && t->controller != m_Owner) return false;
    if (m_Owner && HasEnemyUnit(*t, m_Owner->GetIndex()) && m_Owner->CanEnterProvince(t, false)) return false;
    return true;
}

bool CAILandAttackPlan::ReceiveArmy(CUnit* army) {
    if (!army) return false;
    ComputeCurrentPower();
    ComputeWantedPower();
    // Refuses a surplus: wanting 4, a plan of 5 still accepts (6 is not above 6), one of 6 does
    // not (7 is).
    if (m_Current > 0.01f && m_Current + 1.0f > m_Wanted * 1.5f && m_Current > m_Wanted) {
        ClaimUnit(army);
        RequestForces();
        return false;
    }
    if (m_Armies.IsEmpty()) m_Gathering = ChooseGatheringPoint(army);
    const int destination = m_State == kGathering && m_Gathering ? m_Gathering : m_Target;
    if (!MoveAndTakeUnit(army, destination, 0)) {
        ClaimUnit(army);
        RequestForces();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// CAIInvasionPlan

void CAIInvasionPlan::SetTarget(int province, CProvinceCluster*) {
    const CProvince* p = FindProvince(province);
    if (!p || !p->coastal || !m_Owner || p->controller == m_Owner) {
        m_Priority = -1.0f;
        return;
    }
    ResetPriority();
    m_Target = province;
    const CAIInvasionPrefs& r = InvasionPrefsOf(*m_Owner);
    const float base = r.weights[0], random = r.weights[1], distance = r.weights[4], pocket = r.weights[5],
                island = r.weights[6], enemy = r.weights[7], adjacentEnemy = r.weights[8];
    float v = base * 500.0f;
    // A weight of 2 gives a spread of 11, so 0 to 10 is added; the floor of 1 keeps the modulo
    // from dividing by zero.
    int spread = static_cast<int>(random * 5.0f + 1.0f);
    if (spread < 1) spread = 1;
    v = v + static_cast<float>(GameRandom() % spread);
    v = v - ProvinceDistance(province, m_Owner->capital) * 0.5f * distance;
    if (p->controller && p->controller->controlledProvinces.GetCount() < 2) v = v + pocket;
    if (p->IsIsland()) v = v + island;
    if (v > 1.0f) {
        v = v - 2.0f * enemy * static_cast<float>(EnemyDivisionsIn(province));
        v = v - adjacentEnemy * static_cast<float>(AllyDivisionsAround(*p, m_Owner) / 5);
        if (v < 1.0f) v = 1.0f;
        if (p->units && !p->units->IsEmpty()) v = v * 0.5f;
    }
    if (p->IsOwnerCapital()) v = v + 50.0f;
    for (const ProvinceValue& t : r.targets)
        if (t.province == province) {
            v = v + static_cast<float>(t.value);
            break;
        }
    if (v < 0.0f) {
        m_Priority = -1.0f;
        return;
    }
    m_Priority = v + 135.0f;
    if (CAIKing* king = King(); king && king->GetFrontList().GetCount() < 3) m_Priority += 100.0f;
}

float CAIInvasionPlan::ComputeWantedPower() {
    const CProvince* t = FindProvince(m_Target);
    int w = EnemyDivisionsIn(m_Target) + 1;
    const int size = t && t->cluster ? t->cluster->provinces.GetCount() : 0;
    if (size > 1) w += EnemyDivisionsAround(m_Target);
    if (size > 3) {
        w += 2;
        if (w < 6) w = 6;
    }
    const float n = AIFleetTransportCapacity(m_Owner);
    const int from = m_Gathering ? m_Gathering : (m_Owner ? m_Owner->capital : 0);
    const float d = ProvinceDistance(m_Target, from);
    const float a = std::nearbyint(n * 0.5f);
    const float b = std::nearbyint(n - d * 0.1f);
    float wanted = static_cast<float>(w);
    // Trace: 2 enemy divisions give 3, 1 more around gives 4, and a cluster of 5 provinces adds 2
    // for 6. A fleet capacity of 10 at distance 60 allows the larger of 5 and 10 - 6 = 4, so 5 are
    // wanted.
    const float cap = a > b ? a : b;
    if (cap < wanted) wanted = cap;
    if (wanted < 1.0f) wanted = 1.0f;
    return SetWanted(wanted);
}

int CAIInvasionPlan::ChooseGatheringPoint(CUnit* army) {
    // Until the first army arrives the target itself stands in as gathering point, since the port
    // search starts from an army.
    if (!army) return m_Target;
    return SearchGatheringPoint(army, true);
}

bool CAIInvasionPlan::IsGoalReached() {
    const CProvince* t = FindProvince(m_Target);
    if (!t || !t->controller) return true;
    if (AtWar(m_Owner, t->controller)) return false;
    int s = DivisionBalance(*t, m_Owner);
    for (int k = 0; k < t->adjacencyCount; ++k) {
        const CProvince* n = FindProvince(t->adjacency[k].neighbour);
        if (!n || !n->IsLand() || !n->controller) continue;
        // Each neighbour held by an enemy costs 3: with 4 own divisions in the target and one such
        // empty neighbour the balance is 1, while more than 2 is needed off an island; 6 divisions
        // would do.
        if (AtWar(m_Owner, n->controller)) s -= 3;
        s += DivisionBalance(*n, m_Owner);
    }
    return t->IsIsland() ? s > 0 : s > 2;
}

void CAIInvasionPlan::Start() {
    CAIAttackPlan::Start();
    if (CAIKing* king = King()) king->AddRunningInvasions(1);
    m_ChildCancelled = false;
}

void CAIInvasionPlan::Kill() {
    // Once per start, however often the plan ends.
    if (m_Started)
        if (CAIKing* king = King()) king->AddRunningInvasions(-1);
    CAIAttackPlan::Kill();
}

void CAIInvasionPlan::Finish() {
    NullLog("INVASION: plans for %s have finished.", NameOf(m_Target));
    CAIAttackPlan::Finish();
}

void CAIInvasionPlan::Cancel() {
    NullLog("INVASION: plans for %s have cancelled.", NameOf(m_Target));
    CAIAttackPlan::Cancel();
}

void CAIInvasionPlan::OnChildCancelled(CAIAgent* child) {
    RemoveChild(child);
    // Only noted here and acted on at the next Tick, so the plan is not cancelled in the middle of
    // its child's own cancelling.
    m_ChildCancelled = true;
}

void CAIInvasionPlan::Tick(int) {
    if (!m_Started) return;
    ComputeCurrentPower();
    NullLog("INVASION-UPDATE: %s for %s has %.f power and wants %.f power.  (%d)", OwnerName(m_Owner),
            NameOf(m_Target), static_cast<double>(m_Current), static_cast<double>(m_Wanted), m_Children.GetCount());
    const CProvince* t = FindProvince(m_Target);
    // Success is tested before the grounds for cancelling, so a plan that holds its target
    // finishes even if a transport was cancelled. Each return here also leaves out LandTick, and
    // with it the next timer.
    if (t && t->controller == m_Owner) {
        Finish();
        return;
    }
    if (m_ChildCancelled) {
        Cancel();
        return;
    }
    if (static_cast<float>(m_Armies.CountArmyDivisionsInProvince()) > AIFleetTransportCapacity(m_Owner)) {
        Cancel();
        return;
    }
    CAIKing* king = King();
    if (king && m_Owner) {
        const CProvinceCluster* home = m_Owner->GetCapitalCluster();
        int fronts = 0;
        for (CAIFront* f : king->GetFrontList())
            if (f && home && f->GetCluster() == home) ++fronts;
        if (fronts > 1 || king->GetRunningInvasions() > 4) {
            Cancel();
            return;
        }
    }
    LandTick();
}

bool CAIInvasionPlan::NeedsShip(CUnit& army, int province) {
    const CProvince* p = FindProvince(province);
    const CProvince* at = FindProvince(army.province);
    if (!p || !m_Owner) return false;
    if (p->cluster == m_Owner->GetCapitalCluster()) return false;
    if (at && at->IsColonialLandFor(m_Owner)) return false;
    CLandPathFinder finder;
    if (!finder.Search(&army, army.province, province)) return true;
    if (finder.PathCrossesColonialLand(m_Owner)) return true;
    const CRelationTable* relations = m_Owner->GetRelationTable();
    for (const CProvince* q : finder) {
        if (!q || !q->controller || q->controller == m_Owner) continue;
        // A way by land through a foreign province without military access counts as no way, so
        // the army takes ship. Without a relation table this holds for each foreign province.
        if (!relations || !relations->HasMilitaryAccess(q->controller->GetIndex())) return true;
    }
    return false;
}

int CAIInvasionPlan::MoveUnitTo(CUnit* unit, int province, int stopShort) {
    if (!unit) return 3;
    if (!unit->IsArmy()) return CAIAgent::MoveUnitTo(unit, province, stopShort);
    // AIMoveOrShip may take the army out of m_Armies, so a caller must not walk that list itself;
    // Engage walks a copy.
    if (NeedsShip(*unit, province)) return AIMoveOrShip(unit, province);
    const int r = AISendArmy(unit, province, 0);
    return r == 2 || r == 3 ? AIMoveOrShip(unit, province) : r;
}

bool CAIInvasionPlan::ReceiveArmy(CUnit* army) {
    if (!army || army->retreating) return false;
    if (army->province == m_Target) {
        TakeUnit(army);
        return true;
    }
    // Chosen before TakeUnit, which fills the list this test needs empty; armies already at sea
    // are with the children and keep the old point.
    if (m_Armies.IsEmpty() && m_Children.IsEmpty()) m_Gathering = ChooseGatheringPoint(army);
    // AIMoveOrShip refuses an army without an agent and hangs the transport under that agent, so
    // the plan must hold the army before it moves.
    TakeUnit(army);
    MergeIntoUnit(army, &m_Armies);
    int destination = m_Target;
    if (m_State == kGathering && m_Gathering && army->province != m_Gathering) destination = m_Gathering;
    MoveUnitTo(army, destination, 0);
    const CProvince* at = FindProvince(army->province);
    NullLog("AIInvasion: %s -------> %s(%d)  (With Unit '%s'#%d in %s)", OwnerName(m_Owner), NameOf(m_Target),
            m_Target, army->GetName(), army->GetId().id, at ? at->GetName() : "");
    return true;
}
