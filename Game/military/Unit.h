// A unit: an army or a fleet standing in one province, owned by a country,
// holding a list of divisions, commanded by a leader, possibly lent to another
// country and possibly fighting in a battle. CUnit is the base of CArmy and
// CNavy: identity, divisions, move path and movement state, battle state, the
// message handler and the daily and monthly steps that change the divisions.
//
// What the unit shows on the map (counter, flag, strength bar) is made the
// first time it is drawn (UnitGraphics.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Date.h"
#include "core/IdTable.h"
#include "core/List.h"
#include "core/NamedObject.h"
#include "military/CountryUnitList.h"
#include "military/Leader.h"

class CAIAgent;
class CArmy;
class CCombat;
class CCountry;
class CDivision;
class CFieldDescriptor;
class CNavy;
class CProvince;
class CUnitGraphics;
class CUnitList;
class CZUEvent;

// Unit messages.
constexpr int kEventDay = 23;
constexpr int kEventMonth = 24;
constexpr int kEventUnitPatrol = 43;
constexpr int kEventUnitMove = 44;
constexpr int kEventLegDates = 45;
constexpr int kEventUnitMoveCancel = 46;
constexpr int kEventUnitMovePath = 49;
constexpr int kEventUnitAddDestination = 50;
constexpr int kEventUnitDelete = 51;
constexpr int kEventSetRetreatMorale = 52;
constexpr int kEventSetInProvince = 54;
constexpr int kEventAppendDestination = 63;
constexpr int kEventUnloadOnArrival = 66;
constexpr int kEventRemainOnBoard = 67;
constexpr int kEventUnitFinish = 68;
constexpr int kEventSetTask = 115;
constexpr int kEventLendUnit = 116;
constexpr int kEventRememberTask = 220;
constexpr int kEventForgetTask = 221;

// The lent-to index of a unit that is not lent.
constexpr int kNotLent = 195;
constexpr int kRebelCountry = 296;

// The message filter of a unit's state.
enum class UnitFilter { Idle, Moving, Battle };

// The country's own name: the default leader's name while no name pool
// answers.
std::string CountryNameAsLeaderName(int country, int seed);

// Where units reach the parts of the game that are built elsewhere: the host's
// battle check on arrival and the computer opponents' notices. Empty entries
// do nothing.
struct SUnitSeams {
    // CHostStateChecker::CheckUnitArrival (country simulation). The day
    // asks it for an idle unit only where it can find something: a battle in
    // the province, or another country's unit in the province's list.
    void (*checkUnitArrival)(CUnit& unit, int province) = nullptr;
    // ForEachAgentOfKind (computer opponents) with the notice kind.
    void (*notifyAgents)(int kind, CUnit& unit) = nullptr;
    // AINotifyArmyStopped or AINotifyFleetStopped (computer opponents): a
    // unit is finished and stands ready for its agent or its King.
    void (*unitStopped)(CUnit& unit) = nullptr;
    // CAIAgent::RemoveClaim of every claimant: the unit is being destroyed.
    void (*claimsEnded)(CUnit& unit) = nullptr;
    // CCountry::PostDisbandUnit (country simulation): message 60 for the unit.
    void (*postDisbandUnit)(CUnit& unit) = nullptr;
    // PickRandomLeaderName (leader executor): the name the default leader of
    // a unit of the country bears, the unit's id number as the seed. The
    // country simulation installs it; empty tables give the country's name.
    std::string (*pickLeaderName)(int country, int seed) = &CountryNameAsLeaderName;
    // CUnitExecutor::CancelPendingArrival (country simulation): the unit's
    // scheduled arrival is dropped when it stops.
    void (*cancelPendingArrival)(CUnit& unit) = nullptr;
    // The unit displays of a country (the unit list and the selection
    // panel) are brought up to date; empty until the game screen fills it.
    void (*refreshUnitDisplay)(CCountry& country) = nullptr;
};
SUnitSeams& UnitSeams();

// The country the local player plays (controller kind local human), or -1.
int LocalPlayerCountryIndex();

// A unit of the local player's that reached the end of its move: the message
// kind ("FLEETARRIVE" or "ARMYARRIVE"), the owner, the unit's name, the
// province's name and id.
// Each arrival is shown through the show hooks (ShowGameMessage3i of the
// kind of that key) and also kept in this trace, which the simulation's
// tests read and clear.
struct SUnitArrivalNotice {
    std::string kind;
    int owner;
    std::string unitName;
    std::string provinceName;
    int province;
};
std::vector<SUnitArrivalNotice>& UnitArrivalNotices();

// Number of live units.
int LiveUnitCount();
// Deletes every unit that exists, armies aboard fleets and units waiting for
// their delete message included, with their divisions and assigned leaders;
// every country's unit list is emptied first. The game's teardown calls it
// while the countries still exist.
void DeleteAllUnits();

class CUnit : public CNamedObject, public CIdentified {
public:
    CUnit();
    ~CUnit() override;
    CUnit(const CUnit&) = delete;
    CUnit& operator=(const CUnit&) = delete;

    int HandleEvent(CZUEvent* message) override { return HandleMessage(message); }
    virtual int HandleMessage(CZUEvent* message);
    const char* GetName() const override { return CNamedObject::GetName(); }

    // --- operations of the unit classes ----------------------------------------------
    virtual float StrengthValue() const { return TotalStrength(); }
    virtual CArmy* AsArmy() { return nullptr; }
    virtual CNavy* AsNavy() { return nullptr; }
    const CArmy* AsArmy() const { return const_cast<CUnit*>(this)->AsArmy(); }
    const CNavy* AsNavy() const { return const_cast<CUnit*>(this)->AsNavy(); }
    virtual int AverageAttrition() const;
    // The kinds a unit is of.
    static constexpr uint8_t kKindNone = 0;
    static constexpr uint8_t kKindArmy = 1;
    static constexpr uint8_t kKindNavy = 2;
    bool IsArmy() const { return kind == kKindArmy; }
    bool IsNavy() const { return kind == kKindNavy; }
    virtual CCountry* SetOwner(CCountry* country);
    virtual bool CanRetreatTo(int province) const = 0;
    virtual int FindRetreatProvince() = 0;
    virtual float AttritionHere() const { return 0.0f; }
    virtual float AttritionIn(int /*province*/) const { return 0.0f; }
    virtual float ExpectedLosses() const;
    virtual float DailyUpkeep() const = 0;
    virtual void EnterProvince(int province);
    virtual bool Detects(const CUnit& /*other*/) { return false; }
    virtual bool MayEngage(const CUnit& /*other*/) const { return true; }
    virtual void CancelAllMovement();
    // Speed in the cost units of travel time, moving into the given province
    // (0: the unit's own).
    virtual float Speed(int province) const = 0;
    virtual CUnitList* ContainingList();
    virtual float UnitCount() const { return 1.0f; }
    int DivisionCount() const { return divisions.GetCount(); }
    virtual int CounterType() const { return 25; }
    // The attrition line of the unit's tooltip and its explanation.
    virtual std::string AttritionText() const = 0;
    virtual std::string AttritionDescription() const = 0;
    bool IsProvinceInBattle() const;
    // --- drawing ----------------------------------------------------------------------------
    // The counter shows the picture of the owner's graphics set for the
    // unit's divisions, and the flag the unit's state; nothing happens before
    // the unit's pictures are made.
    virtual void UpdateCounterGraphics();
    // The bar fills to min(100, trunc(total strength x 0.05)) percent in the
    // colour of the average elan.
    virtual void UpdateStrengthBar();
    virtual void RefreshCounter() { UpdateCounterGraphics(); }
    // The unit's pictures, made (and brought up to date) at the first call.
    CUnitGraphics& Graphics();
    CUnitGraphics* GraphicsIfMade() const { return m_Graphics; }
    // The unit graphics set of the owner (195 without an owner).
    int GraphicsSet() const;

    // --- identity, leader, owner ----------------------------------------------------
    CProvince* GetProvince() const;
    CCountry* GetCommandingCountry() const;
    int OwnerIndex() const;
    int OwnerCountryIndex() const override { return OwnerIndex(); }
    bool IsLeaving() const override { return deleted; }
    CLeader* GetLeader() { return assignedLeader ? assignedLeader : &defaultLeader; }
    const CLeader* GetLeader() const { return assignedLeader ? assignedLeader : &defaultLeader; }
    void AssignLeaderById(const CObjectId& id);
    // The leader's country becomes the unit's owner, its unit this unit, and
    // it becomes the unit's leader.
    void AssignLeader(CLeader* leader);
    CLeader* DetachLeaderById(const CObjectId& id);
    void SetAgent(CAIAgent* a) { agent = a; }

    // --- divisions -----------------------------------------------------------------------
    // Appends the division and points it at this unit.
    void AddDivision(CDivision* division);
    // Unlinks the division (not deleted).
    bool RemoveDivision(CDivision* division);
    float TotalStrength() const;
    float AverageElan() const;
    float CombatPower() const;
    bool IsReady() const;
    bool IsAttackerInBattle() const { return battle != nullptr && battleSide == 1; }
    static int ElanColourClass(float fraction);
    bool IsAllCavalry() const;
    bool HasSteamShip() const;
    // Whether the unit has divisions and all of them are of the fifth kind
    // the land battle modifiers ask for. No division class is of that kind,
    // so the answer is always false.
    bool AllDivisionsOfKind5() const;
    // The text of a task: "TASK_MOVE" for 1, "TASK_FEINT" for 2, else empty.
    static std::string TaskName(int task);

    // --- hostility and visibility ------------------------------------------------------
    bool IsHostileTo(const CUnit& other) const;
    bool WouldFight(CUnit& other);
    // showAll: the display option that shows every unit.
    bool IsVisibleTo(const CCountry* country, bool showAll = false) const;
    bool HasSupplyLine() const;

    // --- movement ------------------------------------------------------------------------
    bool CanMoveTo(int province) const;
    bool HasPathTo(int province) const;
    bool HasAccess(int province) const;
    bool CanEnter(int province) const;
    // For an army, what CanEnter reads of a province where no unit hostile
    // to it stands and no canal is guarded: its water flag, owner,
    // controller and whether its state is a colony, as one non-zero key.
    // Two such provinces with equal keys get equal answers while the
    // relations stand as they are. 0 for a fleet, a province with a hostile
    // unit in it or in its harbour, a canal province, or an id outside the
    // map: CanEnter reads more there.
    uint32_t EntryTerms(int province) const;
    // EntryTerms of a province that holds no unit at all, in it or in its
    // harbour: there is no unit to walk.
    uint32_t EmptyProvinceEntryTerms(int province) const;
    int GetDestination() const;
    int GetNextPathProvince() const;
    bool IsLegUnderWay() const;
    CDate EstimateArrivalDate() const;
    void SetMovePath(bool replace, const int* ids, int count);
    void ReplaceMovePath(bool replace, const CList<int>& ids);
    void OnArrival(int province, const CObjectId& fleet);
    void SetIdle();
    void SetRetreating();
    void ResetFlagSprite();
    // The owner's flag picture changed: the unit's flag takes it again.
    void ReloadFlag();
    void OnCombatStarted(CCombat* combat, int side);
    void OnCombatEnded(CCombat* combat);

    // --- save block ------------------------------------------------------------------------
    // The part of the save block armies and fleets share; the kinds' own
    // Write adds their values after it.
    virtual CFieldDescriptor* Write() const;

    // --- daily and monthly steps ---------------------------------------------------------
    void ApplyDailyRecovery();
    void ApplyMonthlyAttrition();
    bool RecoverRetreatMorale();
    bool DisbandIfRedundant();

    // ===== Fields ================================================================
    int province = 0; // 0 while an army is aboard a fleet
    // Who owns and commands the unit, its kind and whether it fights: with
    // the head of the division list, what every daily walk over a country's
    // units asks first, kept together so that the walk reads one or two
    // cache lines of each unit.
    CCountry* owner = nullptr;
    int lentTo = kNotLent;
    int8_t battleSide = 0;
    bool retreating = false;
    // Set by the kind's constructor and cleared when the unit's own part is
    // destroyed (when AsArmy and AsNavy answer null again); IsArmy and
    // IsNavy read it.
    uint8_t kind = kKindNone;
    // Removed by its country; the kill message that deletes it is queued.
    bool deleted = false;
    CCombat* battle = nullptr;
    CList<CDivision*> divisions; // owned
    int interruptedLegProvince = 0;
    int interruptedLegDays = 0;
    CLeader* assignedLeader = nullptr;
    int lastDestination = 0;
    int counterState = 0;
    bool inEnemyLand = false;
    bool selected = false;
    float retreatMorale = 0.0f;
    bool empty = false;
    bool patrol = false;
    CLeader defaultLeader;
    // The computer opponent's agent that holds the unit, and the agents that
    // claimed it (the latest first); the claims end with the unit.
    CAIAgent* agent = nullptr;
    std::vector<CAIAgent*> claimants;
    UnitFilter filter = UnitFilter::Idle;
    CDate legArrival;
    CDate legStart;
    // The ticket of the host's scheduled arrival of the current leg, 0 when
    // none. The arrival message carries the same ticket; one whose ticket is
    // no longer the unit's was cancelled or replaced and changes nothing. The
    // unit never points at the message, which the scheduler owns and frees.
    uint16_t pendingArrival = 0;
    // The host has sent the stop of this army's move because its fleet
    // fights, and the stop has not come back yet (host only, not saved).
    bool moveStopSent = false;
    // The ticket for a newly scheduled arrival (never 0).
    uint16_t NextArrivalTicket() {
        if (++m_ArrivalSerial == 0) ++m_ArrivalSerial;
        return m_ArrivalSerial;
    }
    CList<int> path;
    int previousProvince = 0;
    CDate creationDate;
    bool development = true;
    int task = 0;
    int taskProvince = 0;
    bool rememberedTask = false;
    int rememberedTaskValue = 0;
    int rememberedDestination = 0;

protected:
    // Reads the body of an army or fleet block; ownStatement takes the
    // statements only one kind knows (true when it took the key) and may set
    // its int to end the block with -1.
    int ReadUnitBlock(CParser* parser, bool (*ownStatement)(CUnit& unit, CParser* parser, int& result));
    // The answer of the current message filter.
    int FilterMessage(CZUEvent* message);
    // Queues message 51 (delete me) to the owner.
    void QueueDeleteRequest();
    // The war the monthly attrition books its losses on.
    class CWar* AttritionWar() const;

private:
    // The chain of every live unit, in the order they were made.
    CUnit* m_PrevLive = nullptr;
    CUnit* m_NextLive = nullptr;
    uint16_t m_ArrivalSerial = 0;
    CUnitGraphics* m_Graphics = nullptr; // owned
    // The country unit lists the unit stands in (CountryUnitList.h).
    std::vector<SUnitListing> m_Listings;
    friend void DeleteAllUnits();
    friend class CCountryUnitList;
};

// Path finders used by travel time estimates: the land finder for armies, the
// naval finder otherwise.
int EstimateTravelDays(const CUnit& unit, int from, int to);
