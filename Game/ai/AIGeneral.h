// The military minister runs a bounded number of military plans for one land
// cluster of a computer-run country: a plan budget, a key province, plan
// prototypes from which new plans are made, and a short list of candidate
// plans that wait for the next candidate step, where the best start and the
// weakest running plan may be dropped. The General is the one concrete
// minister: the King makes one per land cluster; it proposes invasion plans
// against provinces of its cluster that change hands or where a rising breaks
// out, and passes the armies it receives on to its nearest plan.
#pragma once

#include "ai/AIPlan.h"

class CProvinceCluster;

class CAIMilitaryMinister : public CAISubAgent {
public:
    static constexpr int kPrototypes = 2;
    static constexpr int kCandidateSlots = 3;

    explicit CAIMilitaryMinister(CAIAgent* parent) : CAISubAgent(parent) {}
    // Deletes both prototypes and the candidates still held.
    ~CAIMilitaryMinister() override;

    // Value != 0: the main step (claims released, next step in 12 to 27
    // days); 0: the candidate step.
    void Tick(int value) override;
    void Kill() override;
    void OnChildFinished(CAIAgent* child) override;
    void OnChildCancelled(CAIAgent* child) override;
    void OnWar(int a, int b) override;

    // --- the minister's own operations ------------------------------------------
    virtual void StartForCluster(CProvinceCluster* cluster);
    virtual float ProvinceValue(int province) = 0;
    virtual bool WantsWarPlans() = 0;
    virtual bool PlanForProvince(int province) = 0;
    virtual void ChooseKeyProvince() = 0;
    virtual void OnPlanFinished(int type, int target) = 0;
    virtual void OnPlanCancelled(int type, int target) = 0;
    // An army of an enemy entered a province of the cluster.
    virtual void OnArmyInCluster(CUnit* army);

    // Value 0 (the candidate timer) only while none is due.
    void PostTimer(int days, int value);
    // Into the candidates by root priority (at most two kept); whether taken.
    bool AddCandidate(CAIPlan* plan);
    void StartCandidates();
    // The prototype aimed at the province becomes a candidate; whether it did.
    bool NewPlanFor(int index, int province);
    // A running plan or a candidate aimed at the province.
    CAIPlan* FindPlanFor(int province);
    // The army to the nearest plan that takes it; whether one did.
    bool OfferArmyToPlans(CUnit* army);

    // --- read by the King and the tests ------------------------------------------
    CProvinceCluster* GetCluster() const { return m_Cluster; }
    int GetPlanBudget() const { return m_Budget; }
    int GetKeyProvince() const { return m_KeyProvince; }
    int GetCandidateCount() const { return m_CandidateCount; }
    CAIPlan* GetCandidate(int i) const { return i >= 0 && i < kCandidateSlots ? m_Candidates[i] : nullptr; }
    CAITargetPlan* GetPrototype(int i) const { return i >= 0 && i < kPrototypes ? m_Prototypes[i] : nullptr; }
    void SetPrototype(int i, CAITargetPlan* plan) {
        if (i >= 0 && i < kPrototypes) m_Prototypes[i] = plan;
    }
    bool IsCandidateTimerPending() const { return m_CandidatePending; }

protected:
    // Cluster, budget, key province, start and the log line.
    void BeginForCluster(CProvinceCluster* cluster);
    void DeletePrototypes();

    int m_Budget = 0;
    int m_KeyProvince = 0;
    CProvinceCluster* m_Cluster = nullptr;
    CAITargetPlan* m_Prototypes[kPrototypes] = {};
    CAIPlan* m_Candidates[kCandidateSlots] = {};
    int m_CandidateCount = 0;
    bool m_CandidatePending = false;
};

class CAIGeneral : public CAIMilitaryMinister {
public:
    explicit CAIGeneral(CAIAgent* parent) : CAIMilitaryMinister(parent) {}

    const char* GetAgentName() const override { return "General"; }
    // The invasion prototype, the minister's start, the first main step and
    // the notices: transfers, controllers changing and armies raised
    // (armies entering, peace and war change nothing for a General; it does
    // not listen to them).
    void StartForCluster(CProvinceCluster* cluster) override;
    void Kill() override;

    void OnArmyEnteredProvince(CUnit* army) override { OnArmyInCluster(army); }
    void OnProvinceControlChanged(int previousController, int province) override;
    void OnProvinceTransferred(int previousOwner, int province) override;
    void OnArmyCreated(int province) override;

    CUnitList* GetArmyList() override { return &m_Armies; }
    // Placed with a plan; else claimed and refused until the next main step.
    bool ReceiveArmy(CUnit* army) override;
    void OnArmyDeleted(CUnit* army) override { m_Armies.Remove(army); }

    // Over the controlled provinces of the cluster: 2 x land fort, -4 on the
    // coast, -10 next to another owner's land; the first best wins.
    void ChooseKeyProvince() override;
    float ProvinceValue(int) override { return 0.0f; }
    bool WantsWarPlans() override { return false; }
    bool PlanForProvince(int) override { return false; }
    void OnPlanFinished(int, int) override {}
    void OnPlanCancelled(int, int) override {}

private:
    // The province is of the cluster, or was the owner's and borders it
    // (a province taken from the cluster leaves it as it changes hands).
    bool BelongsToCluster(int province, int previousController) const;

    CUnitList m_Armies;
};
