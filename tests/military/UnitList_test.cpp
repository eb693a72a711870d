/*
 * Puts lists of units through their questions and changes: transport room, sums and counts,
 * selection, control, move orders, tooltips, and the counts a country's list keeps up to date.
 * Each test makes countries and units with the fixture and enters the units in lists of its own.
 * The lists only point to the units; the fixture deletes those it made once the test body, and
 * with it the lists, is gone. Move orders leave the list as events, which a receiver set on the
 * host dispatcher records for comparison.
 */
#include <functional>
#include <string>
#include <vector>

#include "UnitFixture.h"
#include "core/ZUEvent.h"
#include "military/CountryUnitList.h"
#include "military/UnitList.h"
#include "military/UnitSelectionList.h"

namespace {

class UnitListTest : public UnitWorldTest {
protected:
    void TearDown() override {
        // The receiver is a local variable of a test body and is already destroyed here, so the
        // dispatcher must let go of it before the world is taken down.
        SetHostDispatcherReceiver(nullptr);
        UnitWorldTest::TearDown();
    }
};

// Receives the requests posted to the host's unit executor.
struct Executor : CIdRef {
    // Each request adds one entry to both vectors, so the same index in each gives the request and
    // its unit.
    int HandleEvent(CZUEvent* m) override {
        ids.push_back(m->GetId());
        // Parameter 20 of the event holds the id of the unit the request concerns.
        units.push_back(m->GetObjectId(20).id);
        return kEventTaken;
    }
    std::vector<int> ids, units;
};

// The army has three divisions, and each transport is one ship of type 23, whose model carries
// four. A fleet's room is its capacity less the divisions aboard, added up over the fleets in the
// list.
TEST_F(UnitListTest, TransportCapacityCases) {
    CCountry* c = Country(1);
    Prov(1, kTopologyOcean);
    CArmy* army = MakeArmy(c, 0, 3);
    struct Case {
        int transports; // capacity 4 each
        int carried;    // divisions already aboard
        bool inBattle;
        bool expected;
    } cases[] = {
        {1, 0, false, true},  // 4 free for 3
        {1, 2, false, false}, // 2 free
        {1, 0, true, false},  // fleets in battle never count
        {2, 6, false, false}, // 2 free over two fleets
        {2, 5, false, true},  // 3 free
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.transports << " " << k.carried << " " << k.inBattle);
        CUnitList list;
        std::vector<CNavy*> fleets;
        int left = k.carried;
        for (int i = 0; i < k.transports; ++i) {
            CNavy* f = MakeFleet(c, 0, 1, 23);
            // No combat is created; the fleet's own address merely makes the pointer non-null.
            if (k.inBattle) f->battle = reinterpret_cast<CCombat*>(f);
            // Fills the fleets one after another. With 6 to carry, the first takes 4 and the
            // second 2, leaving 2 places; with 5 the split is 4 and 1, leaving 3.
            const int here = std::min(left, 4);
            if (here > 0) {
                CArmy* cargo = MakeArmy(c, 1, here);
                cargo->Embark(1, f);
                left -= here;
            }
            list.AddTail(f);
        }
        EXPECT_EQ(list.CanTransport(*army), k.expected);
    }
    // Another owner's fleet does not carry the army.
    CUnitList foreign;
    foreign.AddTail(MakeFleet(Country(2), 0, 2, 23));
    EXPECT_FALSE(foreign.CanTransport(*army));
    // The plain capacity does not ask for an owner: two ships of 4 make 8. The room offered to
    // country 1 is still zero, because the fleet belongs to country 2.
    EXPECT_FLOAT_EQ(foreign.TransportCapacityOfFleets(), 8.0f);
    EXPECT_FLOAT_EQ(foreign.FreeTransportRoomOf(c), 0.0f);
}

// For a computer country the fleet and the army must have the same agent. Once a local human plays
// the country, the agents no longer matter.
TEST_F(UnitListTest, ComputerFleetsCarryOnlyTheirAgentsArmies) {
    CCountry* c = Country(1); // a computer country
    CArmy* army = MakeArmy(c, 0, 2);
    CNavy* fleet = MakeFleet(c, 0, 1, 23);
    // Two agents, only ever compared: addresses of two markers stand in.
    int markers[2] = {};
    CAIAgent* agentA = reinterpret_cast<CAIAgent*>(&markers[0]);
    CAIAgent* agentB = reinterpret_cast<CAIAgent*>(&markers[1]);
    army->SetAgent(agentA);
    fleet->SetAgent(agentB);
    CUnitList list;
    list.AddTail(fleet);
    EXPECT_FALSE(list.CanTransport(*army));
    fleet->SetAgent(agentA);
    EXPECT_TRUE(list.CanTransport(*army));
    // The agents are made to differ again, so that the change of controller alone explains the new
    // answer.
    fleet->SetAgent(agentB);
    SetControllerKind(1, CONTROLLER_LOCAL_HUMAN);
    EXPECT_TRUE(list.CanTransport(*army));
}

// Needs and places are compared for each owner separately. Three divisions fit into the 4 places
// of owner 1, but 3 + 2 = 5 do not, and free places of one owner do not serve another.
TEST_F(UnitListTest, FleetsCanCarryArmiesOwnerByOwner) {
    CCountry* a = Country(1);
    CCountry* b = Country(2);
    CUnitList fleets, armies;
    fleets.AddTail(MakeFleet(a, 0, 1, 23)); // 4 places for owner 1
    armies.AddTail(MakeArmy(a, 0, 3));
    EXPECT_TRUE(fleets.FleetsCanCarryArmies(armies));
    armies.AddTail(MakeArmy(a, 0, 2));
    EXPECT_FALSE(fleets.FleetsCanCarryArmies(armies));
    CUnitList others;
    others.AddTail(MakeArmy(b, 0, 1));
    EXPECT_FALSE(fleets.FleetsCanCarryArmies(others)); // owner 2 has no fleet here
    // With no armies to carry there is nothing to refuse, so the answer is yes.
    EXPECT_TRUE(fleets.FleetsCanCarryArmies(CUnitList()));
}

TEST_F(UnitListTest, CommonProvince) {
    CCountry* c = Country(1);
    Prov(5);
    Prov(6);
    CUnitList list;
    EXPECT_EQ(list.GetCommonProvince(), nullptr);
    // An empty list has no common province, and so does not count as being all in one place.
    EXPECT_FALSE(list.AllInSameProvince());
    list.AddTail(MakeArmy(c, 5));
    EXPECT_EQ(list.GetCommonProvince(), GetProvince(5));
    list.AddTail(MakeArmy(c, 5));
    EXPECT_TRUE(list.AllInSameProvince());
    // One unit elsewhere is enough to lose the common province, even though the first two still
    // share theirs.
    list.AddTail(MakeArmy(c, 6));
    EXPECT_EQ(list.GetCommonProvince(), nullptr);
    EXPECT_FALSE(list.AllInSameProvince());
}

// Two army divisions of country 1 and three ships of country 2, at war with each other, so that
// sums by unit, by division and by side all come out different.
TEST_F(UnitListTest, SumsAndCounts) {
    CCountry* a = Country(1);
    CCountry* b = Country(2);
    War(a, b);
    CUnitList list;
    CArmy* army = MakeArmy(a, 0, 2);
    CNavy* fleet = MakeFleet(b, 0, 3);
    list.AddTail(army);
    list.AddTail(fleet);
    for (CDivision* d : army->divisions) d->elan = 20.0f;
    for (CDivision* d : fleet->divisions) d->elan = 40.0f;
    EXPECT_EQ(list.CountArmyDivisions(), 2);
    EXPECT_EQ(list.SumDivisionCount(), 5);
    EXPECT_EQ(list.CountDivisions(), 5);
    // Every division made here has strength 100, hence 5 x 100.
    EXPECT_FLOAT_EQ(list.SumTotalStrength(), 500.0f);
    // Land strength counts a hundredfold and ships at face value: 200 x 100 + 300 = 20300.
    EXPECT_FLOAT_EQ(list.SumStrengthValue(), 200.0f * 100.0f + 300.0f);
    // The average is taken over units, not divisions: (20 + 40) / 2 = 30. Weighted by divisions it
    // would be (2 x 20 + 3 x 40) / 5 = 32.
    EXPECT_FLOAT_EQ(list.AverageElan(), 30.0f);
    EXPECT_FLOAT_EQ(list.CountUnits(), 2.0f);
    // Each side sees only the other's divisions: the three ships for country 1, the two army
    // divisions for country 2.
    EXPECT_EQ(list.CountHostileDivisions(a), 3);
    EXPECT_EQ(list.CountEnemyDivisions(b), 2);
    EXPECT_TRUE(list.HasUnitOf(b));
    EXPECT_FALSE(list.HasUnitOf(Country(3)));
    EXPECT_FALSE(list.AnyInBattle());
    EXPECT_TRUE(list.AnyHostileTo(army));
    EXPECT_FALSE(list.AnyHostileTo(nullptr));
    EXPECT_FALSE(list.AllWouldFight(army)); // the army would not fight itself
    EXPECT_EQ(list.FirstLeader(), army->GetLeader());
    EXPECT_EQ(CUnitList().FirstLeader(), nullptr);
}

// Selecting keeps the list and the unit's own mark in step. A unit selected twice is entered once,
// so a, a and b give a count of 2, and deselecting both removes the unit and clears its mark.
TEST_F(UnitListTest, SelectionFlags) {
    CCountry* c = Country(1);
    CArmy* a = MakeArmy(c, 0);
    CArmy* b = MakeArmy(c, 0);
    CUnitList selection;
    selection.Select(a);
    selection.Select(a);
    selection.Select(b);
    EXPECT_EQ(selection.GetCount(), 2);
    EXPECT_TRUE(a->selected);
    selection.Deselect(a);
    EXPECT_FALSE(a->selected);
    EXPECT_EQ(selection.GetCount(), 1);
    selection.DeselectAll();
    EXPECT_FALSE(b->selected);
    EXPECT_TRUE(selection.IsEmpty());
}

TEST_F(UnitListTest, ASelectionListDeselectsItsUnitsWhenDestroyed) {
    CCountry* c = Country(1);
    CArmy* a = MakeArmy(c, 0);
    CArmy* b = MakeArmy(c, 0);
    CArmy* outside = MakeArmy(c, 0);
    CUnitList other;
    other.Select(outside);
    {
        // The inner block ends the life of this list while the units live on, so their marks can
        // be checked after its destructor has run.
        CUnitSelectionList selection;
        selection.Select(a);
        selection.Select(b);
        ASSERT_TRUE(a->selected && b->selected);
    }
    EXPECT_FALSE(a->selected);
    EXPECT_FALSE(b->selected);
    EXPECT_TRUE(outside->selected); // another list's units keep their mark
}

TEST_F(UnitListTest, ControllableUnits) {
    CCountry* me = Country(1);
    CCountry* other = Country(2);
    CArmy* mine = MakeArmy(me, 0);
    CNavy* myFleet = MakeFleet(me, 0);
    CArmy* theirs = MakeArmy(other, 0);
    CUnitList selection;
    // The last argument says whether the selection is being dragged. With an empty list there is
    // no kind of unit to match yet, so an own unit passes.
    EXPECT_TRUE(selection.IsControllable(*mine, me, true));
    EXPECT_FALSE(selection.IsControllable(*theirs, me, false));
    // The flag is kept by the country giving control and indexed by the one receiving it: here
    // country 2 lets country 1 command its units.
    other->militaryControlGiven[1] = true;
    EXPECT_TRUE(selection.IsControllable(*theirs, me, false));
    // While dragging, armies and fleets are not mixed.
    selection.AddTail(mine);
    // The list now holds an army, so a fleet is refused during a drag, although the same fleet is
    // accepted without one.
    EXPECT_FALSE(selection.IsControllable(*myFleet, me, true));
    EXPECT_TRUE(selection.IsControllable(*myFleet, me, false));
    EXPECT_TRUE(selection.IsControllable(*theirs, me, true));
}

// A country's military is in human hands when it gave control to a country
// a human plays, local or remote; the answer follows every change of the
// controller kinds as well as of the flags, in either order.
TEST_F(UnitListTest, HumanMilitaryControlFollowsTheKindsAndTheFlags) {
    CCountry* c = Country(5);
    struct Step {
        const char* name;
        std::function<void()> apply;
        bool human;
    };
    // The steps build on each other and nothing is put back between them. Country 7 keeps its flag
    // from the second step on, so only its controller kind switches the answer there. When the
    // kinds are reset, the flags for 3 and 7 are still set, yet no human is left to hold them.
    const Step steps[] = {
        {"no flag, no human", [] {}, false},
        {"given to a computer", [&] { c->militaryControlGiven[7] = true; }, false},
        {"that computer becomes a local human", [] { SetControllerKind(7, CONTROLLER_LOCAL_HUMAN); }, true},
        {"and a computer again", [] { SetControllerKind(7, CONTROLLER_COMPUTER); }, false},
        {"a human elsewhere holds no flag", [] { SetControllerKind(3, CONTROLLER_LOCAL_HUMAN); }, false},
        {"a remote human of a high index", [] { SetControllerKind(kCountryCount - 2, CONTROLLER_REMOTE_HUMAN); },
         false},
        {"given to the remote human", [&] { c->militaryControlGiven[kCountryCount - 2] = true; }, true},
        {"taken back from it", [&] { c->militaryControlGiven[kCountryCount - 2] = false; }, false},
        {"given to the first local human", [&] { c->militaryControlGiven[3] = true; }, true},
        {"the kinds reset", [] { ResetPlayerAssignments(); }, false},
        {"the rebels hold it", [&] { c->militaryControlGiven[kCountryRebels] = true; }, false},
    };
    for (const Step& step : steps) {
        step.apply();
        EXPECT_EQ(HasHumanMilitaryControl(c), step.human) << step.name;
    }
    // No country means no human control, rather than an error.
    EXPECT_FALSE(HasHumanMilitaryControl(nullptr));
}

// Three armies stand for the three cases: one already at the destination, one elsewhere, and one
// retreating that must receive no order at all.
TEST_F(UnitListTest, MoveOrdersSkipRetreatingUnitsAndUnitsAlreadyThere) {
    Executor executor;
    // From here on the requests posted to the host end in the executor, so the test sees what was
    // asked for; the executor itself carries nothing out.
    SetHostDispatcherReceiver(&executor);
    CCountry* c = Country(1);
    Prov(5);
    Prov(6);
    CArmy* here = MakeArmy(c, 6);
    CArmy* away = MakeArmy(c, 5);
    CArmy* running = MakeArmy(c, 5);
    running->retreating = true;
    CUnitList selection;
    for (CUnit* u : {static_cast<CUnit*>(here), static_cast<CUnit*>(away), static_cast<CUnit*>(running)})
        selection.AddTail(u);
    selection.AddMoveDestinationAt(6, CDate());
    // 50 for both that may move, 221 only for the one not yet in province 6.
    EXPECT_EQ(executor.ids, (std::vector<int>{kEventUnitAddDestination, kEventUnitAddDestination, kEventForgetTask}));
    // Read together with the ids above: the destination goes to the army in 6 and to the one in 5,
    // then the task is dropped for the latter only.
    EXPECT_EQ(executor.units, (std::vector<int>{here->GetId().id, away->GetId().id, away->GetId().id}));
    // 115 reached the unit itself.
    EXPECT_EQ(away->task, 1);
    EXPECT_EQ(away->taskProvince, 6);
    // The unit already in province 6 gets no task, although a destination request was posted for
    // it.
    EXPECT_EQ(here->task, 0);
    EXPECT_EQ(running->task, 0);
}

TEST_F(UnitListTest, TooltipShowsDivisionCountsForFleetsAndStrengthForArmies) {
    CCountry* c = Country(1);
    c->SetName("Ostmark");
    CUnitList fleets;
    CNavy* fleet = MakeFleet(c, 0, 2);
    fleet->SetName("First Fleet");
    fleets.AddTail(fleet);
    const std::string f = fleets.TooltipText(c);
    // Finding the text at position 0 with rfind limited to 0 means that the tooltip begins with
    // it. The country's name appears in capitals, and a list of fleets alone shows its two ships
    // as 2.
    EXPECT_EQ(f.rfind("OSTMARK: 2\n", 0), 0u) << f;
    EXPECT_NE(f.find("First Fleet"), std::string::npos);

    CUnitList mixed;
    CArmy* army = MakeArmy(c, 0, 1);
    army->SetName("Army of the North");
    // The single division gets a name of its own, so that its line in the tooltip can be told from
    // the army's.
    army->divisions.First()->value->SetName("1st Foot");
    mixed.AddTail(army);
    mixed.AddTail(fleet);
    const std::string m = mixed.TooltipText(c);
    // 100 x 100 for the army and 200 for the ships.
    EXPECT_EQ(m.rfind("OSTMARK: 10200\n", 0), 0u) << m;
    // The division's strength is multiplied as in the header line: 100 x 100 = 10000.
    EXPECT_NE(m.find("\n- 1st Foot (10000/50)"), std::string::npos) << m;
}

// Divisions are counted, not armies, and only those of armies whose path leads into the province.
// With the first army under way the count is 3, and the second raises it to 3 + 2 = 5.
TEST_F(UnitListTest, ArmiesHeadingIntoAProvince) {
    CCountry* c = Country(1);
    Prov(1, kTopologyOcean);
    Own(Prov(2), c);
    Own(Prov(3), c);
    Link(1, 2);
    Link(1, 3);
    CArmy* a = MakeArmy(c, 2, 3);
    CArmy* b = MakeArmy(c, 3, 2);
    const int toSea[] = {1};
    a->SetMovePath(true, toSea, 1);
    EXPECT_EQ(ArmiesHeadingInto(c, 1), 3);
    b->SetMovePath(true, toSea, 1);
    EXPECT_EQ(ArmiesHeadingInto(c, 1), 5);
    // Country 2 has no armies, so those of country 1 heading for the same zone do not count for
    // it.
    EXPECT_EQ(ArmiesHeadingInto(Country(2), 1), 0);
}

// The side-by-side copy of a country's unit list holds what a walk of the
// list finds, in its order, after each kind of change: adds (null and a unit
// listed twice among them), removals by value and by node, removals and adds
// during a walk, a removal of what is already gone, and the emptying, at
// rest and during a walk.
TEST_F(UnitListTest, TheUnitsInOrderFollowEveryChangeOfACountryList) {
    CCountry* c = Country(1);
    // One fleet among three armies, so that the fleet count changes as the steps add and remove
    // it.
    CUnit* u[4] = {MakeArmy(c, 0), MakeFleet(c, 0), MakeArmy(c, 0), MakeArmy(c, 0)};
    CCountryUnitList list;
    // A plain walk is the measure against which the kept copy is compared.
    auto walked = [&] {
        std::vector<CUnit*> v;
        for (CUnit* x : list) v.push_back(x);
        return v;
    };
    // Counts nodes from zero, so nodeOf(2) is the third. A node is needed where the value alone
    // could not say which entry is meant.
    auto nodeOf = [&](int n) {
        CListPosition<CUnit*> p = list.First();
        while (n-- > 0) p = CList<CUnit*>::Next(p);
        return p;
    };
    // Every step starts from the list the one before left behind, so each expected content is also
    // the next starting point; changing the order changes the results.
    const struct {
        const char* what;
        std::function<void()> act;
        std::vector<CUnit*> expected;
    } steps[] = {
        {"adds", [&] { for (CUnit* x : {u[0], u[1], static_cast<CUnit*>(nullptr), u[2], u[0]}) list.AddTail(x); },
         {u[0], u[1], nullptr, u[2], u[0]}},
        {"the first of a twice listed unit goes", [&] { list.Remove(u[0]); }, {u[1], nullptr, u[2], u[0]}},
        {"a node in the middle goes", [&] { list.RemoveNode(nodeOf(2)); }, {u[1], nullptr, u[0]}},
        {"a unit not listed", [&] { list.Remove(u[3]); }, {u[1], nullptr, u[0]}},
        {"removals and an add during a walk",
         [&] {
             // The list holds u[1], null and u[0]. At u[1] the walk loses a node still ahead of it
             // and gains u[3] at the end; at the null entry it removes the node it stands on. What
             // remains is u[1] and u[3].
             for (CUnit* x : list.Walk()) {
                 if (x == u[1]) {
                     list.Remove(u[0]);
                     list.AddTail(u[3]);
                 }
                 if (!x) list.Remove(nullptr);
             }
         },
         {u[1], u[3]}},
        {"a node already removed during a walk",
         [&] {
             // Holding the walk object is enough to count as being in a walk, even though nothing
             // is stepped through.
             auto walk = list.Walk();
             CListPosition<CUnit*> first = list.First();
             list.RemoveNode(first);
             // The second removal of the same node must change nothing. Otherwise u[3], the only
             // unit left, or the kept counts would suffer.
             list.RemoveNode(first);
         },
         {u[3]}},
        {"emptied during a walk, then filled",
         [&] {
             {
                 // The block ends the walk before the list is filled again. The unit added during
                 // the walk goes with the rest when the list is emptied, so u[2] is absent from
                 // the result.
                 auto walk = list.Walk();
                 list.AddTail(u[2]);
                 list.RemoveAll();
             }
             list.AddTail(u[1]);
             list.AddTail(u[0]);
         },
         {u[1], u[0]}},
        {"emptied", [&] { list.RemoveAll(); }, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // The walk must match the expected content first; then the copy is held to the same order,
        // and the kept fleet count to a fresh count.
        EXPECT_EQ(walked(), step.expected);
        EXPECT_EQ(list.InOrder(), step.expected);
        EXPECT_EQ(list.Fleets(), list.CountFleets());
    }
}

// A fleet destroyed while a list still holds it is counted there no more,
// nor are its ships; the list forgets it when the unit leaves or is emptied.
TEST_F(UnitListTest, AFleetDestroyedInAListLeavesItsCounts) {
    CCountry* c = Country(1);
    CCountryUnitList list;
    list.AddTail(MakeArmy(c, 0));
    // Made by hand instead of with MakeFleet, which would enter it among the fixture's units and
    // have it deleted a second time at the end.
    auto* fleet = new CNavy(c);
    fleet->AssignNewId();
    fleet->AddDivision(MakeDivision(c, 20));
    fleet->SetOwner(c);
    list.AddTail(fleet);
    EXPECT_EQ(list.Fleets(), 1);
    EXPECT_EQ(list.DivisionsOfType(20), 1);
    // The list still has its entry for the fleet at this point; the counts must drop with the
    // destruction, not with the removal.
    delete fleet;
    EXPECT_EQ(list.Fleets(), 0);
    EXPECT_EQ(list.DivisionsOfType(20), 0);
    // Emptying the list drops the entry of the destroyed fleet, which must not be subtracted
    // again: the count stays 0 and does not go below it.
    list.RemoveAll();
    EXPECT_EQ(list.Fleets(), 0);
}

} // namespace
