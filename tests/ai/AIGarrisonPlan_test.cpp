// The garrison plan: country threats, province needs, the need of a cluster
// behind fronts, the spread inside a cluster, the surplus shipped overseas
// in pieces, and the operations the King and the foreign minister call.
#include <gtest/gtest.h>

#include <algorithm>

#include "ForcesFixture.h"
#include "ai/AIKing.h"
#include "military/Relation.h"

namespace {

class GarrisonTest : public ForcesTest {
protected:
    void SetUp() override {
        ForcesTest::SetUp();
        us = Country(3);
    }
    CAIGarrisonPlan* Start() {
        king = StartKing(us);
        return king ? king->GetGarrisonPlan() : nullptr;
    }
    static void Relation(CCountry* a, CCountry* b, float value) { a->GetRelationTable()->Get(b->GetIndex())->SetValue(value); }

    CCountry* us = nullptr;
    CAIKing* king = nullptr;
};

TEST_F(GarrisonTest, CountryThreat) {
    struct Case {
        const char* name;
        float relation;
        float theirScore;
        bool primitive;
        bool borders;
        bool allied;
        bool human;
        int priority; // -1: no entry
        float expected;
    };
    // Our military score is 100: m = |(r - 200) / 4|, ratio = (s + 100) / 200.
    const Case cases[] = {
        {"neutral, equal", 0.0f, 100.0f, false, false, false, false, -1, 50.0f},
        {"friends", 200.0f, 100.0f, false, false, false, false, -1, 0.0f},
        {"weak neighbour", 0.0f, 0.0f, false, false, false, false, -1, 25.0f},
        {"ratio floor", 0.0f, -90.0f, false, false, false, false, -1, 0.15f * 50.0f},
        {"capped at 90", -200.0f, 700.0f, false, false, false, false, -1, 90.0f},
        {"primitive", 0.0f, 100.0f, true, false, false, false, -1, 25.0f},
        {"bordering", 0.0f, 100.0f, false, true, false, false, -1, 65.0f},
        {"bordering ally", 0.0f, 100.0f, false, true, true, false, -1, 50.0f},
        {"human", 0.0f, 100.0f, false, false, false, true, -1, 80.0f},
        {"human ally", 0.0f, 100.0f, false, false, true, true, -1, 50.0f},
        {"priority zero clears", 0.0f, 100.0f, false, true, false, false, 0, 0.0f},
        {"priority above", 0.0f, 100.0f, false, false, false, false, 120, 120.0f},
        {"priority below keeps", 0.0f, 100.0f, false, false, false, false, 20, 50.0f},
    };
    us->militaryScore = 100.0f;
    int index = 10;
    for (const Case& c : cases) {
        CCountry* them = c.human ? HumanCountry(index) : Country(index);
        them->militaryScore = c.theirScore;
        them->primitive = c.primitive;
        them->borderNeighbours[3] = c.borders;
        Relation(us, them, c.relation);
        if (c.allied) {
            us->GetRelationTable()->Get(index)->sameAlliance = 1;
            them->GetRelationTable()->Get(3)->sameAlliance = 1;
        }
        ++index;
    }
    CAIGarrisonPlan* plan = Start();
    ASSERT_NE(plan, nullptr);
    index = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GarrisonPrefs(us).countryPriorities.clear();
        if (c.priority >= 0) GarrisonPrefs(us).countryPriorities.push_back({index, c.priority});
        EXPECT_FLOAT_EQ(plan->CountryThreat(index), c.expected);
        ++index;
    }
    EXPECT_EQ(plan->CountryThreat(3), 0.0f);
    EXPECT_EQ(plan->CountryThreat(kCountryCount - 2), 0.0f); // no such country
}

TEST_F(GarrisonTest, ProvinceNeed) {
    // 1 (capital) - 2 - 5 (theirs); 6 theirs next to 2 as well; 7 our
    // wasteland next to 5.
    CCountry* them = Country(4);
    for (int id : {1, 2, 7}) Own(Prov(id), us);
    for (int id : {5, 6}) Own(Prov(id), them);
    Link(1, 2);
    Link(2, 5);
    Link(2, 6);
    Link(7, 5);
    GetProvince(7)->lifeSustainability = 0;
    us->capital = 1;
    them->capital = 5;
    us->militaryScore = them->militaryScore = 100.0f;
    Relation(us, them, 40.0f); // m = 40: threat 40 without a border flag
    BuildProvinceClusters();
    CAIGarrisonPlan* plan = Start();
    ASSERT_NE(plan, nullptr);
    plan->BuildNeighbourThreats();
    ASSERT_EQ(plan->GetThreats().size(), 1u);
    EXPECT_EQ(plan->GetThreats()[0].borders, 3); // 2-5, 2-6, 7-5
    EXPECT_FLOAT_EQ(plan->GetThreats()[0].threat, 40.0f);

    // Border count x 2 + threat, but every third use of a record below 50
    // counts twice the threat: province 2 uses the record twice per call.
    EXPECT_FLOAT_EQ(plan->ProvinceNeed(2), 46.0f);  // uses 1, 2
    EXPECT_FLOAT_EQ(plan->ProvinceNeed(2), 80.0f);  // uses 3 (80), 4
    EXPECT_FLOAT_EQ(plan->GetNeed(2), 80.0f);
    // The capital's own value, priorities, a siege and the war target.
    EXPECT_FLOAT_EQ(plan->ProvinceNeed(1), 100.0f);
    GarrisonPrefs(us).provincePriorities = {{1, 7}, {1, 50}};
    GetProvince(1)->occupied = 0.2f;
    EXPECT_FLOAT_EQ(plan->ProvinceNeed(1), 507.0f);
    plan->BuildNeighbourThreats();
    king->SetWarTarget(4);
    EXPECT_FLOAT_EQ(plan->ProvinceNeed(2), 146.0f);
    // Colonial land needs nothing, whatever its neighbours.
    EXPECT_EQ(plan->ProvinceNeed(7), 0.0f);
    // An ally's or a satellite's province next door is no threat.
    them->GetRelationTable()->SetSatelliteMaster(3);
    plan->BuildNeighbourThreats();
    king->SetWarTarget(0);
    EXPECT_FLOAT_EQ(plan->ProvinceNeed(2), 0.0f);
}

// A neighbouring province that changed owner since the last need (through
// the province's own setter) counts for its new owner, or for none.
TEST_F(GarrisonTest, ANeedReadsTheNeighboursOwnerAsItNowStands) {
    struct Case {
        const char* name;
        int newOwner; // -1: nobody, 0: unchanged
        float expected;
    };
    // Relation 40: their threat 40; the third's relation 120: threat 20.
    // One border: the first use of a record adds 2 + the threat.
    const Case cases[] = {
        {"unchanged", 0, 42.0f},
        {"to a third country", 6, 22.0f},
        {"to us", 3, 0.0f},
        {"to nobody", -1, 0.0f},
        {"back to them", 4, 42.0f},
    };
    CCountry* them = Country(4);
    CCountry* third = Country(6);
    Own(Prov(2), us);
    Own(Prov(5), them);
    Own(Prov(7), third);
    Link(2, 5);
    us->capital = 2;
    them->capital = 5;
    third->capital = 7;
    us->militaryScore = them->militaryScore = third->militaryScore = 100.0f;
    Relation(us, them, 40.0f);
    Relation(us, third, 120.0f);
    BuildProvinceClusters();
    CAIGarrisonPlan* plan = Start();
    ASSERT_NE(plan, nullptr);
    GarrisonPrefs(us).capital = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetProvince(5)->SetOwner(them);
        plan->BuildNeighbourThreats();
        ASSERT_FLOAT_EQ(plan->ProvinceNeed(2), 42.0f);
        if (c.newOwner != 0) GetProvince(5)->SetOwner(c.newOwner > 0 ? Country(c.newOwner) : nullptr);
        plan->BuildNeighbourThreats();
        EXPECT_FLOAT_EQ(plan->ProvinceNeed(2), c.expected);
    }
}

// The neighbours and their borders follow the provinces that change owner,
// and the links added to the map, between two runs; each neighbour keeps
// the place where the walk of our provinces first meets it.
TEST_F(GarrisonTest, NeighboursFollowOwnersAndLinksBetweenRuns) {
    // 1 and 2 ours; 5 theirs next to both; 6 a third country's next to 2.
    CCountry* them = Country(4);
    CCountry* third = Country(6);
    for (int id : {1, 2}) Own(Prov(id), us);
    Own(Prov(5), them);
    Own(Prov(6), third);
    Own(Prov(7), third);
    Link(1, 2);
    Link(1, 5);
    Link(2, 5);
    Link(2, 6);
    us->capital = 1;
    them->capital = 5;
    third->capital = 6;
    BuildProvinceClusters();
    CAIGarrisonPlan* plan = Start();
    ASSERT_NE(plan, nullptr);
    using Borders = std::vector<std::pair<int, int>>;
    const auto borders = [&] {
        plan->BuildNeighbourThreats();
        Borders out;
        for (const CAIGarrisonPlan::SThreat& t : plan->GetThreats()) out.emplace_back(t.country, t.borders);
        return out;
    };
    EXPECT_EQ(borders(), (Borders{{4, 2}, {6, 1}}));
    EXPECT_EQ(borders(), (Borders{{4, 2}, {6, 1}}));
    struct SStep {
        const char* change;
        int province;
        CCountry* owner;
        int linkTo;
        Borders expected;
    };
    const SStep steps[] = {
        {"5 to the third country", 5, third, 0, {{6, 3}}},
        {"6 to us", 6, us, 0, {{6, 2}}},
        {"5 back to them", 5, them, 0, {{4, 2}}},
        {"6 linked to the third country's 7", 6, nullptr, 7, {{4, 2}, {6, 1}}},
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.change);
        if (s.owner) GetProvince(s.province)->SetOwner(s.owner);
        if (s.linkTo) Link(s.province, s.linkTo);
        EXPECT_EQ(borders(), s.expected);
    }
}

// A run asks once whether a neighbour is an ally or a satellite; the next
// run, and the plan outside a run, see the ties as they are then.
TEST_F(GarrisonTest, TiesMadeOrBrokenBetweenRunsAreSeen) {
    // 2 borders them (5); 3 borders a third country (6) that stays untied,
    // so the cluster always has a needy province of its own.
    CCountry* them = Country(4);
    CCountry* third = Country(6);
    for (int id : {1, 2, 3}) Own(Prov(id), us);
    Own(Prov(5), them);
    Own(Prov(6), third);
    Link(1, 2);
    Link(2, 5);
    Link(1, 3);
    Link(3, 6);
    us->capital = 1;
    them->capital = 5;
    third->capital = 6;
    us->militaryScore = them->militaryScore = third->militaryScore = 100.0f;
    Relation(us, them, 40.0f);
    Relation(us, third, 40.0f);
    BuildProvinceClusters();
    CAIGarrisonPlan* plan = Start();
    ASSERT_NE(plan, nullptr);
    struct SStep {
        const char* tie;
        bool satellite, allied, threat;
    };
    const SStep steps[] = {
        {"none", false, false, true},
        {"our satellite", true, false, false},
        {"none again", false, false, true},
        {"allied", false, true, false},
        {"none at last", false, false, true},
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.tie);
        them->GetRelationTable()->SetSatelliteMaster(s.satellite ? 3 : 0);
        us->GetRelationTable()->Get(4)->sameAlliance = s.allied ? 1 : 0;
        them->GetRelationTable()->Get(3)->sameAlliance = s.allied ? 1 : 0;
        plan->Run();
        EXPECT_GT(plan->GetNeed(3), 0.0f);
        EXPECT_EQ(plan->GetNeed(2) > 0.0f, s.threat);
        EXPECT_EQ(plan->ProvinceNeed(2) > 0.0f, s.threat);
    }
}

// A run looks up the preferences once; outside a run the plan reads the
// country's preferences as they are then.
TEST_F(GarrisonTest, PreferencesReplacedAfterARunAreRead) {
    for (int id : {1, 2}) Own(Prov(id), us);
    Link(1, 2);
    us->capital = 1;
    BuildProvinceClusters();
    CAIGarrisonPlan* plan = Start();
    ASSERT_NE(plan, nullptr);
    GarrisonPrefs(us).capital = 60;
    plan->Run();
    EXPECT_FLOAT_EQ(plan->GetNeed(1), 60.0f);
    delete us->aiPrefs;
    us->aiPrefs = new CAIPrefs;
    GarrisonPrefs(us).capital = 77;
    EXPECT_FLOAT_EQ(plan->ProvinceNeed(1), 77.0f);
    plan->Run();
    EXPECT_FLOAT_EQ(plan->GetNeed(1), 77.0f);
}

TEST_F(GarrisonTest, AClusterWithoutNeedyProvincesGarrisonsItsFirstNonColonialProvince) {
    // Home 1 - 2; overseas 5 (wasteland) - 6 with an army of 2 in 5.
    for (int id : {1, 2, 5, 6}) Own(Prov(id), us);
    Link(1, 2);
    Link(5, 6);
    GetProvince(5)->lifeSustainability = 0;
    us->capital = 1;
    BuildProvinceClusters();
    CAIGarrisonPlan* plan = Start();
    ASSERT_NE(plan, nullptr);
    // A division at home: the home cluster does not stand empty, so the
    // overseas cluster is not given up.
    plan->ReceiveArmy(OwnArmy(us, 2, 1));
    CArmy* army = OwnArmy(us, 5, 2);
    plan->ReceiveArmy(army);
    plan->Run();
    EXPECT_FLOAT_EQ(plan->GetNeed(6), 10.0f);
    EXPECT_EQ(plan->GetNeed(5), 0.0f);
    EXPECT_EQ(executors.LastMoveOf(army), 6);
    const CProvinceCluster* overseas = GetProvince(6)->cluster;
    EXPECT_EQ(overseas->garrisonNeed, 1); // 1 x 0.15, at least 1
    EXPECT_EQ(overseas->garrisonDivisions, 2);
    EXPECT_EQ(overseas->garrisonLack, -1);
}

// In a run at war, a province that a front of its own cluster holds takes
// no share of the threat next to it; a front led from another cluster, or
// any front at peace, leaves the share.
TEST_F(GarrisonTest, AFrontOfTheProvincesClusterCoversItInARunAtWar) {
    struct Case {
        const char* name;
        bool atWar;
        std::vector<int> front; // empty: none
        float expected;
    };
    // 2 borders their 5 (threat 40, one border: 2 + 40); 1 the capital; 30
    // an island of ours. The war is with a country that borders nothing.
    const Case cases[] = {
        {"no front", true, {}, 42.0f},
        {"a front over 2", true, {2}, 0.0f},
        {"a front over 1 and 2", true, {1, 2}, 0.0f},
        {"a front led from the island", true, {30, 2}, 42.0f},
        {"a front over the island only", true, {30}, 42.0f},
        {"at peace, a front over 2", false, {2}, 42.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CCountry* them = Country(4);
        for (int id : {1, 2, 30}) Own(Prov(id), us);
        Own(Prov(5), them);
        Link(1, 2);
        Link(2, 5);
        us->capital = 1;
        them->capital = 5;
        us->militaryScore = them->militaryScore = 100.0f;
        Relation(us, them, 40.0f);
        GarrisonPrefs(us).capital = 60;
        // At war with a country far away: the King makes no front itself.
        if (c.atWar) SetWar(us, Country(8));
        BuildProvinceClusters();
        CAIGarrisonPlan* plan = Start();
        ASSERT_NE(plan, nullptr);
        if (!c.front.empty()) {
            CAIFront* f = FrontOf(king, {c.front.front()});
            for (size_t i = 1; i < c.front.size(); ++i) f->AddProvince(c.front[i]);
        }
        plan->Run();
        EXPECT_FLOAT_EQ(plan->GetNeed(1), 60.0f);
        EXPECT_FLOAT_EQ(plan->GetNeed(2), c.expected);
    }
}

TEST_F(GarrisonTest, ClusterNeedBehindFronts) {
    // Our land 20 - 21 (factor 30: need 60), and our provinces 30, 31, 32,
    // each its own cluster with a front of the King, reached from 20 over
    // the ally's province 40. Capital 1 alone.
    struct Case {
        const char* name;
        bool atWar;
        float factor;
        int expected;
    };
    const Case cases[] = {
        {"at war: 60 / 27", true, 30.0f, 2},
        {"at war: 20 / 27 stays 1", true, 10.0f, 1},
        {"at peace: 1", false, 30.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CCountry* ally = Country(6);
        CCountry* enemy = Country(4);
        for (int id : {1, 20, 21, 30, 31, 32}) Own(Prov(id), us);
        Own(Prov(40), ally);
        for (int id : {20, 30, 31, 32}) Link(40, id);
        Link(20, 21);
        us->GetRelationTable()->Get(6)->sameAlliance = 1;
        ally->GetRelationTable()->Get(3)->sameAlliance = 1;
        us->capital = 1;
        GarrisonPrefs(us).areaMultipliers = {{21, c.factor}};
        if (c.atWar) {
            War(us, enemy);
            us->GetRelationTable()->RecomputeWarFlags();
        }
        BuildProvinceClusters();
        CAIGarrisonPlan* plan = Start();
        ASSERT_NE(plan, nullptr);
        for (int id : {30, 31, 32}) FrontOf(king, {id});
        plan->ReceiveArmy(OwnArmy(us, 1, 1)); // home is held
        plan->Run();
        EXPECT_EQ(GetProvince(21)->cluster->garrisonNeed, c.expected);
        for (int id : {30, 31, 32}) EXPECT_EQ(GetProvince(id)->cluster->garrisonNeed, 1); // a front's own
    }
}

TEST_F(GarrisonTest, SurplusShippedOverseasInPiecesOfThree) {
    // Home 1 (capital, port) - 2; island 3 (port) across sea 10. Seven
    // divisions and one pool division at home, which needs 1: a surplus of
    // 7; the island needs 7.
    for (int id : {1, 2, 3}) Own(Prov(id), us);
    Prov(10, kTopologyOcean);
    Link(1, 2);
    Link(1, 10);
    Link(3, 10);
    MakePort(*GetProvince(1), 10);
    MakePort(*GetProvince(3), 10);
    us->capital = 1;
    GarrisonPrefs(us).capital = 0;
    GarrisonPrefs(us).areaMultipliers = {{3, 7.0f}};
    BuildProvinceClusters();
    CAIGarrisonPlan* plan = Start();
    ASSERT_NE(plan, nullptr);
    OwnTransport(us, 1, 1);
    CArmy* army = OwnArmy(us, 1, 7);
    plan->ReceiveArmy(army);
    PoolDivision(us, 1);
    plan->Run();

    // A new army of 3, a new army of 1 and the army itself with 3, shipped
    // in that order.
    std::vector<int> sizes;
    std::vector<int> ids;
    for (int id : plan->ArmiesInTransit()) {
        ids.push_back(id);
        for (CUnit* u : us->units)
            if (u->GetId().id == id) sizes.push_back(u->DivisionCount());
    }
    EXPECT_EQ(sizes, (std::vector<int>{3, 1, 3}));
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids.back(), army->GetId().id);
    EXPECT_TRUE(plan->ClustersInTransit().Contains(GetProvince(3)->cluster));
    EXPECT_EQ(plan->GetArmyList()->GetCount(), 0); // all with their transports

    // An army back from its transport leaves the transit lists; its
    // cluster too once it stands there.
    army->province = 3;
    plan->ReceiveArmy(army);
    EXPECT_FALSE(plan->ArmiesInTransit().Contains(army->GetId().id));
    EXPECT_FALSE(plan->ClustersInTransit().Contains(GetProvince(3)->cluster));
    EXPECT_EQ(plan->ArmiesInTransit().GetCount(), 2);
    GetProvince(1)->RemoveUnit(army);
    GetProvince(3)->AddUnit(army);
    // Releasing the armies at peace clears both lists.
    plan->ReleaseArmies(false);
    EXPECT_EQ(plan->ArmiesInTransit().GetCount(), 0);
    EXPECT_NE(army->agent, plan);
}

// A run counts as a province's garrison the divisions of the plan's armies
// standing idle there: neither those on the march nor those retreating, and
// nothing of a count made for another province, cluster or run.
TEST_F(GarrisonTest, GarrisonsCountTheIdleArmiesOfEachProvince) {
    // 1 (capital) - 2 at home; 9 an island of ours.
    for (int id : {1, 2, 9}) Own(Prov(id), us);
    Link(1, 2);
    us->capital = 1;
    BuildProvinceClusters();
    CAIGarrisonPlan* plan = Start();
    ASSERT_NE(plan, nullptr);
    CArmy* idle = OwnArmy(us, 1, 2);
    CArmy* retreating = OwnArmy(us, 1, 1);
    retreating->retreating = true;
    CArmy* marching = OwnArmy(us, 1, 3);
    marching->path.AddTail(2);
    CArmy* island = OwnArmy(us, 9, 1);
    for (CArmy* a : {idle, retreating, marching, island}) plan->ReceiveArmy(a);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        plan->Run();
        EXPECT_EQ(plan->GetGarrison(1), 2);
        EXPECT_EQ(plan->GetGarrison(2), 0);
        EXPECT_EQ(plan->GetGarrison(9), 1);
        EXPECT_EQ(idle->province, 1);
        EXPECT_EQ(island->province, 9);
    }
    // The counts follow the armies from one run to the next: the retreat
    // ends and the island's army leaves for good.
    retreating->retreating = false;
    island->EnterProvince(0);
    plan->Run();
    EXPECT_EQ(plan->GetGarrison(1), 3);
    EXPECT_EQ(plan->GetGarrison(9), 0);
}

TEST_F(GarrisonTest, MixedArmiesSplitByArm) {
    Own(Prov(1), us);
    us->capital = 1;
    BuildProvinceClusters();
    CAIGarrisonPlan* plan = Start();
    ASSERT_NE(plan, nullptr);
    // Foot first, then two horse and a dragoon; an all-horse army stands by.
    CArmy* mixed = OwnArmy(us, 1, 1, 0);
    for (int type : {1, 2, 1}) mixed->AddDivision(MakeDivision(us, type));
    CArmy* horse = OwnArmy(us, 1, 1, 0);
    // The fixture has no horse models: the types are set by hand.
    const int types[4] = {0, 1, 2, 1};
    int k = 0;
    for (CDivision* d : mixed->divisions) d->type = types[k++];
    horse->divisions.First()->value->type = 1;
    plan->ReceiveArmy(mixed);
    plan->ReceiveArmy(horse);
    ASSERT_TRUE(AIIsMixedArmy(*mixed));
    plan->Run();
    EXPECT_FALSE(AIIsMixedArmy(*mixed));
    EXPECT_EQ(mixed->DivisionCount(), 1);
    EXPECT_EQ(horse->DivisionCount(), 3); // both cavalry divisions
    // The dragoon matches no army: a new one, held by the plan.
    int dragoons = 0;
    for (CUnit* u : *plan->GetArmyList())
        if (u != mixed && u != horse && u->DivisionCount() == 1 && u->divisions.First()->value->type == 2) ++dragoons;
    EXPECT_EQ(dragoons, 1);
}

TEST_F(GarrisonTest, BorderQueries) {
    // Ours 1 - 2 - 3; 4 theirs next to 2 and 3; 5 a third country's next to 1.
    CCountry* them = Country(4);
    CCountry* other = Country(5);
    for (int id : {1, 2, 3}) Own(Prov(id), us);
    Own(Prov(4), them);
    Own(Prov(5), other);
    Link(1, 2);
    Link(2, 3);
    Link(2, 4);
    Link(3, 4);
    Link(1, 5);
    us->capital = 1;
    BuildProvinceClusters();
    CAIGarrisonPlan* plan = Start();
    ASSERT_NE(plan, nullptr);

    EXPECT_FALSE(plan->BorderHasEnemy(2, false)); // at peace
    War(us, them);
    EXPECT_TRUE(plan->BorderHasEnemy(2, false));
    EXPECT_FALSE(plan->BorderHasEnemy(2, true)); // nobody stands in 4
    EXPECT_FALSE(plan->BorderHasEnemy(1, false));
    CArmy* enemy = OwnArmy(them, 4);
    EXPECT_TRUE(plan->BorderHasEnemy(3, true));
    GetProvince(4)->RemoveUnit(enemy);
    enemy->province = 0;

    // Two of our provinces border 4: one held is a half, two are enough.
    EXPECT_FALSE(plan->IsBorderGarrisoned(4));
    OwnArmy(us, 2);
    EXPECT_FALSE(plan->IsBorderGarrisoned(4));
    OwnArmy(us, 3);
    EXPECT_TRUE(plan->IsBorderGarrisoned(4));
    EXPECT_FALSE(plan->IsBorderGarrisoned(7)); // borders nobody of ours
}

TEST_F(GarrisonTest, TakeDivisionsSplitsTheNearestArmy) {
    // A line 1 - 2 - 3 - 4 (capital 4): armies of 2 in 2 and of 3 in 3.
    for (int id : {1, 2, 3, 4}) Own(Prov(id), us);
    Link(1, 2);
    Link(2, 3);
    Link(3, 4);
    us->capital = 4;
    BuildProvinceClusters();
    CAIGarrisonPlan* plan = Start();
    ASSERT_NE(plan, nullptr);
    CArmy* near = OwnArmy(us, 2, 2);
    CArmy* far = OwnArmy(us, 3, 3);
    plan->ReceiveArmy(near);
    plan->ReceiveArmy(far);

    CUnitList out;
    plan->TakeDivisions(3, 1, out);
    // The army of 2 whole, then one division split off the army of 3.
    ASSERT_EQ(out.GetCount(), 2);
    EXPECT_EQ(out.First()->value, near);
    EXPECT_EQ(out.Last()->value->DivisionCount(), 1);
    EXPECT_EQ(out.Last()->value->province, 3);
    EXPECT_EQ(far->DivisionCount(), 2);
    EXPECT_EQ(Divisions(out), 3);
    // With nothing left to offer the list stays as it is.
    CUnitList none;
    none.AddTail(near);
    none.AddTail(far);
    none.AddTail(out.Last()->value);
    EXPECT_EQ(plan->NearestAvailableArmy(1, none), nullptr);
}

TEST_F(GarrisonTest, TicksEveryFourToThirteenDays) {
    Own(Prov(1), us);
    us->capital = 1;
    BuildProvinceClusters();
    CAIGarrisonPlan* plan = Start();
    ASSERT_NE(plan, nullptr);
    auto delays = [&] {
        std::vector<int> out;
        for (CZUEvent* m : Pending(kAiTickMessage))
            if (m->GetRecipient() == plan->GetId()) out.push_back(m->GetDueDate().DayCount() - today.DayCount());
        return out;
    };
    const std::vector<int> first = delays();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_GE(first[0], 1);
    EXPECT_LE(first[0], 3);
    GetScheduler().Reset();
    for (int i = 0; i < 60; ++i) plan->Tick(0);
    const std::vector<int> later = delays();
    ASSERT_EQ(later.size(), 60u);
    EXPECT_EQ(*std::min_element(later.begin(), later.end()), 4);
    EXPECT_EQ(*std::max_element(later.begin(), later.end()), 13);
}

} // namespace
