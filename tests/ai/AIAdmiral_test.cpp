// The Admiral and its blockade plans: bases, fleet roles, topping up from the
// base fleets, the wanted fleet size, patrols, invasions held back by a front
// at home, the timer chain around human military control; the blockade
// plan's stations and its range and wear checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "AgentFixture.h"
#include "ai/AIAdmiral.h"
#include "ai/AIAttackPlan.h"
#include "ai/AIBlockadePlan.h"
#include "ai/AIFront.h"
#include "ai/AIPrefs.h"
#include "core/IdTable.h"
#include "core/Random.h"
#include "country/CommandHandlers.h"

namespace {

// Receives what the game dispatches to the host, so a test can check which orders the AI gave. It
// keeps the id of every message and, for a new destination, the unit's id with the province. Both
// lists grow until a test clears them, so a test that runs several cases against one Admiral
// clears them before each.
struct Executors : CIdRef {
    int HandleEvent(CZUEvent* m) override {
        ids.push_back(m->GetId());
        if (m->GetId() == kEventUnitAddDestination) moves.push_back({m->GetObjectId(20).id, m->GetU16(28)});
        return 3;
    }
    int Count(int id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
    // True when this order was given at any time since the last clear, not only when it is the
    // latest one.
    bool Moved(const CUnit* u, int province) const {
        return std::find(moves.begin(), moves.end(), std::pair<int, int>{u->GetId().id, province}) != moves.end();
    }
    bool MovedAtAll(const CUnit* u) const {
        return std::any_of(moves.begin(), moves.end(), [&](auto m) { return m.first == u->GetId().id; });
    }
    std::vector<int> ids;
    std::vector<std::pair<int, int>> moves;
};

constexpr int kDisbandUnit = 60;

// Home coast: land 1 - 2 (port on sea 10), land 3 (port on sea 11); seas 10
// and 11 linked; land 20 of another country across sea 11.
class AdmiralTest : public AgentTest {
protected:
    // Builds the map but does not start the AI, so a test can still change ports, relations or
    // preferences first. The provinces must exist before MakePort dereferences them, and the
    // clusters are built last, once the links and owners are in place.
    void SetUp() override {
        AgentTest::SetUp();
        InstallForceHandlers();
        InstallLifecycleHandlers();
        SetHostDispatcherReceiver(&executors);
        c = Country(3);
        Own(Prov(1, kTopologyPlains, 100, 100), c);
        Own(Prov(2, kTopologyPlains, 200, 100), c);
        Own(Prov(3, kTopologyPlains, 300, 100), c);
        Prov(10, kTopologyOcean, 200, 300);
        Prov(11, kTopologyOcean, 300, 300);
        Link(1, 2);
        Link(2, 3);
        Link(2, 10);
        Link(3, 11);
        Link(10, 11);
        MakePort(*GetProvince(2), 10);
        MakePort(*GetProvince(3), 11);
        GetProvince(2)->railroadLevel = 2; // the base: the best port
        c->capital = 1;
        c->homePorts = 2;
        BuildProvinceClusters();
    }
    void TearDown() override {
        // The receiver is a member of this fixture, so the dispatcher must let go of it before the
        // fixture is destroyed.
        SetHostDispatcherReceiver(nullptr);
        AgentTest::TearDown();
    }
    // Fills king and admiral, which are null until then; a test calls it before it uses either.
    void StartAI() {
        auto* ai = dynamic_cast<CAICountry*>(c);
        ai->StartAI();
        king = ai->GetKing();
        admiral = king->GetAdmiral();
    }
    // Makes a fleet at full elan and strength, so it does not count as worn unless a test lowers
    // the values. It joins the owner's units but is not handed to the Admiral: a test does that
    // with ReceiveFleet or by adding it to a role list. Type 23 is the transport of these tests.
    CNavy* Fleet(CCountry* owner, int province, int ships, int type = 20) {
        CNavy* f = MakeFleet(owner, province, ships, type);
        for (CDivision* d : f->divisions) {
            d->elan = d->MaxElan();
            d->strength = d->MaxStrength();
        }
        owner->units.AddTail(f);
        return f;
    }
    // The at-war flags both ways, with the tables' summary flags.
    static void SetWar(CCountry* a, CCountry* b, bool on = true) {
        War(a, b, on);
        // Each table's summary is worked out again after the pair's flags have changed, otherwise
        // it would still describe the earlier state.
        a->GetRelationTable()->RecomputeWarFlags();
        b->GetRelationTable()->RecomputeWarFlags();
    }
    // Counts disband messages at either stage: those that have reached the receiver after the
    // drain and those still pending. The first part adds up since ids was last cleared.
    int Disbands() {
        DrainImmediate();
        return executors.Count(kDisbandUnit) + PendingCount(kDisbandUnit);
    }

    Executors executors;
    CCountry* c = nullptr;
    CAIKing* king = nullptr;
    CAIAdmiral* admiral = nullptr;
};

// Ports 2 and 3 both lie in the capital's cluster through the links 1 - 2 - 3. Only 2 has a raised
// railroad level, so it must be the single base.
TEST_F(AdmiralTest, ChoosesTheBestPortOfTheCapitalCluster) {
    StartAI();
    ASSERT_EQ(admiral->GetBases().GetCount(), 1);
    EXPECT_EQ(admiral->GetBases().First()->value, 2);
    // Both home sea zones are candidates worth defending.
    EXPECT_EQ(admiral->GetDefenceCandidates().size(), 2u);
    EXPECT_EQ(admiral->GetDefencePlanQuota(), 2);
}

// The two fleets that must stay each differ in one respect from the one to be disbanded: one has
// ships, the other lies in a port. The port count is set to 0 before StartAI, so the Admiral
// starts without a base.
TEST_F(AdmiralTest, WithoutHomePortsARunOnlyDisbandsEmptyFleetsAtSea) {
    c->homePorts = 0;
    CNavy* emptyAtSea = Fleet(c, 10, 0);
    CNavy* fullAtSea = Fleet(c, 11, 3);
    CNavy* emptyInPort = Fleet(c, 3, 0);
    StartAI();
    EXPECT_TRUE(admiral->GetBases().IsEmpty());
    // Drops the messages of the start, so the counts below belong to this one run.
    executors.ids.clear();
    admiral->Run(0);
    EXPECT_TRUE(admiral->GetBases().IsEmpty());
    EXPECT_EQ(Disbands(), 1);
    EXPECT_FALSE(executors.MovedAtAll(fullAtSea));
    EXPECT_FALSE(executors.MovedAtAll(emptyInPort));
    EXPECT_EQ(executors.Count(99), 0); // no fleet created
    (void)emptyAtSea;
}

TEST_F(AdmiralTest, SortsTheFleetsItTakesIntoRoles) {
    StartAI();
    struct Case {
        const char* name;
        int province;
        int ships;
        int type;
        int spare;
        const char* role;
    };
    // The order of the cases matters, as nothing is cleared between them: the first one gives base
    // 2 its base fleet, which the last one needs in order to be sorted by its transport instead.
    const Case cases[] = {
        {"in a base without a base fleet", 2, 2, 20, 0, "base"},
        {"empty, no spare ships", 10, 0, 20, 0, "attack"},
        {"empty, spare ships", 10, 0, 20, 1, "defence"},
        {"with ships", 11, 3, 20, 0, "defence"},
        {"with a transport", 11, 1, 23, 0, "transport"},
        {"a transport in a base that has its base fleet", 2, 1, 23, 0, "transport"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CNavy* f = Fleet(c, k.province, k.ships, k.type);
        // Set before the fleet is handed over, because the role of an empty fleet depends on it: 0
        // spare ships make it an attack fleet, 1 a defence fleet.
        admiral->SetSpareShips(k.spare);
        ASSERT_TRUE(admiral->ReceiveFleet(f));
        const std::string role = admiral->BaseFleets().Contains(f)        ? "base"
                                 : admiral->AttackFleets().Contains(f)    ? "attack"
                                 : admiral->DefenceFleets().Contains(f)   ? "defence"
                                 : admiral->TransportFleets().Contains(f) ? "transport"
                                                                          : "none";
        EXPECT_EQ(role, k.role);
        EXPECT_TRUE(admiral->GetFleetList()->Contains(f));
        EXPECT_EQ(f->agent, admiral);
    }
}

TEST_F(AdmiralTest, ADefenceFleetInABaseTradesShipsWithTheBaseFleet) {
    struct Case {
        int defence;
        int base;
        int defenceAfter;
        int baseAfter;
    };
    StartAI();
    // The total stays the same in each case. With 7 beside 5, three ships go over, giving 4 and 8;
    // with 1 beside 5, one comes back, giving 2 and 4. A defence fleet of 3 is left as it is, and
    // an empty base fleet is given nothing, even by a fleet of 7.
    const Case cases[] = {{7, 5, 4, 8}, {1, 5, 2, 4}, {3, 5, 3, 5}, {7, 0, 7, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.defence << " ships beside a base fleet of " << k.base);
        // Fresh role lists: the old fleets leave the Admiral.
        for (CUnitList* l : {&admiral->BaseFleets(), &admiral->DefenceFleets()}) {
            // Copied first, because OnFleetDeleted takes the fleet out of the list being walked.
            std::vector<CUnit*> old;
            for (CUnit* u : *l) old.push_back(u);
            for (CUnit* u : old) admiral->OnFleetDeleted(u);
        }
        // The base fleet has to be received first: the first fleet in a base without one takes
        // that role, and only then does the second become a defence fleet.
        CNavy* base = Fleet(c, 2, k.base);
        ASSERT_TRUE(admiral->ReceiveFleet(base));
        ASSERT_TRUE(admiral->BaseFleets().Contains(base));
        CNavy* d = Fleet(c, 2, k.defence);
        admiral->SetSpareShips(0);
        ASSERT_TRUE(admiral->ReceiveFleet(d));
        ASSERT_TRUE(admiral->DefenceFleets().Contains(d));
        admiral->ManageDefenceFleets();
        EXPECT_EQ(d->DivisionCount(), k.defenceAfter);
        EXPECT_EQ(base->DivisionCount(), k.baseAfter);
    }
}

TEST_F(AdmiralTest, TheWantedFleetSizeFollowsTheEnemyFleetsUpToTwelve) {
    CCountry* e = Country(4);
    Own(Prov(20, kTopologyPlains, 400, 300), e);
    Prov(21, kTopologyOcean, 400, 400);
    StartAI();
    struct Case {
        int enemyShips;
        bool atWar;
        int wanted;
    };
    // Five is the size wanted with no enemy ships and still with 5 of them. Six raise it to 8, and
    // 15 stop at the limit of 12. The same 15 ships at peace count for nothing, so the size is 5
    // again. Sea 21 has no links here, so the enemy fleet counts wherever it lies.
    const Case cases[] = {{0, true, 5}, {5, true, 5}, {6, true, 8}, {15, true, 12}, {15, false, 5}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.enemyShips << " enemy ships, war " << k.atWar);
        CNavy* enemy = k.enemyShips ? Fleet(e, 21, k.enemyShips) : nullptr;
        SetWar(c, e, k.atWar);
        admiral->UpdateFleetTargets();
        EXPECT_EQ(admiral->GetWantedFleetSize(), k.wanted);
        if (enemy) {
            // The fleet is taken out of its country and its province, otherwise the case of 15
            // ships would also count the 6 and the 5 of the cases before.
            e->units.Remove(enemy);
            GetProvince(21)->RemoveUnit(enemy);
        }
    }
}

TEST_F(AdmiralTest, WantedAttackFleetsCountTheShipsAndTheFixedCountries) {
    StartAI();
    Fleet(c, 11, 13);
    admiral->UpdateFleetTargets();
    // Integer division: 13 / 12 is 1, so two attack fleets are wanted. Country 3 is not one of
    // those with a fixed number.
    EXPECT_EQ(admiral->GetWantedAttackFleets(), 1 + 13 / 12);
}

TEST_F(AdmiralTest, AttackFleetsHeadingForAPatrolProvinceDoubleItsDistanceEachTime) {
    CCountry* e = Country(4);
    SetWar(c, e);
    // The other patrol provinces lie at the map's origin, far out of reach.
    Prov(12, kTopologyOcean, 15000, 20000);
    Prov(373, kTopologyOcean, 21000, 20000); // 60 away
    Link(11, 12);
    StartAI();
    CNavy* a = Fleet(c, 12, 5);
    // Added to the attack fleets directly, since ReceiveFleet would sort a fleet with ships into
    // the defence role.
    admiral->AttackFleets().AddTail(a);
    const int base = admiral->NearestBase(*a);
    std::vector<CNavy*> heading;
    // The distance of 60 counts as 60, 120 and 240 with none, one and two other fleets heading for
    // 373. The first two are still accepted; at 240 the fleet goes to its base instead.
    const int expected[] = {373, 373, base};
    for (int others = 0; others < 3; ++others) {
        SCOPED_TRACE(::testing::Message() << others << " fleets heading there");
        EXPECT_EQ(admiral->PatrolTarget(*a), expected[others]);
        CNavy* h = Fleet(c, 11, 5);
        // The province in its path is what makes this fleet count as heading there. It is added
        // after the check, so each round sees exactly as many others as its counter says.
        h->path.AddTail(373);
        admiral->AttackFleets().AddTail(h);
    }
    // At peace the fleet goes to its base.
    SetWar(c, e, false);
    EXPECT_EQ(admiral->PatrolTarget(*a), base);
}

TEST_F(AdmiralTest, NoInvasionWhileAFrontLiesInTheCapitalCluster) {
    CCountry* e = Country(4);
    // The enemy's harbour 20 across sea 11.
    Own(Prov(20, kTopologyPlains, 400, 300), e);
    // Sea 11 also touches home port 3, so the harbour can be reached from home by sea.
    Link(20, 11);
    MakePort(*GetProvince(20), 11);
    GetProvince(20)->coastal = 1;
    e->capital = 20;
    SetWar(c, e);
    StartAI();
    Fleet(c, 2, 2, 23); // transport room
    // Two civilised countries need a running war between them, not only the
    // at-war flags.
    EXPECT_EQ(admiral->PlanInvasions(), 0);
    // The only change between the two calls, so the invasion that now starts is due to the country
    // being primitive.
    e->primitive = true;
    EXPECT_EQ(admiral->PlanInvasions(), 1);
    ASSERT_EQ(king->GetRunningInvasions(), 1);
    CAIAgent* invasion = admiral->GetChildren().Last()->value;
    ASSERT_NE(invasion->AsPlan(), nullptr);
    // Plan type 16 is the invasion; its target is the harbour province, not the enemy country.
    EXPECT_EQ(invasion->AsPlan()->GetPlanType(), 16);
    EXPECT_EQ(invasion->AsPlan()->AsTargetPlan()->GetTarget(), 20);
    // The one harbour has its invasion: no second one against it.
    EXPECT_EQ(admiral->PlanInvasions(), 0);
    auto* front = new CAIFront(king);
    // Province 1 is the capital, so this front lies in the cluster that matters for the check.
    front->SetCluster(GetProvince(1)->cluster);
    king->GetFrontList().AddTail(front);
    EXPECT_EQ(admiral->PlanInvasions(), 0);
    // Unlinked before it is deleted, otherwise the king's list would keep a pointer to freed
    // memory.
    king->GetFrontList().Remove(front);
    delete front;
    // Nor at peace.
    SetWar(c, e, false);
    EXPECT_EQ(admiral->PlanInvasions(), 0);
}

// The rounds walk the map's land harbours, worked out once for the map as it
// is: a harbour province made after a round (a new row of the map) is
// weighed by the next.
TEST_F(AdmiralTest, AHarbourMadeAfterARoundIsWeighedByTheNext) {
    CCountry* e = Country(4);
    e->primitive = true;
    SetWar(c, e);
    StartAI();
    Fleet(c, 2, 2, 23); // transport room
    // War and transport room are already there, so this 0 is due to the map alone; the same call
    // gives 1 once province 20 exists.
    EXPECT_EQ(admiral->PlanInvasions(), 0);
    Own(Prov(20, kTopologyPlains, 400, 300), e);
    Link(20, 11);
    MakePort(*GetProvince(20), 11);
    GetProvince(20)->coastal = 1;
    e->capital = 20;
    ASSERT_EQ(admiral->PlanInvasions(), 1);
    CAIAgent* invasion = admiral->GetChildren().Last()->value;
    ASSERT_NE(invasion->AsPlan(), nullptr);
    EXPECT_EQ(invasion->AsPlan()->AsTargetPlan()->GetTarget(), 20);
}

// Each planning round weighs the harbours anew, one draw for each harbour
// it weighs, even when none was worth an invasion; rounds that find no
// harbour to weigh draw nothing. Transport room for three rounds; the
// enemy's one harbour is never worth it (its distance weighs too much).
TEST_F(AdmiralTest, EveryInvasionRoundDrawsForTheHarboursItWeighs) {
    CCountry* e = Country(4);
    CCountry* other = Country(5);
    Own(Prov(20, kTopologyPlains, 400, 300), e);
    Link(20, 11);
    MakePort(*GetProvince(20), 11);
    e->primitive = true;
    e->capital = 20;
    // Replaced before StartAI, so the AI starts with these weights. With everything but distance
    // at zero and distance at 1000, the harbour is weighed but never chosen, and no round ends
    // early with an invasion.
    delete c->aiPrefs; // the country owns its preferences
    auto* prefs = new CAIPrefs;
    c->aiPrefs = prefs;
    std::fill(std::begin(prefs->invasion.weights), std::end(prefs->invasion.weights), 0.0f);
    prefs->invasion.weights[4] = 1000.0f; // distance
    StartAI();
    while (AIFleetTransportCapacity(c) <= 20.0f) Fleet(c, 2, 1, 23);
    // The loop stops at the first capacity above 20; staying within 40 as well fixes the number of
    // rounds at three, and with it the three draws expected for one harbour.
    ASSERT_LE(AIFleetTransportCapacity(c), 40.0f);
    struct Case {
        const char* harbour;
        bool atWarWithItsOwner;
        int coastal;
        int draws;
    };
    const Case cases[] = {
        {"weighed each round", true, 1, 3},
        {"weighed, drawing nothing", true, 0, 0},
        {"not weighed: its owner is no enemy", false, 1, 0},
    };
    for (const Case& k : cases) {
        SetWar(c, e, k.atWarWithItsOwner);
        // The other country is the enemy whenever the harbour's owner is not. Country 3 is thus at
        // war in every case, and the last case draws nothing because of the harbour's owner, not
        // because of peace.
        SetWar(c, other, !k.atWarWithItsOwner);
        c->GetRelationTable()->RecomputeWarFlags();
        ASSERT_TRUE(c->IsAtWar());
        GetProvince(20)->coastal = k.coastal;
        SeedGameRandom(11);
        for (int i = 0; i < k.draws; ++i) GameRandom();
        // The state after the expected number of draws from seed 11. Seeding again and running the
        // planner must end in the same state, so one draw too many or too few shows even though
        // the result is 0 each time.
        const uint32_t expected = GetGameRandomState();
        SeedGameRandom(11);
        EXPECT_EQ(admiral->PlanInvasions(), 0) << k.harbour;
        EXPECT_EQ(GetGameRandomState(), expected) << k.harbour;
    }
}

TEST_F(AdmiralTest, TheTimerChainResumesWhenMilitaryControlComesBack) {
    StartAI();
    // The start may already have left ticks waiting, so the checks below count from here.
    const int before = PendingCount(kAiTickMessage);
    // Control goes to a human: the chain ticks with value 1.
    SetControllerKind(5, CONTROLLER_REMOTE_HUMAN);
    c->militaryControlGiven[5] = true;
    admiral->Run(0);
    ASSERT_EQ(PendingCount(kAiTickMessage), before + 1);
    EXPECT_TRUE(admiral->BaseFleets().IsEmpty()); // nothing managed
    // Control comes back: the value-1 tick runs the normal step and re-arms.
    c->militaryControlGiven[5] = false;
    // Nothing is drained between the two runs, so the tick of the first is still waiting and the
    // count rises to before + 2.
    admiral->Run(1);
    EXPECT_EQ(PendingCount(kAiTickMessage), before + 2);
    EXPECT_FALSE(admiral->BaseFleets().IsEmpty()); // a base fleet was made
    int values[2] = {};
    for (CZUEvent* m : Pending(kAiTickMessage))
        if (m->GetInt(20) == 0 || m->GetInt(20) == 1) ++values[m->GetInt(20)];
    // At least one of each value: a 1 from the run under human control and a 0 from the normal
    // run. Ticks waiting since the start are counted here too, so the exact numbers are left open.
    EXPECT_GE(values[1], 1);
    EXPECT_GE(values[0], 1);
}

TEST_F(AdmiralTest, EmptyBaseFleetsAreMadeAndDefencePlansStart) {
    StartAI();
    // The first fleet received in base 2 becomes its base fleet, so the run has ships to draw on
    // and need not make a second one.
    CNavy* d = Fleet(c, 2, 3);
    ASSERT_TRUE(admiral->ReceiveFleet(d));
    ASSERT_TRUE(admiral->BaseFleets().Contains(d));
    admiral->Run(0);
    // A base fleet stands in the base and a blockade plan guards a home zone.
    ASSERT_FALSE(admiral->BaseFleets().IsEmpty());
    int plans = 0;
    for (CAIAgent* child : admiral->GetChildren())
        if (child->AsPlan() && child->AsPlan()->GetPlanType() == 15) ++plans;
    EXPECT_GE(plans, 1);
    EXPECT_EQ(admiral->BaseFleets().GetCount(), 1);
    // The guard took two of the base fleet's ships.
    EXPECT_EQ(d->DivisionCount(), 1);
}

// --- blockade plan -----------------------------------------------------------

class BlockadeTest : public AdmiralTest {
protected:
    // Sets up a running plan under the Admiral and then gives it the fleet. The fleet must already
    // have been received by the Admiral, as GiveUnit passes it on from there; afterwards its agent
    // is the plan. The target is set before Start.
    CAIBlockadePlan* Plan(int target, CNavy* fleet) {
        auto* plan = new CAIBlockadePlan(king);
        plan->Attach(admiral);
        plan->SetTarget(target, nullptr);
        plan->Start();
        admiral->AddChild(plan);
        admiral->GiveUnit(plan, fleet);
        return plan;
    }
};

TEST_F(BlockadeTest, AFleetInAWaterNeighbourStaysAndOneInALandNeighbourGoesIn) {
    StartAI();
    CNavy* atSea = Fleet(c, 10, 2);
    admiral->ReceiveFleet(atSea);
    CAIBlockadePlan* plan = Plan(2, atSea);
    // Sea 10 touches target 2, so the fleet is already on station and must get no order at all.
    plan->Station();
    EXPECT_FALSE(executors.MovedAtAll(atSea));

    // Port 3 is a land neighbour of target 2.
    CNavy* inPort = Fleet(c, 3, 2);
    admiral->ReceiveFleet(inPort);
    CAIBlockadePlan* second = Plan(2, inPort);
    // Confirms that the fleet has passed from the Admiral to the plan, without which the order
    // checked below could not be the plan's.
    ASSERT_EQ(inPort->agent, second);
    second->Station();
    EXPECT_TRUE(executors.Moved(inPort, 2));
}

TEST_F(BlockadeTest, RangeAndWearAreCheckedOnlyWithoutAUsablePortOrAtWar) {
    CCountry* e = Country(4);
    Own(Prov(20, kTopologyPlains, 400, 300), e);
    Link(11, 20);
    MakePort(*GetProvince(20), 11);
    StartAI();
    struct Case {
        const char* name;
        int target;
        bool war;
        bool worn;
        bool cancelled;
    };
    // In one's own port wear does not matter. Against the enemy port it decides the outcome: the
    // worn fleet ends the plan, the fresh one does not. On the open sea there is no port to use,
    // so a worn fleet ends the plan even at peace.
    const Case cases[] = {
        {"own port, worn fleet", 3, false, true, false},
        {"enemy port, worn fleet", 20, true, true, true},
        {"enemy port, fresh fleet", 20, true, false, false},
        {"open sea, worn fleet", 11, false, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetWar(c, e, k.war);
        CNavy* f = Fleet(c, 11, 2);
        // Fleet() gives full elan; half of it is enough to count as worn.
        if (k.worn)
            for (CDivision* d : f->divisions) d->elan = 0.5f * d->MaxElan();
        admiral->ReceiveFleet(f);
        CAIBlockadePlan* plan = Plan(k.target, f);
        plan->Tick(0);
        EXPECT_EQ(plan->IsCancelled(), k.cancelled);
        if (k.cancelled) {
            EXPECT_EQ(f->agent, admiral); // the fleet comes back
        }
        // Handles what this case has queued before the next one sets up its own plan and fleet.
        DrainImmediate();
    }
}

TEST_F(BlockadeTest, AnEmptyPlanCancels) {
    StartAI();
    CNavy* f = Fleet(c, 10, 2);
    admiral->ReceiveFleet(f);
    CAIBlockadePlan* plan = Plan(2, f);
    // Takes away the plan's only fleet. The plan does not have to end at once; the check comes
    // after the next tick.
    plan->OnFleetDeleted(f);
    plan->Tick(0);
    EXPECT_TRUE(plan->IsCancelled());
    DrainImmediate();
}

} // namespace

namespace {

// Enemy fleets next door and one sea further: who the Admiral goes after.
TEST_F(AdmiralTest, AttackChecksGoAfterEnemyFleetsItCanTakeOn) {
    CCountry* e = Country(4);
    Prov(12, kTopologyOcean, 400, 300);
    Link(11, 12);
    SetWar(c, e);
    StartAI();
    struct Case {
        const char* name;
        int enemyAt;
        int enemyShips;
        bool tackles;
        bool approaches;
        int movesTo;
    };
    const Case cases[] = {
        {"an adjacent smaller fleet is attacked", 11, 2, true, true, 11},
        {"an adjacent larger fleet is left alone", 11, 4, false, false, 0},
        {"a smaller fleet one sea further is approached", 12, 3, false, true, 11},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        executors.moves.clear();
        CNavy* own = Fleet(c, 10, 3);
        admiral->ReceiveFleet(own);
        CNavy* enemy = Fleet(e, k.enemyAt, k.enemyShips);
        EXPECT_EQ(admiral->TackleAdjacentEnemy(own), k.tackles);
        // The approach is tried only when there was nothing to attack next door, so its expected
        // value is not used in the first case.
        if (!k.tackles) {
            EXPECT_EQ(admiral->ApproachNearbyEnemy(own), k.approaches);
        }
        // A target of 0 stands for no order of any kind.
        if (k.movesTo) {
            EXPECT_TRUE(executors.Moved(own, k.movesTo));
        } else {
            EXPECT_FALSE(executors.MovedAtAll(own));
        }
        e->units.Remove(enemy);
        GetProvince(k.enemyAt)->RemoveUnit(enemy);
        c->units.Remove(own);
        GetProvince(10)->RemoveUnit(own);
        admiral->OnFleetDeleted(own);
        // After the Admiral has dropped the fleet, its own pointer back to the Admiral is cleared
        // too, so neither side keeps the other into the next case.
        own->SetAgent(nullptr);
    }
}

TEST_F(AdmiralTest, AnEnemyFleetOffTheCoastDrawsTheIdleFleetsNextToIt) {
    CCountry* e = Country(4);
    SetWar(c, e);
    StartAI();
    // Waits in sea 11, which is linked to sea 10, where the enemy is about to appear off port 2.
    CNavy* near = Fleet(c, 11, 2);
    admiral->ReceiveFleet(near);
    CNavy* enemy = Fleet(e, 10, 1);
    admiral->OnFleetEnteredProvince(enemy);
    EXPECT_TRUE(executors.Moved(near, 10));
    // A fleet of a country at peace with us draws nobody.
    executors.moves.clear();
    CNavy* neutral = Fleet(Country(5), 10, 1);
    // The same call for the same sea, with moves emptied before it; only the fleet's country
    // differs, and no order at all may follow.
    admiral->OnFleetEnteredProvince(neutral);
    EXPECT_TRUE(executors.moves.empty());
}

// The walk over every Admiral for a fleet's move: only an Admiral at war
// with the country the fleet serves answers it, and a lent fleet serves the
// borrower.
TEST_F(AdmiralTest, AFleetsMoveDrawsOnlyTheAdmiralAtWarWithTheCountryItServes) {
    CCountry* e = Country(4);
    CCountry* n = Country(5);
    SetWar(c, e);
    StartAI();
    struct Case {
        const char* name;
        CCountry* owner;
        int lentTo;
        bool answered;
    };
    // The country served is the borrower when the fleet is lent, otherwise the owner. Index 4 is
    // the enemy, 5 the neutral and 3 ourselves. So a neutral's fleet lent to 4 is answered, while
    // the enemy's own fleet lent to 5 is not.
    const Case cases[] = {
        {"an enemy fleet", e, kNotLent, true},
        {"a neutral fleet", n, kNotLent, false},
        {"a neutral fleet lent to the enemy", n, 4, true},
        {"an enemy fleet lent to a neutral", e, 5, false},
        {"a neutral fleet lent to us", n, 3, false},
        {"our own fleet", c, kNotLent, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        executors.moves.clear();
        CNavy* near = Fleet(c, 11, 2);
        admiral->ReceiveFleet(near);
        CNavy* moving = Fleet(k.owner, 10, 1);
        moving->lentTo = k.lentTo;
        // Goes through the walk over the agents instead of calling the Admiral directly, so the
        // choice of who answers is tested as well.
        ForEachAgentOfKind(1, &CAIEventReceiver::OnFleetEnteredProvince, moving);
        EXPECT_EQ(executors.Moved(near, 10), k.answered);
        // Both fleets leave their country, their province and the Admiral, so the next case finds
        // only its own two fleets on the map.
        for (CNavy* f : {near, moving}) {
            f->owner->units.Remove(f);
            GetProvince(f->province)->RemoveUnit(f);
            admiral->OnFleetDeleted(f);
            f->SetAgent(nullptr);
        }
    }
}

} // namespace

namespace {

// Countries 69, 72 and 141 keep their fixed bases (each mapped to the
// nearest port they control); 69, 126 and 141 want three attack fleets.
class FixedBasesTest : public AgentTest {
protected:
    // No host receiver is set here, as these tests read only the bases and the wanted number of
    // fleets, not the orders.
    void SetUp() override {
        AgentTest::SetUp();
        InstallForceHandlers();
        InstallLifecycleHandlers();
    }
    // Gives the country a line of linked provinces in the order passed, the first being the
    // capital, and one port facing the sea numbered one below it. The port must be among the owned
    // provinces, since it has to exist when it is linked and made a port. Clusters are built
    // before the AI starts, and the country's Admiral is returned.
    CAIAdmiral* StartCountry(int index, const std::vector<int>& owned, int port) {
        CCountry* c = Country(index);
        Prov(port - 1, kTopologyOcean, port * 10, 50);
        for (int id : owned) Own(Prov(id, kTopologyPlains, id * 10, 0), c);
        for (size_t i = 1; i < owned.size(); ++i) Link(owned[i - 1], owned[i]);
        Link(port, port - 1);
        MakePort(*GetProvince(port), port - 1);
        c->capital = owned.front();
        c->homePorts = 1;
        BuildProvinceClusters();
        auto* ai = dynamic_cast<CAICountry*>(c);
        ai->StartAI();
        return ai->GetKing()->GetAdmiral();
    }
    static std::vector<int> Bases(const CAIAdmiral& a) {
        std::vector<int> out;
        for (int b : a.GetBases()) out.push_back(b);
        return out;
    }
};

TEST_F(FixedBasesTest, Country69KeepsItsFourBases) {
    CAIAdmiral* a = StartCountry(69, {253, 1296, 2792, 1911}, 1296);
    // Only 1296 has a port, yet all four stay: a fixed base that the country owns is kept as it
    // is, and in this order.
    EXPECT_EQ(Bases(*a), (std::vector<int>{253, 1296, 2792, 1911}));
    EXPECT_EQ(a->GetWantedAttackFleets(), 3);
}

TEST_F(FixedBasesTest, Country72MapsAForeignBaseToItsNearestPort) {
    // Province 886 exists but belongs to nobody here. It does not appear among the bases, as it is
    // mapped to 672, the country's only port.
    Prov(886, kTopologyPlains, 8860, 0);
    CAIAdmiral* a = StartCountry(72, {671, 672}, 672);
    EXPECT_EQ(Bases(*a), (std::vector<int>{671, 672}));
    EXPECT_EQ(a->GetWantedAttackFleets(), 1);
}

TEST_F(FixedBasesTest, Country141AndCountry126WantThreeAttackFleets) {
    CAIAdmiral* a = StartCountry(141, {1198, 518}, 518);
    EXPECT_EQ(Bases(*a), (std::vector<int>{1198, 518}));
    EXPECT_EQ(a->GetWantedAttackFleets(), 3);
    CAIAdmiral* b = StartCountry(126, {40, 41}, 41);
    // Country 126 has no fixed bases, so it gets the one port it owns, although it wants three
    // attack fleets like 69 and 141.
    EXPECT_EQ(Bases(*b), std::vector<int>{41});
    EXPECT_EQ(b->GetWantedAttackFleets(), 3);
}

TEST(AdmiralPatrolTable, KeepsItsProvincesInOrder) {
    const std::vector<int> table(std::begin(CAIAdmiral::kPatrolTable), std::end(CAIAdmiral::kPatrolTable));
    EXPECT_EQ(table.size(), 27u);
    EXPECT_EQ(table.front(), 373);
    EXPECT_EQ(table.back(), 2661);
    // Province 1242 is expected twice, so the table must not be reduced to distinct values; that
    // would also break the count of 27.
    EXPECT_EQ(std::count(table.begin(), table.end(), 1242), 2);
}

} // namespace
