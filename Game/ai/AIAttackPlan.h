// Attack plans: gather armies of a computer country and send them against the
// enemy units in one target province. The land attack plan goes over land;
// the invasion plan goes against a coastal province by sea, letting its armies
// cross water through transport plans. Both share the power bookkeeping, the
// gathering point, the two-state march (gathering, attacking), the engagement
// order and the retreat decision that battles ask for.
#pragma once

#include "ai/AIPlan.h"

class CAIKing;

class CAIAttackPlan : public CAITargetPlan {
public:
    enum State { kGathering = 0, kAttacking = 1 };

    explicit CAIAttackPlan(CAIAgent* parent) : CAITargetPlan(parent) {}

    // --- agent interface ----------------------------------------------------------
    void OnArmyEnteredProvince(CUnit* army) override;
    void OnArmyBattleStarted(CUnit* army) override;
    // The target became a province the owner may not enter: cancelled.
    void OnProvinceControlChanged(int previousController, int province) override;
    // Peace for the owner with the goal reached: finished.
    void OnPeace(int a, int b) override;
    void Kill() override;
    // Registers for peace, computes both powers, asks for
    // forces, starts gathering and posts its first tick for tomorrow.
    void Start() override;
    // Both counted once in the headless run's figures (AIOrderCounts).
    void Finish() override;
    void Cancel() override;
    // Asked by the battles for each unit of a side whose agent is this plan.
    bool WantsToRetreat() override;
    // A sub-plan that ends is only removed: the plan goes on without it.
    void OnChildFinished(CAIAgent* child) override { RemoveChild(child); }
    void OnChildCancelled(CAIAgent* child) override { RemoveChild(child); }
    bool IsEngaged() override { return m_Started; }
    CUnitList* GetArmyList() override { return &m_Armies; }
    void OnArmyDeleted(CUnit* army) override;

    // --- the attack-plan interface ---------------------------------------------------
    // Enemy divisions in the target + 1.
    float BaseWantedPower();
    // Divisions of the own armies and of every child's armies; stored.
    float ComputeCurrentPower();
    int CountOwnDivisions() { return m_Armies.CountDivisions(); }
    virtual float ComputeWantedPower() = 0;
    // The province the armies gather in before the attack (0 none).
    virtual int ChooseGatheringPoint(CUnit* army) = 0;
    bool IsReadyToAttack();
    virtual bool IsGoalReached() = 0;
    // A further target after the first one is won (never water, never a
    // province the owner may not enter; otherwise four times in ten).
    bool AcceptsNewTarget(int province);
    bool KeepsGoal() const { return false; }
    void Engage();
    // Asks the King for the divisions still missing.
    void RequestForces();
    // Gathering or attacking, from the powers and where the armies stand.
    void UpdateState();

    // --- read by the ministers, the King and the tests --------------------------------
    bool IsEngagedFlag() const { return m_Engaged; }
    float GetWantedPower() const { return m_Wanted; }
    float GetCurrentPower() const { return m_Current; }
    int GetGatheringPoint() const { return m_Gathering; }
    void SetGatheringPoint(int province) { m_Gathering = province; }
    int GetState() const { return m_State; }
    void SetState(int state) { m_State = state; }

protected:
    // The plan's periodic step (both kinds end in it).
    void LandTick();
    // The King among the plan's parents (null when none).
    CAIKing* King() const;
    // The gathering search of both kinds over the candidate provinces.
    int SearchGatheringPoint(CUnit* army, bool portsOfArmyCluster);
    // Stores and logs the wanted power.
    float SetWanted(float w);

    bool m_Engaged = false;
    float m_Wanted = 0.0f;
    float m_Current = 0.0f;
    int m_Gathering = 0;
    int m_State = kGathering;
    CUnitList m_Armies; // not owned
};

class CAILandAttackPlan : public CAIAttackPlan {
public:
    static constexpr int kPlanType = 2;
    explicit CAILandAttackPlan(CAIAgent* parent) : CAIAttackPlan(parent) {}

    int GetPlanType() const override { return kPlanType; }
    void Tick(int) override { LandTick(); }
    bool ReceiveArmy(CUnit* army) override;
    CAITargetPlan* CreatePlan(CAIAgent* parent) override { return new CAILandAttackPlan(parent); }
    // Priority -1 for water, another cluster than the given one or a target
    // already won; else the attack value (raised for an own province held
    // by another) + 20.
    void SetTarget(int province, CProvinceCluster* cluster) override;
    float ComputeWantedPower() override;
    int ChooseGatheringPoint(CUnit* army) override;
    bool IsGoalReached() override;
};

class CAIInvasionPlan : public CAIAttackPlan {
public:
    static constexpr int kPlanType = 16;
    explicit CAIInvasionPlan(CAIAgent* parent) : CAIAttackPlan(parent) {}

    int GetPlanType() const override { return kPlanType; }
    void Tick(int value) override;
    void Kill() override;
    void Start() override;
    void Finish() override;
    void Cancel() override;
    void OnChildCancelled(CAIAgent* child) override;
    // Over land where a safe land path exists, else by transport.
    int MoveUnitTo(CUnit* unit, int province, int stopShort) override;
    bool ReceiveArmy(CUnit* army) override;
    CAITargetPlan* CreatePlan(CAIAgent* parent) override { return new CAIInvasionPlan(parent); }
    // The invasion preferences' score of a coastal province held by another.
    void SetTarget(int province, CProvinceCluster* cluster) override;
    // The enemy in and around the target, capped by what the fleets carry.
    float ComputeWantedPower() override;
    int ChooseGatheringPoint(CUnit* army) override;
    bool IsGoalReached() override;

    bool ChildCancelled() const { return m_ChildCancelled; }

private:
    // Whether the army must go by sea to reach the province.
    bool NeedsShip(CUnit& army, int province);

    bool m_ChildCancelled = false;
};

// The transport capacity of the country's fleets.
float AIFleetTransportCapacity(const CCountry* country);
// The battles' retreat question about a unit: 1 when its agent wants to
// leave the battle, else 0.
int AIAskRetreat(CUnit& unit);
