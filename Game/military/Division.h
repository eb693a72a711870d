// A division: one regiment of an army (land) or one ship of a fleet (naval).
// It carries what combat, attrition and recovery change (strength, elan,
// organisation, reliability) and what it copied from its unit-type record
// plus its owner's technology bonuses. A division is registered in the id
// table; its unit holds it in a list and it points back to that unit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Date.h"
#include "core/IdTable.h"
#include "core/NamedObject.h"

class CCountry;
class CFieldDescriptor;
class CIdentified;
class CLeader;
class CPop;
class CUnit;
class CUnitTypeRecord;
class CZUEvent;

// Message ids a division takes.
constexpr int kEventRenameObject = 55;
constexpr int kEventDivisionLosses = 283;
constexpr int kDivisionLossesSize = 92;
// Where 283 carries the division's experience after the day's gain (float)
// and the flag (int32 1) that says it is there, in the record's unused bytes.
constexpr int kLossesExperienceOffset = 20;
constexpr int kLossesExperienceFlagOffset = 24;
// The day of the battle round the losses come from (a date; year 0 when the
// losses come from no round). Every machine dates the wars of the division's
// owner with the other side's countries from it.
constexpr int kLossesRoundDateOffset = 28;

// A battle modifier the land battle appends to a division.
struct SBattleModifier {
    int id = 0;
    float value = 0.0f;
};

// The bonuses of a commanding leader that the day's recovery reads.
struct SLeaderRecoveryBonus {
    float organisation = 0.0f;
    float elan = 0.0f;
    static SLeaderRecoveryBonus Of(const CLeader& leader);
};

// Ship class of a unit type for the naval hit table (0 for land types).
int ShipClassOf(int type);

class CDivision : public CNamedObject, public CIdentified {
public:
    CDivision();
    ~CDivision() override;
    CDivision(const CDivision&) = delete;
    CDivision& operator=(const CDivision&) = delete;

    // The kinds a division is of.
    static constexpr uint8_t kKindNone = 0;
    static constexpr uint8_t kKindLand = 1;
    static constexpr uint8_t kKindNaval = 2;

    int HandleEvent(CZUEvent* message) override { return HandleMessage(message); }
    virtual int HandleMessage(CZUEvent* message);
    int OwnerCountryIndex() const override;
    const char* GetName() const override { return CNamedObject::GetName(); }

    // Adds the values of the extra type's first model and of the owner's
    // bonus record for it; stores the extra (an extra outside 1..15 adds
    // nothing and is stored as 0).
    virtual void SetExtra(int extra) = 0;
    bool IsLand() const { return kind == kKindLand; }
    bool IsNaval() const { return kind == kKindNaval; }
    // Hits of both attack values of this division on the target.
    virtual void Attack(float multiplier, float defenceMultiplier, CDivision* target) = 0;
    // strength x 0.01 x supply consumption x the quality factor.
    virtual float SupplyConsumption() const;
    // speed x (1 + leader's speed bonus x 0.01), at least 0.
    virtual float Speed() const;
    // Copies the class's own attack values: max(0, bonus + record).
    virtual void ApplyTypeStats(const CUnitTypeRecord& record, const CUnitTypeRecord* bonus) = 0;
    // Puts count hits of this division on the target.
    virtual void TakeHits(int count, float defenceMultiplier, CDivision* target, bool shock) = 0;

    // --- values read with the commanding leader --------------------------------
    // The unit's leader (assigned or default), or null without a unit.
    const CLeader* CommandingLeader() const;
    // max(1, min(2 x base, base + bonus)) in a unit with base above 0, else base.
    float Capped(float base, float bonus) const;
    float EffectiveOrganisation() const;
    // EffectiveOrganisation under a leader whose organisation bonus is
    // already looked up: max(1, organisation + bonus).
    float OrganisationPlus(float bonus) const;
    float GetLeaderDefense() const;
    float GetLeaderReliability() const;
    // Land: shock and fire attack; naval: detection and visibility.
    float GetLeaderShockAttack() const;
    float GetLeaderFireAttack() const;
    float GetLeaderGunAttack() const;
    float GetLeaderTorpedoAttack() const;

    // --- plain getters -----------------------------------------------------------
    // Land: shock, fire attack and transport weight; naval: detection,
    // visibility and gun attack.
    float GetShockAttack() const;
    float GetFireAttack() const;
    float GetTransportWeight() const;
    float GetShoreBombardment() const { return shoreBombardment; }
    float GetTransportCapability() const { return transportCapability; }
    float GetRange() const { return range; }
    float GetSupplyConsumption() const { return supplyConsumption; }
    float GetOrganisation() const { return organisation; }
    void AddReliability(float amount) { reliability += amount; }

    // --- type, strength and reinforcement -----------------------------------------
    float MaxStrength() const;
    float MaxElan() const;
    // The day's recovery: strength cut to its maximum, elan raised by
    // max elan x organisation x 0.0005 (divided by gainDivisor) up to max elan.
    // The holder is the unit whose list is walked and holderBonus its
    // leader's; a division that names another unit takes that unit's leader.
    void RecoverDailyElan(float gainDivisor, const CUnit& holder,
                          const SLeaderRecoveryBonus& holderBonus);
    // Army or navy maintenance level of the owner (1 without an owner).
    float MaintenanceLevel() const;
    void ApplyQualityFactor();
    void SetType(const CUnitTypeRecord& record, int extraType);
    void ApplyTypeRecord(const CUnitTypeRecord& record);
    // The model record of the division's type and model number, or null.
    const CUnitTypeRecord* Model() const;
    // The manpower and the cash of the model's cost for the strength the
    // division lacks.
    float ReinforcementManpower() const;
    float ReinforcementPrice() const;
    float ManpowerValue() const;
    float ReinforcementTime() const;

    // --- pops ----------------------------------------------------------------------
    void SetRecruitPop(int popIdNumber) { recruitPop = popIdNumber; }
    // The pop the division was raised from, while it exists.
    CPop* GetRecruitPop() const;
    // The pop that bears this division's losses: for a rebel division the pop
    // of its (owned) home province that raised it; else the recruiting pop;
    // else soldiers of its culture in its owned home province, then in the
    // owner's provinces in list order; null when none.
    CPop* FindRecruitPop() const;

    void AddBattleModifier(int id, float value) { battleModifiers.push_back({id, value}); }

    // --- disbanding ---------------------------------------------------------------------
    bool IsDisbandMarked() const { return disbandMark_; }
    void SetDisbandMark(bool marked);
    // How many divisions alive now carry the mark: the days at peace look
    // for marked divisions only while there are any.
    static int DisbandMarkedCount();

    // --- save block ----------------------------------------------------------------------
    // The part of the save block both kinds write; the kinds' own Write adds
    // their values after it.
    virtual CFieldDescriptor* Write() const;

    // --- attrition and losses ---------------------------------------------------------
    int AttritionPercent(int fortLevel, int stackSize) const;
    std::string AttritionTooltip(int fortLevel, int stackSize) const;
    // Broadcasts message 283 with the pending losses (simulating machine only)
    // and clears them.
    void ApplyLosses(int enemyCountry);
    // Message 283 on every machine.
    int OnLosses(CZUEvent* message);

    // ===== Fields ==================================================================
    // What the daily readers (recovery, reinforcement, the pool caps, supply
    // and attrition) take from every division comes first and together, so
    // that a walk over many divisions touches one or two cache lines of each.
    CCountry* owner = nullptr;
    float strength = 60.0f;
    int extra = 0;
    // Set by the kind's constructor; IsLand and IsNaval read it.
    uint8_t kind = kKindNone;
private:
    // Marked for disbanding: the owner's next day at peace removes it.
    bool disbandMark_ = false;

public:
    bool partisan = false;
    int quality = 0;
    CUnit* unit = nullptr;
    float elan = 0.0f;
    float maxElan = 0.0f;
    float organisation = 0.0f;
    float supplyConsumption = 0.0f;
    int type = 25;
    int model = 0;
    float reliability = 0.0f;
    int location = 0;
    CDate date;
    int reinforcing = 0;
    float defense = 0.0f;
    float speed = 0.0f;
    int culture = 15;
    int home = 0;
    float experience = 0.0f;
    int recruitPop = 0;
    float pendingStrengthLoss = 0.0f;
    float pendingElanLoss = 0.0f;
    int defenceUses = 0;
    // The combat factors of the current battle round.
    float attackFactor = 1.0f;
    float defenceFactor = 1.0f;
    // land divisions
    float shockAttack = 0.0f;
    float fireAttack = 0.0f;
    float transportWeight = 0.0f;
    // naval divisions
    float detection = 0.0f;
    float visibility = 0.0f;
    float gunAttack = 0.0f;
    float torpedoAttack = 0.0f;
    float shoreBombardment = 0.0f;
    float transportCapability = 0.0f;
    float range = 0.0f;
    float distanceAtSea = 0.0f;
    std::vector<SBattleModifier> battleModifiers;

protected:
    // SetExtra of both classes: the range check, the two records and the
    // values both add; addOwn adds the class's own values of a record.
    void AddExtra(int extraType, void (*addOwn)(CDivision&, const CUnitTypeRecord&));
    void AddCommonExtra(const CUnitTypeRecord& r);
    // The hit count of one attack value: rounded, or 1 on a lucky draw.
    static int HitsOf(float value, float multiplier, bool naval);

private:
    // The getters' values under a leader with the bonus and the maintenance
    // level already looked up.
    float MaxStrengthAt(float maintenance) const;
    float MaxElanPlus(float bonus, float maintenance) const;
};

inline float CDivision::OrganisationPlus(float bonus) const {
    // max(1, organisation + bonus), as std::max compares.
    const float o = organisation + bonus;
    return 1.0f < o ? o : 1.0f;
}

class CLandDivision : public CDivision {
public:
    // Reads the body of a "division" or "landdivision" block (after its
    // opening brace). The caller has set the owner, and the unit, culture and
    // home where it has them. 0 at the closing brace, -1 at the end of the file.
    int Read(CParser* parser) override;
    CFieldDescriptor* Write() const override;
    void SetExtra(int extra) override;
    CLandDivision() { kind = kKindLand; }
    void Attack(float multiplier, float defenceMultiplier, CDivision* target) override;
    float Speed() const override;
    void ApplyTypeStats(const CUnitTypeRecord& record, const CUnitTypeRecord* bonus) override;
    void TakeHits(int count, float defenceMultiplier, CDivision* target, bool shock) override;
};

class CNavalDivision : public CDivision {
public:
    // As the land reader, for "division" blocks of fleets and "navaldivision".
    int Read(CParser* parser) override;
    CFieldDescriptor* Write() const override;
    void SetExtra(int extra) override;
    CNavalDivision() { kind = kKindNaval; }
    void Attack(float multiplier, float defenceMultiplier, CDivision* target) override;
    void ApplyTypeStats(const CUnitTypeRecord& record, const CUnitTypeRecord* bonus) override;
    void TakeHits(int count, float defenceMultiplier, CDivision* target, bool shock) override;
};

