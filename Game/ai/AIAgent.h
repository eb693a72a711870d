// The computer opponents' agents: the receiver base, the agent base with its
// tree of children, its lifecycle and its claims on units, the sub-agent base,
// the dated timer message that wakes an agent, the deferred kill message, the
// registry of the 30 notification kinds and the notification functions.
//
// Agents exist only on the machine that runs the simulation. They are not
// polled: each posts its own dated timer message (157) and acts when it
// arrives. An agent that ends queues its own kill message (158), which the
// router carries out by deleting it at the next drain of the immediate list.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/IdTable.h"
#include "core/List.h"
#include "military/UnitList.h"
#include "world/AgentNotices.h"

class CAIPlan;
class CAIRequest;
class CAISubAgent;
class CCombat;
class CCountry;
class CUnit;
class CZUEvent;

// Message ids of the agents. Neither travels.
constexpr int kAiTickMessage = 157; // "_CZUEVT_AI_TICK_": int32 value at 20, 24 bytes
constexpr int kAiKillMessage = 158; // "_CZUEVT_KILL_": object id at 20, 28 bytes
constexpr int kAiKindCount = 30;
static_assert(kAiKindCount <= 32, "an agent keeps its notice lists in 32 bits");
constexpr int kAiRequestTypes = 9;
// The id type of agents (in the typed table, never saved).
constexpr int16_t kAiAgentIdType = 9500; // above every player type a save counts

class CAIEventReceiver : public CTypedIdentified, public CAgentNotices {
public:
    ~CAIEventReceiver() override = default;

    // Agents take ids of their own type (kAiAgentIdType) from a counter of
    // their own: they exist on one machine only, and ids of the player's
    // range would leave that machine's generator and saved id counters
    // apart from the other machines'.
    bool AssignNewId() override;

    // 157 while active: Tick with the payload value; 157 while inactive is
    // dropped; a 158 that reaches the agent deletes the object it names.
    // Answers 3 for those, 0 for any other id.
    int HandleEvent(CZUEvent* message) override;
    virtual bool IsActive() const { return true; }
    virtual void Tick(int value) { (void)value; }

    // Notification hooks, by registry kind.
    virtual void OnArmyEnteredProvince(CUnit* army) { (void)army; }        // 0
    virtual void OnFleetEnteredProvince(CUnit* fleet) { (void)fleet; }     // 1
    virtual void OnArmyMoveCancelled(CUnit* army) { (void)army; }          // 2
    virtual void OnFleetMoveCancelled(CUnit* fleet) { (void)fleet; }       // 3
    virtual void OnAnyArmyStopped(CUnit* army) { (void)army; }             // 4
    virtual void OnAnyFleetStopped(CUnit* fleet) { (void)fleet; }          // 5
    virtual void OnAnyArmyDeleted(CUnit* army) { (void)army; }             // 6
    virtual void OnAnyFleetDeleted(CUnit* fleet) { (void)fleet; }          // 7
    virtual void OnArmyBattleStarted(CUnit* army) { (void)army; }          // 10
    virtual void OnFleetBattleStarted(CUnit* fleet) { (void)fleet; }       // 11
    virtual void OnArmyBattleEnded(CUnit* army) { (void)army; }            // 12
    virtual void OnFleetBattleEnded(CUnit* fleet) { (void)fleet; }         // 13
    virtual void OnBattleResult(int country, CCombat* battle, int result) { (void)country, (void)battle, (void)result; } // 14
    virtual void OnProvinceControlChanged(int previousController, int province) { (void)previousController, (void)province; } // 18
    virtual void OnProvinceTransferred(int previousOwner, int province) { (void)previousOwner, (void)province; } // 19
    virtual void OnArmyCreated(int province) { (void)province; }           // 20
    virtual void OnPeace(int a, int b) override { (void)a, (void)b; }      // 15
    virtual void OnWar(int a, int b) override { (void)a, (void)b; }        // 16
    virtual void OnAllianceChanged(int country, int alliance) { (void)country, (void)alliance; } // 22, 23
    virtual void OnLeaderEvent(int a, int b) { (void)a, (void)b; }         // 28

    // The world floor's adapters reach the hooks through these.
    void OnProvinceControl(int a, int b) final { OnProvinceControlChanged(a, b); }
    void OnAlliance(int a, int b) final { OnAllianceChanged(a, b); }
    void OnLeader(int a, int b) final { OnLeaderEvent(a, b); }
};

class CAIAgent : public CAIEventReceiver {
public:
    explicit CAIAgent(CCountry* owner);
    // Deletes every child still in the children list; releases its claims.
    ~CAIAgent() override;

    CCountry* GetOwner() const { return m_Owner; }
    bool IsStarted() const { return m_Started; }
    bool IsCancelled() const { return m_Cancelled; }
    bool IsFinished() const { return m_Finished; }
    CAIAgent* GetSupervisor() const { return m_Supervisor; }
    const CList<CAIAgent*>& GetChildren() const { return m_Children; }
    const CList<CUnit*>& GetClaims() const { return m_Claims; }

    bool IsActive() const override { return m_Started; }

    // True when the agent's fleet-entered hook would do nothing for the
    // fleet: set for agents that answer only the fleets of their owner's
    // enemies. The walk over a fleet's listeners (every Admiral hears every
    // fleet's move) passes over them without the call.
    bool IgnoresFleetMove(const CUnit* fleet) const;
    // The same, given the country the fleet serves now.
    bool IgnoresFleetMove(const CUnit* fleet, const CCountry* serving) const;

    // --- lifecycle ----------------------------------------------------------
    // Stores the supervisor and takes a fresh id of the local range.
    virtual void Attach(CAIAgent* supervisor);
    virtual void Kill();
    // The hand-back to the parent, the release of the claims and the kill
    // message to itself (deleted at the next drain of the immediate list).
    virtual void PostKill();
    virtual void Abort() { Cancel(); }
    virtual void Start() { m_Started = true; }
    virtual void Finish();
    virtual void Cancel();

    // --- units (army handling) ----------------------------------------------
    // Routes the unit with the plain route of its kind (see RouteUnit).
    virtual int MoveUnitTo(CUnit* unit, int province, int stopShort);
    virtual CUnit* AcceptArmy(CUnit* army) { return army; }
    virtual CUnit* AcceptFleet(CUnit* fleet) { return fleet; }
    virtual CUnit* AcceptUnit(CUnit* unit) { return unit; }

    // --- identity -------------------------------------------------------------
    virtual CAIAgent* GetParent() = 0;
    virtual bool IsKing() const { return false; }
    virtual bool IsPlan() const { return false; }
    virtual CAIPlan* AsPlan() { return nullptr; }
    virtual const char* GetAgentName() const { return "Agent"; }
    virtual CAISubAgent* AsSubAgent() { return nullptr; }
    virtual bool IsSubAgent() const { return false; }
    virtual bool IsFront() const { return false; }
    virtual bool IsGarrisonPlan() const { return false; }
    virtual bool IsProvinceCoverPlan() const { return false; }

    // --- children -------------------------------------------------------------
    virtual void AddChild(CAIAgent* agent) { m_Children.AddTail(agent); }
    virtual void UnlinkChild(CAIAgent* agent) { m_Children.Remove(agent); }
    // Unlinks; a child attached to this agent then makes its kill request.
    virtual void RemoveChild(CAIAgent* agent);
    virtual bool WantsToRetreat() { return false; }
    virtual void OnChildFinished(CAIAgent* agent) { RemoveChild(agent); }
    virtual void OnChildCancelled(CAIAgent* agent) { RemoveChild(agent); }

    // --- the five amounts -------------------------------------------------------
    virtual float GetMoney() const { return 0.0f; }
    virtual void AddMoney(float) {}
    virtual void SubMoney(float) {}
    virtual float GetManpower() const { return 0.0f; }
    virtual void AddManpower(float) {}
    virtual void SubManpower(float) {}
    virtual float GetThirdAmount() const { return 0.0f; }
    virtual void AddThirdAmount(float) {}
    virtual void SubThirdAmount(float) {}
    virtual float GetFourthAmount() const { return 0.0f; }
    virtual void AddFourthAmount(float) {}
    virtual void SubFourthAmount(float) {}
    virtual float GetFifthAmount() const { return 0.0f; }
    virtual void AddFifthAmount(float) {}
    virtual void SubFifthAmount(float) {}
    // Amount k (0 money, 1 manpower, 2 third, 3 fourth, 4 fifth).
    float GetAmount(int k) const;
    void AddAmount(int k, float x);
    void SubAmount(int k, float x);

    // --- claims -----------------------------------------------------------------
    // A ready unit goes into the claim list and this agent to the head of the
    // unit's claimants. Whether it did.
    virtual bool ClaimUnit(CUnit* unit);
    virtual void ReleaseClaims();
    virtual bool HasClaimed(CUnit* unit);
    // The claim list only (also called by the unit's destructor).
    virtual void RemoveClaim(CUnit* unit);
    virtual void AddClaim(CUnit* unit);
    virtual bool IsEngaged() { return false; }

    // --- unit and province holdings ----------------------------------------------
    virtual CUnitList* GetArmyList() { return nullptr; }
    virtual bool ReceiveArmy(CUnit*) { return false; }
    virtual void OnArmyDeleted(CUnit*) {}
    virtual CUnitList* GetFleetList() { return nullptr; }
    virtual bool ReceiveFleet(CUnit*) { return false; }
    virtual void OnFleetDeleted(CUnit*) {}
    virtual CList<int>* GetProvincesA() { return nullptr; }
    virtual void TakeProvinceA(int) {}
    virtual bool HoldsProvinceA(int) { return false; }
    virtual CList<int>* GetProvincesB() { return nullptr; }
    virtual void TakeProvinceB(int) {}
    virtual bool HoldsProvinceB(int) { return false; }

    // --- army handling (hand-overs, merges, moves) --------------------------------
    // Offers the units (not flagged deleted) in order until the target is not
    // started or refuses one; true when every offered unit was taken.
    bool GiveUnits(CAIAgent* target, CUnitList& units);
    bool GiveUnit(CAIAgent* target, CUnit* unit);
    // The unit's previous agent is told that it left; then, unless this agent
    // has ended, the unit becomes this agent's (head of its list).
    void TakeUnit(CUnit* unit);
    void TakeProvince(int province);
    void HandOverProvinceA(CAIAgent* target, int province);
    void HandOverProvinceB(CAIAgent* target, int province);
    // Amount k from this agent to the receiver.
    void TransferAmount(CAIAgent* receiver, int k, float x);
    bool MergeIntoUnit(CUnit* unit, CUnitList* own);
    bool MergeUnitsInto(CUnit* target, CUnitList& units);
    bool MergeAtLocation(CUnit* unit);
    bool MergeArmy(CUnit* army) { return MergeAtLocation(army); }
    bool MergeFleet(CUnit* fleet) { return MergeAtLocation(fleet); }
    // 0 ordered, 1 already there or nothing to do, 2 no route, 3 cannot move.
    enum RouteFinder { kAiLandRoute, kAiFleetRoute, kPlainLandRoute, kPlainFleetRoute };
    int RouteUnit(CUnit* unit, int province, RouteFinder finder, int stopShort);
    int MoveUnitToArriveBy(CUnit* unit, int province, const CDate& arrival, int value);
    bool MoveAndTakeUnit(CUnit* unit, int province, int stopShort);
    void OnUnitHalted(CUnit* unit);
    float ProvinceAttackValue(int province);
    int EnemyDivisionsIn(int province);
    int EnemyDivisionsAround(int province);

    // --- requests -----------------------------------------------------------------
    // The priority the agent's requests and holdings rank by (a plan: its
    // root plan's; other agents 0).
    virtual float RequestPriority() { return 0.0f; }
    // The agent's open request of type k (0..8), or null.
    CAIRequest* GetRequest(int k) const { return k >= 0 && k < kAiRequestTypes ? m_Requests[k] : nullptr; }
    void SetRequest(int k, CAIRequest* r) {
        if (k >= 0 && k < kAiRequestTypes) m_Requests[k] = r;
    }
    // A child that may hold requests or resources goes away (the King drops
    // its requests; other parents give this their own meaning).
    virtual void ForgetRequester(CAIAgent* requester) { (void)requester; }

    // The notice lists the agent was ever put in (bit k: list k), the ones
    // its deletion must clear of it.
    uint32_t RegisteredKinds() const { return m_RegisteredKinds; }
    void NoteRegisteredKind(int kind) {
        if (kind >= 0 && kind < kAiKindCount) m_RegisteredKinds |= 1u << kind;
    }
    // The registry's own record of the nodes that hold the agent in its
    // notice lists, so that taking it out needs no walk of a whole list.
    // A node is only valid while the registry has not been cleared since
    // (its clearing count is kept beside it).
    struct SRegistration {
        int kind;
        uint32_t clearings;
        CListPosition<CAIAgent*> node;
    };
    std::vector<SRegistration>& Registrations() { return m_Registrations; }

protected:
    CAIRequest* m_Requests[kAiRequestTypes] = {};
    uint32_t m_RegisteredKinds = 0;
    std::vector<SRegistration> m_Registrations;
    CCountry* m_Owner;
    bool m_Started = false;
    bool m_Cancelled = false;
    bool m_Finished = false;
    // The agent's fleet-entered hook acts only while it is started, for a
    // fleet serving a country other than its owner that the owner is at war
    // with.
    bool m_HearsEnemyFleetsOnly = false;
    CAIAgent* m_Supervisor = nullptr;
    CList<CAIAgent*> m_Children;
    CList<CUnit*> m_Claims;
};

class CAISubAgent : public CAIAgent {
public:
    explicit CAISubAgent(CAIAgent* parent);
    CAIAgent* GetParent() override { return m_Parent; }
    CAISubAgent* AsSubAgent() override { return this; }
    bool IsSubAgent() const override { return true; }

protected:
    CAIAgent* m_Parent;
};

// --- timers and delays ---------------------------------------------------------

// Posts message 157 to the agent, due today + days, with the value.
void AIPostTimer(CAIAgent* agent, int days, int value);
// A delay of a to a + b - 1 days, both shortened by the options record's AI
// wake-up scale c (0..10): b -= b*c/10, a -= a*c/10, each at least 1.
int AIRandomDelay(int a, int b);
// The options record's AI aggressiveness, the delays' wake-up scale; 0 (the
// delays as drawn) while no record exists, in tools and tests.
int AIWakeUpScale();

// --- registry ------------------------------------------------------------------

// Adds the agent to list kind, at the head when atHead (plans) else at the tail.
void AIRegisterAgent(CAIAgent* agent, int kind, bool atHead);
// Nulls the first entry of the agent in list kind.
void AIUnregisterAgent(CAIAgent* agent, int kind);
// Frees every entry of all 30 lists.
void AIClearAgentRegistry();
// Live entries of list kind.
int AIRegisteredCount(int kind);

using AgentUnitHook = void (CAIEventReceiver::*)(CUnit*);
using AgentTwoIntHook = void (CAIEventReceiver::*)(int, int);
using AgentOneIntHook = void (CAIEventReceiver::*)(int);
// Only where the simulation runs: the unit's own agent first, then every
// live agent of list kind from head to tail.
void ForEachAgentOfKind(int kind, AgentUnitHook hook, CUnit* unit);
void ForEachAgentOfKind2(int kind, AgentTwoIntHook hook, int a, int b);
void ForEachAgentOfKind1(int kind, AgentOneIntHook hook, int a);
// The same walk with any operation (the world floor's adapters).
void ForEachAgentOfKindDo(int kind, const std::function<void(CAIAgent&)>& operation);

// --- notifications ---------------------------------------------------------------
void AINotifyArmyStopped(CUnit* army);
void AINotifyFleetStopped(CUnit* fleet);
void AINotifyArmyDeleted(CUnit* army);
void AINotifyFleetDeleted(CUnit* fleet);
void AINotifyCombat(int country, CCombat* battle, int result, bool firstOfSide);
void AINotifyWarSides();
// Province clusters merged or rebuilt: the agents follow the country's
// cluster list instead, so these have no effect.
void AINotifyClusterChanged();
void AINotifyClustersRebuilt();

// Agents that exist (constructed and not yet deleted).
int AILiveAgentCount();
// Uses up the id the next agent would take, for an agent that a caller
// decided without making it.
void AISkipAgentId();
// The unit's agent (null when none).
CAIAgent* AgentOf(const CUnit& unit);
// The King of a computer-run country (null for any other country, or once
// its computer opponent has stopped).
CAIAgent* KingOf(const CCountry& country);
