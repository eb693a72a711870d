// The King's sub-agents that the King creates, attaches and starts but whose
// own behaviour comes later: each keeps what it is handed and does nothing
// else yet.
#pragma once

#include "ai/AIGarrisonPlan.h"
#include "ai/AIPlan.h"

class CProvinceCluster;

// Stand-in: the General of a land cluster (its military minister, fronts
// and invasions) replaces this one, which keeps its cluster and accepts no
// army.
class CAIGeneral : public CAISubAgent {
public:
    explicit CAIGeneral(CAIAgent* parent) : CAISubAgent(parent) {}
    const char* GetAgentName() const override { return "General"; }
    void StartForCluster(CProvinceCluster* cluster) {
        m_Cluster = cluster;
        Start();
    }
    CProvinceCluster* GetCluster() const { return m_Cluster; }
    bool ReceiveArmy(CUnit* army) override {
        m_LastOffered = army;
        return false;
    }
    // The army it was offered last (null before any).
    CUnit* GetLastOffered() const { return m_LastOffered; }

private:
    CProvinceCluster* m_Cluster = nullptr;
    CUnit* m_LastOffered = nullptr;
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
