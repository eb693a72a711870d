// The transport plan: carries one army of a computer country to a land
// province it cannot reach on foot. The army walks to the coast, a fleet
// asked of the parent collects it at the first sea province of the route,
// sails along the route to the first land province on the far side and lands
// the army there.
#pragma once

#include <cstdint>

#include "ai/AIPlan.h"
#include "military/PathFinder.h"

class CProvince;

class AITransport : public CAITargetPlan {
public:
    static constexpr int kPlanType = 6;
    // A plan with no fleet ends this many days after its start.
    static constexpr int kNoFleetDays = 391;

    explicit AITransport(CAIAgent* parent) : CAITargetPlan(parent) {}

    int GetPlanType() const override { return kPlanType; }
    void Tick(int value) override;
    void OnArmyEnteredProvince(CUnit* army) override;
    void OnFleetEnteredProvince(CUnit* fleet) override;
    // Hands the armies to the agent the plan works for and the fleets to the
    // parent.
    void Finish() override;
    // The fleets, then the armies, go back to a started parent.
    void Cancel() override;

    CUnitList* GetArmyList() override { return &m_Armies; }
    bool ReceiveArmy(CUnit* army) override {
        TakeUnit(army);
        return true;
    }
    void OnArmyDeleted(CUnit* army) override;
    CUnitList* GetFleetList() override { return &m_Fleets; }
    bool ReceiveFleet(CUnit* fleet) override;
    void OnFleetDeleted(CUnit* fleet) override { m_Fleets.Remove(fleet); }

    // The route from the army (or its fleet) to the destination; priority
    // -1 when there is none, the army is too big for the owner's fleets or
    // aboard a fleet of another agent.
    void SetTransportTarget(CUnit* army, int province);
    // The tests SetTransportTarget makes before its route search, without a
    // plan: false when they already refuse the transport (no owner, more
    // divisions than the owner's fleets carry, aboard a fleet of another
    // agent, or start and goal walled off from each other); else true with
    // the province the route search starts from.
    static bool RouteStart(const CUnit& army, int province, int& start);
    // SetTransportTarget for an army whose RouteStart said yes, with the
    // start it gave: the route search alone.
    void SetTransportTargetFrom(CUnit* army, int province, int start);
    void StartTransport(CUnit* army);

    const CPathFinder& GetRoute() const { return m_Route; }
    // While loading, where the fleet picks the army up; once aboard, where
    // it lands (0 for none).
    int GetLoadingPoint() const;
    bool IsLoadingPhase() const { return m_Loading != 0; }

private:
    void MoveToLandingPoint();
    void Load();
    void Unload();
    // The plan's other fleets standing with the fleet merge into it.
    void MergeFleetsWith(CUnit* fleet);

    CUnitList m_Armies;
    CUnitList m_Fleets;
    CTransportPathFinder m_Route;
    CProvince* m_LoadingPoint = nullptr;
    uint8_t m_Loading = 1;
    // Where the army stood at the start (0: aboard), and whether the fleets
    // put it ashore: what tells a landing in another cluster at the finish.
    int m_FromProvince = 0;
    bool m_Unloading = false;
};
