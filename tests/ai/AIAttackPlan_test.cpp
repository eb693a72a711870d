// Land attack and invasion plans: the target scores, the wanted power and its
// fleet cap, the gathering point, the retreat question that battles ask, the
// goal tests and the King's count of running invasions.
#include <gtest/gtest.h>

#include <memory>

#include "ForcesFixture.h"
#include "ai/AIAttackPlan.h"
#include "ai/AIFront.h"
#include "ai/AIPrefs.h"
#include "country/CommandHandlers.h"
#include "military/Combat.h"

namespace {

// Our land 1 (capital) - 2, the enemy's 3 beyond 2, our 7 (another cluster
// of ours) also next to 3; sea 10 and lake 11; the enemy's island 5 in sea
// 10, far to the east.
class AttackPlanTest : public ForcesTest {
protected:
    void SetUp() override {
        ForcesTest::SetUp();
        c = Country(3);
        e = Country(4);
        Own(Prov(1, kTopologyPlains, 100, 0), c);
        Own(Prov(2, kTopologyPlains, 200, 0), c);
        Own(Prov(3, kTopologyPlains, 300, 0), e);
        Own(Prov(7, kTopologyPlains, 400, 0), c);
        Own(Prov(5, kTopologyPlains, 5100, 0), e);
        Prov(10, kTopologyOcean, 2000, 0);
        Prov(11, kTopologyLake, 150, 100);
        Link(1, 2);
        Link(2, 3);
        Link(3, 7);
        Link(5, 10);
        Link(1, 10);
        GetProvince(5)->coastal = 1;
        GetProvince(1)->coastal = 1;
        c->capital = 1;
        e->capital = 3;
        BuildProvinceClusters();
        SetWar(c, e);
        auto* ai = dynamic_cast<CAICountry*>(c);
        ai->StartAI();
        king = ai->GetKing();
    }
    void TearDown() override {
        for (CUnit* u : units) u->battle = nullptr;
        battles.clear();
        ForcesTest::TearDown();
    }
    // A plan of the King, attached as the Generals attach theirs.
    template <class T> T* Plan() {
        auto* p = new T(king);
        p->Attach(king);
        return p;
    }
    template <class T> T* StartedPlan(int target) {
        T* p = Plan<T>();
        p->SetTarget(target, nullptr);
        king->AddChild(p);
        p->Start();
        return p;
    }
    // Puts the unit into a battle in its province.
    void InBattle(CUnit* u) {
        battles.push_back(std::make_unique<CLandCombat>(*GetProvince(u->province), CObjectId(4800, 1 + int(battles.size()))));
        u->battle = battles.back().get();
    }
    CAIInvasionPrefs& Invasion() { return AiPrefsOf(*c)->invasion; }

    CCountry* c = nullptr;
    CCountry* e = nullptr;
    CAIKing* king = nullptr;
    std::vector<std::unique_ptr<CCombat>> battles;
};

} // namespace

// ---------------------------------------------------------------------------
// Target scores

TEST_F(AttackPlanTest, LandAttackTargets) {
    OwnArmy(e, 3, 2); // the enemy's own land: we may not enter it
    OwnArmy(e, 7, 2); // an enemy army in our 7
    // 2 stays ours but the enemy holds it, with an army there.
    GetProvince(2)->controller = e;
    OwnArmy(e, 2);
    CAILandAttackPlan* plan = Plan<CAILandAttackPlan>();
    const float enemyValue = plan->ProvinceAttackValue(7);
    const float ownValue = plan->ProvinceAttackValue(2);
    CProvinceCluster* ours = GetProvince(1)->cluster;
    struct Case {
        const char* name;
        int province;
        CProvinceCluster* cluster;
        float priority;
    } cases[] = {
        {"ocean", 10, nullptr, -1.0f},
        {"lake", 11, nullptr, -1.0f},
        {"another cluster than the one asked for", 3, ours, -1.0f},
        {"won: no enemy there", 1, nullptr, -1.0f},
        {"an enemy army in a province we may not enter", 3, nullptr, -1.0f},
        {"an enemy army in our province", 7, nullptr, enemyValue + 20.0f},
        {"own but held by the enemy", 2, nullptr, ownValue * 4.0f + 100.0f + 20.0f},
    };
    for (const Case& k : cases) {
        plan->SetTarget(k.province, k.cluster);
        EXPECT_FLOAT_EQ(plan->GetPriority(), k.priority) << k.name;
    }
    EXPECT_GT(enemyValue, 0.0f);
    delete plan;
}

TEST_F(AttackPlanTest, InvasionTargets) {
    OwnArmy(e, 5, 2);
    struct Case {
        const char* name;
        int province;
        float base, distance, enemy;
        int listed; // a value of the target list for 5 (0 none)
        float priority;
    } cases[] = {
        // Never a land-locked province nor one we hold, whatever the weights.
        {"not coastal", 3, 100.0f, 0.0f, 0.0f, 0, -1.0f},
        {"already ours", 1, 100.0f, 0.0f, 0.0f, 0, -1.0f},
        // base 0: v stays at 0 and the enemy terms are skipped; +135, and
        // +100 while the King has fewer than three fronts.
        {"base 0", 5, 0.0f, 0.0f, 50.0f, 0, 235.0f},
        // A distance term takes v below 0.
        {"base 0 with distance", 5, 0.0f, 1.0f, 0.0f, 0, -1.0f},
        // 500 - 2 x 10 x 2 enemy divisions = 460, halved for the units
        // there: 230.
        {"base 1 against two divisions", 5, 1.0f, 0.0f, 10.0f, 0, 230.0f + 235.0f},
        {"listed target", 5, 1.0f, 0.0f, 10.0f, 40, 270.0f + 235.0f},
    };
    for (const Case& k : cases) {
        CAIInvasionPrefs& r = Invasion();
        for (float& w : r.weights) w = 0.0f;
        r.weights[0] = k.base;
        r.weights[4] = k.distance;
        r.weights[7] = k.enemy;
        r.targets.clear();
        if (k.listed) r.targets.push_back({5, k.listed});
        CAIInvasionPlan* plan = Plan<CAIInvasionPlan>();
        plan->SetTarget(k.province, nullptr);
        EXPECT_FLOAT_EQ(plan->GetPriority(), k.priority) << k.name;
        delete plan;
    }
    // Three fronts take the bonus of 100 away.
    for (int i = 0; i < 3; ++i) king->GetFrontList().AddTail(new CAIFront(king));
    CAIInvasionPrefs& r = Invasion();
    for (float& w : r.weights) w = 0.0f;
    r.targets.clear();
    CAIInvasionPlan* plan = Plan<CAIInvasionPlan>();
    plan->SetTarget(5, nullptr);
    EXPECT_FLOAT_EQ(plan->GetPriority(), 135.0f);
    delete plan;
    while (!king->GetFrontList().IsEmpty()) {
        CAIFront* f = king->GetFrontList().First()->value;
        king->GetFrontList().Remove(f);
        delete f;
    }
}

// ---------------------------------------------------------------------------
// Power

TEST_F(AttackPlanTest, InvasionWantedPowerStaysWithinTheFleetsReach) {
    OwnArmy(e, 5, 9);
    struct Case {
        const char* name;
        int ships; // steamer transports of 4 each
        int gathering;
        float wanted;
    } cases[] = {
        // Ten wanted (9 + 1); no fleet still wants one.
        {"no fleet", 0, 5, 1.0f},
        // n = 4 at distance 0: max(2, 4) = 4.
        {"one transport on the spot", 1, 5, 4.0f},
        // n = 8 from the capital 50 away: max(4, 8 - 5 = 3) = 4.
        {"two transports far away", 2, 1, 4.0f},
        // n = 40 carries everything: 10.
        {"a large fleet", 10, 5, 10.0f},
    };
    CNavy* fleet = nullptr;
    for (const Case& k : cases) {
        if (fleet) fleet->owner->units.Remove(fleet);
        fleet = k.ships ? OwnTransport(c, 10, k.ships) : nullptr;
        CAIInvasionPlan* plan = Plan<CAIInvasionPlan>();
        plan->SetTarget(5, nullptr);
        plan->SetGatheringPoint(k.gathering);
        const float w = plan->ComputeWantedPower();
        EXPECT_FLOAT_EQ(w, k.wanted) << k.name;
        EXPECT_GE(w, 1.0f) << k.name;
        delete plan;
    }
}

TEST_F(AttackPlanTest, LandPlanWantsTheEnemyPlusOneAndCountsItsArmies) {
    OwnArmy(e, 3, 3);
    CAILandAttackPlan* plan = Plan<CAILandAttackPlan>();
    plan->SetTarget(3, nullptr);
    EXPECT_FLOAT_EQ(plan->ComputeWantedPower(), 4.0f);
    EXPECT_FLOAT_EQ(plan->ComputeCurrentPower(), 0.0f);
    CArmy* mine = OwnArmy(c, 2, 2);
    plan->TakeUnit(mine);
    EXPECT_FLOAT_EQ(plan->ComputeCurrentPower(), 2.0f);
    delete plan;
}

// ---------------------------------------------------------------------------
// Gathering

TEST_F(AttackPlanTest, GatheringPointSearch) {
    OwnArmy(e, 3);
    // 2 and 7 both border the target 3 and lie one step from it: from the
    // capital 2 is nearer; from an army in 7, 7 itself.
    struct Case {
        const char* name;
        int army; // 0: none
        int point;
    } cases[] = {
        {"from the capital", 0, 2},
        {"from the army", 7, 7},
    };
    for (const Case& k : cases) {
        CAILandAttackPlan* plan = Plan<CAILandAttackPlan>();
        plan->SetTarget(3, nullptr);
        CArmy* a = k.army ? OwnArmy(c, k.army) : nullptr;
        EXPECT_EQ(plan->ChooseGatheringPoint(a), k.point) << k.name;
        delete plan;
    }
    // The invasion without an army gathers at the target itself.
    CAIInvasionPlan* invasion = Plan<CAIInvasionPlan>();
    invasion->SetTarget(5, nullptr);
    EXPECT_EQ(invasion->ChooseGatheringPoint(nullptr), 5);
    delete invasion;
}

// ---------------------------------------------------------------------------
// Retreat

TEST_F(AttackPlanTest, WantsToRetreat) {
    struct Case {
        const char* name;
        int target;
        bool ownInBattle, enemyInBattle;
        float ownStrength;
        bool retreat;
    } cases[] = {
        // 5 is an island: no friendly land next to it.
        {"no friendly neighbour", 5, true, true, 10.0f, false},
        {"no own division in battle", 3, false, true, 10.0f, false},
        {"no enemy division in battle", 3, true, false, 10.0f, false},
        {"as fresh as the enemy", 3, true, true, 60.0f, false},
        // Strength 10 is worn: all of ours against none of theirs.
        {"worn", 3, true, true, 10.0f, true},
        // Strength 20 is not worn but weighs a third of the enemy.
        {"too light", 3, true, true, 20.0f, true},
    };
    for (const Case& k : cases) {
        CAILandAttackPlan* plan = StartedPlan<CAILandAttackPlan>(k.target);
        CArmy* mine = OwnArmy(c, k.target, 2);
        CArmy* theirs = OwnArmy(e, k.target, 2);
        for (CDivision* d : mine->divisions) d->strength = k.ownStrength;
        plan->TakeUnit(mine);
        if (k.ownInBattle) InBattle(mine);
        if (k.enemyInBattle) InBattle(theirs);
        EXPECT_EQ(plan->WantsToRetreat(), k.retreat) << k.name;
        // The battles ask through the seam the opponents fill.
        ASSERT_NE(CombatSeams().askRetreat, nullptr);
        EXPECT_EQ(CombatSeams().askRetreat(*mine, *battles.front()), k.retreat ? 1 : 0) << k.name;
        EXPECT_EQ(CombatSeams().askRetreat(*theirs, *battles.front()), 0) << k.name;
        mine->battle = theirs->battle = nullptr;
        for (CArmy* a : {mine, theirs}) {
            a->owner->units.Remove(a);
            GetProvince(k.target)->units->Remove(a);
        }
        plan->Cancel();
        DrainImmediate();
    }
}

// ---------------------------------------------------------------------------
// Goals

TEST_F(AttackPlanTest, InvasionGoalBalancesTheUnitsAround) {
    // 3 on the mainland and the island 5, both held by a third country;
    // the goal is held once the balance of divisions in and around the
    // target exceeds 2 (on the mainland) or 0 (on an island).
    CCountry* third = Country(6);
    GetProvince(3)->coastal = 1;
    GetProvince(3)->controller = third;
    GetProvince(5)->controller = third;
    struct Case {
        const char* name;
        int target;
        int own;       // our divisions in the target
        int enemyNext; // the enemy's divisions in our 2 next to it
        bool warWithHolder;
        bool reached;
    } cases[] = {
        {"three of ours", 3, 3, 0, false, true},
        {"two of ours", 3, 2, 0, false, false},
        {"four of ours against two next door", 3, 4, 2, false, false},
        {"five of ours against two next door", 3, 5, 2, false, true},
        {"at war with the holder", 3, 5, 0, true, false},
        {"one of ours on the island", 5, 1, 0, false, true},
        {"none on the island", 5, 0, 0, false, false},
    };
    for (const Case& k : cases) {
        SetWar(c, third, k.warWithHolder);
        CAIInvasionPlan* plan = Plan<CAIInvasionPlan>();
        plan->SetTarget(k.target, nullptr);
        ASSERT_EQ(plan->GetTarget(), k.target) << k.name;
        std::vector<CArmy*> placed;
        if (k.own) placed.push_back(OwnArmy(c, k.target, k.own));
        if (k.enemyNext) placed.push_back(OwnArmy(e, 2, k.enemyNext));
        EXPECT_EQ(plan->IsGoalReached(), k.reached) << k.name;
        delete plan;
        for (CArmy* a : placed) {
            a->owner->units.Remove(a);
            GetProvince(a->province)->units->Remove(a);
        }
    }
    // A target without a controller is reached.
    SetWar(c, third, false);
    CAIInvasionPlan* plan = Plan<CAIInvasionPlan>();
    plan->SetTarget(5, nullptr);
    GetProvince(5)->controller = nullptr;
    EXPECT_TRUE(plan->IsGoalReached());
    delete plan;
}

// ---------------------------------------------------------------------------
// Running invasions

TEST_F(AttackPlanTest, TheKingCountsRunningInvasions) {
    OwnTransport(c, 10, 2);
    const int before = king->GetRunningInvasions();
    CAIInvasionPlan* plan = StartedPlan<CAIInvasionPlan>(5);
    EXPECT_EQ(king->GetRunningInvasions(), before + 1);
    plan->Cancel();
    EXPECT_EQ(king->GetRunningInvasions(), before);
    // Ending it again lowers nothing more.
    plan->Cancel();
    EXPECT_EQ(king->GetRunningInvasions(), before);
    DrainImmediate();
}

TEST_F(AttackPlanTest, TooManyInvasionsCancelAtTheFirstTick) {
    OwnTransport(c, 10, 2);
    struct Case {
        int othersRunning;
        bool cancelled;
    } cases[] = {{3, false}, {4, true}};
    for (const Case& k : cases) {
        king->AddRunningInvasions(k.othersRunning);
        CAIInvasionPlan* plan = StartedPlan<CAIInvasionPlan>(5);
        plan->Tick(0);
        EXPECT_EQ(plan->IsCancelled(), k.cancelled) << k.othersRunning;
        if (!plan->IsCancelled()) plan->Cancel();
        king->AddRunningInvasions(-k.othersRunning);
        EXPECT_EQ(king->GetRunningInvasions(), 0);
        DrainImmediate();
    }
}

TEST_F(AttackPlanTest, AnInvasionEndsWhenTheTargetIsOurs) {
    OwnTransport(c, 10, 2);
    CAIInvasionPlan* plan = StartedPlan<CAIInvasionPlan>(5);
    GetProvince(5)->controller = c;
    plan->Tick(0);
    EXPECT_TRUE(plan->IsFinished());
    DrainImmediate();
}

TEST_F(AttackPlanTest, ALandPlanWithEnoughArmiesRefusesMoreAndClaimsThem) {
    OwnArmy(e, 3, 1); // wanted 2
    CAILandAttackPlan* plan = StartedPlan<CAILandAttackPlan>(3);
    CArmy* first = OwnArmy(c, 2, 3);
    plan->TakeUnit(first);
    CArmy* extra = OwnArmy(c, 1, 1);
    EXPECT_FALSE(plan->ReceiveArmy(extra));
    EXPECT_TRUE(plan->HasClaimed(extra));
    EXPECT_NE(extra->agent, plan);
    plan->Cancel();
    DrainImmediate();
}

TEST_F(AttackPlanTest, InvasionArmiesGoOverLandOrByTransport) {
    OwnTransport(c, 10, 2);
    CAIInvasionPlan* plan = StartedPlan<CAIInvasionPlan>(5);
    struct Case {
        const char* name;
        int destination;
        bool shipped; // a transport plan takes the army
    } cases[] = {
        {"inside the capital's land", 2, false},
        {"to the island", 5, true},
    };
    int placed = 0;
    for (const Case& k : cases) {
        CArmy* army = OwnArmy(c, 1);
        plan->TakeUnit(army);
        ++placed;
        const int children = plan->GetChildren().GetCount();
        EXPECT_EQ(plan->MoveUnitTo(army, k.destination, 0), 0) << k.name;
        EXPECT_EQ(plan->GetChildren().GetCount(), children + (k.shipped ? 1 : 0)) << k.name;
        EXPECT_EQ(army->agent != plan, k.shipped) << k.name;
        // A shipped army still counts for the plan's power.
        EXPECT_FLOAT_EQ(plan->ComputeCurrentPower(), static_cast<float>(placed)) << k.name;
    }
    plan->Cancel();
    DrainImmediate();
}

TEST_F(AttackPlanTest, InvasionTakesArmies) {
    OwnTransport(c, 10, 2);
    CAIInvasionPlan* plan = StartedPlan<CAIInvasionPlan>(5);
    struct Case {
        const char* name;
        CCountry* owner;
        int province;
        bool retreating;
        bool taken;
    } cases[] = {
        {"retreating", c, 1, true, false},
        {"already in the target", c, 5, false, true},
        {"at home", c, 1, false, true},
    };
    for (const Case& k : cases) {
        CArmy* army = OwnArmy(k.owner, k.province);
        army->retreating = k.retreating;
        EXPECT_EQ(plan->ReceiveArmy(army), k.taken) << k.name;
    }
    plan->Cancel();
    DrainImmediate();
}

TEST_F(AttackPlanTest, AFurtherTargetIsTakenFourTimesInTen) {
    CAILandAttackPlan* plan = Plan<CAILandAttackPlan>();
    struct Case {
        const char* name;
        int province;
        int low, high; // accepted of 1000
    } cases[] = {
        {"water", 10, 0, 0},
        {"the enemy's land", 3, 0, 0},
        {"our land", 2, 350, 450},
    };
    for (const Case& k : cases) {
        int accepted = 0;
        for (int i = 0; i < 1000; ++i) accepted += plan->AcceptsNewTarget(k.province) ? 1 : 0;
        EXPECT_GE(accepted, k.low) << k.name;
        EXPECT_LE(accepted, k.high) << k.name;
    }
    delete plan;
}
