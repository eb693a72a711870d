// The province cover plan: watches a computer country's colonial claims (the
// unowned land it has claimed), asks for a division for each claim with a
// fort, keeps an army in (or on its way to) every fort claim that a rival
// contests in the same area, sends idle armies against the claims of its
// enemies and hands surplus armies back to the King.
#pragma once

#include <vector>

#include "ai/AIPlan.h"
#include "core/ObjectId.h"
#include "military/UnitList.h"

class CAIProvinceCoverPlan : public CAIPlan {
public:
    static constexpr int kPlanType = 12;

    // An army that a transport plan carries toward a contested fort claim.
    struct SPending {
        int province = 0;
        CObjectId army;
    };

    explicit CAIProvinceCoverPlan(CAIAgent* parent) : CAIPlan(parent) {}

    // --- agent and plan ---------------------------------------------------------
    int GetPlanType() const override { return kPlanType; }
    bool IsProvinceCoverPlan() const override { return true; }
    bool IsMilitaryPlan() const override { return true; }
    // Priority 100, first tick one to three days later.
    void Start() override;
    // Claims and armies unless a human holds the owner's military; then
    // ticks again in 4 to 13 days.
    void Tick(int value) override;
    // The agent's kill; the pending transports are dropped.
    void Kill() override;
    CUnitList* GetArmyList() override { return &m_Armies; }
    CUnitList* GetFleetList() override { return &m_Fleets; }
    bool ReceiveArmy(CUnit* army) override;
    bool ReceiveFleet(CUnit* fleet) override;
    void OnArmyDeleted(CUnit* army) override { m_Armies.Remove(army); }
    void OnFleetDeleted(CUnit* fleet) override { m_Fleets.Remove(fleet); }
    // A transport that ended clears its pending records and is unlinked and
    // disposed of at once, so that ended transports do not pile up among the
    // children; neither end cancels the plan.
    void OnChildFinished(CAIAgent* child) override { TransportEnded(child); }
    void OnChildCancelled(CAIAgent* child) override { TransportEnded(child); }

    // --- the cover ----------------------------------------------------------------
    // Above 0: more divisions wanted; below 0: too many held. Saturates at
    // the ends of the int range.
    int DivisionsWanted() const;
    void CollectClaims();
    void AssignArmies();
    void ClearPending(CUnit* army);

    int GetFortClaims() const { return m_FortClaims; }
    const std::vector<int>& OwnClaims() const { return m_OwnClaims; }
    const std::vector<int>& EnemyClaims() const { return m_EnemyClaims; }
    const std::vector<SPending>& PendingTransports() const { return m_Pending; }
    const std::vector<int>& PendingArmyIds() const { return m_PendingIds; }
    // An own unowned claim whose area holds an unowned province claimed by
    // another country.
    bool IsContested(int province) const;

private:
    void TransportEnded(CAIAgent* child);
    // Stands in a province without a battle; not in battle, not retreating,
    // not moving, not ordered in this pass.
    bool IsFree(const CUnit& army) const;

    CUnitList m_Armies;
    CUnitList m_Fleets;
    int m_FortClaims = 0;
    std::vector<int> m_OwnClaims;
    std::vector<int> m_EnemyClaims;
    std::vector<SPending> m_Pending;
    std::vector<int> m_PendingIds;
    std::vector<const CUnit*> m_Ordered; // armies ordered in the current pass
};
