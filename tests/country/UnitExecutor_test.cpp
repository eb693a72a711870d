// The unit executors on a small hand-made map: orders become paths and legs
// on the host, the legs arrive through the scheduler, armies board and leave
// fleets, merges and disbands are checked, and requests from other machines
// are checked against the sender's country.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/CommandEvents.h"
#include "core/EventClasses.h"
#include "core/Scheduler.h"
#include "core/MessageHooks.h"
#include "country/HostDispatcher.h"
#include "country/UnitExecutor.h"
#include "world/UnitNames.h"
#include "military/Division.h"
#include "military/UnitFixture.h"
#include "military/UnitList.h"

namespace {

constexpr int kHostPlayer = 0;
constexpr int kClientPlayer = 1;
constexpr int kSea = 100;      // borders 3 and 7
constexpr int kOpenSea = 101;  // borders only kSea
constexpr int kIsland = 7;

// The host of a game: the dispatcher with the unit executors, the network
// copies it sends recorded. A line of plains 1-2-3-4-5-6, the sea zone 100
// off province 3 and the island 7 across it, the open sea 101 beyond.
class UnitExecutorTest : public UnitWorldTest {
protected:
    void SetUp() override {
        UnitWorldTest::SetUp();
        CreateHostDispatcher();
        CreateUnitExecutor();
        CMessageHooks& hooks = MessageHooks();
        hooks.currentDate = [] { return &today; };
        hooks.isSessionJoined = [] { return true; };
        hooks.sendWire = [this](const CWireEvent& w) { sent.push_back(w.GetId()); };
        hooks.isSimulationPlayer = [](int player) { return player == kHostPlayer; };
        hooks.countryOfPlayer = [](int player) { return player == kHostPlayer ? 1 : player == kClientPlayer ? 2 : -1; };
        hooks.netLog = [this](const std::string& line) { log.push_back(line); };

        me = Country(1);
        other = Country(2);
        for (int id = 1; id <= 7; ++id) Own(Prov(id), me);
        for (int id = 1; id < 6; ++id) Link(id, id + 1);
        Prov(kSea, kTopologyOcean).shore = 1;
        Prov(kOpenSea, kTopologyOcean);
        Link(3, kSea);
        Link(kIsland, kSea);
        Link(kSea, kOpenSea);
        GetProvince(3)->coastal = 1;
        GetProvince(kIsland)->coastal = 1;
    }

    void TearDown() override {
        DeleteUnitExecutor();
        DeleteHostDispatcher();
        UnitExecutorSeams() = SUnitExecutorSeams{};
        UnitWorldTest::TearDown();
    }

    // The ids sent to the other machines since the last call.
    std::vector<int> Sent() {
        GetScheduler().FlushOutgoing();
        std::vector<int> out;
        out.swap(sent);
        return out;
    }

    // Runs the game day by day until the date, with every message due.
    void RunUntil(CDate date) {
        GetScheduler().RunDue();
        while (today.IsAfter(date) == false && !(today == date)) {
            today.AddDays(1);
            GetScheduler().RunDue();
        }
    }
    void RunDays(int n) {
        CDate d = today;
        d.AddDays(n);
        RunUntil(d);
    }

    // A request as the host receives it.
    static void Post(CZUEvent* m, int player = -1) {
        if (player >= 0) m->SetSenderPlayer(player);
        ExecuteEvent(m);
    }
    static CZUEvent* Order(const CUnit& u, int target, bool replace, const CDate& start = CDate()) {
        auto* m = new CCatalogueEvent(kEventUnitAddDestination, CObjectId(2, 3));
        m->SetObjectId(20, u.GetId());
        m->SetU16(28, static_cast<uint16_t>(target));
        m->SetU16(30, replace ? 1 : 0);
        m->SetDate(32, start);
        return m;
    }

    static std::vector<int> PathOf(const CUnit& u) {
        std::vector<int> out;
        for (int id : u.path) out.push_back(id);
        return out;
    }

    CCountry* me = nullptr;
    CCountry* other = nullptr;
    std::vector<int> sent;
    std::vector<std::string> log;
};

TEST_F(UnitExecutorTest, AnOrderToANeighbourIsOneLeg) {
    CArmy* army = MakeArmy(me, 1);
    Post(Order(*army, 2, true));
    EXPECT_EQ(PathOf(*army), (std::vector<int>{2}));
    EXPECT_EQ(Sent(), (std::vector<int>{kEventUnitMovePath, kEventLegDates}));
    EXPECT_EQ(army->legStart, today);
    ASSERT_TRUE(army->legArrival.IsAfter(today)); // at least a day
    const auto arrivals = Pending(56);
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_NE(army->pendingArrival, 0);
    EXPECT_EQ(arrivals[0]->GetU16(30), army->pendingArrival);
    EXPECT_EQ(arrivals[0]->GetDueDate(), army->legArrival);

    RunUntil(army->legArrival);
    EXPECT_EQ(army->province, 2);
    EXPECT_TRUE(army->path.IsEmpty());
    EXPECT_EQ(army->pendingArrival, 0);
    EXPECT_EQ(Sent(), (std::vector<int>{kEventUnitMove}));
    EXPECT_TRUE(Pending(56).empty());
}

TEST_F(UnitExecutorTest, AMarchGoesLegByLegToItsEnd) {
    CArmy* army = MakeArmy(me, 1);
    Post(Order(*army, 6, true));
    EXPECT_EQ(PathOf(*army), (std::vector<int>{2, 3, 4, 5, 6}));
    const CDate eta = army->EstimateArrivalDate();
    Sent();
    std::vector<int> visited;
    for (int day = 0; day < 200 && !army->path.IsEmpty(); ++day) {
        RunDays(1);
        if (visited.empty() || visited.back() != army->province) visited.push_back(army->province);
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(today, eta);
    // Each further leg: its dates and the entry; no path again.
    std::vector<int> expected;
    for (int leg = 0; leg < 5; ++leg) {
        if (leg < 4) expected.push_back(kEventLegDates);
        expected.push_back(kEventUnitMove);
    }
    EXPECT_EQ(Sent(), expected);
}

TEST_F(UnitExecutorTest, ALaterStartDateDelaysTheLeg) {
    CArmy* army = MakeArmy(me, 1);
    CDate start = today;
    start.AddDays(10);
    Post(Order(*army, 2, true, start));
    EXPECT_EQ(army->legStart, start);
    const int days = EstimateTravelDays(*army, 1, 2);
    CDate arrival = start;
    arrival.AddDays(days);
    EXPECT_EQ(army->legArrival, arrival);
    RunDays(days);
    EXPECT_EQ(army->province, 1);
    RunUntil(arrival);
    EXPECT_EQ(army->province, 2);
}

TEST_F(UnitExecutorTest, AppendingKeepsTheLegAndReplacingTheFirstStepStartsANewOne) {
    CArmy* army = MakeArmy(me, 3);
    Post(Order(*army, 4, true));
    const uint16_t first = army->pendingArrival;
    const CDate firstStart = army->legStart;
    RunDays(1);

    Post(Order(*army, 6, false));
    EXPECT_EQ(PathOf(*army), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(army->pendingArrival, first);
    EXPECT_EQ(army->legStart, firstStart);

    // The same first step goes on with its leg.
    Post(Order(*army, 5, true));
    EXPECT_EQ(PathOf(*army), (std::vector<int>{4, 5}));
    EXPECT_EQ(army->pendingArrival, first);

    // Another first step: the old arrival is dropped when due.
    Post(Order(*army, 1, true));
    EXPECT_EQ(PathOf(*army), (std::vector<int>{2, 1}));
    EXPECT_NE(army->pendingArrival, first);
    EXPECT_NE(army->pendingArrival, 0);
    EXPECT_EQ(army->legStart, today);
    RunUntil(army->legArrival);
    EXPECT_EQ(army->province, 2);
    RunDays(30);
    EXPECT_EQ(army->province, 1);
    EXPECT_TRUE(army->path.IsEmpty());
}

TEST_F(UnitExecutorTest, AnOrderToItsOwnProvinceStopsAMovingUnit) {
    CArmy* army = MakeArmy(me, 1);
    Post(Order(*army, 4, true));
    Sent();
    Post(Order(*army, 1, true));
    EXPECT_EQ(Sent(), (std::vector<int>{kEventUnitMoveCancel}));
    EXPECT_TRUE(army->path.IsEmpty());
    EXPECT_EQ(army->pendingArrival, 0);
    RunDays(30);
    EXPECT_EQ(army->province, 1);
    // An idle unit ordered to its own province: nothing at all.
    Post(Order(*army, 1, true));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(UnitExecutorTest, OrdersWithoutAPathPostNothing) {
    CArmy* army = MakeArmy(me, 1);
    struct Case {
        const char* what;
        int target;
    } cases[] = {
        {"a sea zone that borders no land", kOpenSea},
        {"a sea zone without a fleet to board", kSea},
        {"land on another land mass", kIsland},
    };
    for (const Case& c : cases) {
        Post(Order(*army, c.target, true));
        EXPECT_TRUE(army->path.IsEmpty()) << c.what;
        EXPECT_TRUE(Sent().empty()) << c.what;
        EXPECT_TRUE(Pending(56).empty()) << c.what;
    }
}

TEST_F(UnitExecutorTest, AnArmyBoardsTheFleetWithTheMostRoom) {
    struct Case {
        std::vector<int> ships;   // frigates per fleet, room 2 each
        std::vector<int> carried; // armies aboard once the army is under way
        int boards;               // the fleet boarded, -1 none
    } cases[] = {
        {{1, 2}, {0, 0}, 1},
        {{2, 2}, {0, 0}, 0}, // the first on a tie
        {{2, 1}, {3, 0}, 1},
        {{1}, {2}, -1}, // the room went while under way: the move is cancelled
    };
    for (const Case& c : cases) {
        std::vector<CUnit*> made;
        CArmy* army = MakeArmy(me, 3);
        made.push_back(army);
        std::vector<CNavy*> fleets;
        for (int ships : c.ships) fleets.push_back(MakeFleet(me, kSea, ships));
        Post(Order(*army, kSea, true));
        ASSERT_EQ(PathOf(*army), (std::vector<int>{kSea}));
        for (size_t i = 0; i < fleets.size(); ++i)
            for (int k = 0; k < c.carried[i]; ++k) {
                made.push_back(MakeArmy(me, 0));
                fleets[i]->AddCarriedArmy(made.back()->AsArmy());
            }
        Sent();
        RunUntil(army->legArrival);
        if (c.boards >= 0) {
            EXPECT_EQ(army->carrier, fleets[size_t(c.boards)]);
            EXPECT_EQ(army->province, 0);
            EXPECT_EQ(Sent(), (std::vector<int>{kEventUnitMove}));
        } else {
            EXPECT_EQ(army->carrier, nullptr);
            EXPECT_EQ(army->province, 3);
            EXPECT_TRUE(army->path.IsEmpty());
            EXPECT_EQ(Sent(), (std::vector<int>{kEventUnitMoveCancel}));
        }
        // The next case starts on an empty map: armies first, then fleets.
        for (CUnit* u : made) {
            Forget(u);
            delete u;
        }
        for (CNavy* f : fleets) {
            Forget(f);
            delete f;
        }
    }
}

TEST_F(UnitExecutorTest, AFleetCarriesAnArmyAcrossTheStrait) {
    CArmy* army = MakeArmy(me, 3);
    CNavy* fleet = MakeFleet(me, kSea, 1);
    Post(Order(*army, kSea, true));
    RunUntil(army->legArrival);
    ASSERT_EQ(army->carrier, fleet);

    Post(Order(*army, kIsland, true));
    EXPECT_EQ(PathOf(*army), (std::vector<int>{kIsland}));
    RunUntil(army->legArrival);
    EXPECT_EQ(army->carrier, nullptr);
    EXPECT_EQ(army->province, kIsland);
    EXPECT_TRUE(fleet->cargo.IsEmpty());
}

TEST_F(UnitExecutorTest, AFleetOrderedAwayStopsTheArmiesAboard) {
    CArmy* army = MakeArmy(me, 3);
    CNavy* fleet = MakeFleet(me, kSea, 1);
    Post(Order(*army, kSea, true));
    RunUntil(army->legArrival);
    Post(Order(*army, kIsland, true));
    ASSERT_FALSE(army->path.IsEmpty());
    Post(Order(*fleet, kOpenSea, true));
    EXPECT_TRUE(army->path.IsEmpty());
    EXPECT_EQ(army->pendingArrival, 0);
    EXPECT_EQ(PathOf(*fleet), (std::vector<int>{kOpenSea}));
}

// An army aboard a fleet drawn into a battle stops its move. The host stops
// it with one message, which it applies after the day like every machine
// that receives it: stopped here alone, the army would stand still on the
// host while it sails on to its landing everywhere else.
TEST_F(UnitExecutorTest, AnArmyWhoseFleetFightsStopsEverywhereAfterTheDay) {
    CArmy* army = MakeArmy(me, 3);
    CNavy* fleet = MakeFleet(me, kSea, 1);
    Post(Order(*army, kSea, true));
    RunUntil(army->legArrival);
    ASSERT_EQ(army->carrier, fleet);
    Post(Order(*army, kIsland, true));
    ASSERT_EQ(PathOf(*army), (std::vector<int>{kIsland}));
    ASSERT_NE(army->pendingArrival, 0);
    const CDate landing = army->legArrival;
    Sent();

    fleet->battle = reinterpret_cast<CCombat*>(fleet);
    {
        CSimulatedDayScope day;
        // Every message the army hears while its fleet fights: the day and
        // anything else that day brings.
        for (int i = 0; i < 3; ++i)
            ExecuteEvent(new CCatalogueEvent(kEventDay, army->GetId(), 0, 0));
        EXPECT_EQ(PathOf(*army), (std::vector<int>{kIsland}));
        EXPECT_TRUE(Sent().empty());
    }
    GetScheduler().RunDue();
    EXPECT_TRUE(army->path.IsEmpty());
    EXPECT_EQ(army->pendingArrival, 0);
    EXPECT_EQ(Sent(), (std::vector<int>{kEventUnitMoveCancel}));

    // A new order once the battle is over lands the army; one given while
    // it still fights is stopped again.
    ExecuteEvent(new CCatalogueEvent(kEventDay, army->GetId(), 0, 0));
    EXPECT_TRUE(Sent().empty());
    fleet->battle = nullptr;
    RunUntil(landing);
    EXPECT_EQ(army->carrier, fleet);
    Post(Order(*army, kIsland, true));
    fleet->battle = reinterpret_cast<CCombat*>(fleet);
    ExecuteEvent(new CCatalogueEvent(kEventDay, army->GetId(), 0, 0));
    EXPECT_TRUE(army->path.IsEmpty());
    fleet->battle = nullptr;
    Post(Order(*army, kIsland, true));
    RunUntil(army->legArrival);
    EXPECT_EQ(army->carrier, nullptr);
    EXPECT_EQ(army->province, kIsland);
}

TEST_F(UnitExecutorTest, AUnitInBattleWithdrawsInstead) {
    static std::vector<std::pair<CUnit*, int>> withdrawals;
    withdrawals.clear();
    UnitExecutorSeams().withdraw = [](CUnit& u, int p) { withdrawals.push_back({&u, p}); };
    CArmy* army = MakeArmy(me, 2);
    army->previousProvince = 1;
    army->battle = reinterpret_cast<CCombat*>(army);
    army->battleSide = 1;
    const int choice = army->FindRetreatProvince();
    Post(Order(*army, 4, true));
    army->battle = nullptr;
    ASSERT_EQ(withdrawals.size(), 1u);
    EXPECT_EQ(withdrawals[0].first, army);
    EXPECT_EQ(withdrawals[0].second, choice);
    EXPECT_TRUE(army->path.IsEmpty());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(UnitExecutorTest, RetreatsMoveOnOrDestroyTheUnit) {
    CArmy* army = MakeArmy(me, 2);
    army->previousProvince = 1;
    CUnitExecutor::StartRetreatMove(*army, 1, 2);
    EXPECT_EQ(PathOf(*army), (std::vector<int>{1}));
    EXPECT_EQ(army->legStart, CDate::FromDayCount(today.DayCount() - 2));
    CDate arrival = army->legStart;
    arrival.AddDays(EstimateTravelDays(*army, 2, 1));
    EXPECT_EQ(army->legArrival, arrival);
    EXPECT_EQ(Sent(), (std::vector<int>{kEventUnitMovePath, kEventLegDates}));
    RunUntil(arrival);
    EXPECT_EQ(army->province, 1);
    EXPECT_EQ(Sent(), (std::vector<int>{kEventUnitMove}));

    // A retreating unit with nowhere to go is destroyed.
    CArmy* trapped = MakeArmy(me, kIsland);
    trapped->retreating = true;
    ASSERT_EQ(trapped->FindRetreatProvince(), 0);
    CUnitExecutor::ContinueOrCancelMove(*trapped);
    EXPECT_EQ(Sent(), (std::vector<int>{kEventUnitDelete}));
}

TEST_F(UnitExecutorTest, PatrolsGoBackAndForth) {
    CArmy* army = MakeArmy(me, 1);
    auto* patrol = new CUnitFlagEvent(kEventUnitPatrol, CObjectId(2, 3), army->GetId(), 1);
    EXPECT_EQ(ExecuteEvent(patrol), 3);
    ASSERT_TRUE(army->patrol);
    Post(Order(*army, 2, true));
    std::vector<int> visited{1};
    for (int day = 0; day < 120; ++day) {
        RunDays(1);
        if (visited.back() != army->province) visited.push_back(army->province);
    }
    ASSERT_GE(visited.size(), 4u);
    for (size_t i = 0; i < visited.size(); ++i) EXPECT_EQ(visited[i], i % 2 ? 2 : 1);
}

TEST_F(UnitExecutorTest, GoingToAFriendlyProvinceMovesTheUnitEverywhere) {
    me->capital = 5;
    CArmy* army = MakeArmy(me, 1);
    // An army in a province it may stay in does not move.
    ExecuteEvent(new CObjectIdEvent(53, CObjectId(2, 3), army->GetId()));
    EXPECT_TRUE(Sent().empty());
    // In a canal province whose canal is closed it is put at the capital on
    // every machine.
    Prov(1002);
    army->EnterProvince(1002);
    ASSERT_FALSE(army->CanEnter(1002));
    ExecuteEvent(new CObjectIdEvent(53, CObjectId(2, 3), army->GetId()));
    EXPECT_EQ(Sent(), (std::vector<int>{kEventSetInProvince}));
    EXPECT_EQ(army->province, 5);
}

TEST_F(UnitExecutorTest, AStoppedUnitDropsItsArrival) {
    CArmy* army = MakeArmy(me, 1);
    Post(Order(*army, 3, true));
    ASSERT_NE(army->pendingArrival, 0);
    army->CancelAllMovement();
    EXPECT_EQ(army->pendingArrival, 0);
    RunDays(30);
    EXPECT_EQ(army->province, 1);
}

// The scheduler owns and frees an arrival once it is due; the unit keeps only
// its ticket. A unit whose arrival came and went without reaching it (here:
// its id was changed under it) is cancelled and ordered again later: nothing
// is written to the freed message, and its new leg runs to the end.
TEST_F(UnitExecutorTest, AnArrivalThatMissedItsUnitLeavesNothingBehind) {
    CArmy* army = MakeArmy(me, 1);
    Post(Order(*army, 2, true));
    const CObjectId id = army->GetId();
    const CDate due = army->legArrival;
    army->SetId(NewObjectId());
    RunUntil(due);
    EXPECT_TRUE(Pending(56).empty());
    EXPECT_EQ(army->province, 1);
    EXPECT_NE(army->pendingArrival, 0);
    army->CancelAllMovement();
    EXPECT_EQ(army->pendingArrival, 0);
    Post(Order(*army, 3, true));
    RunDays(60);
    EXPECT_EQ(army->province, 3);
    EXPECT_NE(army->GetId(), id);
}

// A leg dated while a day runs here (a retreat, a march resumed after a
// battle) takes its dates after that day, as on the machines that only
// receive them: the unit's day sees the same leg everywhere.
TEST_F(UnitExecutorTest, ALegDatedDuringADayTakesItsDatesAfterTheDay) {
    CArmy* army = MakeArmy(me, 1);
    Post(Order(*army, 2, true));
    RunUntil(army->legArrival);
    ASSERT_EQ(army->province, 2);
    const CDate before = army->legStart;
    Sent();
    {
        CSimulatedDayScope day;
        CUnitExecutor::ScheduleLeg(*army, 2, 3, CDate());
        EXPECT_EQ(army->legStart, before);
        EXPECT_NE(army->pendingArrival, 0);
    }
    GetScheduler().RunDue();
    EXPECT_EQ(army->legStart, today);
    EXPECT_TRUE(army->legArrival.IsAfter(today));
    EXPECT_EQ(Sent(), (std::vector<int>{kEventLegDates}));
}

// An order carried out while a day runs (a rebel army's march, ordered from
// its country's day): the path reaches the unit only after the day, yet the
// first leg already heads for the path's first province and ends there.
TEST_F(UnitExecutorTest, AnOrderGivenDuringADayHeadsForThePathsFirstProvince) {
    CArmy* army = MakeArmy(me, 1);
    {
        CSimulatedDayScope day;
        Post(Order(*army, 2, true));
        EXPECT_TRUE(army->path.IsEmpty());
    }
    const auto arrivals = Pending(56);
    ASSERT_EQ(arrivals.size(), 1u);
    EXPECT_EQ(arrivals[0]->GetU16(28), 2);
    GetScheduler().RunDue();
    EXPECT_EQ(PathOf(*army), (std::vector<int>{2}));
    RunUntil(army->legArrival);
    EXPECT_EQ(army->province, 2);
    EXPECT_TRUE(army->path.IsEmpty());
    EXPECT_EQ(army->pendingArrival, 0);
}

// An arrival whose ticket is not the unit's pending one changes nothing.
TEST_F(UnitExecutorTest, AnArrivalWithAnotherTicketIsIgnored) {
    CArmy* army = MakeArmy(me, 1);
    Post(Order(*army, 2, true));
    const uint16_t ticket = army->pendingArrival;
    for (const uint16_t other : {uint16_t(0), uint16_t(ticket + 1)}) {
        SCOPED_TRACE(other);
        CUnitExecutor::Arrival(army->GetId(), 2, other);
        EXPECT_EQ(army->province, 1);
        EXPECT_EQ(army->pendingArrival, ticket);
    }
    CUnitExecutor::Arrival(army->GetId(), 2, ticket);
    EXPECT_EQ(army->pendingArrival, 0);
}

TEST_F(UnitExecutorTest, ALegThatMayNoLongerBeEnteredStopsTheUnit) {
    CArmy* army = MakeArmy(me, 1);
    Post(Order(*army, 3, true));
    // Province 2 changes hands to a country at peace that grants no access.
    Own(*GetProvince(2), other);
    ASSERT_FALSE(army->CanEnter(2));
    Sent();
    RunUntil(army->legArrival);
    EXPECT_EQ(army->province, 1);
    EXPECT_TRUE(army->path.IsEmpty());
    EXPECT_EQ(Sent(), (std::vector<int>{kEventUnitMoveCancel}));
}

// --- the unit request executor ----------------------------------------------------

TEST_F(UnitExecutorTest, MergesMoveEverythingIntoTheUnitThatStays) {
    // The renames sent to the other machines: the object and its new name.
    std::vector<std::pair<CObjectId, std::string>> renames;
    MessageHooks().sendWire = [this, &renames](const CWireEvent& w) {
        sent.push_back(w.GetId());
        if (w.GetId() == kEventRenameObject)
            renames.emplace_back(w.GetObjectId(CRenameEvent::kObjectOffset),
                                 w.GetText(CRenameEvent::kNameOffset, CRenameEvent::kNameWidth));
    };
    CArmy* stays = MakeArmy(me, 1, 1);
    CArmy* merged = MakeArmy(me, 1, 3);
    stays->SetName("Old Name");
    EXPECT_EQ(ExecuteEvent(new CMergeEvent(69, CObjectId(2, 1), stays->GetId(), merged->GetId())), 0);
    EXPECT_EQ(Sent(), (std::vector<int>{101, 101, 101, 82, 81, 61}));
    // The unit that stays takes a fresh standard name on every machine.
    GetScheduler().RunDue();
    EXPECT_EQ(Sent(), (std::vector<int>{kEventRenameObject}));
    ASSERT_EQ(renames.size(), 1u);
    EXPECT_EQ(renames[0].first, stays->GetId());
    EXPECT_NE(renames[0].second, "Old Name");
    EXPECT_EQ(renames[0].second, ComputeUnitName(*stays));
}

TEST_F(UnitExecutorTest, MergesThatCannotBeDoNothing) {
    CArmy* a = MakeArmy(me, 1);
    CArmy* b = MakeArmy(me, 1);
    CArmy* foreign = MakeArmy(other, 1);
    CNavy* fleet = MakeFleet(me, kSea);
    struct Case {
        const char* what;
        CUnit* stays;
        CUnit* merged;
        bool battle;
        bool deleted;
        int answer;
    } cases[] = {
        {"two owners", a, foreign, false, false, 0},
        {"in battle", a, b, true, false, 0},
        {"into itself", a, a, false, false, 0},
        {"an army and a fleet", a, fleet, false, false, 0},
        {"being deleted", a, b, false, true, 3},
    };
    for (const Case& c : cases) {
        b->battle = c.battle ? reinterpret_cast<CCombat*>(b) : nullptr;
        b->deleted = c.deleted;
        EXPECT_EQ(ExecuteEvent(new CMergeEvent(69, CObjectId(2, 1), c.stays->GetId(), c.merged->GetId())), c.answer)
            << c.what;
        EXPECT_TRUE(Sent().empty()) << c.what;
    }
    b->battle = nullptr;
    b->deleted = false;
}

TEST_F(UnitExecutorTest, DisbandAndTheRequestWithoutEffect) {
    CArmy* army = MakeArmy(me, 1);
    army->battle = reinterpret_cast<CCombat*>(army);
    ExecuteEvent(new CUnitFlagEvent(60, CObjectId(2, 1), army->GetId(), 0));
    EXPECT_TRUE(Sent().empty());
    army->battle = nullptr;
    ExecuteEvent(new CUnitFlagEvent(60, CObjectId(2, 1), army->GetId(), 0));
    EXPECT_EQ(Sent(), (std::vector<int>{61}));
    EXPECT_EQ(ExecuteEvent(new CCatalogueEvent(83, CObjectId(2, 1))), 0);
    EXPECT_TRUE(Sent().empty());
}

// --- requests from other machines ---------------------------------------------------

TEST_F(UnitExecutorTest, ClientsOrderOnlyTheUnitsTheirCountryCommands) {
    CArmy* mine = MakeArmy(me, 1);      // the host's country
    CArmy* theirs = MakeArmy(other, 4); // the client's
    CArmy* lent = MakeArmy(me, 5);
    lent->lentTo = 2;
    CArmy* controlled = MakeArmy(me, 6);
    struct Case {
        const char* what;
        CZUEvent* request;
        bool accepted;
    } cases[] = {
        {"its own army", Order(*theirs, 5, true), true},
        {"another country's army", Order(*mine, 2, true), false},
        {"an army lent to it", Order(*lent, 4, true), true},
        {"patrol of another's army", new CUnitFlagEvent(43, CObjectId(2, 3), mine->GetId(), 1), false},
        {"disband another's army", new CUnitFlagEvent(60, CObjectId(2, 1), mine->GetId(), 1), false},
        {"merge another's army", new CMergeEvent(69, CObjectId(2, 1), lent->GetId(), mine->GetId()), false},
        {"lend another's army", new CExpeditionEvent(116, CObjectId(2, 3), mine->GetId(), 2), false},
        {"lend to no country", new CExpeditionEvent(116, CObjectId(2, 3), theirs->GetId(), 297), false},
        {"a task of another's army", new CObjectIdEvent(220, CObjectId(2, 3), mine->GetId()), false},
        {"forget another's task", new CObjectIdEvent(221, CObjectId(2, 3), mine->GetId()), false},
        {"an order to no province", Order(*theirs, 0, true), false},
        {"an order beyond the map", Order(*theirs, 4000, true), false},
        {"an arrival", new CUnitProvinceEvent(56, CObjectId(2, 3), theirs->GetId(), 5), false},
    };
    for (const Case& c : cases) {
        log.clear();
        Post(c.request, kClientPlayer);
        const std::vector<int> out = Sent();
        EXPECT_EQ(!out.empty(), c.accepted) << c.what;
        EXPECT_EQ(log.empty(), c.accepted) << c.what;
        // Reset the accepted order.
        if (!theirs->path.IsEmpty()) theirs->CancelAllMovement();
        if (!lent->path.IsEmpty()) lent->CancelAllMovement();
    }
    EXPECT_EQ(theirs->province, 4);
    EXPECT_EQ(mine->province, 1);

    // Military control handed to the client's country.
    me->militaryControlGiven[2] = true;
    Post(Order(*controlled, 5, true), kClientPlayer);
    EXPECT_EQ(PathOf(*controlled), (std::vector<int>{5}));
    // The host speaks for everybody.
    Post(Order(*theirs, 3, true), kHostPlayer);
    EXPECT_EQ(PathOf(*theirs), (std::vector<int>{3}));
}

TEST_F(UnitExecutorTest, AnExpeditionaryForceChangesSidesAndIsLent) {
    CArmy* army = MakeArmy(me, 1);
    EXPECT_EQ(ExecuteEvent(new CExpeditionEvent(116, CObjectId(2, 3), army->GetId(), 2)), 3);
    EXPECT_EQ(Sent(), (std::vector<int>{154, 116}));
}

TEST_F(UnitExecutorTest, NothingWhereTheSimulationDoesNotRun) {
    CArmy* army = MakeArmy(me, 1);
    MessageHooks().isSimulationAllowed = [] { return false; };
    std::unique_ptr<CZUEvent> order(Order(*army, 2, true));
    std::unique_ptr<CZUEvent> disband(new CUnitFlagEvent(60, CObjectId(2, 1), army->GetId(), 0));
    EXPECT_EQ(CUnitExecutor::OnMessage(order.get()), 0);
    EXPECT_EQ(ExecuteUnitRequest(disband.get()), 0);
    EXPECT_TRUE(army->path.IsEmpty());
    EXPECT_TRUE(Sent().empty());
    MessageHooks().isSimulationAllowed = nullptr;
}

} // namespace
