// A small world for the agent tests (the unit fixture's provinces, units and
// scheduler) with the computer opponents' seams installed, and test agents
// that record what reaches them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ai/AICountry.h"
#include "ai/AIAgent.h"
#include "ai/AIKing.h"
#include "ai/AIPlan.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"
#include "military/Division.h"
#include "military/UnitFixture.h"

// A root agent: its own parent, as the King is.
class TestRoot : public CAIAgent {
public:
    explicit TestRoot(CCountry* owner, bool* deleted = nullptr) : CAIAgent(owner), m_Deleted(deleted) {}
    ~TestRoot() override {
        if (m_Deleted) *m_Deleted = true;
    }
    CAIAgent* GetParent() override { return this; }
    float GetMoney() const override { return amounts[0]; }
    void AddMoney(float x) override { amounts[0] += x; }
    float GetManpower() const override { return amounts[1]; }
    void AddManpower(float x) override { amounts[1] += x; }
    float GetFifthAmount() const override { return amounts[4]; }
    void AddFifthAmount(float x) override { amounts[4] += x; }
    CUnitList* GetArmyList() override { return &armies; }
    bool ReceiveArmy(CUnit* army) override {
        if (refuse) return false;
        TakeUnit(army);
        return true;
    }
    void OnArmyDeleted(CUnit* army) override { armies.Remove(army); }

    float amounts[5] = {};
    bool refuse = false;
    CUnitList armies;

private:
    bool* m_Deleted;
};

// A plan with amounts, armies and fleets of its own, recording its ticks,
// notices and whether it was deleted.
class TestPlan : public CAITargetPlan {
public:
    explicit TestPlan(CAIAgent* parent, float priority = 1.0f, bool* deleted = nullptr)
        : CAITargetPlan(parent), m_Deleted(deleted) {
        m_Priority = priority;
    }
    ~TestPlan() override {
        if (m_Deleted) *m_Deleted = true;
    }
    int GetPlanType() const override { return type; }
    void ResetPriority() override {}
    void Tick(int value) override {
        ticks.push_back(value);
        if (onTick) onTick(value);
    }
    void OnAnyArmyStopped(CUnit* army) override {
        ++stopped;
        if (onStopped) onStopped(army);
    }

    float GetMoney() const override { return amounts[0]; }
    void AddMoney(float x) override { amounts[0] += x; }
    void SubMoney(float x) override { amounts[0] -= x; }
    float GetManpower() const override { return amounts[1]; }
    void AddManpower(float x) override { amounts[1] += x; }
    void SubManpower(float x) override { amounts[1] -= x; }
    float GetFifthAmount() const override { return amounts[4]; }
    void AddFifthAmount(float x) override { amounts[4] += x; }
    CUnitList* GetArmyList() override { return &armies; }
    CUnitList* GetFleetList() override { return &fleets; }
    bool ReceiveArmy(CUnit* army) override {
        if (refuse) return false;
        TakeUnit(army);
        return true;
    }
    bool ReceiveFleet(CUnit* fleet) override {
        if (refuse) return false;
        TakeUnit(fleet);
        return true;
    }
    void OnArmyDeleted(CUnit* army) override { armies.Remove(army); }
    void OnFleetDeleted(CUnit* fleet) override { fleets.Remove(fleet); }
    void TakeProvinceA(int province) override { provinces.push_back(province); }

    int type = 2;
    float amounts[5] = {};
    bool refuse = false;
    int stopped = 0;
    std::vector<int> ticks;
    std::vector<int> provinces;
    std::function<void(CUnit*)> onStopped;
    std::function<void(int)> onTick;
    CUnitList armies;
    CUnitList fleets;

private:
    bool* m_Deleted;
};

class AgentTest : public UnitWorldTest {
protected:
    void SetUp() override {
        UnitWorldTest::SetUp();
        InstallComputerOpponents();
    }
    void TearDown() override {
        for (int i = 0; i < kCountryCount; ++i)
            if (CCountry* c = GetCountryByIndex(i)) c->OnGameEnd();
        for (CAIAgent* a : owned) delete a;
        owned.clear();
        AIClearAgentRegistry();
        GetScheduler().Reset();
        // Units go while the seams still let their claims end.
        UnitWorldTest::TearDown();
        RemoveComputerOpponents();
    }

    // Constructed, attached to the supervisor (itself for a root) and, when
    // asked, started, in the order the creators follow.
    template <class T> T* Adopt(T* agent, CAIAgent* supervisor, bool start = true) {
        agent->Attach(supervisor);
        if (supervisor && supervisor != agent) supervisor->AddChild(agent);
        if (start) agent->Start();
        return agent;
    }
    // A root kept by the test (deleted at the end unless the test lets it go).
    TestRoot* Root(CCountry* owner, bool* deleted = nullptr) {
        auto* r = new TestRoot(owner, deleted);
        r->AssignNewId();
        owned.push_back(r);
        return r;
    }
    void Disown(CAIAgent* a) {
        for (auto it = owned.begin(); it != owned.end(); ++it)
            if (*it == a) {
                owned.erase(it);
                return;
            }
    }
    // Runs the immediate list (kill messages among them).
    static void DrainImmediate() {
        while (!GetScheduler().IsImmediateEmpty()) GetScheduler().RunOne();
    }
    // An army whose divisions have the elan to move.
    CArmy* ReadyArmy(CCountry* owner, int province, int n = 1) {
        CArmy* a = MakeArmy(owner, province, n);
        for (CDivision* d : a->divisions) d->elan = 10.0f;
        return a;
    }
    static int PendingCount(int id) { return static_cast<int>(Pending(id).size()); }

    std::vector<CAIAgent*> owned;
};
