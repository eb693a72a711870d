// The transport plan: its route, loading point and fleet request, loading,
// sailing and unloading, fleets merged, and the year without a fleet.
#include <gtest/gtest.h>

#include <algorithm>

#include "AgentFixture.h"
#include "ai/AIArmy.h"
#include "ai/AIStats.h"
#include "ai/AITransport.h"
#include "core/IdTable.h"
#include "country/CommandHandlers.h"

namespace {

// What reaches the host's executors: ids, and the unit and province of each
// move order.
struct Executors : CIdRef {
    int HandleEvent(CZUEvent* m) override {
        ids.push_back(m->GetId());
        if (m->GetId() == kEventUnitAddDestination) moves.push_back({m->GetObjectId(20).id, m->GetU16(28)});
        return 3;
    }
    int Count(int id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
    std::vector<int> ids;
    std::vector<std::pair<int, int>> moves; // unit id number, province
};

// Land 1 - 2 on the home coast, sea 10 and 11, land 20 across the water.
class TransportTest : public AgentTest {
protected:
    void SetUp() override {
        AgentTest::SetUp();
        InstallForceHandlers();
        InstallLifecycleHandlers();
        SetHostDispatcherReceiver(&executors);
        c = Country(3);
        Own(Prov(1), c);
        Own(Prov(2), c);
        Own(Prov(20), c);
        Prov(10, kTopologyOcean);
        Prov(11, kTopologyOcean);
        Link(1, 2);
        Link(2, 10);
        Link(10, 11);
        Link(11, 20);
        MakePort(*GetProvince(2), 10);
        c->capital = 1;
        BuildProvinceClusters();
        auto* ai = dynamic_cast<CAICountry*>(c);
        ai->StartAI();
        king = ai->GetKing();
    }
    void TearDown() override {
        SetHostDispatcherReceiver(nullptr);
        AgentTest::TearDown();
    }
    CArmy* OwnArmy(int province, int n = 1) {
        CArmy* a = ReadyArmy(c, province, n);
        c->units.AddTail(a);
        king->ReceiveArmy(a);
        return a;
    }
    // Transports: four divisions of room each.
    CNavy* OwnFleet(int province, int ships = 1) {
        CNavy* f = MakeFleet(c, province, ships, 23);
        c->units.AddTail(f);
        return f;
    }
    AITransport* PlanOf(CUnit* army) { return army->agent ? dynamic_cast<AITransport*>(army->agent) : nullptr; }
    int MovesOf(const CUnit* u) const {
        int n = 0;
        for (auto [id, p] : executors.moves)
            if (id == u->GetId().id) ++n;
        return n;
    }

    Executors executors;
    CCountry* c = nullptr;
    CAIKing* king = nullptr;
};

TEST_F(TransportTest, ArmyTooBigForTheFleetsNeverStarts) {
    OwnFleet(2);                        // room for 4
    CArmy* army = OwnArmy(2, 5);
    const int children = king->GetChildren().GetCount();
    EXPECT_EQ(AIMoveOrShip(army, 20), 2);
    EXPECT_EQ(king->GetChildren().GetCount(), children);
    EXPECT_EQ(PlanOf(army), nullptr);
}

// A refused attempt makes no plan, yet the agents made after it take the ids
// they would have had had it made and dropped one: an id left out would
// renumber every later agent.
TEST_F(TransportTest, RefusalsMakeNoPlanAndUseUpOneAgentId) {
    CCountry* foreign = Country(4);
    Own(Prov(40), c); // behind foreign land
    Own(Prov(41), foreign);
    Link(40, 41);
    Link(41, 1);
    struct Case {
        const char* what;
        int fleets, start, divisions;
    };
    const Case cases[] = {{"no fleet", 0, 2, 1}, {"too big for the fleets", 1, 2, 5}, {"walled off", 1, 40, 1}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        const int children = king->GetChildren().GetCount();
        for (int i = 0; i < t.fleets; ++i) OwnFleet(2);
        CArmy* army = OwnArmy(t.start, t.divisions);
        AITransport before(king);
        before.Attach(king);
        EXPECT_EQ(AIMoveOrShip(army, 20), 2);
        AITransport after(king);
        after.Attach(king);
        EXPECT_EQ(after.GetId().id, before.GetId().id + 2);
        EXPECT_EQ(PlanOf(army), nullptr);
        EXPECT_EQ(king->GetChildren().GetCount(), children);
    }
}

TEST_F(TransportTest, RouteStartingAtSeaStopsTheArmyAndAsksForOneFleet) {
    OwnFleet(2);
    CArmy* army = OwnArmy(2, 2);
    army->path.AddTail(1); // on its way somewhere
    ASSERT_EQ(AIMoveOrShip(army, 20), 0);
    AITransport* plan = PlanOf(army);
    ASSERT_NE(plan, nullptr);
    EXPECT_TRUE(plan->IsStarted());
    EXPECT_TRUE(plan->IsLoadingPhase());
    EXPECT_EQ(plan->GetLoadingPoint(), 10);
    EXPECT_TRUE(army->path.IsEmpty());
    EXPECT_EQ(MovesOf(army), 0);
    // One fleet request for the army's divisions at the loading point.
    ASSERT_EQ(king->GetRequestList(CAIRequest::kFleets).GetCount(), 1);
    const CAIRequest* r = king->GetRequestList(CAIRequest::kFleets).First()->value;
    EXPECT_EQ(r->requester, plan);
    EXPECT_EQ(r->transport, 2);
    EXPECT_EQ(r->target, 10);
}

TEST_F(TransportTest, InlandArmyWalksToTheCoastFirst) {
    OwnFleet(2);
    CArmy* army = OwnArmy(1, 1);
    ASSERT_EQ(AIMoveOrShip(army, 20), 0);
    AITransport* plan = PlanOf(army);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->GetLoadingPoint(), 10);
    ASSERT_EQ(executors.moves.size(), 1u);
    EXPECT_EQ(executors.moves[0].second, 2);
}

TEST_F(TransportTest, FleetLoadsOnlyAtTheEndOfItsPath) {
    CNavy* fleet = OwnFleet(2);
    CArmy* army = OwnArmy(2, 2);
    ASSERT_EQ(AIMoveOrShip(army, 20), 0);
    AITransport* plan = PlanOf(army);
    // The fleet is handed over in port and sails to the loading point.
    fleet->province = 10;
    GetProvince(2)->RemoveUnit(fleet);
    GetProvince(10)->AddUnit(fleet);
    fleet->path.AddTail(11);
    ASSERT_TRUE(plan->ReceiveFleet(fleet));
    EXPECT_EQ(MovesOf(army), 0); // still moving: only its moved-to line
    fleet->path.RemoveAll();
    plan->OnFleetEnteredProvince(fleet);
    ASSERT_EQ(MovesOf(army), 1); // at the end of its path: the army boards
    EXPECT_EQ(executors.moves.back().second, 10);
}

TEST_F(TransportTest, TwoFleetsMergeAtTheNextTick) {
    CNavy* a = OwnFleet(10);
    CNavy* b = OwnFleet(10);
    CArmy* army = OwnArmy(2, 2);
    ASSERT_EQ(AIMoveOrShip(army, 20), 0);
    AITransport* plan = PlanOf(army);
    plan->TakeUnit(a);
    plan->TakeUnit(b);
    ASSERT_EQ(plan->GetFleetList()->GetCount(), 2);
    executors.ids.clear();
    plan->Tick(0);
    EXPECT_EQ(plan->GetFleetList()->GetCount(), 1);
    EXPECT_EQ(executors.Count(69), 1);
}

TEST_F(TransportTest, AYearAndADayWithoutAFleet) {
    OwnFleet(2);
    const CDate start = today;
    for (bool withFleet : {false, true}) {
        SCOPED_TRACE(withFleet ? "with a fleet" : "without a fleet");
        today = start;
        CArmy* army = OwnArmy(2, 1);
        ASSERT_EQ(AIMoveOrShip(army, 20), 0);
        AITransport* plan = PlanOf(army);
        ASSERT_NE(plan, nullptr);
        if (withFleet) plan->TakeUnit(OwnFleet(11));
        today.AddDays(AITransport::kNoFleetDays);
        plan->Tick(0);
        EXPECT_FALSE(plan->IsCancelled()); // counted from the start: not yet over
        today.AddDays(1);
        plan->Tick(0);
        EXPECT_EQ(plan->IsCancelled(), !withFleet);
        DrainImmediate();
    }
    today = start;
}

TEST_F(TransportTest, SailingAndLanding) {
    CNavy* fleet = OwnFleet(10);
    CArmy* army = OwnArmy(2, 2);
    ASSERT_EQ(AIMoveOrShip(army, 20), 0);
    AITransport* plan = PlanOf(army);
    plan->TakeUnit(fleet);
    // Aboard: the fleet sails through the water to the landing point.
    GetProvince(2)->RemoveUnit(army);
    army->province = 0;
    fleet->AddCarriedArmy(army);
    plan->OnArmyEnteredProvince(army);
    EXPECT_FALSE(plan->IsLoadingPhase());
    EXPECT_EQ(plan->GetLoadingPoint(), 20);
    EXPECT_EQ(MovesOf(fleet), 1); // 11: the water after the loading point
    // The fleet at the end of its path off the landing point: the army is
    // ordered ashore.
    const SAIOrderCounts before = AIOrderCounts();
    GetProvince(10)->RemoveUnit(fleet);
    fleet->province = 11;
    GetProvince(11)->AddUnit(fleet);
    plan->OnFleetEnteredProvince(fleet);
    EXPECT_EQ(MovesOf(army), 1);
    // On land at the far side the plan finishes, counted as a landing in
    // another cluster, and the army goes back to the King.
    fleet->RemoveCarriedArmy(army);
    army->province = 20;
    GetProvince(20)->AddUnit(army);
    plan->OnArmyEnteredProvince(army);
    EXPECT_TRUE(plan->IsFinished());
    EXPECT_NE(army->agent, plan);
    EXPECT_EQ(AIOrderCounts().transportsFinished, before.transportsFinished + 1);
    EXPECT_EQ(AIOrderCounts().transportsLanded, before.transportsLanded + 1);
    DrainImmediate();
}

// A plan that finishes without the fleets setting the army ashore (its
// route never left the land) is no landing.
TEST_F(TransportTest, AFinishOnFootIsNoLanding) {
    OwnFleet(10);
    CArmy* army = OwnArmy(1);
    ASSERT_EQ(AIMoveOrShip(army, 20), 0);
    AITransport* plan = PlanOf(army);
    ASSERT_NE(plan, nullptr);
    const SAIOrderCounts before = AIOrderCounts();
    plan->Finish();
    EXPECT_EQ(AIOrderCounts().transportsFinished, before.transportsFinished + 1);
    EXPECT_EQ(AIOrderCounts().transportsLanded, before.transportsLanded);
    DrainImmediate();
}

// Pockets: a goal or a start shut in by a foreign country's land (no
// access) gets no transport; a goal in a small pocket open to the sea, or at
// the end of a long corridor, gets one.
class TransportPocketTest : public TransportTest, public testing::WithParamInterface<bool> {};

TEST_P(TransportPocketTest, WalledOffGetsNoRoute) {
    CCountry* foreign = Country(4);
    Own(Prov(30), c); // goal behind foreign land
    Own(Prov(31), foreign);
    Link(30, 31);
    Link(31, 11);
    Own(Prov(40), c); // start behind foreign land
    Own(Prov(41), foreign);
    Link(40, 41);
    Link(41, 1);
    const bool corridor = GetParam();
    if (corridor)
        for (int id = 50; id < 80; ++id) { // longer than a pocket
            Own(Prov(id), c);
            Link(id, id == 50 ? 11 : id - 1);
        }
    Own(Prov(90), c); // a small pocket open to the sea
    Own(Prov(91), c);
    Link(90, 91);
    Link(91, 10);
    OwnFleet(2);
    struct Case {
        int start, goal, result;
    };
    for (const Case& t : {Case{2, 30, 2}, Case{40, 20, 2}, Case{2, 90, 0}, Case{40, 41, 2}, Case{2, 79, 0}}) {
        if (t.goal == 79 && !corridor) continue;
        SCOPED_TRACE(testing::Message() << t.start << " to " << t.goal);
        CArmy* army = OwnArmy(t.start, 1);
        EXPECT_EQ(AIMoveOrShip(army, t.goal), t.result);
        AITransport* plan = PlanOf(army);
        EXPECT_EQ(plan != nullptr, t.result == 0);
        if (plan) {
            EXPECT_GT(plan->GetRoute().GetCount(), 0);
        }
        DrainImmediate();
    }
}

// Without the corridor the world is small enough for every walk to close.
INSTANTIATE_TEST_SUITE_P(WithAndWithoutACorridor, TransportPocketTest, testing::Bool());

} // namespace
