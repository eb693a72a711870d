// Army handling (hand-overs, routes, merges) and the computer country's
// overrides and answers.
#include <gtest/gtest.h>

#include "AgentFixture.h"
#include "ai/AIArmy.h"
#include "ai/AICountryOps.h"
#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "core/ZUEvent.h"
#include "country/CommandHandlers.h"
#include "world/Harbour.h"

namespace {

// What reaches the host's executors: ids, and the u16 at 28 (the province
// of a move request) or the action of a diplomatic request.
struct Executors : CIdRef {
    int HandleEvent(CZUEvent* m) override {
        ids.push_back(m->GetId());
        values.push_back(m->GetId() == 117 ? m->GetInt(20) : m->GetU16(28));
        answers.push_back(m->GetId() == 117 ? m->GetInt(24) : 0);
        return 3;
    }
    std::vector<int> ids, values, answers;
};

class ArmyTest : public AgentTest {
protected:
    void SetUp() override {
        AgentTest::SetUp();
        SetHostDispatcherReceiver(&executors);
    }
    void TearDown() override {
        SetHostDispatcherReceiver(nullptr);
        AgentTest::TearDown();
    }
    Executors executors;
};

TEST_F(ArmyTest, RouteResults) {
    CCountry* c = Country(1);
    for (int id = 1; id <= 4; ++id) Prov(id);
    Prov(9); // an island: no way there
    Link(1, 2);
    Link(2, 3);
    Link(3, 4);
    TestRoot* root = Root(c);
    root->Start();
    CArmy* army = ReadyArmy(c, 1);
    root->TakeUnit(army);

    EXPECT_EQ(root->RouteUnit(army, 1, CAIAgent::kAiLandRoute, 0), 1);
    EXPECT_EQ(root->RouteUnit(army, 9, CAIAgent::kAiLandRoute, 0), 2);
    CArmy* empty = MakeArmy(c, 1, 0);
    EXPECT_EQ(root->RouteUnit(empty, 4, CAIAgent::kAiLandRoute, 0), 3);

    EXPECT_EQ(AISendArmy(army, 4, 1), 0); // stops one short
    EXPECT_EQ(executors.ids, (std::vector<int>{50, 50}));
    EXPECT_EQ(executors.values, (std::vector<int>{2, 3}));
    EXPECT_EQ(army->task, 1); // message 115: the AI order of the last leg
    EXPECT_EQ(army->taskProvince, 3);

    // n equal to the route's length leaves nothing: the unit is halted.
    executors.ids.clear();
    EXPECT_EQ(AISendArmy(army, 4, 3), 1);
    EXPECT_TRUE(executors.ids.empty());
    EXPECT_EQ(army->agent, root);
    EXPECT_TRUE(root->armies.Contains(army));

    EXPECT_EQ(AIMoveOrShip(army, 1), 1);
    EXPECT_EQ(AIMoveOrShip(empty, 4), 3);
}

TEST_F(ArmyTest, GiveUnitsStopsAtTheFirstRefusal) {
    CCountry* c = Country(1);
    Prov(1);
    TestRoot* root = Root(c);
    root->Start();
    struct Picky : TestPlan {
        using TestPlan::TestPlan;
        bool ReceiveArmy(CUnit* army) override {
            ++offered;
            if (army == refused) return false;
            return TestPlan::ReceiveArmy(army);
        }
        CUnit* refused = nullptr;
        int offered = 0;
    };
    auto* target = Adopt(new Picky(root), root);
    CUnitList list;
    CArmy* a = ReadyArmy(c, 1);
    CArmy* b = ReadyArmy(c, 1);
    CArmy* d = ReadyArmy(c, 1);
    CArmy* gone = ReadyArmy(c, 1);
    gone->deleted = true;
    for (CUnit* u : {static_cast<CUnit*>(gone), static_cast<CUnit*>(a), static_cast<CUnit*>(b),
                     static_cast<CUnit*>(d)})
        list.AddTail(u);
    target->refused = b;
    EXPECT_FALSE(root->GiveUnits(target, list));
    EXPECT_EQ(target->offered, 2); // a, then b refused; d is not offered
    EXPECT_EQ(a->agent, target);
    EXPECT_EQ(d->agent, nullptr);

    target->refused = nullptr;
    CUnitList rest;
    rest.AddTail(d);
    EXPECT_TRUE(root->GiveUnits(target, rest));
    target->Kill();
    EXPECT_FALSE(root->GiveUnits(target, rest)); // a target that has stopped
}

// A fleet in port merges with the harbour's ships, not with the province's
// unit list.
TEST_F(ArmyTest, FleetInPortMergesWithTheHarbour) {
    CCountry* c = Country(1);
    CProvince& port = Prov(1);
    Prov(2, kTopologyOcean);
    Link(1, 2);
    MakePort(port, 2);
    TestRoot* root = Root(c);
    root->Start();
    CNavy* f1 = MakeFleet(c, 1);
    CNavy* f2 = MakeFleet(c, 1);
    CNavy* f3 = MakeFleet(c, 1);
    port.harbour->ships.RemoveAll();
    port.harbour->ships.AddTail(f1);
    port.harbour->ships.AddTail(f2);
    CUnitList fleets;
    for (CNavy* f : {f1, f2, f3}) {
        f->SetAgent(root);
        fleets.AddTail(f);
    }
    EXPECT_TRUE(root->MergeIntoUnit(f1, &fleets));
    EXPECT_EQ(f2->agent, nullptr);
    EXPECT_EQ(f3->agent, root);
    EXPECT_FALSE(fleets.Contains(f2));
    EXPECT_TRUE(fleets.Contains(f3));
    EXPECT_FALSE(root->MergeIntoUnit(f1, nullptr));
}

TEST_F(ArmyTest, ComputerCountryStocksFollowTheCountry) {
    CCountry* c = Country(3);
    auto* ai = dynamic_cast<CAICountry*>(c);
    ASSERT_NE(ai, nullptr);
    EXPECT_TRUE(c->IsAI());
    ASSERT_TRUE(ai->HasKing());
    CAIKing* king = ai->GetKing();
    const float cash = c->cash;
    c->AddMoney(0.0f, 1);
    EXPECT_FLOAT_EQ(c->cash, cash);
    c->AddMoney(5.0f, 1); // not started: the King gets nothing
    EXPECT_FLOAT_EQ(king->GetMoney(), 0.0f);
    EXPECT_EQ(c->GetMoneyPath(), CCountry::MoneyPath::kCashUnlessZero);
    ai->StartAI();
    ASSERT_TRUE(king->IsStarted());
    c->AddMoney(5.0f, 1);
    c->AddMoney(-2.0f, 1);
    c->AddMoney(7.0f, 0);
    EXPECT_FLOAT_EQ(king->GetMoney(), 3.0f);
    EXPECT_FLOAT_EQ(c->cash, cash + 15.0f);
    // Batches of amounts (the pops' purchases) keep the King's money in a
    // mirror of the cash once it has started, and only then.
    EXPECT_EQ(c->GetMoneyPath(), CCountry::MoneyPath::kCashAndMirror);
    EXPECT_FLOAT_EQ(c->MirroredMoney(), 3.0f);
    c->EndMoneyBatch(11.0f, true);
    EXPECT_FLOAT_EQ(king->GetMoney(), 11.0f);

    c->manpowerCap = 100.0f;
    c->manpower = 90.0f;
    c->AddManpower(4.0f);
    EXPECT_FLOAT_EQ(king->GetManpower(), 4.0f);
    c->manpower = 100.0f;
    c->AddManpower(10.0f); // at its maximum: the rise is 0
    EXPECT_FLOAT_EQ(king->GetManpower(), 4.0f);

    // The King's timer wakes it 20 to 39 days on at peace.
    int kingTicks = 0;
    for (CZUEvent* m : Pending(kAiTickMessage)) {
        if (m->GetRecipient() != king->GetId()) continue;
        ++kingTicks;
        const int days = m->GetDueDate().DayCount() - today.DayCount();
        EXPECT_GE(days, 20);
        EXPECT_LE(days, 39);
    }
    EXPECT_EQ(kingTicks, 1);

    ai->DestroyAI();
    EXPECT_FALSE(ai->HasKing());
    EXPECT_TRUE(ai->IsAIDestroyed());
}

TEST_F(ArmyTest, ProposalAnswers) {
    CCountry* c = Country(3);
    Country(4);
    auto* ai = dynamic_cast<CAICountry*>(c);
    ASSERT_NE(ai, nullptr);
    const auto action = [&](int type, int answer) {
        SDiplomaticAction a;
        a.action = type;
        a.answer = answer;
        a.sender = 4;
        a.target = 3;
        CDiplomaticActionEvent m(117, CObjectId(3, 3), a);
        c->ExecuteDiplomaticAction(&m);
    };
    // Before the King starts nothing is answered; a peace offer only runs
    // the base handler.
    action(22, 0);
    CPeaceAnswerEvent offer(181, CObjectId(3, 3), 4, CObjectId(4712, 9), 3);
    c->OnOfferPeace(&offer);
    DrainImmediate();
    EXPECT_TRUE(executors.ids.empty());

    ai->StartAI();
    action(22, 0); // an exclusion act is always accepted
    action(11, 0); // and so is military control
    action(22, 2); // an answer is not answered again
    action(20, 0); // a demand to stop colonising from a weaker country: refused
    DrainImmediate();
    ASSERT_EQ(executors.ids.size(), 3u);
    EXPECT_EQ(executors.values, (std::vector<int>{22, 11, 20}));
    EXPECT_EQ(executors.answers, (std::vector<int>{2, 2, 1}));
    executors.ids.clear();
    c->OnOfferPeace(&offer);
    EXPECT_EQ(executors.ids.size(), 1u);
}

// The computer makes a unit only between days. Made from inside a day, the
// unit would appear only after it, where no agent asked for it.
TEST_F(ArmyTest, AUnitIsMadeOnlyBetweenDays) {
    InstallLifecycleHandlers();
    CCountry* c = Country(1);
    Prov(5);
    {
        CSimulatedDayScope day;
        EXPECT_EQ(AIPostCreateArmy(*c, 5), nullptr);
        EXPECT_EQ(AIPostCreateFleet(*c, 5), nullptr);
    }
    DrainImmediate();
    EXPECT_TRUE(c->units.IsEmpty());
    CArmy* army = AIPostCreateArmy(*c, 5);
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(army->province, 5);
    EXPECT_EQ(c->units.GetCount(), 1);
}

// The computer stops a march with a message that every machine applies,
// after the day when it stops one while a day runs.
TEST_F(ArmyTest, AStoppedMarchStopsEverywhereAfterTheDay) {
    CCountry* c = Country(1);
    for (int id = 1; id <= 3; ++id) Prov(id);
    CArmy* army = MakeArmy(c, 1);
    const int path[] = {2, 3};
    army->SetMovePath(true, path, 2);
    std::vector<int> sent;
    MessageHooks().isSessionJoined = [] { return true; };
    MessageHooks().sendWire = [&](const CWireEvent& wire) { sent.push_back(wire.GetId()); };
    {
        CSimulatedDayScope day;
        AIPostCancelMove(*army);
        EXPECT_EQ(army->path.GetCount(), 2);
    }
    DrainImmediate();
    GetScheduler().FlushOutgoing();
    EXPECT_TRUE(army->path.IsEmpty());
    EXPECT_EQ(sent, (std::vector<int>{kEventUnitMoveCancel}));
}

} // namespace
