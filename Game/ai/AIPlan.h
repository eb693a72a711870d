// Plans: agents that pursue one military goal. A plan ranks with the root of
// its tree of plans (the priority of the root decides), forwards its claims
// to that root, and tells its parent when it goes away so that the parent
// drops the plan's open requests.
#pragma once

#include "ai/AIAgent.h"
#include "core/Date.h"

class CProvince;
class CProvinceCluster;

// The number of plan-type names; GetPlanName answers "_CAI_PLAN_UNDEFINED_"
// outside 0..68.
constexpr int kPlanTypeCount = 69;
const char* GetPlanName(int type);

class CAITargetPlan;

class CAIPlan : public CAISubAgent {
public:
    explicit CAIPlan(CAIAgent* parent);

    CAIPlan* GetRootPlan() const { return m_Root; }
    float GetPriority() const { return m_Priority; }
    void SetPriority(float p) { m_Priority = p; }
    float GetRootPriority() const { return m_Root->m_Priority; }
    const CDate& GetStartDate() const { return m_StartDate; }

    // The root becomes the attached agent's root when that is a plan.
    void Attach(CAIAgent* supervisor) override;
    // Tells the parent that the plan goes away, then the agent's kill request.
    void PostKill() override;
    void Start() override;
    CUnit* AcceptUnit(CUnit* unit) override;
    bool IsPlan() const override { return true; }
    CAIPlan* AsPlan() override { return this; }
    const char* GetAgentName() const override { return GetPlanName(GetPlanType()); }
    void OnChildFinished(CAIAgent* child) override { RemoveChild(child); }
    // A started plan whose child was cancelled cancels itself too.
    void OnChildCancelled(CAIAgent* child) override;
    bool ClaimUnit(CUnit* unit) override;
    void ReleaseClaims() override;
    bool HasClaimed(CUnit* unit) override;
    void RemoveClaim(CUnit* unit) override;
    void AddClaim(CUnit* unit) override;
    float RequestPriority() override { return GetRootPriority(); }

    virtual int GetPlanType() const = 0;
    virtual bool IsMilitaryPlan() const { return false; }
    virtual CAITargetPlan* AsTargetPlan() { return nullptr; }
    virtual void ResetPriority() { m_Priority = 1.0f; }
    // 1.0 when the other plan's root ranks below this plan's root, else 0.0.
    float HigherPriorityThan(const CAIPlan& other) const;

protected:
    CAIPlan* m_Root;
    float m_Priority = 0.0f;
    CDate m_StartDate;
};

class CAITargetPlan : public CAIPlan {
public:
    explicit CAITargetPlan(CAIAgent* parent) : CAIPlan(parent) {}

    int GetTarget() const { return m_Target; }
    void PostKill() override;
    void Start() override;
    void Finish() override;
    void Cancel() override;
    bool IsMilitaryPlan() const override { return true; }
    CAITargetPlan* AsTargetPlan() override { return this; }
    // A new plan of the same class with the parent, not started; none where
    // the class has no such constructor.
    virtual CAITargetPlan* CreatePlan(CAIAgent* parent);
    // Stores the target and computes the priority; below 0: no target for
    // this plan.
    virtual void SetTarget(int province, CProvinceCluster* cluster);

protected:
    int m_Target = 0;
};
