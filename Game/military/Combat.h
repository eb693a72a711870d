// Battles: a land or naval battle lives in one province while hostile armies
// or fleets stand there. It has an attacking and a defending side, each with
// its countries, its units and one commanding leader. Every machine keeps a
// copy of each battle and applies the messages the deciding machine
// broadcasts; only the machine that runs the simulation schedules and fights
// the rounds (one a game day), computes losses, withdrawals and retreats,
// ends the battle and reports the result.
//
// The battle reaches the host's checks, the unit executor, the computer
// opponents, the screen and the sound through SCombatSeams below.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Date.h"
#include "core/IdTable.h"
#include "core/List.h"
#include "core/NamedObject.h"
#include "military/Leader.h"
#include "military/UnitList.h"

class CCombat;
class CCountry;
class CDivision;
class CFieldDescriptor;
class CLeader;
class CParser;
class CSoundPattern;
class CProvince;
class CUnit;
class CZUEvent;

// Battle kinds.
constexpr int kCombatLand = 1;
constexpr int kCombatNaval = 2;

// Battle messages.
constexpr int kEventCombatCreate = 28;
constexpr int kEventCombatDelete = 29;
constexpr int kEventCombatAddUnit = 30;
constexpr int kEventCombatDeleteUnit = 31;
constexpr int kEventCombatRemoveUnit = 32;
constexpr int kEventCombatPhase = 33;
constexpr int kEventCombatStarted = 34;
constexpr int kEventCombatEnded = 35;
constexpr int kEventCombatRetreat = 36;
constexpr int kEventFortressDamage = 40;
constexpr int kEventBattleWon = 109;
constexpr int kEventBattleLost = 110;

// The host state checker's id {2, 2} and the unit executor's {2, 3}.
constexpr int kStateCheckerN = 2;
constexpr int kUnitExecutorHostN = 3;

// At most this many divisions of the other side can be aimed at in a round.
constexpr int kMaxCombatTargets = 1024;

// A battle message with a battle id: 28, 29, 33, 34 and 35 (kind at 20, the
// battle at 24, a date at 32).
class CCombatMessage {
public:
    // A new message of the id to the recipient.
    static CZUEvent* Make(int id, const CObjectId& recipient, int kind, const CObjectId& battle, const CDate& date);
};

// Where battles reach the parts of the game above the military floor. Empty
// entries do nothing.
struct SCombatSeams {
    // CHostStateChecker::PostRemoveUnitFromCombats (country simulation):
    // message 32 for the unit to every battle of the battle's province.
    void (*postRemoveUnitFromCombats)(CCombat& battle, CUnit& unit, bool flag) = nullptr;
    // The unit executor resumes the move of a unit whose side won.
    void (*resumeMove)(CUnit& unit) = nullptr;
    // The computer opponents fill these two (AINotifyCombat with the result
    // 0 won, 1 lost, 2 draw, and the retreat question to the unit's agent);
    // empty, nothing is told and no agent asks to retreat.
    void (*notifyAgents)(CCountry& country, CCombat& battle, int result, bool first) = nullptr;
    int (*askRetreat)(CUnit& unit, CCombat& battle) = nullptr;
};
SCombatSeams& CombatSeams();

// A start message shown to the local player: the message kind (148
// "THEYSLCOM", 146 "THEYSNCOM", 147 "WESLCOM", 145 "WESNCOM"), the attacking
// leader's country (-1 for the kinds that show none), the province's name and
// id.
// Each notice is shown through the show hooks (ShowGameMessage3i, or 2i for
// the kinds without a country) and also kept in this trace, which the
// simulation's tests read and clear.
struct SCombatNotice {
    int kind;
    int country;
    std::string provinceName;
    int province;
};
std::vector<SCombatNotice>& CombatNotices();

// The key of a battle modifier id 0..17, null for any other id.
const char* BattleModifierName(int id);

class CCombatSide {
public:
    CCombatSide(CCombat* battle, bool attacker);
    virtual ~CCombatSide();
    CCombatSide(const CCombatSide&) = delete;
    CCombatSide& operator=(const CCombatSide&) = delete;

    // Attack and defence factors of every division of the unit.
    virtual void ComputeModifiers(CUnit& unit, CCombatSide& opponent) = 0;
    // Every division of the side fires once at the opponent.
    virtual void SelectTargets(CCombatSide& opponent) = 0;
    void PrepareRound(CCombatSide& opponent);

    CUnitList& Units() { return units; }
    const CUnitList& Units() const { return units; }
    CCombatSide& GetOpponent();
    CCombat* GetBattle() const { return battle; }

    // The unit joins when the flag names this side.
    void JoinUnit(CUnit& unit, bool attacker);
    // Whether the unit was on this side; flag 0 tells the unit it left.
    bool RemoveUnit(CUnit& unit, int flag);
    // The owner deletes the unit.
    void DeleteUnit(CUnit& unit);
    // A unit that is going away without messages (its destruction).
    void ForgetUnit(CUnit& unit);
    void SetLeader(CLeader* leader);
    // The leader's country, asked each time: a unit that changes allegiance
    // takes its leader to the new owner, and the old one may be gone.
    CCountry* LeaderCountry() const;
    // A side whose leader is that one takes the first remaining unit's.
    void LeaderLeft(const CLeader* leader);
    void RemoveAllUnits();
    void OnBattleEnd();
    void RebuildCountries();
    // Message 36 for the unit (null: the whole side); refused before the
    // battle's minimum round. Whether it was sent.
    bool Withdraw(CUnit* unit, int province);
    void SetRetreat(CUnit* unit, int province);
    void Retreat(CUnit* unit);
    // 32 to every battle of the province, then 31 for the unit to this one.
    void PostRemoveUnit(CUnit& unit);

    float AverageElan() const;
    float TotalStrength() const;
    // The sum of the division counts of the present units.
    int PresentDivisions() const;

    // --- the round -------------------------------------------------------------------
    void DailyRecovery();
    void DailyLosses();
    void LeaderDeathCheck();

    int joinedDivisions = 0;
    CList<int> countries;
    int retreatProvince = 0;
    bool retreating = false;
    bool withdrawn = false;
    CCombat* battle = nullptr;
    CLeader* leader = nullptr;
    bool isAttacker = false;

protected:
    CUnitList units;
};

class CLandCombatSide : public CCombatSide {
public:
    using CCombatSide::CCombatSide;
    void ComputeModifiers(CUnit& unit, CCombatSide& opponent) override;
    void SelectTargets(CCombatSide& opponent) override;
};

class CNavalCombatSide : public CCombatSide {
public:
    using CCombatSide::CCombatSide;
    void ComputeModifiers(CUnit& unit, CCombatSide& opponent) override;
    void SelectTargets(CCombatSide& opponent) override;
};

class CCombat : public CNamedObject, public CIdentified {
public:
    CCombat(CProvince& province, int kind, const CObjectId& id);
    ~CCombat() override;

    int HandleEvent(CZUEvent* message) override { return HandleMessage(message); }
    int HandleMessage(CZUEvent* message);
    int Read(CParser*) override { return -2; }
    const char* GetName() const override { return CNamedObject::GetName(); }
    virtual const char* GetTypeName() const = 0;
    int MinimumWithdrawalRound() const { return 2; }

    void CheckDecisiveResult(const CCombatSide& winner, const CCombatSide& loser);
    bool IsValid() const;
    void AddUnit(CUnit& unit, bool attacker);
    void RemoveUnit(CUnit& unit, int flag);
    void RemoveFromSide(CUnit& unit, bool attacker);
    void Retreat(CUnit* unit, int province, bool attacker);
    void LeaderLeft(const CLeader* leader);
    void EndOnce();
    void StartSound();
    void StopSound();
    // Whether the unit joins (then 30 is posted for it).
    bool TryJoin(CUnit& unit);
    void PostAddAttacker(CUnit* unit);
    void PostAddDefender(CUnit* unit);
    void OnStarted();
    void EndBattle();
    void ScheduleNextRound();
    void BroadcastResult();
    void Prepare() { PrepareRound(); }
    void PrepareRound();
    void RunRound();
    void LeaderDeathChecks();
    bool AnyWithdrawn() const { return attacker->withdrawn || defender->withdrawn; }
    void PostFortDamage();
    // The wars between the unit's owner and the countries of the other side
    // get the round's day as their last battle date (land battles only). Run
    // on every machine as the round's losses of the unit arrive: the host
    // fights the rounds, but the date is saved everywhere.
    void UpdateWarDates(const CUnit& unit, const CDate& round);
    void OnLeaderKilled(CLeader& leader);
    // The unit's side, or null.
    CCombatSide* SideOf(const CUnit& unit);
    bool Contains(const CUnit& unit) const;
    // The side named by an is-attacker flag.
    CCombatSide& Side(bool isAttacker) { return isAttacker ? *attacker : *defender; }

    // The "combat" entry of a save.
    CFieldDescriptor* BuildKeywords() const;

    CProvince* GetProvince() const { return province; }
    int GetKind() const { return kind; }

    bool ended = false;
    int round = 0;
    bool decisive = false;
    bool inHandler = false;
    int kind = 0;
    CProvince* province = nullptr;
    CCombatSide* attacker = nullptr;
    CCombatSide* defender = nullptr;
    uint32_t modifierFlags = 0;
    int provinceId = 0;
    CDate startDate;
    // The battle sound (owned): its program at the province's map position,
    // 4 timer ticks a step; in the pattern player while it plays.
    CSoundPattern* sound = nullptr;
    bool soundPlaying = false;
};

class CLandCombat : public CCombat {
public:
    CLandCombat(CProvince& province, const CObjectId& id);
    const char* GetTypeName() const override { return "Landcombat"; }
};

class CNavalCombat : public CCombat {
public:
    CNavalCombat(CProvince& province, const CObjectId& id);
    const char* GetTypeName() const override { return "Navalcombat"; }
};

// Reads a "combat" entry after its opening brace: the battle, or null (an
// unknown key, a kind other than land or naval, no such province, or sides
// left without units). On the host the units join and the battle starts.
// answer (when given) becomes -1 when the file ended inside the entry, else 0.
CCombat* LoadCombat(CParser& parser, int* answer = nullptr);

// Fills the province's battle entries (created, found, dated, deleted).
void InstallCombatProvinceHooks();
// The battle of the id, or null.
CCombat* FindCombat(const CObjectId& id);
// Whether the pointer is a battle that exists (compared, never read).
bool IsLiveCombat(const CCombat* battle);
