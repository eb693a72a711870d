// The King: its start, its timer, the Generals and the armies it offers
// them, mobilisation, expeditionary forces and the children it disposes of.
#include <gtest/gtest.h>

#include <algorithm>

#include "AgentFixture.h"
#include "ai/AIAdmiral.h"
#include "ai/AIForeignMinister.h"
#include "ai/AIFront.h"
#include "ai/AIKingAgents.h"
#include "core/EventClasses.h"
#include "core/IdTable.h"
#include "country/CommandHandlers.h"
#include "military/Alliance.h"
#include "military/War.h"

namespace {

// What reaches the host's executors, by message id.
struct Executors : CIdRef {
    int HandleEvent(CZUEvent* m) override {
        ids.push_back(m->GetId());
        return 3;
    }
    int Count(int id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
    std::vector<int> ids;
};

class KingTest : public AgentTest {
protected:
    void SetUp() override {
        AgentTest::SetUp();
        InstallForceHandlers();
        InstallLifecycleHandlers();
        SetHostDispatcherReceiver(&executors);
    }
    void TearDown() override {
        SetHostDispatcherReceiver(nullptr);
        // Units the commands made are deleted with the fixture's own.
        for (int i = 0; i < kCountryCount; ++i)
            if (CCountry* c = GetCountryByIndex(i))
                for (CUnit* u : c->units)
                    if (std::find(units.begin(), units.end(), u) == units.end()) units.push_back(u);
        AgentTest::TearDown();
    }

    // A ready army or a fleet in the owner's unit list.
    CArmy* OwnArmy(CCountry* owner, int province, int n = 1) {
        CArmy* a = ReadyArmy(owner, province, n);
        owner->units.AddTail(a);
        return a;
    }
    CNavy* OwnFleet(CCountry* owner, int province, int ships = 1) {
        CNavy* f = MakeFleet(owner, province, ships);
        owner->units.AddTail(f);
        return f;
    }

    CAIKing* KingOfCountry(CCountry* c) {
        auto* ai = dynamic_cast<CAICountry*>(c);
        return ai ? ai->GetKing() : nullptr;
    }
    CAIKing* StartKing(CCountry* c) {
        auto* ai = dynamic_cast<CAICountry*>(c);
        EXPECT_NE(ai, nullptr);
        ai->StartAI();
        return ai->GetKing();
    }
    // A country that no computer plays.
    CCountry* HumanCountry(int index) {
        RemoveComputerOpponents();
        CCountry* c = Country(index);
        InstallComputerOpponents();
        return c;
    }
    // The days until each pending timer of the agent.
    std::vector<int> TimerDelays(const CAIAgent* agent) {
        std::vector<int> out;
        for (CZUEvent* m : Pending(kAiTickMessage))
            if (m->GetRecipient() == agent->GetId()) out.push_back(m->GetDueDate().DayCount() - today.DayCount());
        return out;
    }
    static void Ally(CCountry* a, CCountry* b) {
        a->GetRelationTable()->Get(b->GetIndex())->sameAlliance = 1;
        b->GetRelationTable()->Get(a->GetIndex())->sameAlliance = 1;
    }
    Executors executors;
};

TEST_F(KingTest, TimerAtPeaceAndAtWar) {
    CCountry* c = Country(3);
    CAIKing* king = KingOfCountry(c);
    ASSERT_NE(king, nullptr);
    // Not started: the step does nothing but the timer is re-armed.
    king->Run();
    EXPECT_EQ(TimerDelays(king).size(), 1u);
    GetScheduler().Reset();

    StartKing(c);
    for (int i = 0; i < 40; ++i) king->Run();
    std::vector<int> peace = TimerDelays(king);
    ASSERT_EQ(peace.size(), 41u);
    EXPECT_GE(*std::min_element(peace.begin(), peace.end()), 20);
    EXPECT_LE(*std::max_element(peace.begin(), peace.end()), 39);
    EXPECT_GT(*std::max_element(peace.begin(), peace.end()), 20); // drawn, not fixed

    GetScheduler().Reset();
    CCountry* enemy = Country(4);
    War(c, enemy);
    c->GetRelationTable()->RecomputeWarFlags();
    ASSERT_TRUE(c->IsAtWar());
    for (int i = 0; i < 40; ++i) king->Run();
    std::vector<int> war = TimerDelays(king);
    ASSERT_EQ(war.size(), 40u);
    EXPECT_GE(*std::min_element(war.begin(), war.end()), 5);
    EXPECT_LE(*std::max_element(war.begin(), war.end()), 9);
}

TEST_F(KingTest, StartBuildsTheTreeAndTakesOverUnits) {
    CCountry* c = Country(3);
    // Cluster A (1, 2) first in the country's list; the capital's cluster
    // (5, 6) after it.
    for (int id : {1, 2, 5, 6}) Own(Prov(id), c);
    Link(1, 2);
    Link(5, 6);
    c->capital = 5;
    BuildProvinceClusters();
    ASSERT_EQ(c->clusters.GetCount(), 2);
    ASSERT_FALSE(c->clusters.First()->value->IsCapitalCluster());

    TestRoot* other = Root(c);
    other->Start();
    CArmy* army = OwnArmy(c, 1);
    other->TakeUnit(army);
    CNavy* fleet = OwnFleet(c, 2);

    CAIKing* king = StartKing(c);
    ASSERT_TRUE(king->IsStarted());
    ASSERT_NE(king->GetAdmiral(), nullptr);
    ASSERT_NE(king->GetGarrisonPlan(), nullptr);
    ASSERT_NE(king->GetProductionAgent(), nullptr);
    ASSERT_NE(king->GetForeignMinister(), nullptr);
    ASSERT_NE(king->GetProvinceCoverPlan(), nullptr);
    // The army held by another agent was taken over (the other agent told)
    // and, at peace, went on to the garrison plan; the fleet to the Admiral.
    EXPECT_FALSE(other->armies.Contains(army));
    EXPECT_EQ(army->agent, king->GetGarrisonPlan());
    EXPECT_EQ(fleet->agent, king->GetAdmiral());
    // The capital's General stands first.
    ASSERT_EQ(king->GetGeneralList().GetCount(), 2);
    EXPECT_TRUE(king->GetGeneralList().First()->value->GetCluster()->IsCapitalCluster());
    for (int id : {1, 2, 5, 6}) EXPECT_EQ(GetProvince(id)->aiHolder, king);
    EXPECT_EQ(king->GetProvincesA()->GetCount(), 4);
    // A cluster gained while started gets one General; none twice.
    for (int id : {8, 9}) Own(Prov(id), c);
    Link(8, 9);
    BuildProvinceClusters();
    for (CProvinceCluster* cl : c->clusters) king->AddClusterGeneral(cl);
    EXPECT_EQ(king->GetGeneralList().GetCount(), 3);
}

// A unit finished while the King runs: an army nobody holds goes to the King
// and a fleet to the Admiral; one that an agent holds stays with it. On a machine that does not simulate, nobody is
// told.
TEST_F(KingTest, FinishedUnitsReachTheirAgentOrTheKing) {
    CCountry* c = Country(3);
    for (int id : {1, 2}) Own(Prov(id), c);
    Link(1, 2);
    c->capital = 1;
    BuildProvinceClusters();
    CAIKing* king = StartKing(c);
    ASSERT_TRUE(king->IsStarted());
    TestRoot* other = Root(c);
    other->Start();
    auto active = MessageHooks().isGameActive;
    MessageHooks().isGameActive = [] { return true; };
    auto finish = [](CUnit* u) {
        u->development = true;
        CValueEvent m(kEventUnitFinish, u->GetId(), 1);
        u->HandleMessage(&m);
        EXPECT_FALSE(u->development);
    };

    CArmy* army = OwnArmy(c, 1);
    ASSERT_EQ(army->agent, nullptr);
    finish(army);
    EXPECT_EQ(army->agent, king);

    CNavy* fleet = OwnFleet(c, 2);
    ASSERT_EQ(fleet->agent, nullptr);
    finish(fleet);
    EXPECT_EQ(fleet->agent, king->GetAdmiral());

    CArmy* held = OwnArmy(c, 2);
    other->TakeUnit(held);
    finish(held);
    EXPECT_EQ(held->agent, other);

    CArmy* unseen = OwnArmy(c, 1);
    auto allowed = MessageHooks().isSimulationAllowed;
    MessageHooks().isSimulationAllowed = [] { return false; };
    finish(unseen);
    MessageHooks().isSimulationAllowed = allowed;
    EXPECT_EQ(unseen->agent, nullptr);
    MessageHooks().isGameActive = active;
}

TEST_F(KingTest, CancelledGeneralsAreDisposedOfAfterTheHandBack) {
    CCountry* c = Country(3);
    for (int id : {1, 2, 5}) Own(Prov(id), c);
    Link(1, 2);
    c->capital = 1;
    BuildProvinceClusters();
    CAIKing* king = StartKing(c);
    ASSERT_EQ(king->GetGeneralList().GetCount(), 2);
    CAIGeneral* lost = king->GetGeneralList().Last()->value;
    const int live = AILiveAgentCount();
    king->CancelClusterGenerals(lost->GetCluster());
    EXPECT_EQ(king->GetGeneralList().GetCount(), 1);
    EXPECT_FALSE(king->GetChildren().Contains(lost));
    EXPECT_EQ(king->CancelledChildCount(), 1);
    lost->Cancel(); // a second cancel changes nothing
    EXPECT_EQ(king->CancelledChildCount(), 1);
    DrainImmediate();
    // Its invasion prototype went with the cancel; the General itself is
    // still waiting for its armies.
    EXPECT_EQ(AILiveAgentCount(), live - 1);
    king->UpdateFronts(); // the hand-back, then its kill
    EXPECT_EQ(king->CancelledChildCount(), 0);
    DrainImmediate();
    EXPECT_EQ(AILiveAgentCount(), live - 2);
}

TEST_F(KingTest, DispatchArmyChoosesTheGeneral) {
    CCountry* c = Country(3);
    CCountry* d = Country(4);
    // 1 and 2 are our clusters, 2 the capital's; 5 is d's, next to both; 7
    // is our third cluster, far away.
    Own(Prov(1, kTopologyPlains, 100, 0), c);
    Own(Prov(2, kTopologyPlains, 300, 0), c);
    Own(Prov(7, kTopologyPlains, 5000, 0), c);
    Own(Prov(5, kTopologyPlains, 200, 0), d);
    Link(1, 5);
    Link(2, 5);
    c->capital = 2;
    BuildProvinceClusters();
    CAIKing* king = StartKing(c);
    ASSERT_EQ(king->GetGeneralList().GetCount(), 3);
    auto generalOf = [&](int province) -> CAIGeneral* {
        for (CAIGeneral* g : king->GetGeneralList())
            if (g->GetCluster() == GetProvince(province)->cluster) return g;
        return nullptr;
    };

    // From d's cluster: the capital's neighbouring General (0 against 1).
    // A General that no plan of its own takes the army for claims it and
    // refuses it.
    CArmy* abroad = ReadyArmy(c, 5);
    EXPECT_FALSE(king->DispatchArmy(abroad));
    EXPECT_TRUE(generalOf(2)->HasClaimed(abroad));
    EXPECT_FALSE(generalOf(1)->HasClaimed(abroad));
    // Offered again, it goes to the next best General.
    EXPECT_FALSE(king->DispatchArmy(abroad));
    EXPECT_TRUE(generalOf(1)->HasClaimed(abroad));
    // In a General's own cluster: that General at once.
    CArmy* home = ReadyArmy(c, 7);
    king->DispatchArmy(home);
    EXPECT_TRUE(generalOf(7)->HasClaimed(home));

    // Refused without an offer: aboard a fleet, deleted, not ready.
    CArmy* aboard = ReadyArmy(c, 0);
    CArmy* deleted = ReadyArmy(c, 7);
    deleted->deleted = true;
    CArmy* tired = MakeArmy(c, 7);
    for (CDivision* div : tired->divisions) div->elan = 0.0f;
    for (CArmy* a : {aboard, deleted, tired}) {
        EXPECT_FALSE(king->DispatchArmy(a));
        for (CAIGeneral* g : king->GetGeneralList()) EXPECT_FALSE(g->HasClaimed(a));
    }
}

TEST_F(KingTest, Mobilisation) {
    struct Case {
        const char* name;
        bool neighbour;
        bool human;
        bool atWar;
        bool realWar;
        float theirScore;
        int theirReserves;
        int ourDivisions;
        int theirDivisions;
        int ourReserves;
        bool mobilises;
    };
    const Case cases[] = {
        {"strong neighbour at war", true, false, true, false, 80.0f, 0, 2, 1, 1, true},
        {"weak neighbour at war", true, false, true, false, 70.0f, 0, 2, 1, 1, false},
        {"human neighbour, negative reserves", true, true, false, false, 10.0f, -1, 2, 1, 1, true},
        {"human neighbour, no negative reserves", true, true, false, false, 10.0f, 0, 2, 1, 1, false},
        {"real war, outnumbered", false, false, true, true, 10.0f, 0, 2, 3, 1, true},
        {"real war, holding", false, false, true, true, 10.0f, 0, 3, 3, 1, false},
        {"no reserves", true, false, true, true, 80.0f, 0, 2, 9, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TearDown();
        SetUp();
        CCountry* c = Country(3);
        CCountry* r = k.human ? HumanCountry(5) : Country(5);
        c->landScore = 100.0f;
        r->landScore = k.theirScore;
        c->mobilization = k.ourReserves;
        r->mobilization = k.theirReserves;
        r->borderNeighbours[c->GetIndex()] = k.neighbour;
        Own(Prov(1), c);
        Own(Prov(2), r);
        OwnArmy(c, 1, k.ourDivisions);
        OwnArmy(r, 2, k.theirDivisions);
        if (k.atWar) War(c, r);
        if (k.realWar) MakeWar(c->GetIndex(), r->GetIndex());
        c->GetRelationTable()->RecomputeWarFlags();
        if (k.atWar) War(c, r);
        CAIKing* king = StartKing(c);
        executors.ids.clear();
        king->ConsiderMobilisation();
        EXPECT_EQ(executors.Count(362), k.mobilises ? 1 : 0);
    }
}

// The foreign minister of a King without fronts sends a force to an ally
// bordering us whose land borders the enemy of our war; a King holding a
// front keeps its armies. The war must have us on a side: an at-war flag
// toward the enemy of our ally's war is none of ours, until we join it.
TEST_F(KingTest, TheMinisterOfAFrontlessKingSendsAForceToAnAllyInItsWar) {
    CCountry* c = Country(3);
    CCountry* ally = Country(4);
    CCountry* enemy = Country(5);
    Own(Prov(1), c);
    Own(Prov(2), ally);
    Own(Prov(3), enemy);
    Link(1, 2);
    Link(2, 3);
    c->capital = 1;
    ally->capital = 2;
    c->borderNeighbours[4] = ally->borderNeighbours[3] = true;
    BuildProvinceClusters();
    CWar* war = MakeWar(4, 5);
    Ally(c, ally);
    War(c, enemy);
    War(ally, enemy);
    CAIKing* king = StartKing(c);
    ASSERT_NE(king->GetForeignMinister(), nullptr);
    ASSERT_TRUE(king->GetFrontList().IsEmpty());
    OwnArmy(c, 1, 4);
    executors.ids.clear();
    king->GetForeignMinister()->ManageExpeditionaryForces();
    EXPECT_EQ(executors.Count(116), 0) << "outside the war";
    war->attackers->members.AddTail(3);
    for (bool front : {false, true}) {
        CAIFront* held = front ? new CAIFront(king) : nullptr;
        if (held) king->GetFrontList().AddTail(held);
        executors.ids.clear();
        king->GetForeignMinister()->ManageExpeditionaryForces();
        EXPECT_EQ(executors.Count(116), front ? 0 : 1) << (front ? "with a front" : "without fronts");
        if (held) {
            king->GetFrontList().Remove(held);
            delete held;
        }
    }
}

TEST_F(KingTest, ExpeditionaryForces) {
    for (bool humanAlly : {false, true}) {
        SCOPED_TRACE(humanAlly ? "human ally" : "computer ally");
        TearDown();
        SetUp();
        CCountry* c = Country(3);
        CCountry* ally = humanAlly ? HumanCountry(4) : Country(4);
        CCountry* enemy = Country(5);
        Own(Prov(1), c);
        Own(Prov(2), ally);
        Own(Prov(3), enemy);
        Link(2, 3);
        c->capital = 1;
        ally->capital = 2;
        BuildProvinceClusters();
        Ally(c, ally);
        War(ally, enemy);
        CAIKing* king = StartKing(c);
        CArmy* army = OwnArmy(c, 2, 5);
        king->ReceiveArmy(army);
        executors.ids.clear();
        king->SendExpeditionaryForces();
        if (humanAlly) {
            EXPECT_EQ(executors.Count(116), 1);
            EXPECT_EQ(army->DivisionCount(), 5);
            continue;
        }
        // Two armies split off (2 divisions, then 1) and the army itself
        // with the remaining 2.
        EXPECT_EQ(executors.Count(116), 3);
        EXPECT_EQ(army->DivisionCount(), 2);
        std::vector<int> sizes;
        for (CUnit* u : c->units)
            if (u && u != army && u->province == 2 && !u->deleted) sizes.push_back(u->DivisionCount());
        std::sort(sizes.begin(), sizes.end());
        EXPECT_EQ(sizes, (std::vector<int>{1, 2}));
    }
}

TEST_F(KingTest, ResourceTickForTheManpowerListDoesNothing) {
    CCountry* c = Country(3);
    CAIKing* king = StartKing(c);
    TestPlan* plan = Adopt(new TestPlan(king), king);
    king->AddManpower(0.0f);
    c->manpower = 50.0f;
    king->AddManpower(10.0f);
    king->RequestManpower(plan, 5.0f);
    CValueEvent tick(kAiTickResourceMessage, king->GetId(), 1);
    king->HandleEvent(&tick);
    EXPECT_FLOAT_EQ(king->GetManpower(), 10.0f);
    EXPECT_FLOAT_EQ(plan->amounts[1], 0.0f);
    EXPECT_EQ(king->GetRequestList(1).GetCount(), 1);
}

} // namespace
