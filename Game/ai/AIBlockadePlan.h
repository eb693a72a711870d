// The blockade plan: keeps fleets of a computer country stationed at a
// target province, in a water province next to it or in it. The Admiral
// starts it and hands it its fleets; the Admiral's checks decide whether a
// fleet goes after nearby enemies instead.
#pragma once

#include "ai/AIPlan.h"
#include "military/UnitList.h"

class CAIAdmiral;

class CAIBlockadePlan : public CAITargetPlan {
public:
    explicit CAIBlockadePlan(CAIAgent* parent) : CAITargetPlan(parent) {}
    ~CAIBlockadePlan() override = default;

    void Tick(int value) override;
    void OnFleetBattleStarted(CUnit* fleet) override;
    void Kill() override;
    void Start() override;
    CUnitList* GetFleetList() override { return &m_Fleets; }
    bool ReceiveFleet(CUnit* fleet) override;
    void OnFleetDeleted(CUnit* fleet) override { m_Fleets.Remove(fleet); }
    int GetPlanType() const override { return 15; }

    // The fleets' stations (part of the tick).
    void Station();
    // The Admiral of the plan's King (else the agent it is attached to).
    CAIAdmiral* Admiral() const;

private:
    CUnitList m_Fleets;
};
