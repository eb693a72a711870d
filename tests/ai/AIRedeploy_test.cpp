// The King's redeployment: the King's idle armies handed on, ready pool
// divisions joining a garrison army, the wanted ratios of fronts, the three
// passes between the garrison and the fronts, and the garrison armies split
// for the province cover plan.
#include <gtest/gtest.h>

#include "ForcesFixture.h"
#include "ai/AIFront.h"
#include "ai/AIKing.h"
#include "military/Relation.h"

namespace {

// Fixture for a small country whose land is laid out first and whose King is started afterwards.
// SetUp supplies only the country, so each test adds its provinces, claims and capital before
// Start, and its armies after it.
class RedeployTest : public ForcesTest {
protected:
    void SetUp() override {
        ForcesTest::SetUp();
        // Fetched anew on each SetUp, because some tests rebuild the world for each case and a
        // pointer from the previous world must not be kept.
        us = Country(3);
    }
    // Our land 1 - 2 - 3 - 4 with the capital at the end given.
    void Line(int capital) {
        for (int id : {1, 2, 3, 4}) Own(Prov(id), us);
        Link(1, 2);
        Link(2, 3);
        Link(3, 4);
        us->capital = capital;
    }
    // Clusters are built from the provinces and links present at this moment, so land has to be
    // laid before the call. The plan pointers belong to the King started here and are renewed with
    // him.
    void Start() {
        BuildProvinceClusters();
        king = StartKing(us);
        ASSERT_NE(king, nullptr);
        garrison = king->GetGarrisonPlan();
        cover = king->GetProvinceCoverPlan();
    }
    CCountry* us = nullptr;
    CAIKing* king = nullptr;
    CAIGarrisonPlan* garrison = nullptr;
    CAIProvinceCoverPlan* cover = nullptr;
};

TEST_F(RedeployTest, FrontWantedRatio) {
    // Our 1 borders 2 (country 4, score 300) and then 3 (country 5, score 100).
    CCountry* four = Country(4);
    CCountry* five = Country(5);
    Own(Prov(1), us);
    Own(Prov(2), four);
    Own(Prov(3), five);
    Link(1, 2);
    Link(1, 3);
    four->militaryScore = 300.0f;
    five->militaryScore = 100.0f;
    struct Case {
        const char* name;
        bool warFour, warFive;
        int fronts;
        bool anyHuman, facesHuman;
        float expected;
    };
    // An enemy adds a hundredth of its score: 4 + 300/100 = 7 for one of two fronts, 10 + 3 = 13
    // for a sole front. With both at war, only country 5 counts, being linked last: 4 + 100/100 =
    // 5. Facing a human scales 10 by 1.25, while standing beside such a front halves 4 to 2.
    const Case cases[] = {
        {"the only front", false, false, 1, false, false, 10.0f},
        {"one of two", false, false, 2, false, false, 4.0f},
        {"an enemy's score", true, false, 2, false, false, 7.0f},
        {"the only front with an enemy", true, false, 1, false, false, 13.0f},
        {"the last enemy counts", true, true, 2, false, false, 5.0f},
        {"facing a human", false, false, 1, true, true, 12.5f},
        {"beside a human-facing front", false, false, 2, true, false, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags are written for each case, since the relations outlive a case and an earlier
        // war would raise the next ratio.
        us->GetRelationTable()->Get(4)->atWar = c.warFour;
        us->GetRelationTable()->Get(5)->atWar = c.warFive;
        EXPECT_FLOAT_EQ(AIFrontWantedRatio(*us, 1, c.fronts, 4.0f, c.anyHuman, c.facesHuman), c.expected);
    }
}

TEST_F(RedeployTest, WithoutFrontsTheKingsIdleArmiesAreHandedOn) {
    // 5 is held by us without an owner; 9 an unowned fort claim of ours.
    Line(1);
    // Only the controller is set, without Own, so the province stays ownerless; the country's list
    // is filled by hand to match.
    Prov(5).controller = us;
    us->controlledProvinces.AddTail(5);
    Link(4, 5);
    Claim(9, 3, kClaimFort, 40);
    Start();
    cover->CollectClaims();
    ASSERT_EQ(cover->DivisionsWanted(), 1);
    CArmy* idle = OwnArmy(us, 2);
    CArmy* moving = OwnArmy(us, 3);
    // A path still to walk is what keeps this army from counting as idle, so it must stay with the
    // King.
    moving->path.AddTail(4);
    CArmy* unowned = OwnArmy(us, 5);
    for (CArmy* a : {idle, moving, unowned}) king->TakeUnit(a);
    king->Redeploy();
    EXPECT_EQ(idle->agent, garrison);
    EXPECT_EQ(moving->agent, king);
    EXPECT_EQ(unowned->agent, cover);
}

TEST_F(RedeployTest, ReadyPoolDivisionsJoinTheGarrisonArmyNearestTheCapital) {
    struct Case {
        const char* name;
        std::vector<int> garrisonArmies; // provinces
        int joined;                      // index of the army, -1: a new army at the capital
    };
    // With the capital in 1, the army in 2 is one link away and the one in 4 is three, so index 1
    // wins although it was added second.
    const Case cases[] = {
        {"no garrison army: a new one at the capital", {}, -1},
        {"the nearest of two", {4, 2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the world for each case. The framework's own SetUp and TearDown enclose the
        // loop, so the calls stay paired.
        TearDown();
        SetUp();
        Line(1);
        Start();
        std::vector<CArmy*> armies;
        for (int p : c.garrisonArmies) {
            armies.push_back(OwnArmy(us, p));
            garrison->ReceiveArmy(armies.back());
        }
        std::vector<CDivision*> ready;
        for (int i = 0; i < 5; ++i) ready.push_back(PoolDivision(us, 0));
        CDivision* later = PoolDivision(us, 0, 5);
        CDivision* bound = PoolDivision(us, 0, 0, 3);
        const int unitsBefore = us->units.GetCount();
        king->Redeploy();

        // Stays null when a new army is expected, as that one exists only after Redeploy and is
        // then read from the garrison's list.
        CUnit* into = c.joined >= 0 ? armies[static_cast<size_t>(c.joined)] : nullptr;
        if (!into) {
            EXPECT_EQ(us->units.GetCount(), unitsBefore + 1);
            ASSERT_EQ(garrison->GetArmyList()->GetCount(), 1);
            into = garrison->GetArmyList()->First()->value;
            EXPECT_EQ(into->province, 1);
        }
        EXPECT_EQ(into->agent, garrison);
        EXPECT_EQ(into->DivisionCount(), 5 + (c.joined >= 0 ? 1 : 0));
        for (CDivision* d : ready) EXPECT_EQ(d->unit, into);
        EXPECT_EQ(later->unit, nullptr);
        EXPECT_EQ(bound->unit, nullptr);
        // Seven divisions entered the pool and five joined, so the later and the bound one remain.
        EXPECT_EQ(us->reserveDivisions.GetCount(), 2);
    }
}

TEST_F(RedeployTest, GarrisonAndFrontPasses) {
    // One front over 1 (no enemy next to it: ratio 10, divisor 3); the
    // garrison stands in 3, the front's armies in 1.
    struct Case {
        const char* name;
        int garrison;
        std::vector<int> frontArmies;
        int garrisonAfter;
        int frontAfter;
    };
    // The garrison's share is 5 of 25, 10 of 30, then 1 of 21. The second case hands over a single
    // division, the last takes back a whole army of ten, and the totals do not change.
    const Case cases[] = {
        {"garrison share at the upper bound: nothing moves", 5, {20}, 5, 20},
        {"a third of the divisions: one goes to the weak front", 10, {20}, 9, 21},
        {"nothing in the cluster: no share, nothing moves", 0, {}, 0, 0},
        {"garrison below its lower share: an army comes back", 1, {10, 10}, 11, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Line(4);
        Start();
        CAIFront* front = FrontOf(king, {1});
        // A count of zero makes no army at all, rather than one without divisions.
        if (c.garrison) garrison->ReceiveArmy(OwnArmy(us, 3, c.garrison));
        for (int n : c.frontArmies) front->TakeUnit(OwnArmy(us, 1, n));
        const int unitsBefore = us->units.GetCount();
        king->Redeploy();
        EXPECT_EQ(Divisions(*garrison->GetArmyList()), c.garrisonAfter);
        EXPECT_EQ(front->FrontDivisions(), c.frontAfter);
        // Front armies start with ten or twenty divisions, so a total such as 21 reveals a
        // division split off, which adds one unit. An army moved whole leaves the unit count
        // alone.
        const bool split = c.frontAfter > 0 && c.frontAfter % 10 != 0;
        EXPECT_EQ(us->units.GetCount(), unitsBefore + (split ? 1 : 0));
        // The split-off division is ordered from 3 to the front's province.
        if (split) {
            EXPECT_EQ(executors.LastMoveOf(front->GetArmyList()->First()->value), 1);
        }
    }
}

TEST_F(RedeployTest, AGarrisonArmyBecomesSingleDivisionArmiesForTheCoverPlan) {
    struct Case {
        const char* name;
        int storedNeed;
        int storedDivisions;
        int coverArmies;
    };
    // The army has four divisions: 5 - 4 leaves one and 13 - 4 = 9 is under a tenth of 100, so
    // both are refused, while 30 - 4 = 26 is ample. Stored zeros do not hold the army back.
    const Case cases[] = {
        {"nothing stored", 0, 0, 4},
        {"one division would be left", 5, 5, 0},
        {"under a tenth of the need would be left", 100, 13, 0},
        {"plenty left", 2, 30, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Line(1);
        for (int id : {10, 11, 12, 13, 14}) Claim(id, 3, kClaimFort, 30);
        Start();
        cover->CollectClaims();
        // Five wanted against four divisions means that demand never limits the split.
        ASSERT_EQ(cover->DivisionsWanted(), 5);
        CArmy* army = OwnArmy(us, 2, 4);
        garrison->ReceiveArmy(army);
        CProvinceCluster* cluster = GetProvince(1)->cluster;
        // Written last before Redeploy, so that it meets exactly these figures. Province 1 shares
        // its cluster with the army's province 2.
        cluster->garrisonNeed = c.storedNeed;
        cluster->garrisonDivisions = c.storedDivisions;
        king->Redeploy();
        EXPECT_EQ(cover->GetArmyList()->GetCount(), c.coverArmies);
        for (CUnit* u : *cover->GetArmyList()) {
            EXPECT_EQ(u->DivisionCount(), 1);
            EXPECT_EQ(u->province, 2);
        }
        // The original army is itself one of the four, keeping one division and changing hands.
        // The cast gives both branches a common pointer type.
        EXPECT_EQ(army->agent, c.coverArmies ? static_cast<CAIAgent*>(cover) : garrison);
    }
}

} // namespace
