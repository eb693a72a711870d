// The military minister and the General: the plan budget, the candidates
// and the candidate step that may replace the weakest plan, one plan per
// province, the key province, candidates for provinces that change hands,
// and the armies offered to the plans.
#include <gtest/gtest.h>

#include "ForcesFixture.h"
#include "ai/AIAttackPlan.h"
#include "ai/AIGeneral.h"
#include "ai/AIPrefs.h"
#include "country/CommandHandlers.h"

namespace {

// Our coastal land 1 (capital) - 2 next to the enemy's 3 (coastal); our
// one-province cluster 7 far away; our twelve-province chain 20..31 next to
// the enemy's 3.
class GeneralTest : public ForcesTest {
protected:
    void SetUp() override {
        ForcesTest::SetUp();
        c = Country(3);
        e = Country(4);
        Own(Prov(1, kTopologyPlains, 100, 0), c);
        Own(Prov(2, kTopologyPlains, 200, 0), c);
        Own(Prov(3, kTopologyPlains, 300, 0), e);
        Own(Prov(7, kTopologyPlains, 5000, 0), c);
        Link(1, 2);
        Link(2, 3);
        for (int id = 20; id <= 31; ++id) {
            Own(Prov(id, kTopologyPlains, 100 * id, 500), c);
            if (id > 20) Link(id - 1, id);
        }
        Link(3, 20);
        for (int id : {1, 2, 3}) GetProvince(id)->coastal = 1;
        c->capital = 1;
        e->capital = 3;
        BuildProvinceClusters();
        SetWar(c, e);
        auto* ai = dynamic_cast<CAICountry*>(c);
        ai->StartAI();
        king = ai->GetKing();
        general = GeneralOf(1);
    }
    void TearDown() override {
        ForcesTest::TearDown();
    }
    CAIGeneral* GeneralOf(int province) {
        for (CAIGeneral* g : king->GetGeneralList())
            if (g->GetCluster() == GetProvince(province)->cluster) return g;
        return nullptr;
    }
    // A plan of the priority waiting to become the General's candidate.
    TestPlan* Candidate(float priority, bool* deleted = nullptr, int type = 2) {
        auto* p = new TestPlan(king, priority, deleted);
        p->type = type;
        p->Attach(general);
        return p;
    }
    // A running plan of the General aimed at the province.
    TestPlan* Running(float priority, int target = 0, bool* deleted = nullptr) {
        auto* p = new TestPlan(king, priority, deleted);
        p->SetTarget(target, nullptr);
        return Adopt(p, general);
    }

    CCountry* c = nullptr;
    CCountry* e = nullptr;
    CAIKing* king = nullptr;
    CAIGeneral* general = nullptr;
};

} // namespace

TEST_F(GeneralTest, EveryGeneralRunsTwoPlans) {
    struct Case {
        const char* name;
        int province;
        int size;
    } cases[] = {
        {"one province", 7, 1},
        {"the capital's two", 1, 2},
        {"twelve with a neighbour", 25, 12},
    };
    ASSERT_EQ(king->GetGeneralList().GetCount(), 3);
    for (const Case& k : cases) {
        CAIGeneral* g = GeneralOf(k.province);
        ASSERT_NE(g, nullptr) << k.name;
        EXPECT_EQ(g->GetCluster()->provinces.GetCount(), k.size) << k.name;
        EXPECT_EQ(g->GetPlanBudget(), 2) << k.name;
        EXPECT_TRUE(g->IsStarted()) << k.name;
        // The invasion prototype waits in slot 1; slot 0 stays empty.
        EXPECT_EQ(g->GetPrototype(0), nullptr) << k.name;
        ASSERT_NE(g->GetPrototype(1), nullptr) << k.name;
        EXPECT_EQ(g->GetPrototype(1)->GetPlanType(), CAIInvasionPlan::kPlanType) << k.name;
    }
}

TEST_F(GeneralTest, CandidatesKeepTheTwoBestWhateverTheOrder) {
    const float orders[][3] = {{5, 7, 6}, {7, 6, 5}, {6, 5, 7}, {5, 6, 7}};
    for (const auto& order : orders) {
        bool fiveGone = false;
        for (float priority : order) {
            bool* flag = priority == 5.0f ? &fiveGone : nullptr;
            TestPlan* p = Candidate(priority, flag);
            if (!general->AddCandidate(p)) delete p; // refused: still ours
        }
        EXPECT_EQ(general->GetCandidateCount(), 2);
        ASSERT_NE(general->GetCandidate(0), nullptr);
        ASSERT_NE(general->GetCandidate(1), nullptr);
        EXPECT_FLOAT_EQ(general->GetCandidate(0)->GetRootPriority(), 7.0f);
        EXPECT_FLOAT_EQ(general->GetCandidate(1)->GetRootPriority(), 6.0f);
        EXPECT_EQ(general->GetCandidate(2), nullptr);
        EXPECT_TRUE(fiveGone) << order[0] << order[1] << order[2];
        EXPECT_TRUE(general->IsCandidateTimerPending());
        // The step starts both (no plan runs yet) and empties the list.
        general->Tick(0);
        EXPECT_EQ(general->GetCandidateCount(), 0);
        EXPECT_EQ(general->GetChildren().GetCount(), 2);
        while (!general->GetChildren().IsEmpty()) general->GetChildren().First()->value->Cancel();
        DrainImmediate();
    }
}

TEST_F(GeneralTest, TheCandidateStepReplacesOnlyAStrictlyWeakerPlan) {
    struct Case {
        float candidate;
        bool replaces;
    } cases[] = {{4.0f, true}, {3.0f, false}};
    for (const Case& k : cases) {
        bool weakGone = false, strongGone = false, candidateGone = false;
        TestPlan* weak = Running(3.0f, 0, &weakGone);
        Running(8.0f, 0, &strongGone);
        TestPlan* candidate = Candidate(k.candidate, &candidateGone);
        ASSERT_TRUE(general->AddCandidate(candidate));
        general->StartCandidates();
        DrainImmediate();
        EXPECT_EQ(weakGone, k.replaces) << k.candidate;
        EXPECT_FALSE(strongGone) << k.candidate;
        EXPECT_EQ(candidateGone, !k.replaces) << k.candidate;
        if (k.replaces) EXPECT_TRUE(candidate->IsStarted());
        else EXPECT_FALSE(weak->IsCancelled());
        EXPECT_EQ(general->GetChildren().GetCount(), 2) << k.candidate;
        EXPECT_EQ(general->GetCandidateCount(), 0);
        while (!general->GetChildren().IsEmpty()) general->GetChildren().First()->value->Cancel();
        DrainImmediate();
    }
}

TEST_F(GeneralTest, NoInvasionStartsWhileFourRun) {
    king->AddRunningInvasions(4);
    bool gone = false;
    TestPlan* invasion = Candidate(50.0f, &gone, CAIInvasionPlan::kPlanType);
    ASSERT_TRUE(general->AddCandidate(invasion));
    general->StartCandidates();
    EXPECT_TRUE(gone);
    EXPECT_TRUE(general->GetChildren().IsEmpty());
    // Three running: it starts.
    king->AddRunningInvasions(-1);
    TestPlan* next = Candidate(50.0f, nullptr, CAIInvasionPlan::kPlanType);
    ASSERT_TRUE(general->AddCandidate(next));
    general->StartCandidates();
    EXPECT_TRUE(next->IsStarted());
    next->Cancel();
    king->AddRunningInvasions(-3);
    DrainImmediate();
}

TEST_F(GeneralTest, OnePlanPerProvince) {
    // An invasion of the enemy's 3 becomes a candidate; a second is refused.
    EXPECT_TRUE(general->NewPlanFor(1, 3));
    EXPECT_EQ(general->GetCandidateCount(), 1);
    EXPECT_EQ(general->GetCandidate(0)->AsTargetPlan()->GetTarget(), 3);
    // A fresh prototype took the candidate's place.
    ASSERT_NE(general->GetPrototype(1), nullptr);
    EXPECT_NE(general->GetPrototype(1), general->GetCandidate(0));
    EXPECT_FALSE(general->NewPlanFor(1, 3));
    EXPECT_EQ(general->GetCandidateCount(), 1);
    // A running plan aimed at a province blocks it too.
    Own(Prov(9, kTopologyPlains, 300, 100), e);
    GetProvince(9)->coastal = 1;
    Running(10.0f, 9);
    EXPECT_EQ(general->FindPlanFor(9), general->GetChildren().First()->value);
    EXPECT_FALSE(general->NewPlanFor(1, 9));
    // Our own provinces are no invasion targets.
    EXPECT_FALSE(general->NewPlanFor(1, 2));
}

TEST_F(GeneralTest, ProvincesThatChangeHandsBecomeCandidatesOnce) {
    const int me = c->GetIndex();
    // The enemy took 2 (still listed in our cluster).
    GetProvince(2)->controller = e;
    general->OnProvinceControlChanged(me, 2);
    EXPECT_EQ(general->GetCandidateCount(), 1);
    general->OnProvinceControlChanged(me, 2);
    EXPECT_EQ(general->GetCandidateCount(), 1);
    // 3 was ours and borders the cluster: it counts as the cluster's.
    general->OnProvinceControlChanged(me, 3);
    EXPECT_EQ(general->GetCandidateCount(), 2);
    // Far from the cluster, or never ours: nothing for this General.
    CAIGeneral* island = GeneralOf(7);
    island->OnProvinceControlChanged(me, 3);
    island->OnProvinceControlChanged(e->GetIndex(), 3);
    EXPECT_EQ(island->GetCandidateCount(), 0);
    // Rebels rising in a province we still hold: no invasion of our own.
    GeneralOf(25)->OnArmyCreated(25);
    EXPECT_EQ(GeneralOf(25)->GetCandidateCount(), 0);
}

TEST_F(GeneralTest, AnEnemyArmyEnteringTheClusterMakesNoCandidate) {
    // A General values no province, so it need not hear of armies entering.
    CArmy* enemy = OwnArmy(e, 2, 3);
    general->OnArmyEnteredProvince(enemy);
    EXPECT_EQ(general->GetCandidateCount(), 0);
    EXPECT_EQ(general->FindPlanFor(2), nullptr);
}

TEST_F(GeneralTest, KeyProvinceScores) {
    // The chain 20..31: 20 borders the enemy's 3, the others only our land.
    CAIGeneral* g = GeneralOf(25);
    struct Case {
        const char* name;
        int fort20, fort21, fort22;
        bool coastal21, coastal22;
        int key;
    } cases[] = {
        // Coastal fort 3 (2) against inland fort 1 (2): the first wins.
        {"coastal first", 0, 3, 1, true, false, 21},
        {"inland first", 0, 1, 3, false, true, 21},
        {"a coastal fort beats bare land", 0, 0, 3, false, true, 22},
        // 20 borders a foreign owner: -10, so the first bare province wins.
        {"bare land", 0, 0, 0, false, false, 21},
        {"a fort of 6 on the border", 6, 0, 0, false, false, 20},
    };
    for (const Case& k : cases) {
        GetProvince(20)->landFort = k.fort20;
        GetProvince(21)->landFort = k.fort21;
        GetProvince(22)->landFort = k.fort22;
        GetProvince(21)->coastal = k.coastal21;
        GetProvince(22)->coastal = k.coastal22;
        g->ChooseKeyProvince();
        EXPECT_EQ(g->GetKeyProvince(), k.key) << k.name;
    }
    // Nothing we hold: no key province.
    for (const CProvince* p : g->GetCluster()->provinces) GetProvince(p->number)->controller = e;
    g->ChooseKeyProvince();
    EXPECT_EQ(g->GetKeyProvince(), 0);
}

TEST_F(GeneralTest, ArmiesGoToTheNearestPlanThatTakesThem) {
    CArmy* army = OwnArmy(c, 1);
    // No plan: claimed and refused, offered again after the main step.
    EXPECT_FALSE(general->ReceiveArmy(army));
    EXPECT_TRUE(general->HasClaimed(army));
    general->Tick(1);
    EXPECT_FALSE(general->HasClaimed(army));

    TestPlan* far = Running(5.0f, 30);
    TestPlan* near = Running(5.0f, 2);
    near->refuse = true;
    // The nearer refuses: the farther takes it.
    EXPECT_TRUE(general->ReceiveArmy(army));
    EXPECT_EQ(army->agent, far);
    CArmy* second = OwnArmy(c, 1);
    near->refuse = false;
    EXPECT_TRUE(general->ReceiveArmy(second));
    EXPECT_EQ(second->agent, near);
}
