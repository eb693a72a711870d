// The agent framework: timers and delays, the lifecycle with its deferred
// kill and hand-back, the registry walks and claims.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "AgentFixture.h"
#include "core/ConfigFile.h"
#include "ai/AIStats.h"
#include "core/EventClasses.h"
#include "core/Random.h"

namespace {

TEST_F(AgentTest, RandomDelayAndItsWakeUpScale) {
    SeedGameRandom(7);
    bool low = false, high = false;
    for (int i = 0; i < 400; ++i) {
        const int d = AIRandomDelay(20, 20);
        EXPECT_GE(d, 20);
        EXPECT_LE(d, 39);
        low |= d == 20;
        high |= d == 39;
    }
    EXPECT_TRUE(low && high);
    // The options record's AI aggressiveness shortens both bounds.
    CConfigFile config;
    config.Record().aiAggressiveness = 10; // both bounds become 0 and are raised to 1
    SetConfigFile(&config);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(AIRandomDelay(20, 20), 1);
    config.Record().aiAggressiveness = 5;
    for (int i = 0; i < 50; ++i) {
        const int d = AIRandomDelay(20, 20);
        EXPECT_GE(d, 10);
        EXPECT_LE(d, 19);
    }
    config.Record().aiAggressiveness = 2; // 20 - 4 = 16: 16..31
    bool shortest = false;
    for (int i = 0; i < 400; ++i) {
        const int d = AIRandomDelay(20, 20);
        EXPECT_GE(d, 16);
        EXPECT_LE(d, 31);
        shortest |= d == 16;
    }
    EXPECT_TRUE(shortest);
    SetConfigFile(nullptr);
    EXPECT_EQ(AIWakeUpScale(), 0);
}

TEST_F(AgentTest, TimerWakesOnlyAStartedAgent) {
    CCountry* c = Country(1);
    TestRoot* root = Root(c);
    auto* plan = Adopt(new TestPlan(root), root);
    AIPostTimer(plan, 3, 42);
    std::vector<CZUEvent*> ticks = Pending(kAiTickMessage);
    ASSERT_EQ(ticks.size(), 1u);
    CDate due = today;
    due.AddDays(3);
    EXPECT_EQ(ticks[0]->GetDueDate(), due);
    EXPECT_EQ(ticks[0]->GetRecipient(), plan->GetId());
    EXPECT_FALSE(ticks[0]->GetSendFlag());
    EXPECT_EQ(ticks[0]->Route(), 3);
    EXPECT_EQ(plan->ticks, (std::vector<int>{42}));

    // After the started flag was cleared the timer is taken and dropped.
    plan->Kill();
    EXPECT_EQ(ticks[0]->Route(), 3);
    EXPECT_EQ(plan->ticks.size(), 1u);
    // Other ids are not the agent's.
    CValueEvent other(63, plan->GetId(), 1);
    EXPECT_EQ(plan->HandleEvent(&other), 0);
}

// A timer's message reads byte for byte as the payload message of id 157
// it stands for, also when it takes the memory of timers deleted before it
// (their values must not show through).
TEST_F(AgentTest, TimerRecordIsThatOfItsPayloadMessage) {
    CCountry* c = Country(1);
    TestRoot* root = Root(c);
    auto* plan = Adopt(new TestPlan(root), root);
    for (int round = 0; round < 3; ++round) {
        const int days = 1 + round, value = round == 1 ? 0 : -7 * (round + 1);
        for (int n = 0; n < 4; ++n) AIPostTimer(plan, 9, 0x5A5A5A5A);
        GetScheduler().Clear(); // deleted: their memory is there for the next ones
        AIPostTimer(plan, days, value);
        std::vector<CZUEvent*> ticks = Pending(kAiTickMessage);
        ASSERT_EQ(ticks.size(), 1u) << round;
        CPayloadEvent expected(kAiTickMessage, plan->GetId(), 24);
        expected.SetInt(20, value);
        CDate due = today;
        due.AddDays(days);
        expected.SetDueDate(due);
        ASSERT_EQ(ticks[0]->GetPayloadSize(), 24) << round;
        ASSERT_EQ(ticks[0]->GetPayloadCapacity(), 24) << round;
        EXPECT_TRUE(std::equal(expected.GetPayload(), expected.GetPayload() + 24, ticks[0]->GetPayload())) << round;
        EXPECT_EQ(ticks[0]->GetSendFlag(), expected.GetSendFlag()) << round;
        EXPECT_EQ(ticks[0]->GetExecuteFlag(), expected.GetExecuteFlag()) << round;
        EXPECT_EQ(ticks[0]->GetMarker(), expected.GetMarker()) << round;
        EXPECT_FALSE(ticks[0]->IsFromPeer()) << round;
        EXPECT_EQ(ticks[0]->Route(), 3) << round;
        EXPECT_EQ(plan->ticks.back(), value) << round;
        GetScheduler().Clear();
    }
}

// Finishing a root leaves it to its owner; cancelling one disposes of it
// through its own kill message, at the next drain of the immediate list.
TEST_F(AgentTest, CancellingAndFinishingARoot) {
    CCountry* c = Country(1);
    bool deleted = false;
    TestRoot* root = Root(c, &deleted);
    root->Attach(nullptr);
    root->Start();
    root->Finish();
    EXPECT_TRUE(root->IsFinished());
    EXPECT_FALSE(root->IsStarted());
    EXPECT_EQ(PendingCount(kAiKillMessage), 0);

    Disown(root);
    root->Cancel();
    ASSERT_EQ(PendingCount(kAiKillMessage), 1);
    EXPECT_FALSE(deleted);
    DrainImmediate();
    EXPECT_TRUE(deleted);
}

// Ending an agent ends its subtree depth first: started children are
// cancelled, the others removed; each goes through its kill message.
TEST_F(AgentTest, KillEndsTheSubtree) {
    CCountry* c = Country(1);
    TestRoot* root = Root(c);
    bool d1 = false, d2 = false, d3 = false;
    auto* a = Adopt(new TestPlan(root, 1.0f, &d1), root);
    auto* b = Adopt(new TestPlan(root, 1.0f, &d2), root, false);
    auto* child = Adopt(new TestPlan(a, 1.0f, &d3), a);
    (void)b;
    (void)child;
    root->Start();
    root->Kill();
    EXPECT_TRUE(root->GetChildren().IsEmpty());
    EXPECT_TRUE(a->IsCancelled());
    EXPECT_EQ(PendingCount(kAiKillMessage), 3);
    DrainImmediate();
    EXPECT_TRUE(d1 && d2 && d3);
}

TEST_F(AgentTest, PostKillHandsBackToAStartedParent) {
    CCountry* c = Country(1);
    Prov(1);
    TestRoot* root = Root(c);
    root->Start();
    auto* plan = Adopt(new TestPlan(root), root);
    plan->amounts[0] = 5.0f;
    plan->amounts[1] = 2.0f;
    plan->amounts[4] = 1.0f;
    CArmy* a1 = ReadyArmy(c, 1);
    CArmy* a2 = ReadyArmy(c, 1);
    CArmy* a3 = ReadyArmy(c, 1);
    for (CUnit* u : {static_cast<CUnit*>(a1), static_cast<CUnit*>(a2), static_cast<CUnit*>(a3)}) {
        plan->TakeUnit(u);
        c->units.AddTail(u);
    }
    CArmy* loose = MakeArmy(c, 1);
    loose->SetAgent(plan);
    c->units.AddTail(loose);
    plan->PostKill();
    EXPECT_FLOAT_EQ(root->amounts[0], 5.0f);
    EXPECT_FLOAT_EQ(root->amounts[1], 2.0f);
    EXPECT_FLOAT_EQ(root->amounts[4], 1.0f);
    EXPECT_FLOAT_EQ(plan->amounts[0], 5.0f); // the agent's own are not reset
    EXPECT_EQ(root->armies.GetCount(), 3);
    EXPECT_EQ(a1->agent, root);
    EXPECT_EQ(loose->agent, root);
    EXPECT_EQ(PendingCount(kAiKillMessage), 1);

    // A hand-over that fails stops the armies; the rest keep their agent
    // until the unit walk gives every unit of the agent to the parent.
    auto* other = Adopt(new TestPlan(root), root);
    CArmy* b1 = MakeArmy(c, 1);
    other->TakeUnit(b1);
    root->refuse = true;
    other->PostKill();
    EXPECT_EQ(root->armies.GetCount(), 3);

    // A parent that has not started gets nothing.
    TestRoot* idle = Root(c);
    auto* orphan = Adopt(new TestPlan(idle), idle);
    orphan->amounts[0] = 9.0f;
    orphan->PostKill();
    EXPECT_FLOAT_EQ(idle->amounts[0], 0.0f);
}

// Registry walks: an agent in a kind and also the unit's agent is called
// twice; unregistering during a walk only nulls the entry.
TEST_F(AgentTest, RegistryWalks) {
    CCountry* c = Country(1);
    Prov(1);
    TestRoot* root = Root(c);
    auto* p1 = Adopt(new TestPlan(root), root);
    auto* p2 = Adopt(new TestPlan(root), root);
    auto* p3 = Adopt(new TestPlan(root), root);
    AIRegisterAgent(p1, 4, true);
    AIRegisterAgent(p2, 4, false);
    AIRegisterAgent(p3, 4, false);
    CArmy* army = MakeArmy(c, 1);
    army->SetAgent(p1);
    ForEachAgentOfKind(4, &CAIEventReceiver::OnAnyArmyStopped, army);
    EXPECT_EQ(p1->stopped, 2);
    EXPECT_EQ(p2->stopped, 1);

    p1->onStopped = [&](CUnit*) { AIUnregisterAgent(p3, 4); };
    ForEachAgentOfKind(4, &CAIEventReceiver::OnAnyArmyStopped, army);
    EXPECT_EQ(p3->stopped, 1); // not called again
    EXPECT_EQ(AIRegisteredCount(4), 2);
    p1->onStopped = nullptr;

    // A kill queued during a walk: the agent is deleted only at the drain.
    p2->onStopped = [&](CUnit*) {
        AIUnregisterAgent(p2, 4);
        p2->Cancel();
    };
    army->SetAgent(nullptr);
    ForEachAgentOfKind(4, &CAIEventReceiver::OnAnyArmyStopped, army);
    EXPECT_EQ(p2->stopped, 3);
    DrainImmediate();
    ForEachAgentOfKind(4, &CAIEventReceiver::OnAnyArmyStopped, army);
    EXPECT_EQ(p1->stopped, 6);
    EXPECT_EQ(AIRegisteredCount(4), 1);

    // An agent deleted without a kill (its country deleted with it) leaves
    // the registry: no walk reaches it afterwards.
    auto* p4 = new TestPlan(root);
    AIRegisterAgent(p4, 4, false);
    AIRegisterAgent(p4, 29, true);
    EXPECT_EQ(AIRegisteredCount(4), 2);
    EXPECT_EQ(AIRegisteredCount(29), 1);
    delete p4;
    EXPECT_EQ(AIRegisteredCount(4), 1);
    EXPECT_EQ(AIRegisteredCount(29), 0);
    ForEachAgentOfKind(4, &CAIEventReceiver::OnAnyArmyStopped, army);
    EXPECT_EQ(p1->stopped, 7);

    AIClearAgentRegistry();
    EXPECT_EQ(AIRegisteredCount(4), 0);
}

// Taking an agent out of a list leaves the others in their order: of an
// agent listed twice the entry nearest the head goes first; an agent keeps
// nothing of a registry cleared since it was put in.
TEST_F(AgentTest, RegistryRemovalKeepsTheOrderOfTheRest) {
    CCountry* c = Country(1);
    Prov(1);
    TestRoot* root = Root(c);
    auto* p1 = Adopt(new TestPlan(root), root);
    auto* p2 = Adopt(new TestPlan(root), root);
    auto* p3 = Adopt(new TestPlan(root), root);
    CArmy* army = MakeArmy(c, 1);
    std::vector<CAIAgent*> order;
    for (TestPlan* p : {p1, p2, p3})
        p->onStopped = [&order, p](CUnit*) { order.push_back(p); };
    const auto walk = [&] {
        order.clear();
        ForEachAgentOfKind(4, &CAIEventReceiver::OnAnyArmyStopped, army);
        return order;
    };
    // p1 is put in twice, the second time ahead of the first.
    AIRegisterAgent(p1, 4, false);
    AIRegisterAgent(p2, 4, true);
    AIRegisterAgent(p1, 4, true);
    AIRegisterAgent(p3, 4, false);
    AIRegisterAgent(p3, 29, false);
    EXPECT_EQ(walk(), (std::vector<CAIAgent*>{p1, p2, p1, p3}));
    AIUnregisterAgent(p1, 4);
    EXPECT_EQ(walk(), (std::vector<CAIAgent*>{p2, p1, p3}));
    AIUnregisterAgent(p3, 29); // another list's entry
    EXPECT_EQ(walk(), (std::vector<CAIAgent*>{p2, p1, p3}));
    EXPECT_EQ(AIRegisteredCount(29), 0);
    AIUnregisterAgent(p1, 4);
    AIUnregisterAgent(p1, 4); // no longer listed
    EXPECT_EQ(walk(), (std::vector<CAIAgent*>{p2, p3}));
    AIRegisterAgent(p1, 4, true);
    EXPECT_EQ(walk(), (std::vector<CAIAgent*>{p1, p2, p3}));

    // Cleared with all three listed: what they noted of the old lists is
    // never touched again (the sanitizers see a stale node).
    AIClearAgentRegistry();
    AIUnregisterAgent(p2, 4);
    EXPECT_EQ(walk(), std::vector<CAIAgent*>{});
    AIRegisterAgent(p2, 4, false);
    AIRegisterAgent(p3, 4, false);
    EXPECT_EQ(walk(), (std::vector<CAIAgent*>{p2, p3}));
    AIUnregisterAgent(p2, 4);
    EXPECT_EQ(walk(), std::vector<CAIAgent*>{p3});
    auto* p4 = new TestPlan(root);
    AIRegisterAgent(p4, 4, true);
    AIClearAgentRegistry();
    delete p4;
    AIRegisterAgent(p1, 4, false);
    EXPECT_EQ(walk(), std::vector<CAIAgent*>{p1});
    AIClearAgentRegistry();
}

// The step meter a benchmark installs: each tick and each notice an agent is
// handed open and close a step, a notice inside a tick inside it.
struct SMeterRecord {
    std::vector<std::pair<const CAIEventReceiver*, EAIStep>> begun;
    int open = 0, deepest = 0, ended = 0;
};
SMeterRecord* g_Record = nullptr;

TEST_F(AgentTest, TheStepMeterSeesTicksAndTheNoticesInsideThem) {
    CCountry* c = Country(1);
    Prov(1);
    TestRoot* root = Root(c);
    auto* walker = Adopt(new TestPlan(root), root);
    auto* listener = Adopt(new TestPlan(root), root);
    AIRegisterAgent(listener, 4, false);
    CArmy* army = MakeArmy(c, 1);
    SMeterRecord record;
    g_Record = &record;
    AIStepMeter() = {[](const CAIEventReceiver& agent, EAIStep step) {
                         g_Record->begun.emplace_back(&agent, step);
                         g_Record->deepest = std::max(g_Record->deepest, ++g_Record->open);
                     },
                     [] {
                         --g_Record->open;
                         ++g_Record->ended;
                     }};
    AIPostTimer(walker, 1, 5);
    std::vector<CZUEvent*> ticks = Pending(kAiTickMessage);
    ASSERT_EQ(ticks.size(), 1u);
    // The tick walks the listeners of stopped armies.
    walker->onTick = [&](int) { ForEachAgentOfKind(4, &CAIEventReceiver::OnAnyArmyStopped, army); };
    ticks[0]->Route();
    AIStepMeter() = {};
    g_Record = nullptr;
    using Step = std::pair<const CAIEventReceiver*, EAIStep>;
    EXPECT_EQ(record.begun, (std::vector<Step>{{walker, EAIStep::Tick}, {listener, EAIStep::Notice}}));
    EXPECT_EQ(record.deepest, 2);
    EXPECT_EQ(record.ended, 2);
    EXPECT_EQ(record.open, 0);
    // Without a meter nothing is reported.
    ForEachAgentOfKind(4, &CAIEventReceiver::OnAnyArmyStopped, army);
    EXPECT_EQ(listener->stopped, 2);
}

// Claims: a ready unit only; each unit lists its claimants, and a unit that
// goes leaves every claim list.
TEST_F(AgentTest, ClaimsFollowTheUnit) {
    CCountry* c = Country(1);
    Prov(1);
    TestRoot* root = Root(c);
    auto* a = Adopt(new TestPlan(root), root);
    auto* b = Adopt(new TestPlan(root), root);
    CArmy* army = ReadyArmy(c, 1);
    CArmy* empty = MakeArmy(c, 1, 0);
    EXPECT_FALSE(a->ClaimUnit(empty));
    EXPECT_TRUE(a->ClaimUnit(army));
    EXPECT_TRUE(b->ClaimUnit(army));
    EXPECT_EQ(army->claimants, (std::vector<CAIAgent*>{b, a}));
    EXPECT_TRUE(a->HasClaimed(army));
    b->ReleaseClaims();
    EXPECT_EQ(army->claimants, (std::vector<CAIAgent*>{a}));
    Forget(army);
    delete army;
    EXPECT_FALSE(a->HasClaimed(army));
    EXPECT_TRUE(a->GetClaims().IsEmpty());
}

TEST_F(AgentTest, KillMessagesNeverTravel) {
    CCountry* c = Country(1);
    TestRoot* root = Root(c);
    auto* plan = Adopt(new TestPlan(root), root);
    plan->Cancel();
    for (CZUEvent* m : Pending(kAiKillMessage)) {
        EXPECT_FALSE(m->GetSendFlag());
        EXPECT_EQ(m->GetObjectId(20), plan->GetId());
    }
    DrainImmediate(); // the cancelled plan ends
}

} // namespace
