// The King's sub-agents: the Generals of the land clusters, and the plans
// that the King creates, attaches and starts but whose own behaviour comes
// later (each keeps what it is handed and does nothing else yet).
#pragma once

#include "ai/AIGeneral.h"
#include "ai/AIPlan.h"

class CProvinceCluster;

// Stand-in: the garrison plan (threat values, the spread of divisions over
// the clusters, surplus shipped overseas) replaces this one, which keeps the
// armies handed to it, gives them back to the King when told to release
// them and sees no enemy on any border.
class CAIGarrisonPlan : public CAIPlan {
public:
    explicit CAIGarrisonPlan(CAIAgent* parent) : CAIPlan(parent) {}
    int GetPlanType() const override { return 12; }
    bool IsGarrisonPlan() const override { return true; }
    bool IsMilitaryPlan() const override { return true; }
    void Start() override {
        CAIPlan::Start();
        m_Priority = 100.0f;
    }
    CUnitList* GetArmyList() override { return &m_Armies; }
    bool ReceiveArmy(CUnit* army) override {
        TakeUnit(army);
        return true;
    }
    void OnArmyDeleted(CUnit* army) override { m_Armies.Remove(army); }
    bool BorderHasEnemy(int province, bool strict) const {
        (void)province, (void)strict;
        return false;
    }
    void ReleaseArmies(bool all) {
        (void)all;
        if (m_Parent) GiveUnits(m_Parent, m_Armies);
    }

private:
    CUnitList m_Armies;
};

// Stand-in: the province cover plan (colonial claims covered by divisions)
// replaces this one, which keeps the armies handed to it.
class CAIProvinceCoverPlan : public CAIPlan {
public:
    explicit CAIProvinceCoverPlan(CAIAgent* parent) : CAIPlan(parent) {}
    int GetPlanType() const override { return 12; }
    bool IsProvinceCoverPlan() const override { return true; }
    bool IsMilitaryPlan() const override { return true; }
    CUnitList* GetArmyList() override { return &m_Armies; }
    bool ReceiveArmy(CUnit* army) override {
        TakeUnit(army);
        return true;
    }
    void OnArmyDeleted(CUnit* army) override { m_Armies.Remove(army); }

private:
    CUnitList m_Armies;
};
