// Where a unit's counter and arrows stand, and what a unit tells the local
// player and the displays when it arrives.
#include <gtest/gtest.h>

#include <vector>

#include "UnitFixture.h"
#include "military/UnitGeometry.h"

// Points compare and print by their coordinates.
static bool operator==(const SMapPoint& a, const SMapPoint& b) { return a.x == b.x && a.y == b.y; }
// Both operators stand at global scope, outside the unnamed namespace, so that gtest and
// std::vector can find them through the type of their arguments.
[[maybe_unused]] static std::ostream& operator<<(std::ostream& o, const SMapPoint& p) {
    return o << "(" << p.x << ", " << p.y << ")";
}

namespace {

// The small map shared by the tests: country 1 owns province 10, province 11 is land without an
// owner, and 20 is a sea zone.
class UnitGeometryTest : public UnitWorldTest {
protected:
    void SetUp() override {
        UnitWorldTest::SetUp();
        // The notices live in a global list that outlasts a test, so it is emptied both before and
        // after; the tests count on sizes starting from zero.
        UnitArrivalNotices().clear();
        me = Country(1);
        land = &Prov(10, kTopologyPlains, 1000, 2000);
        // Set 40 and 30 away from the map point, so that a result shows which of the two points
        // was used.
        land->harbourPosition = {1040, 2030};
        sea = &Prov(20, kTopologyOcean, 1500, 2500);
        Prov(11, kTopologyPlains, 1200, 2100);
        Own(*land, me);
    }
    void TearDown() override {
        UnitArrivalNotices().clear();
        // The arrival test ends with country 2 as the local human.
        for (int i = 0; i < kCountryCount; ++i) SetControllerKind(i, CONTROLLER_COMPUTER);
        UnitWorldTest::TearDown();
    }

    CCountry* me = nullptr;
    CProvince* land = nullptr;
    CProvince* sea = nullptr;
};

// State 0 gives the bare point, and the other valid states shift it: for an army by 16 in states 1
// and 2, by 12 in state 3. A fleet in port uses the harbour in states 0 and 3, but the province's
// map point in 1 and 2, as (1000 - 16, 2000 - 16). An unknown state such as 7 gives (0, 0).
TEST_F(UnitGeometryTest, CounterPoints) {
    CArmy* army = MakeArmy(me, 10);
    CNavy* inPort = MakeFleet(me, 10);
    CNavy* atSea = MakeFleet(me, 20);
    struct Case {
        const CUnit* unit;
        int state;
        SMapPoint point;
    } cases[] = {
        {army, 0, {1000, 2000}},   {army, 1, {984, 2016}},    {army, 2, {1016, 1984}},
        {army, 3, {988, 2012}},    {army, 7, {0, 0}},         {inPort, 0, {1040, 2030}},
        {inPort, 1, {984, 1984}},  {inPort, 2, {1016, 2016}}, {inPort, 3, {1040, 2030}},
        {atSea, 0, {1500, 2500}},  {atSea, 3, {1488, 2512}},
    };
    for (const Case& c : cases) EXPECT_EQ(CounterPoint(*c.unit, c.state), c.point) << c.state;

    // An army aboard stands where its fleet does.
    CArmy* aboard = MakeArmy(me, 0);
    // The army was made with province 0, so the point can come only from the fleet: (1500 - 12,
    // 2500 + 12).
    atSea->AddCarriedArmy(aboard);
    EXPECT_EQ(CounterPoint(*aboard, 3), (SMapPoint{1488, 2512}));
}

// A path starts at the unit's own counter in state 3 and adds one point for each province ahead.
// Province 10 gives its harbour to the fleet and its map point to the army.
TEST_F(UnitGeometryTest, PathArrowsUseHarboursForFleets) {
    CNavy* fleet = MakeFleet(me, 20);
    CArmy* army = MakeArmy(me, 11);
    const int ids[] = {10, 20};
    fleet->SetMovePath(true, ids, 1);
    EXPECT_EQ(MovePathPoints(*fleet), (std::vector<SMapPoint>{{1488, 2512}, {1040, 2030}}));
    army->SetMovePath(true, ids, 1);
    // With false the province is added behind the path already set; with true, as above, a new
    // path begins.
    army->SetMovePath(false, ids + 1, 1);
    EXPECT_EQ(MovePathPoints(*army), (std::vector<SMapPoint>{{1188, 2112}, {1000, 2000}, {1500, 2500}}));
    // Starting from index 1 leaves out both the counter and the first leg.
    EXPECT_EQ(MovePathPointsFrom(*army, 1), (std::vector<SMapPoint>{{1500, 2500}}));
    army->CancelAllMovement();
    EXPECT_TRUE(MovePathPoints(*army).empty());
}

// Differences in x take the short way round a map 29952 wide. From 100 to 29000 is 28900 directly,
// which becomes -1052. The turning point is not exactly half the width: 15000 is kept, while
// -15001 becomes 14951.
TEST_F(UnitGeometryTest, DirectionsWrapAroundTheMap) {
    struct Case {
        int fromX, toX;
        int dx;
    } cases[] = {
        {1000, 1200, 200}, {1200, 1000, -200}, {100, 29000, 29000 - 100 - 29952},
        {29000, 100, 100 - 29000 + 29952}, {0, 15000, 15000}, {15001, 0, -15001 + 29952},
    };
    CArmy* army = MakeArmy(me, 10);
    SMapPoint d;
    EXPECT_FALSE(MoveDirection(*army, d)); // no path
    const int next[] = {11};
    army->SetMovePath(true, next, 1);
    for (const Case& c : cases) {
        // The direction is read from the map points at each call, so moving the two provinces is
        // enough and the path can stay as it is.
        land->mapPoint = {c.fromX, 2000};
        GetProvince(11)->mapPoint = {c.toX, 1900};
        ASSERT_TRUE(MoveDirection(*army, d));
        EXPECT_EQ(d.x, c.dx) << c.fromX << " to " << c.toX;
        EXPECT_EQ(d.y, -100);
    }
}

TEST_F(UnitGeometryTest, TheLocalPlayerHearsOfItsUnitsArriving) {
    // Static so that the lambda can use it without a capture. It is set to zero again below
    // because the initialiser runs only once, even if the test is repeated.
    static int refreshed = 0;
    refreshed = 0;
    UnitSeams().refreshUnitDisplay = [](CCountry&) { ++refreshed; };
    MessageHooks().isGameStarted = [] { return true; };
    Own(*GetProvince(11), me);
    GetProvince(11)->SetName("Halvard");
    CArmy* army = MakeArmy(me, 10);
    CNavy* fleet = MakeFleet(me, 20);

    // Not the local player's: nothing is shown.
    army->EnterProvince(11);
    EXPECT_TRUE(UnitArrivalNotices().empty());
    // The display is refreshed for a computer's unit too; only the notice depends on who plays the
    // country.
    EXPECT_GT(refreshed, 0);

    SetControllerKind(1, CONTROLLER_LOCAL_HUMAN);
    army->EnterProvince(10);
    ASSERT_EQ(UnitArrivalNotices().size(), 1u);
    EXPECT_EQ(UnitArrivalNotices()[0].kind, "ARMYARRIVE");
    EXPECT_EQ(UnitArrivalNotices()[0].owner, 1);
    EXPECT_EQ(UnitArrivalNotices()[0].province, 10);
    Prov(21, kTopologyOcean);
    fleet->EnterProvince(21);
    ASSERT_EQ(UnitArrivalNotices().size(), 2u);
    EXPECT_EQ(UnitArrivalNotices()[1].kind, "FLEETARRIVE");

    // Still on its way, patrolling, or not moving at all: nothing.
    const int more[] = {11};
    army->SetMovePath(true, more, 1);
    army->EnterProvince(11);
    army->CancelAllMovement();
    army->patrol = true;
    army->EnterProvince(10);
    army->patrol = false;
    // The army already stands in 10 from the patrol step, so this is an arrival without a move.
    army->EnterProvince(10);
    EXPECT_EQ(UnitArrivalNotices().size(), 2u);

    // Before the game has started: nothing.
    MessageHooks().isGameStarted = [] { return false; };
    army->EnterProvince(11);
    EXPECT_EQ(UnitArrivalNotices().size(), 2u);

    // A unit lent to the local player.
    SetControllerKind(1, CONTROLLER_COMPUTER);
    SetControllerKind(2, CONTROLLER_LOCAL_HUMAN);
    Country(2);
    army->lentTo = 2;
    MessageHooks().isGameStarted = [] { return true; };
    army->EnterProvince(10);
    EXPECT_EQ(UnitArrivalNotices().size(), 3u);
}

} // namespace
