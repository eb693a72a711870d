// The computer opponents' framework: timer messages delivered to 20,000 live
// agents through the scheduler and the router, a notification walk over 500
// registered agents, and an army request pass over 100 candidates.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ai/AIAgent.h"
#include "ai/AIKing.h"
#include "ai/AIPlan.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "military/Army.h"
#include "military/Division.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

CDate g_Clock(0, 0, 1850);

class Sleeper : public CAISubAgent {
public:
    explicit Sleeper(CAIAgent* parent) : CAISubAgent(parent) {}
    void Tick(int value) override { sum += value; }
    void OnAnyArmyStopped(CUnit*) override { ++sum; }
    long sum = 0;
};

class Root : public CAIAgent {
public:
    Root() : CAIAgent(nullptr) {}
    CAIAgent* GetParent() override { return this; }
};

class Taker : public CAIPlan {
public:
    explicit Taker(CAIAgent* parent) : CAIPlan(parent) { m_Priority = 5.0f; }
    int GetPlanType() const override { return 2; }
    bool ReceiveArmy(CUnit* army) override {
        ++taken;
        (void)army;
        return false; // refuses: every pass walks the full candidate list
    }
    int taken = 0;
};

// 20,000 started agents, each woken by its own dated timer message.
void BM_TimerDelivery20k(benchmark::State& state) {
    MessageHooks().currentDate = [] { return &g_Clock; };
    ResetObjectIds(kNullId, 0);
    SeedGameRandom(1);
    Root root;
    root.AssignNewId();
    std::vector<std::unique_ptr<Sleeper>> agents;
    for (int i = 0; i < 20000; ++i) {
        agents.push_back(std::make_unique<Sleeper>(&root));
        agents.back()->Attach(&root);
        agents.back()->Start();
    }
    CScheduler& s = GetScheduler();
    for (auto _ : state) {
        for (auto& a : agents) AIPostTimer(a.get(), 0, 1);
        s.RunDue();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(agents.size()));
    agents.clear();
    s.Reset();
    ClearIdTable();
    MessageHooks().currentDate = nullptr;
}
BENCHMARK(BM_TimerDelivery20k)->Unit(benchmark::kMillisecond);

// One notification walk over 500 agents of one kind.
void BM_NotificationWalk500(benchmark::State& state) {
    ResetObjectIds(kNullId, 0);
    Root root;
    std::vector<std::unique_ptr<Sleeper>> agents;
    for (int i = 0; i < 500; ++i) {
        agents.push_back(std::make_unique<Sleeper>(&root));
        AIRegisterAgent(agents.back().get(), 4, false);
    }
    for (auto _ : state) ForEachAgentOfKind(4, &CAIEventReceiver::OnAnyArmyStopped, nullptr);
    state.SetItemsProcessed(state.iterations());
    AIClearAgentRegistry();
    agents.clear();
    ClearIdTable();
}
BENCHMARK(BM_NotificationWalk500);

// An army request pass: 100 candidate armies collected, costed, sorted and
// offered to a requester that refuses them all.
void BM_ArmyRequestPass100(benchmark::State& state) {
    MessageHooks().currentDate = [] { return &g_Clock; };
    ResetObjectIds(kNullId, 0);
    CreateProvinceArray();
    CCountry* c = CCountry::Create(1);
    CAIKing king(c);
    king.AssignNewId();
    king.Start();
    Taker taker(&king);
    taker.Attach(&king);
    taker.Start();
    std::vector<CArmy*> armies;
    for (int i = 0; i < 100; ++i) {
        CProvince* p = GetProvince(1 + i % 50);
        p->number = 1 + i % 50;
        p->mapPoint = {(i * 37) % 500, (i * 91) % 400};
        auto* a = new CArmy(c);
        a->AssignNewId();
        auto* d = new CLandDivision;
        d->owner = c;
        d->elan = 10.0f;
        a->AddDivision(d);
        a->SetOwner(c);
        a->province = p->number;
        a->SetAgent(&king);
        c->units.AddTail(a);
        armies.push_back(a);
    }
    king.RequestArmies(&taker, 1000.0f, 7, 0); // never served: every pass sees it
    for (auto _ : state) king.ProcessRequestList(5);
    state.SetItemsProcessed(state.iterations());
    king.Kill();
    c->units.RemoveAll();
    for (CArmy* a : armies) delete a;
    GetScheduler().Reset();
    DestroyAllCountries();
    DestroyProvinceArray();
    ClearIdTable();
    MessageHooks().currentDate = nullptr;
}
BENCHMARK(BM_ArmyRequestPass100);

} // namespace
