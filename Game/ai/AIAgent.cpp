#include "ai/AIAgent.h"

#include <algorithm>
#include <array>
#include <vector>

#include "ai/AIKing.h"
#include "ai/AIStats.h"
#include "core/ConfigFile.h"
#include "core/EventClasses.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "military/Unit.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/War.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/PlacePool.h"

SAIOrderCounts& AIOrderCounts() {
    static SAIOrderCounts counts;
    return counts;
}

SAIStepMeter& AIStepMeter() {
    static SAIStepMeter meter;
    return meter;
}

// ---------------------------------------------------------------------------
// Receiver

int CAIEventReceiver::HandleEvent(CZUEvent* message) {
    const int id = message->GetId();
    if (id == kAiKillMessage) {
        // The router deletes the addressed agent itself; this is the path of
        // a kill message that reached the handler anyway.
        NullLog("Shouldn't get here! This is done in CZUEvent Router instead!");
        if (CTypedIdentified* object = FindObjectById(message->GetObjectId(20))) delete object;
        return 3;
    }
    if (id != kAiTickMessage) return 0;
    if (IsActive()) {
        const CAIMeteredStep step(*this, EAIStep::Tick);
        Tick(message->GetInt(20));
    }
    // The message's name is not looked up for a log that is never read.
    NullLog("message %d", id);
    return 3;
}

namespace {
int32_t g_LastAgentId = 0;
} // namespace

bool CAIEventReceiver::AssignNewId() { return SetId(CObjectId(kAiAgentIdType, ++g_LastAgentId)); }

void AISkipAgentId() { ++g_LastAgentId; }

// ---------------------------------------------------------------------------
// Agent

namespace {
int g_LiveAgents = 0;
} // namespace

int AILiveAgentCount() { return g_LiveAgents; }

CAIAgent::CAIAgent(CCountry* owner) : m_Owner(owner) { ++g_LiveAgents; }

bool CAIAgent::IgnoresFleetMove(const CUnit* fleet, const CCountry* serving) const {
    if (!m_HearsEnemyFleetsOnly) return false;
    if (!fleet || !m_Owner || !m_Started) return true;
    return !serving || serving == m_Owner || !m_Owner->IsAtWarWith(serving->GetIndex());
}

bool CAIAgent::IgnoresFleetMove(const CUnit* fleet) const {
    return IgnoresFleetMove(fleet, fleet ? fleet->GetCommandingCountry() : nullptr);
}

namespace {
// Nulls every registry entry of the agent (the walks unlink them).
void ForgetInRegistry(CAIAgent* agent);
} // namespace

CAIAgent::~CAIAgent() {
    // An agent deleted without being killed (its country deleted with it)
    // must not stay where the walks of its kinds would reach it.
    ForgetInRegistry(this);
    --g_LiveAgents;
    for (CAIRequest*& r : m_Requests)
        if (r) {
            r->requester = nullptr;
            r = nullptr;
        }
    // Owned children go with their parent.
    std::vector<CAIAgent*> children;
    for (CAIAgent* child : m_Children) children.push_back(child);
    m_Children.RemoveAll();
    for (CAIAgent* child : children) delete child;
    for (CUnit* unit : m_Claims) {
        auto& list = unit->claimants;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == this) {
                list.erase(it);
                break;
            }
    }
    m_Claims.RemoveAll();
}

void CAIAgent::Attach(CAIAgent* supervisor) {
    m_Supervisor = supervisor;
    AssignNewId();
}

void CAIAgent::Kill() {
    m_Started = false;
    while (CListPosition<CAIAgent*> first = m_Children.First()) {
        CAIAgent* child = first->value;
        if (child->IsStarted()) child->Cancel();
        else RemoveChild(child);
        // A child that did not leave the list through its notice is taken
        // out here, so that the loop always ends.
        if (m_Children.First() == first && first->value == child) m_Children.RemoveNode(first);
    }
}

void CAIAgent::Finish() {
    m_Finished = true;
    Kill();
    if (m_Supervisor) m_Supervisor->OnChildFinished(this);
}

void CAIAgent::Cancel() {
    m_Cancelled = true;
    Kill();
    if (m_Supervisor) m_Supervisor->OnChildCancelled(this);
    else PostKill();
}

void CAIAgent::RemoveChild(CAIAgent* agent) {
    UnlinkChild(agent);
    if (agent->GetSupervisor() == this) agent->PostKill();
}

float CAIAgent::GetAmount(int k) const {
    switch (k) {
    case 0: return GetMoney();
    case 1: return GetManpower();
    case 2: return GetThirdAmount();
    case 3: return GetFourthAmount();
    case 4: return GetFifthAmount();
    default: return 0.0f;
    }
}

void CAIAgent::AddAmount(int k, float x) {
    switch (k) {
    case 0: AddMoney(x); break;
    case 1: AddManpower(x); break;
    case 2: AddThirdAmount(x); break;
    case 3: AddFourthAmount(x); break;
    case 4: AddFifthAmount(x); break;
    default: break;
    }
}

void CAIAgent::SubAmount(int k, float x) {
    switch (k) {
    case 0: SubMoney(x); break;
    case 1: SubManpower(x); break;
    case 2: SubThirdAmount(x); break;
    case 3: SubFourthAmount(x); break;
    case 4: SubFifthAmount(x); break;
    default: break;
    }
}

void CAIAgent::PostKill() {
    CAIAgent* p = GetParent();
    if (p && p != this && p->IsStarted()) {
        // Money, manpower, fifth, third, fourth: the order of the hand-back.
        for (int k : {0, 1, 4, 2, 3}) {
            const float x = GetAmount(k);
            if (x != 0.0f) p->AddAmount(k, x);
        }
        for (CUnitList* list : {GetArmyList(), GetFleetList()}) {
            if (!list) continue;
            std::vector<CUnit*> units;
            for (CUnit* u : *list) units.push_back(u);
            for (CUnit* u : units) {
                if (u->deleted) continue;
                if (!GiveUnit(p, u)) break;
            }
        }
        if (m_Owner)
            for (CUnit* u : m_Owner->units)
                if (u && u->agent == this) u->SetAgent(p);
    }
    ReleaseClaims();
    auto* kill = new CPayloadEvent(kAiKillMessage, GetId(), 28);
    kill->SetObjectId(20, GetId());
    kill->SetExecuteFlag(true);
    QueueEvent(kill);
}

bool CAIAgent::ClaimUnit(CUnit* unit) {
    if (!unit || !unit->IsReady()) return false;
    AddClaim(unit);
    unit->claimants.insert(unit->claimants.begin(), this);
    return true;
}

void CAIAgent::ReleaseClaims() {
    for (CUnit* unit : m_Claims) {
        auto& list = unit->claimants;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == this) {
                list.erase(it);
                break;
            }
    }
    m_Claims.RemoveAll();
}

bool CAIAgent::HasClaimed(CUnit* unit) { return m_Claims.Contains(unit); }

void CAIAgent::RemoveClaim(CUnit* unit) { m_Claims.Remove(unit); }

void CAIAgent::AddClaim(CUnit* unit) { m_Claims.AddHead(unit); }

// ---------------------------------------------------------------------------
// Sub-agent

CAISubAgent::CAISubAgent(CAIAgent* parent) : CAIAgent(parent ? parent->GetOwner() : nullptr), m_Parent(parent) {}

// ---------------------------------------------------------------------------
// Timers

int AIWakeUpScale() {
    const CConfigFile* config = GetConfigFile();
    return config ? config->Record().aiAggressiveness : 0;
}

namespace {

// An agent's timer message: the 24-byte record of message 157 held in the
// message itself, and the messages' memory kept on a free list once they
// are delivered and deleted, so that the thousand timers posted a day
// allocate nothing once the list has grown. The record reads as that of a
// payload message of the same size would.
class CAITimerEvent final : public CZUEvent {
public:
    CAITimerEvent(const CObjectId& recipient, int value) {
        m_Payload = m_Record;
        m_Capacity = kSize;
        SetInt(kHeaderIdOffset, kAiTickMessage);
        SetRecipient(recipient);
        SetInt(20, value);
        m_Execute = true;
    }
    int GetPayloadSize() const override { return kSize; }

    static void* operator new(size_t size) {
        std::vector<void*>& free = FreeList();
        if (!HALBRENT_PLACE_POOLS || size != sizeof(CAITimerEvent) || free.empty()) return ::operator new(size);
        void* p = free.back();
        free.pop_back();
        return p;
    }
    static void operator delete(void* p, size_t size) {
        if (!p) return;
        // Sanitizer builds free every block, so that they still see each
        // use of a delivered timer.
        if (!HALBRENT_PLACE_POOLS || size != sizeof(CAITimerEvent)) {
            ::operator delete(p);
            return;
        }
        FreeList().push_back(p);
    }

private:
    static constexpr int kSize = 24;
    // The blocks of deleted timer messages, for the next ones. Never
    // destroyed: messages still pending at exit are deleted after the
    // program's other objects, and the blocks held stay reachable.
    static std::vector<void*>& FreeList() {
        static auto* blocks = new std::vector<void*>;
        return *blocks;
    }

    uint8_t m_Record[kSize] = {};
};

} // namespace

void AIPostTimer(CAIAgent* agent, int days, int value) {
    if (!agent) return;
    auto* tick = new CAITimerEvent(agent->GetId(), value);
    CDate due = GetCurrentDate();
    due.AddDays(days);
    ScheduleEvent(tick, due);
}

int AIRandomDelay(int a, int b) {
    const int c = AIWakeUpScale();
    b = b - b * c / 10;
    a = a - a * c / 10;
    if (a < 1) a = 1;
    if (b < 1) b = 1;
    return a + GameRandom() % b;
}

// ---------------------------------------------------------------------------
// Registry

namespace {

std::array<CList<CAIAgent*>, kAiKindCount>& Registry() {
    static std::array<CList<CAIAgent*>, kAiKindCount> lists;
    return lists;
}

bool ValidKind(int kind) { return kind >= 0 && kind < kAiKindCount; }

// How often the registry was cleared: the nodes an agent noted before the
// last clearing are gone.
uint32_t& Clearings() {
    static uint32_t clearings = 0;
    return clearings;
}

bool Current(const CAIAgent::SRegistration& r) { return r.clearings == Clearings(); }

// Takes the agent out at the node (the walks unlink it) and out of its
// record.
void Vacate(CAIAgent* agent, std::vector<CAIAgent::SRegistration>::iterator at) {
    if (at->node->value == agent) at->node->value = nullptr;
    agent->Registrations().erase(at);
}

// The agent's nodes in the lists, which it noted as it was put in them: no
// list, long with every General and plan of the world, is walked.
void ForgetInRegistry(CAIAgent* agent) {
    for (const CAIAgent::SRegistration& r : agent->Registrations())
        if (Current(r) && r.node->value == agent) r.node->value = nullptr;
    agent->Registrations().clear();
}

// Every live agent of list kind, head to tail, but those `skip` answers
// true for; null entries are unlinked on the way (a removal during a walk
// only marks the node).
template <class S, class F> void WalkKind(int kind, S&& skip, F&& f) {
    CList<CAIAgent*>& list = Registry()[static_cast<size_t>(kind)];
    auto range = list.Walk();
    for (auto it = range.begin(); it != range.end(); ++it) {
        CAIAgent* agent = *it;
        if (!agent) {
            list.RemoveNode(it.node());
            continue;
        }
        if (skip(*agent)) continue;
        const CAIMeteredStep step(*agent, EAIStep::Notice);
        f(agent);
    }
}

template <class F> void WalkKind(int kind, F&& f) {
    WalkKind(kind, [](const CAIAgent&) { return false; }, f);
}

} // namespace

void AIRegisterAgent(CAIAgent* agent, int kind, bool atHead) {
    if (!agent || !ValidKind(kind)) return;
    agent->NoteRegisteredKind(kind);
    CList<CAIAgent*>& list = Registry()[static_cast<size_t>(kind)];
    std::vector<CAIAgent::SRegistration>& mine = agent->Registrations();
    std::erase_if(mine, [](const CAIAgent::SRegistration& r) { return !Current(r); });
    mine.push_back({kind, Clearings(), atHead ? list.AddHead(agent) : list.AddTail(agent)});
}

void AIUnregisterAgent(CAIAgent* agent, int kind) {
    if (!agent || !ValidKind(kind)) return;
    std::vector<CAIAgent::SRegistration>& mine = agent->Registrations();
    const auto ofKind = [kind](const CAIAgent::SRegistration& r) { return r.kind == kind && Current(r); };
    const auto first = std::find_if(mine.begin(), mine.end(), ofKind);
    if (first == mine.end()) return;
    if (std::find_if(std::next(first), mine.end(), ofKind) == mine.end()) {
        Vacate(agent, first);
        return;
    }
    // Listed more than once in the list: the node nearest its head goes.
    CList<CAIAgent*>& list = Registry()[static_cast<size_t>(kind)];
    const CListPosition<CAIAgent*> node = list.Find(agent);
    const auto at =
        std::find_if(mine.begin(), mine.end(), [&](const CAIAgent::SRegistration& r) { return ofKind(r) && r.node == node; });
    if (at != mine.end()) Vacate(agent, at);
    else if (node) node->value = nullptr;
}

void AIClearAgentRegistry() {
    ++Clearings();
    for (CList<CAIAgent*>& list : Registry()) list.RemoveAll();
    // The next game numbers its agents from 1 again.
    g_LastAgentId = 0;
}

int AIRegisteredCount(int kind) {
    if (!ValidKind(kind)) return 0;
    int n = 0;
    for (CAIAgent* agent : Registry()[static_cast<size_t>(kind)])
        if (agent) ++n;
    return n;
}

void ForEachAgentOfKindDo(int kind, const std::function<void(CAIAgent&)>& operation) {
    if (!ValidKind(kind) || !IsSimulationAllowed()) return;
    WalkKind(kind, [&](CAIAgent* agent) { operation(*agent); });
}

CAIAgent* AgentOf(const CUnit& unit) { return unit.agent; }

void ForEachAgentOfKind(int kind, AgentUnitHook hook, CUnit* unit) {
    if (!ValidKind(kind) || !IsSimulationAllowed()) return;
    CAIAgent* own = unit ? unit->agent : nullptr;
    if (own) {
        const CAIMeteredStep step(*own, EAIStep::Notice);
        (own->*hook)(unit);
    }
    if (hook == &CAIEventReceiver::OnFleetEnteredProvince) {
        // The country the fleet serves is asked again only after a listener
        // acted: nothing else runs between two listeners.
        const auto servingOf = [unit] { return unit ? unit->GetCommandingCountry() : nullptr; };
        const CCountry* serving = servingOf();
        WalkKind(
            kind, [&](const CAIAgent& agent) { return agent.IgnoresFleetMove(unit, serving); },
            [&](CAIAgent* agent) {
                (agent->*hook)(unit);
                serving = servingOf();
            });
        return;
    }
    WalkKind(kind, [&](CAIAgent* agent) { (agent->*hook)(unit); });
}

void ForEachAgentOfKind2(int kind, AgentTwoIntHook hook, int a, int b) {
    if (!ValidKind(kind) || !IsSimulationAllowed()) return;
    WalkKind(kind, [&](CAIAgent* agent) { (agent->*hook)(a, b); });
}

void ForEachAgentOfKind1(int kind, AgentOneIntHook hook, int a) {
    if (!ValidKind(kind) || !IsSimulationAllowed()) return;
    WalkKind(kind, [&](CAIAgent* agent) { (agent->*hook)(a); });
}

// ---------------------------------------------------------------------------
// Notifications

namespace {
constexpr int kKindArmyStopped = 4;
constexpr int kKindArmyDeleted = 6;
constexpr int kKindBattleResult = 14;
constexpr int kKindWar = 16;
} // namespace

void AINotifyArmyStopped(CUnit* army) {
    if (!army || !IsSimulationAllowed()) return;
    if (CAIAgent* agent = army->agent) {
        const CAIMeteredStep step(*agent, EAIStep::Notice);
        agent->ReceiveArmy(army);
    }
    ForEachAgentOfKind(kKindArmyStopped, &CAIEventReceiver::OnAnyArmyStopped, army);
    CCountry* owner = army->owner;
    if (!army->agent && owner && owner->IsAI())
        if (CAIAgent* king = KingOf(*owner); king && king->IsStarted()) king->ReceiveArmy(army);
}

void AINotifyFleetStopped(CUnit* fleet) {
    if (!fleet || !IsSimulationAllowed()) return;
    if (CAIAgent* agent = fleet->agent) agent->ReceiveFleet(fleet);
    ForEachAgentOfKind(kKindArmyStopped + 1, &CAIEventReceiver::OnAnyFleetStopped, fleet);
    CCountry* owner = fleet->owner;
    if (!fleet->agent && owner && owner->IsAI())
        if (CAIAgent* king = KingOf(*owner); king && king->IsStarted()) king->ReceiveFleet(fleet);
}

void AINotifyArmyDeleted(CUnit* army) {
    if (!army || !IsSimulationAllowed()) return;
    NullLog("%s: Army #%d is deleted in %d!", army->owner ? army->owner->GetName() : "", army->GetId().id,
            army->province);
    if (CAIAgent* agent = army->agent) {
        army->SetAgent(nullptr);
        agent->OnArmyDeleted(army);
    }
    ForEachAgentOfKind(kKindArmyDeleted, &CAIEventReceiver::OnAnyArmyDeleted, army);
}

void AINotifyFleetDeleted(CUnit* fleet) {
    if (!fleet || !IsSimulationAllowed()) return;
    NullLog("Fleet #%d (%s) is deleted!", fleet->GetId().id, fleet->owner ? fleet->owner->GetName() : "");
    if (CAIAgent* agent = fleet->agent) {
        fleet->SetAgent(nullptr);
        agent->OnFleetDeleted(fleet);
    }
    ForEachAgentOfKind(kKindArmyDeleted + 1, &CAIEventReceiver::OnAnyFleetDeleted, fleet);
}

void AINotifyCombat(int country, CCombat* battle, int result, bool) {
    if (!IsSimulationAllowed()) return;
    WalkKind(kKindBattleResult, [&](CAIAgent* agent) { agent->OnBattleResult(country, battle, result); });
}

void AINotifyWarSides() {
    if (!IsSimulationAllowed()) return;
    std::vector<std::pair<int, int>> pairs;
    for (CWar* war : WorldWars()) {
        if (!war || !war->attackers || !war->defenders) continue;
        for (int a : war->attackers->members)
            for (int d : war->defenders->members) pairs.emplace_back(a, d);
    }
    for (const auto& [a, d] : pairs) ForEachAgentOfKind2(kKindWar, &CAIEventReceiver::OnWar, a, d);
}

void AINotifyClusterChanged() {}
void AINotifyClustersRebuilt() {}
