// The province cover plan: which provinces are claims, the divisions it
// wants (colonial wars double the want, up to the largest int), contested
// fort claims covered by land or by transport, the surplus handed back and
// the transports disposed of when they end.
#include <gtest/gtest.h>

#include <climits>

#include "ForcesFixture.h"
#include "ai/AIKing.h"
#include "ai/AITransport.h"
#include "military/Alliance.h"
#include "military/Relation.h"
#include "military/War.h"

namespace {

class CoverTest : public ForcesTest {
protected:
    void SetUp() override {
        ForcesTest::SetUp();
        us = Country(3);
    }
    CAIProvinceCoverPlan* Start() {
        king = StartKing(us);
        return king ? king->GetProvinceCoverPlan() : nullptr;
    }
    // A colonial war: at-war flags toward the countries, no real war.
    void ColonialWar(std::initializer_list<CCountry*> enemies) {
        for (CCountry* e : enemies) War(us, e);
        us->GetRelationTable()->RecomputeWarFlags();
    }

    CCountry* us = nullptr;
    CAIKing* king = nullptr;
};

TEST_F(CoverTest, ClaimsAreUnownedLandOnly) {
    CCountry* enemy = Country(4);
    CCountry* neutral = Country(5);
    Own(Prov(1), us);
    us->capital = 1;
    GetProvince(1)->SetClaimant(3); // owned: never a claim
    Prov(2, kTopologyOcean).SetClaimant(3);
    Prov(6, kTopologyLake).SetClaimant(4);
    Claim(3, 3, kClaimFort, 50);
    Claim(4, 3, kClaimMission, 50);
    Claim(7, 3, kClaimFort, 51);
    Claim(5, 4, kClaimFort, 50);
    Claim(8, 5, kClaimFort, 52);
    Own(Claim(9, 4, kClaimFort, 52), enemy); // owned by the enemy
    (void)neutral;
    BuildProvinceClusters();
    CAIProvinceCoverPlan* plan = Start();
    ASSERT_NE(plan, nullptr);
    ColonialWar({enemy});
    plan->CollectClaims();
    EXPECT_EQ(plan->OwnClaims(), (std::vector<int>{3, 4, 7}));
    EXPECT_EQ(plan->GetFortClaims(), 2);
    EXPECT_EQ(plan->EnemyClaims(), (std::vector<int>{5})); // not the lake, not the owned 9
    // 3 shares area 50 with the enemy's claim 5; 7 has area 51 alone; a
    // rival's claim on an owned province (9, area 52) contests nothing, but
    // the unowned claim 8 of a third country does.
    EXPECT_TRUE(plan->IsContested(3));
    EXPECT_FALSE(plan->IsContested(7));
    Claim(10, 3, kClaimFort, 52);
    EXPECT_TRUE(plan->IsContested(10));
    GetProvince(8)->SetClaimant(0);
    EXPECT_FALSE(plan->IsContested(10));
}

TEST_F(CoverTest, EachPassSeesTheClaimsAsTheyAreNow) {
    CCountry* enemy = Country(4);
    Own(Prov(1), us);
    us->capital = 1;
    Claim(3, 3, kClaimFort, 50);
    Claim(5, 4, kClaimFort, 50);
    BuildProvinceClusters();
    CAIProvinceCoverPlan* plan = Start();
    ASSERT_NE(plan, nullptr);
    ColonialWar({enemy});
    plan->CollectClaims();
    EXPECT_EQ(plan->OwnClaims(), (std::vector<int>{3}));
    EXPECT_EQ(plan->EnemyClaims(), (std::vector<int>{5}));
    // The enemy's claim passes to us, our first claim is taken, a new claim
    // of the enemy appears and one on a province without a claim ends.
    GetProvince(5)->SetClaimant(3);
    Own(*GetProvince(3), enemy);
    Claim(9, 4, kClaimMission, 50);
    Claim(11, 4, kClaimMission, 51);
    GetProvince(11)->SetClaimant(0);
    plan->CollectClaims();
    EXPECT_EQ(plan->OwnClaims(), (std::vector<int>{5}));
    EXPECT_EQ(plan->GetFortClaims(), 1);
    EXPECT_EQ(plan->EnemyClaims(), (std::vector<int>{9}));
    EXPECT_TRUE(plan->IsContested(5));
    GetProvince(9)->SetClaimant(0);
    EXPECT_FALSE(plan->IsContested(5));
}

// Land taken, and a claim's kind changed, without any claimant changing:
// the next pass leaves the taken land out and counts the forts afresh.
TEST_F(CoverTest, LandTakenBetweenPassesLeavesTheClaims) {
    CCountry* enemy = Country(4);
    Own(Prov(1), us);
    us->capital = 1;
    Claim(3, 3, kClaimFort, 50);
    Claim(4, 3, kClaimFort, 50);
    Claim(5, 4, kClaimFort, 50);
    Claim(7, 4, kClaimMission, 51);
    BuildProvinceClusters();
    CAIProvinceCoverPlan* plan = Start();
    ASSERT_NE(plan, nullptr);
    ColonialWar({enemy});
    plan->CollectClaims();
    EXPECT_EQ(plan->OwnClaims(), (std::vector<int>{3, 4}));
    EXPECT_EQ(plan->GetFortClaims(), 2);
    EXPECT_EQ(plan->EnemyClaims(), (std::vector<int>{5, 7}));
    GetProvince(5)->SetOwner(enemy);
    GetProvince(3)->SetOwner(us);
    GetProvince(4)->claim = kClaimMission;
    plan->CollectClaims();
    EXPECT_EQ(plan->OwnClaims(), (std::vector<int>{4}));
    EXPECT_EQ(plan->GetFortClaims(), 0);
    EXPECT_EQ(plan->EnemyClaims(), (std::vector<int>{7}));
}

// Each pass asks afresh which claimants the owner is at war with: several
// claims of one claimant, between those of a country at peace, follow the
// wars as they begin and end between passes.
TEST_F(CoverTest, EnemyClaimsFollowTheWarsOfEachPass) {
    CCountry* first = Country(4);
    CCountry* second = Country(5);
    Own(Prov(1), us);
    us->capital = 1;
    Claim(3, 4, kClaimFort, 50);
    Claim(5, 5, kClaimFort, 50);
    Claim(7, 4, kClaimMission, 51);
    Claim(9, 5, kClaimMission, 51);
    Claim(11, 4, kClaimFort, 52);
    BuildProvinceClusters();
    CAIProvinceCoverPlan* plan = Start();
    ASSERT_NE(plan, nullptr);
    struct SPass {
        bool firstAtWar, secondAtWar;
        std::vector<int> enemyClaims;
    };
    const SPass passes[] = {
        {true, false, {3, 7, 11}},
        {true, true, {3, 5, 7, 9, 11}},
        {false, true, {5, 9}},
        {false, false, {}},
    };
    for (const SPass& pass : passes) {
        War(us, first, pass.firstAtWar);
        War(us, second, pass.secondAtWar);
        us->GetRelationTable()->RecomputeWarFlags();
        plan->CollectClaims();
        EXPECT_EQ(plan->EnemyClaims(), pass.enemyClaims) << pass.firstAtWar << pass.secondAtWar;
        EXPECT_TRUE(plan->OwnClaims().empty());
    }
}

TEST_F(CoverTest, DivisionsWanted) {
    struct Case {
        const char* name;
        int forts;
        int divisions;
        bool primitiveOwner;
        int enemies;          // countries at war with us
        bool primitiveEnemy;  // the first of them
        bool realWar;
        int expected;
    };
    const Case cases[] = {
        {"at peace", 3, 1, false, 0, false, false, 2},
        {"colonial war, two enemies", 3, 1, false, 2, false, false, 11},
        {"colonial war, 0 becomes 3", 1, 1, false, 2, false, false, 3},
        {"a primitive owner never doubles", 3, 1, true, 2, false, false, 2},
        {"a primitive enemy does not count", 3, 1, false, 2, true, false, 5},
        {"a real war does not double", 3, 1, false, 2, false, true, 2},
        {"too many held stays negative", 0, 1, false, 2, false, false, -1},
        {"thirty-one enemies saturate", 2, 1, false, 31, false, false, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Own(Prov(1), us);
        us->capital = 1;
        us->primitive = c.primitiveOwner;
        for (int i = 0; i < c.forts; ++i) Claim(100 + i, 3, kClaimFort, 60);
        BuildProvinceClusters();
        CAIProvinceCoverPlan* plan = Start();
        ASSERT_NE(plan, nullptr);
        plan->CollectClaims();
        if (c.divisions) plan->ReceiveArmy(OwnArmy(us, 1, c.divisions));
        for (int i = 0; i < c.enemies; ++i) {
            CCountry* e = Country(10 + i);
            e->primitive = c.primitiveEnemy && i == 0;
            War(us, e);
            if (c.realWar && i == 0) MakeWar(3, 10);
        }
        us->GetRelationTable()->RecomputeWarFlags();
        ASSERT_EQ(us->GetRelationTable()->IsInRealWar(), c.realWar);
        EXPECT_EQ(plan->DivisionsWanted(), c.expected);
    }
}

TEST_F(CoverTest, ContestedFortClaimsGetAnArmy) {
    // Our land 1 - 2 (port on sea 10) and claims: 3 (fort) reached over
    // land from 2; across the sea 20 (coaling station) - 21 (fort); 30 (fort)
    // alone in its area. Rival claims contest areas 70 and 71.
    CCountry* rival = Country(4);
    for (int id : {1, 2}) Own(Prov(id), us);
    us->capital = 1;
    Prov(10, kTopologyOcean);
    Link(1, 2);
    Link(2, 3);
    Link(2, 10);
    Link(10, 20);
    Link(20, 21);
    MakePort(*GetProvince(2), 10);
    Claim(3, 3, kClaimFort, 70);
    Claim(31, 4, kClaimMission, 70);
    // A coaling station: the port of unheld land that may be used.
    Claim(20, 3, kClaimCoalingStation, 71);
    MakePort(*GetProvince(20), 10);
    GetProvince(20)->coastal = 1;
    Claim(21, 3, kClaimFort, 71);
    Claim(22, 4, kClaimMission, 71);
    Claim(30, 3, kClaimFort, 72);
    (void)rival;
    BuildProvinceClusters();
    CAIProvinceCoverPlan* plan = Start();
    ASSERT_NE(plan, nullptr);
    OwnTransport(us, 2, 1);
    CArmy* a = OwnArmy(us, 2);
    CArmy* b = OwnArmy(us, 2);
    plan->ReceiveArmy(b);
    plan->ReceiveArmy(a); // a heads the list
    plan->CollectClaims();
    ASSERT_EQ(plan->DivisionsWanted(), 1); // three forts, two divisions
    plan->AssignArmies();

    // 3 by land with the first army; 21 by sea with the second, via the
    // own claim 20 with its port; 30 is uncontested.
    EXPECT_EQ(executors.LastMoveOf(a), 3);
    ASSERT_EQ(plan->PendingTransports().size(), 1u);
    EXPECT_EQ(plan->PendingTransports()[0].province, 21);
    EXPECT_TRUE(plan->PendingTransports()[0].army.Equals(b->GetId()));
    EXPECT_EQ(plan->PendingArmyIds(), (std::vector<int>{b->GetId().id}));
    auto* transport = dynamic_cast<AITransport*>(b->agent);
    ASSERT_NE(transport, nullptr);
    EXPECT_TRUE(plan->GetChildren().Contains(transport));
    EXPECT_EQ(transport->GetTarget(), 20);

    // a is on its way to 3 (as the executor makes it), and while the
    // transport carries b, 21 counts as covered: a third army is sent to
    // neither.
    a->path.AddTail(3);
    CArmy* c = OwnArmy(us, 2);
    plan->ReceiveArmy(c);
    plan->AssignArmies();
    EXPECT_EQ(executors.LastMoveOf(c), 0);
    EXPECT_EQ(plan->PendingTransports().size(), 1u);

    // The transport ends: the record goes, the army comes back, and the
    // ended transport leaves the children at once.
    GetProvince(2)->RemoveUnit(b);
    b->province = 20;
    GetProvince(20)->AddUnit(b);
    transport->Finish();
    EXPECT_EQ(b->agent, plan);
    EXPECT_TRUE(plan->PendingTransports().empty());
    EXPECT_TRUE(plan->PendingArmyIds().empty());
    EXPECT_FALSE(plan->GetChildren().Contains(transport));
    EXPECT_TRUE(plan->IsStarted());
    EXPECT_FALSE(plan->IsCancelled());
    DrainImmediate(); // the transport's kill message deletes it
}

TEST_F(CoverTest, TwoOwnFortClaimsInAnAreaWithoutARivalNeedNoArmy) {
    for (int id : {1, 2}) Own(Prov(id), us);
    us->capital = 1;
    Link(1, 2);
    Link(2, 3);
    Link(3, 4);
    Claim(3, 3, kClaimFort, 80);
    Claim(4, 3, kClaimFort, 80);
    BuildProvinceClusters();
    CAIProvinceCoverPlan* plan = Start();
    ASSERT_NE(plan, nullptr);
    CArmy* a = OwnArmy(us, 2);
    plan->ReceiveArmy(a);
    plan->CollectClaims();
    plan->AssignArmies();
    EXPECT_TRUE(executors.moves.empty());
    EXPECT_EQ(a->agent, plan);
}

TEST_F(CoverTest, SurplusGoesBackAndIdleArmiesMarchOnEnemyClaims) {
    // No forts: every division is surplus; but during a war the enemy's
    // claim 3 draws the free armies that remain.
    CCountry* enemy = Country(4);
    for (int id : {1, 2}) Own(Prov(id), us);
    us->capital = 1;
    Link(1, 2);
    Link(2, 3);
    Claim(3, 4, kClaimMission, 90);
    BuildProvinceClusters();
    CAIProvinceCoverPlan* plan = Start();
    ASSERT_NE(plan, nullptr);
    CArmy* a = OwnArmy(us, 2);
    CArmy* b = OwnArmy(us, 2);
    plan->ReceiveArmy(b);
    plan->ReceiveArmy(a);
    plan->CollectClaims();
    ASSERT_EQ(plan->DivisionsWanted(), -2);
    plan->AssignArmies();
    EXPECT_NE(a->agent, plan);
    EXPECT_NE(b->agent, plan);
    EXPECT_TRUE(executors.moves.empty());

    // One fort of ours and a colonial war: the plan keeps what it holds and
    // sends it against the enemy's claim.
    Claim(5, 3, kClaimFort, 91);
    Link(1, 5);
    ColonialWar({enemy});
    CArmy* c = OwnArmy(us, 2);
    plan->ReceiveArmy(c);
    plan->CollectClaims();
    EXPECT_EQ(plan->EnemyClaims(), (std::vector<int>{3}));
    EXPECT_EQ(plan->DivisionsWanted(), 1); // (1 - 1) x 2 + 1
    plan->AssignArmies();
    EXPECT_EQ(c->agent, plan);
    EXPECT_EQ(executors.LastMoveOf(c), 3);
}

} // namespace
