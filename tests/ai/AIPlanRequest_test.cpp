// Plans (names, roots, claims, priorities, child ends) and the King's
// requests (filing, ordering, serving from amounts, holders and units).
#include <gtest/gtest.h>

#include <vector>

#include "AgentFixture.h"
#include "core/EventClasses.h"

namespace {

TEST_F(AgentTest, PlanNames) {
    EXPECT_STREQ(GetPlanName(0), "_CAI_PLAN_GATHERARMIES_");
    EXPECT_STREQ(GetPlanName(16), "_CAI_PLAN_INVASION_");
    EXPECT_STREQ(GetPlanName(68), "_CAI_PLAN_WARNING_");
    EXPECT_STREQ(GetPlanName(69), "_CAI_PLAN_UNDEFINED_");
    EXPECT_STREQ(GetPlanName(-1), "_CAI_PLAN_UNDEFINED_");
    CCountry* c = Country(1);
    TestRoot* root = Root(c);
    auto* plan = Adopt(new TestPlan(root), root);
    plan->type = 99;
    EXPECT_STREQ(plan->GetAgentName(), "_CAI_PLAN_UNDEFINED_");
    EXPECT_EQ(plan->CreatePlan(root), nullptr); // no constructor of its own
}

TEST_F(AgentTest, RootsClaimsAndPriorities) {
    CCountry* c = Country(1);
    Prov(1);
    TestRoot* root = Root(c);
    auto* top = Adopt(new TestPlan(root, 2.0f), root);
    auto* mid = Adopt(new TestPlan(top, 0.5f), top);
    auto* low = Adopt(new TestPlan(mid, 9.0f), mid);
    EXPECT_EQ(top->GetRootPlan(), top); // attached to a non-plan: its own root
    EXPECT_EQ(mid->GetRootPlan(), top);
    EXPECT_EQ(low->GetRootPlan(), top);

    CArmy* army = ReadyArmy(c, 1);
    EXPECT_TRUE(low->ClaimUnit(army));
    EXPECT_TRUE(top->GetClaims().Contains(army));
    EXPECT_TRUE(low->GetClaims().IsEmpty());
    EXPECT_TRUE(mid->HasClaimed(army));
    EXPECT_EQ(army->claimants.size(), 1u);

    // Within one root neither ranks higher.
    EXPECT_FLOAT_EQ(low->HigherPriorityThan(*mid), 0.0f);
    EXPECT_FLOAT_EQ(mid->HigherPriorityThan(*low), 0.0f);
    auto* other = Adopt(new TestPlan(root, 1.0f), root);
    EXPECT_FLOAT_EQ(low->HigherPriorityThan(*other), 1.0f);
    EXPECT_FLOAT_EQ(other->HigherPriorityThan(*low), 0.0f);
    EXPECT_FLOAT_EQ(low->RequestPriority(), 2.0f);
}

// A cancelled child cancels a started parent plan, not one that has not
// started; a finished child is only dropped.
TEST_F(AgentTest, ChildPlanEnds) {
    CCountry* c = Country(1);
    TestRoot* root = Root(c);
    auto* started = Adopt(new TestPlan(root), root);
    auto* child = Adopt(new TestPlan(started), started);
    child->Cancel();
    EXPECT_TRUE(started->IsCancelled());

    auto* idle = Adopt(new TestPlan(root), root, false);
    auto* child2 = Adopt(new TestPlan(idle), idle);
    child2->Cancel();
    EXPECT_FALSE(idle->IsCancelled());
    EXPECT_TRUE(idle->GetChildren().IsEmpty());

    auto* parent = Adopt(new TestPlan(root), root);
    auto* done = Adopt(new TestPlan(parent), parent);
    done->Finish();
    EXPECT_FALSE(parent->IsCancelled());
    EXPECT_TRUE(parent->GetChildren().IsEmpty());
    DrainImmediate(); // the plans that ended go
}

class RequestTest : public AgentTest {
protected:
    void SetUp() override {
        AgentTest::SetUp();
        country = Country(1);
        king = new CAIKing(country);
        king->AssignNewId();
        owned.push_back(king);
        king->Start();
        GetScheduler().Reset(); // the King's first timer
    }
    TestPlan* Plan(float priority, bool start = true) { return Adopt(new TestPlan(king, priority), king, start); }

    CCountry* country = nullptr;
    CAIKing* king = nullptr;
};

TEST_F(RequestTest, HoldersGiveOnlyToClearlyHigherPriorities) {
    TestPlan* a = Plan(0.5f);
    TestPlan* b = Plan(0.45f);
    TestPlan* h4 = Plan(0.4f, false);
    h4->amounts[0] = 10.0f;
    king->RegisterHolder(0, h4);
    king->RequestMoney(b, 8.0f);
    king->RequestMoney(a, 8.0f);
    ASSERT_EQ(king->GetRequestList(0).GetCount(), 2);
    EXPECT_EQ(king->GetRequestList(0).First()->value->requester, a); // the higher first
    EXPECT_TRUE(king->IsPending(0)); // a holder exists: processing is due
    king->ProcessRequestList(0);
    EXPECT_FLOAT_EQ(h4->amounts[0], 10.0f); // 0.4 + 0.1 is not below 0.45 or 0.5
    EXPECT_FLOAT_EQ(a->amounts[0], 0.0f);

    TestPlan* h3 = Plan(0.3f, false);
    h3->amounts[0] = 10.0f;
    king->RegisterHolder(0, h3);
    EXPECT_EQ(king->GetHolderList(0).First()->value, h3); // lowest first
    king->ProcessRequestList(0);
    EXPECT_FLOAT_EQ(a->amounts[0], 8.0f); // the 0.5 requester first
    EXPECT_FLOAT_EQ(b->amounts[0], 2.0f);
    EXPECT_FLOAT_EQ(h3->amounts[0], 0.0f);
    EXPECT_EQ(a->GetRequest(0), nullptr); // served and swept
    ASSERT_NE(b->GetRequest(0), nullptr);
    EXPECT_FLOAT_EQ(b->GetRequest(0)->wanted, 6.0f);
}

// The money a batch of purchases leaves the King: spending alone schedules
// nothing, a gain schedules the pass for the waiting requests once.
TEST_F(RequestTest, MoneyAfterABatchSchedulesOnAGain) {
    TestPlan* a = Plan(1.0f);
    king->RequestMoney(a, 50.0f);
    ASSERT_EQ(PendingCount(kAiTickResourceMessage), 0);
    king->SetMoneyAfterGains(-4.0f, false);
    EXPECT_FLOAT_EQ(king->GetMoney(), -4.0f);
    EXPECT_EQ(PendingCount(kAiTickResourceMessage), 0);
    king->SetMoneyAfterGains(6.0f, true);
    EXPECT_FLOAT_EQ(king->GetMoney(), 6.0f);
    EXPECT_EQ(PendingCount(kAiTickResourceMessage), 1);
    king->SetMoneyAfterGains(9.0f, true);
    EXPECT_EQ(PendingCount(kAiTickResourceMessage), 1);
}

TEST_F(RequestTest, AmountRequests) {
    TestPlan* a = Plan(1.0f);
    king->RequestMoney(a, 5.0f);
    EXPECT_FALSE(king->IsPending(0)); // the King has less than asked
    king->RequestMoney(a, 3.0f);     // a second one adds to the first
    EXPECT_EQ(king->GetRequestList(0).GetCount(), 1);
    EXPECT_FLOAT_EQ(a->GetRequest(0)->wanted, 8.0f);
    EXPECT_EQ(PendingCount(kAiTickResourceMessage), 0);
    king->AddMoney(20.0f); // a gain with requests waiting schedules a pass
    EXPECT_EQ(PendingCount(kAiTickResourceMessage), 1);
    CZUEvent* pass = Pending(kAiTickResourceMessage)[0];
    EXPECT_FALSE(pass->GetSendFlag());
    CDate tomorrow = today;
    tomorrow.AddDays(1);
    EXPECT_EQ(pass->GetDueDate(), tomorrow);
    CValueEvent m(kAiTickResourceMessage, king->GetId(), 0);
    EXPECT_EQ(king->HandleEvent(&m), 3);
    EXPECT_FLOAT_EQ(a->amounts[0], 8.0f);
    EXPECT_FLOAT_EQ(king->GetMoney(), 12.0f);

    // Manpower: filed and scheduled once, never served, and the list is
    // never processed again (its pending mark stays).
    king->AddManpower(0.0f);
    country->manpower = 50.0f;
    king->AddManpower(10.0f);
    GetScheduler().Reset();
    king->RequestManpower(a, 4.0f);
    EXPECT_TRUE(king->IsPending(1));
    EXPECT_EQ(PendingCount(kAiTickResourceMessage), 1);
    CValueEvent manpower(kAiTickResourceMessage, king->GetId(), 1);
    EXPECT_EQ(king->HandleEvent(&manpower), 3);
    EXPECT_FLOAT_EQ(a->amounts[1], 0.0f);
    EXPECT_TRUE(king->IsPending(1));
    king->AddManpower(5.0f);
    EXPECT_EQ(PendingCount(kAiTickResourceMessage), 1);

    // Money served to a requester that has not started counts as served,
    // though nothing moves.
    TestPlan* idle = Plan(2.0f, false);
    king->RequestMoney(idle, 4.0f);
    king->ProcessRequestList(0);
    EXPECT_FLOAT_EQ(idle->amounts[0], 0.0f);
    EXPECT_EQ(idle->GetRequest(0), nullptr);
    EXPECT_FLOAT_EQ(king->GetMoney(), 12.0f);
}

TEST_F(RequestTest, ArmiesAndFleetsNearTheTarget) {
    Prov(1);
    Prov(2);
    Prov(3, kTopologyOcean);
    TestPlan* p = Plan(1.0f);
    CArmy* two = ReadyArmy(country, 1, 2);
    CArmy* one = ReadyArmy(country, 2, 1);
    CArmy* spare = ReadyArmy(country, 2, 1);
    for (CUnit* u : {static_cast<CUnit*>(two), static_cast<CUnit*>(one), static_cast<CUnit*>(spare)}) {
        u->SetAgent(king);
        country->units.AddTail(u);
    }
    king->RequestArmies(p, 3.0f, 1, 0);
    king->ProcessRequestList(5);
    EXPECT_EQ(two->agent, p);  // nearest first: 2 divisions
    EXPECT_EQ(one->agent, p);  // then 1: wanted 0 < 0.5, cleared
    EXPECT_EQ(spare->agent, king);
    EXPECT_EQ(p->GetRequest(5), nullptr);

    CNavy* fleet = MakeFleet(country, 3);
    CNavy* second = MakeFleet(country, 3);
    fleet->SetAgent(king);
    second->SetAgent(king);
    country->units.AddTail(fleet);
    country->units.AddTail(second);
    king->RequestFleets(p, 1.0f, 0, 3, 0);
    king->ProcessRequestList(6);
    EXPECT_EQ(p->fleets.GetCount(), 1); // 1 - 1 < 0.9: cleared after one
    EXPECT_EQ(p->GetRequest(6), nullptr);

    // A requester that stopped is forgotten when its request is served.
    TestPlan* gone = Plan(1.0f);
    king->RequestArmies(gone, 1.0f, 1, 0);
    gone->Kill();
    king->ProcessRequestList(5);
    EXPECT_EQ(gone->GetRequest(5), nullptr);
    EXPECT_EQ(spare->agent, king);
    EXPECT_TRUE(king->GetRequestList(5).IsEmpty());
}

// More armies than the King weighs at once, listed farthest first: the
// candidates are the first kMaxCandidates listed, served nearest first, so
// the nearest of all, listed last, stays where it is.
TEST_F(RequestTest, ArmiesServedNearestFirstAmongTheFirstListed) {
    // All on one row (y 1: a point at 0, 0 stands for the default one).
    Prov(1, kTopologyPlains, 0, 1);
    const int listed = CAIKing::kMaxCandidates + 1;
    std::vector<CArmy*> armies;
    for (int i = 0; i < listed; ++i) {
        Prov(i + 2, kTopologyPlains, 10 * (listed - 1 - i), 1);
        CArmy* a = ReadyArmy(country, i + 2, 1);
        a->SetAgent(king);
        country->units.AddTail(a);
        armies.push_back(a);
    }
    TestPlan* p = Plan(1.0f);
    king->RequestArmies(p, 2.0f, 1, 0);
    king->ProcessRequestList(5);
    const int lastCandidate = CAIKing::kMaxCandidates - 1;
    for (int i = 0; i < listed; ++i) {
        const bool served = i == lastCandidate || i == lastCandidate - 1;
        EXPECT_EQ(armies[static_cast<size_t>(i)]->agent, served ? static_cast<CAIAgent*>(p) : king) << i;
    }
    EXPECT_EQ(p->GetRequest(5), nullptr);
}

TEST_F(RequestTest, ProvinceRequests) {
    Prov(1, kTopologyPlains, 100, 0);
    Prov(2, kTopologyPlains, 300, 0);
    Own(*GetProvince(1), country);
    Own(*GetProvince(2), country);
    TestRoot* scratch = Root(country);
    (void)scratch;
    CAIKing fresh(country);
    fresh.AssignNewId();
    fresh.Start();
    TestPlan* p = Adopt(new TestPlan(&fresh, 1.0f), &fresh);
    EXPECT_TRUE(fresh.HoldsProvinceA(1));
    fresh.RequestProvinceA(p, 2);
    fresh.ProcessRequestList(7);
    EXPECT_EQ(p->provinces, (std::vector<int>{2}));
    EXPECT_EQ(GetProvince(2)->aiHolder, p);
    EXPECT_TRUE(fresh.GetHolderList(7).Contains(p));
    EXPECT_FALSE(fresh.HoldsProvinceA(2));
    fresh.Kill();
    DrainImmediate(); // the King's plans end before the King goes
}

// Forgetting a requester while its holder list is walked nulls its entry;
// the walk unlinks it afterwards.
TEST_F(RequestTest, ForgettingDuringTheHolderWalk) {
    TestPlan* a = Plan(1.0f);
    TestPlan* h = Plan(0.2f, false);
    h->amounts[0] = 1.0f;
    king->RegisterHolder(0, h);

    // A holder that, as it gives, makes the King forget it.
    struct ForgettingHolder : TestPlan {
        using TestPlan::TestPlan;
        void SubMoney(float x) override {
            TestPlan::SubMoney(x);
            auto* k = static_cast<CAIKing*>(GetParent());
            seenNull = k->IsRedistributing();
            k->ForgetRequester(this);
            nulled = k->GetHolderList(0).Contains(nullptr);
        }
        bool seenNull = false;
        bool nulled = false;
    };
    auto* f = Adopt(new ForgettingHolder(king, 0.1f), king, false);
    f->amounts[0] = 3.0f;
    king->RegisterHolder(0, f);
    king->RequestMoney(a, 3.0f);
    king->ProcessRequestList(0);
    EXPECT_TRUE(f->seenNull);
    EXPECT_TRUE(f->nulled);
    EXPECT_FALSE(king->GetHolderList(0).Contains(nullptr));
    EXPECT_FALSE(king->GetHolderList(0).Contains(f));
    EXPECT_TRUE(king->GetHolderList(0).Contains(h));
}

} // namespace
