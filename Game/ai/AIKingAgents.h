// The King's sub-agents whose own behaviour is built elsewhere: the
// garrison and cover plans (their own files) and the General's stand-in.
#pragma once

#include "ai/AIGarrisonPlan.h"
#include "ai/AIPlan.h"
#include "ai/AIProvinceCoverPlan.h"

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
