// Battles on a small hand-made map, run on the host with the host state
// checker, the unit executor and the country's force handlers: who fights
// whom, the battle messages and their bytes, the modifiers and hits of land
// and naval sides, the daily round with its withdrawals, feints, retreats and
// losses, and the battle's save entry.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/CommandEvents.h"
#include "core/FieldDescriptor.h"
#include "core/Parser.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "country/CommandHandlers.h"
#include "country/HostDispatcher.h"
#include "country/HostStateChecker.h"
#include "country/UnitExecutor.h"
#include "country/WarPeace.h"
#include "military/Combat.h"
#include "military/Leader.h"
#include "military/UnitFixture.h"
#include "military/UnitList.h"
#include "military/War.h"
#include "world/CountryHandlers.h"
#include "world/EconomyMisc.h"

namespace {

constexpr int kSea = 100;   // off province 3
constexpr int kLake = 101;  // beside province 5
constexpr int kRiverP = 102; // a river province beside 5

// A message sent to the other machines: its id, recipient and payload bytes.
struct SSent {
    int id;
    CObjectId recipient;
    std::vector<uint8_t> payload;
    // Reads four bytes with the lowest first, starting at the highest one and shifting down to
    // `offset`. The bytes 2, 1, 0, 0 give 1 * 256 + 2 = 258. Nothing checks the length, so offset
    // + 3 must lie within the payload.
    int Int(int offset) const {
        int v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | payload[static_cast<size_t>(offset + i)];
        return v;
    }
    int U16(int offset) const { return payload[static_cast<size_t>(offset)] | (payload[static_cast<size_t>(offset + 1)] << 8); }
};

// The fixture sets up the host's objects on a hand-made map and records what is sent. Tests place
// units with Army or Fleet, report one of them as arriving, and let the scheduler carry out what
// follows. The units, their ids and the sent messages are shared by the helpers and by TearDown.
class BattleTest : public UnitWorldTest {
protected:
    void SetUp() override {
        UnitWorldTest::SetUp();
        InstallForceHandlers();
        CreateHostDispatcher();
        CreateHostStateChecker();
        CreateUnitExecutor();
        CMessageHooks& hooks = MessageHooks();
        hooks.currentDate = [] { return &today; };
        hooks.isSessionJoined = [] { return true; };
        // Player 0 alone counts as the simulating player, which makes this machine the host.
        hooks.isSimulationPlayer = [](int player) { return player == 0; };
        // The payload bytes are copied out, because the tests read them long after the call that
        // delivered the event has returned.
        hooks.sendWire = [this](const CWireEvent& w) {
            SSent s{w.GetId(), w.GetRecipient(), {}};
            s.payload.assign(w.GetPayload(), w.GetPayload() + w.GetPayloadSize());
            sent.push_back(s);
        };
        CombatNotices().clear();
        me = Country(1);
        enemy = Country(2);
        third = Country(3);
        // Provinces 1 to 7 form a chain, each linked to the next and owned by country 1. The sea
        // hangs off province 3, and the lake and the river province hang off 5. Only countries 1
        // and 2 are at war at the start; a test that needs another war declares it.
        for (int id = 1; id <= 7; ++id) Own(Prov(id), me);
        for (int id = 1; id < 7; ++id) Link(id, id + 1);
        Prov(kSea, kTopologyOcean);
        Prov(kLake, 6);
        Prov(kRiverP, 7);
        Link(3, kSea);
        Link(5, kLake);
        Link(5, kRiverP);
        War(me, enemy);
    }

    void TearDown() override {
        // Pending events are dropped before the units and the host's objects go, so nothing queued
        // can run against them. The host's objects are then deleted in the reverse of the order in
        // which SetUp created them.
        GetScheduler().Reset();
        // Units deleted by the game are gone already.
        std::vector<CUnit*> alive;
        // A deleted unit's pointer must not be followed, so the id noted at its creation is looked
        // up and the result compared with the pointer. A unit without an entry in `ids` is dropped
        // from the list as well, so units should be made through Army or Fleet.
        for (CUnit* u : units)
            if (ids.count(u) && CIdTable::FindById(ids[u]) == u) alive.push_back(u);
        units = alive;
        DeleteUnitExecutor();
        DeleteHostStateChecker();
        DeleteHostDispatcher();
        // The seams and notices are shared by all tests in the program, so a function set by one
        // test must be taken out before the next.
        CombatSeams() = SCombatSeams();
        CombatNotices().clear();
        ResetEconomyMisc();
        UnitWorldTest::TearDown();
    }

    // With n = 0 the army has no divisions, which lets a test fill it by hand.
    CArmy* Army(CCountry* owner, int province, int n = 1, int type = 0) {
        CArmy* a = MakeArmy(owner, province, n, type);
        ids[a] = a->GetId();
        a->development = false;
        return a;
    }
    CNavy* Fleet(CCountry* owner, int province, int n = 1, int type = 20) {
        CNavy* f = MakeFleet(owner, province, n, type);
        ids[f] = f->GetId();
        // Fleets that always find each other.
        for (CDivision* d : f->divisions) {
            d->detection = 400.0f;
            d->visibility = 3.0f;
        }
        f->development = false;
        return f;
    }

    // Counts `index` down while walking the list, so 0 gives the first battle. The result is null
    // both when the province has no list yet and when the list is too short.
    static CCombat* BattleIn(int province, int index = 0) {
        CProvince* p = GetProvince(province);
        if (!p->battles) return nullptr;
        for (CCombat* c : *p->battles)
            if (index-- == 0) return c;
        return nullptr;
    }
    static int BattleCount(int province) {
        CProvince* p = GetProvince(province);
        return p->battles ? p->battles->GetCount() : 0;
    }
    static std::vector<CUnit*> UnitsOf(const CCombatSide& s) {
        std::vector<CUnit*> out;
        for (CUnit* u : s.Units()) out.push_back(u);
        return out;
    }

    // Flushing first moves queued messages through sendWire into `sent`; without it a message
    // broadcast a moment ago would be missing. The result is a copy in sending order, so it stays
    // valid when `sent` is cleared.
    std::vector<SSent> Sent(int id) {
        GetScheduler().FlushOutgoing();
        std::vector<SSent> out;
        for (const SSent& s : sent)
            if (s.id == id) out.push_back(s);
        return out;
    }

    void RunDays(int n) {
        // Today's events run before the date moves, so a battle that has just been ordered is set
        // up before its first day. For n days the scheduler therefore runs n + 1 times.
        GetScheduler().RunDue();
        for (int i = 0; i < n; ++i) {
            today.AddDays(1);
            GetScheduler().RunDue();
        }
    }

    // Starts a battle between the two units in the attacker's province.
    CCombat* Fight(CUnit& attacker, CUnit& defender) {
        // The opponent is found by the arrival check itself, so the defender must already stand in
        // the attacker's province and be hostile to it. The second parameter only makes the call
        // easier to read.
        CHostStateChecker::CheckUnitArrival(attacker, attacker.province);
        (void)defender;
        return attacker.battle;
    }

    CCountry* me = nullptr;
    CCountry* enemy = nullptr;
    CCountry* third = nullptr;
    std::vector<SSent> sent;
    std::map<CUnit*, CObjectId> ids;
};

// ---- who fights whom ------------------------------------------------------------------------

TEST_F(BattleTest, AnArrivalAgainstAnEnemyStartsOneBattleOfTheProvincesKind) {
    struct Case {
        int province;
        bool fleets;
        int kind;
    } cases[] = {{2, false, kCombatLand}, {kSea, true, kCombatNaval}, {kLake, true, kCombatNaval},
                 {kRiverP, true, kCombatNaval}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.province);
        // The defender is placed without an arrival check, so nothing starts until the second unit
        // arrives. The arriving unit becomes the attacker. Each case has a province of its own,
        // which keeps the battle count at 1.
        CUnit* defender = c.fleets ? static_cast<CUnit*>(Fleet(enemy, c.province)) : Army(enemy, c.province);
        CUnit* attacker = c.fleets ? static_cast<CUnit*>(Fleet(me, c.province)) : Army(me, c.province);
        CHostStateChecker::CheckUnitArrival(*attacker, c.province);
        ASSERT_EQ(BattleCount(c.province), 1);
        CCombat* b = BattleIn(c.province);
        EXPECT_EQ(b->kind, c.kind);
        EXPECT_EQ(UnitsOf(*b->attacker), std::vector<CUnit*>{attacker});
        EXPECT_EQ(UnitsOf(*b->defender), std::vector<CUnit*>{defender});
        EXPECT_STREQ(b->GetName(),
                     (std::string(b->GetTypeName()) + " " + std::to_string(b->GetId().id) + " in Prov" +
                      std::to_string(c.province))
                         .c_str());
        EXPECT_EQ(attacker->battle, b);
        EXPECT_TRUE(attacker->IsAttackerInBattle());
    }
}

TEST_F(BattleTest, OnlyTheFirstOpponentStartsTheBattleAndTheOthersJoinIt) {
    CArmy* first = Army(enemy, 2);
    CArmy* second = Army(enemy, 2);
    CArmy* neutral = Army(third, 2);
    CArmy* arriving = Army(me, 2);
    CHostStateChecker::CheckUnitArrival(*arriving, 2);
    ASSERT_EQ(BattleCount(2), 1);
    CCombat* b = BattleIn(2);
    // Both enemies are on the defending side although only one arrival was checked, and they stand
    // in the order in which they were placed. The army of country 3 is at war with nobody here and
    // stays out.
    EXPECT_EQ(UnitsOf(*b->defender), (std::vector<CUnit*>{first, second}));
    EXPECT_EQ(neutral->battle, nullptr);
    // 28 to the province, 30 for each unit, 34 to the battle, in that order.
    const auto created = Sent(kEventCombatCreate);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].recipient, CObjectId(kIdTypeProvince, 2));
    EXPECT_EQ(created[0].Int(20), kCombatLand);
    // One message for the arriving army and one for each of the two defenders.
    EXPECT_EQ(Sent(kEventCombatAddUnit).size(), 3u);
    ASSERT_EQ(Sent(kEventCombatStarted).size(), 1u);
    EXPECT_EQ(Sent(kEventCombatStarted)[0].recipient, b->GetId());
}

// While a day runs, what it broadcasts is applied after it: a battle started
// then is made after the day with the sides it would have taken at once, and
// starts; the day's later arrivals start no second battle with the units it
// waits for.
TEST_F(BattleTest, ABattleStartedWhileADayRunsTakesItsSidesAndStartsAfterTheDay) {
    CArmy* first = Army(enemy, 2);
    CArmy* second = Army(enemy, 2);
    CArmy* neutral = Army(third, 2);
    CArmy* arriving = Army(me, 2);
    CArmy* another = Army(me, 2);
    {
        // The braces matter: closing the scope ends the day, and the RunDue after it carries out
        // the broadcasts that were held back. Inside the scope no battle can be seen yet, though
        // all three arrivals have been handled.
        CSimulatedDayScope day;
        CHostStateChecker::CheckUnitArrival(*arriving, 2);
        CHostStateChecker::CheckUnitArrival(*another, 2);
        CHostStateChecker::CheckUnitArrival(*second, 2);
        EXPECT_EQ(BattleCount(2), 0) << "made only after the day";
    }
    GetScheduler().RunDue();
    ASSERT_EQ(BattleCount(2), 1);
    CCombat* b = BattleIn(2);
    // `another` arrived second and is taken in as an attacker, while `first` is a defender
    // although its arrival was never checked. That makes four units to add and a single battle to
    // create.
    EXPECT_EQ(UnitsOf(*b->attacker), (std::vector<CUnit*>{arriving, another}));
    EXPECT_EQ(UnitsOf(*b->defender), (std::vector<CUnit*>{first, second}));
    EXPECT_EQ(arriving->battle, b);
    EXPECT_EQ(second->battle, b);
    EXPECT_EQ(neutral->battle, nullptr);
    EXPECT_EQ(Sent(kEventCombatCreate).size(), 1u);
    EXPECT_EQ(Sent(kEventCombatAddUnit).size(), 4u);
    EXPECT_EQ(Sent(kEventCombatStarted).size(), 1u);
    RunDays(1);
    EXPECT_EQ(b->round, 1) << "its first round is fought the next day";
}

TEST_F(BattleTest, AnArrivalJoinsTheBattleInWhichItsOwnerFights) {
    // This war makes the other battle a possible choice too, since country 4 fights in it. Without
    // it the arriving army would have an enemy in one battle only, and the test would not show
    // that its owner's battle is preferred.
    War(me, Country(4));
    CArmy* mine = Army(me, 5);
    Army(enemy, 5);
    CHostStateChecker::CheckUnitArrival(*mine, 5);
    Army(Country(4), 5);
    CArmy* theirs = Army(third, 5);
    War(third, Country(4));
    CHostStateChecker::CheckUnitArrival(*theirs, 5);
    ASSERT_EQ(BattleCount(5), 2);
    CCombat* own = mine->battle;
    ASSERT_NE(BattleIn(5, 0), own); // the other battle comes first in the list
    CArmy* arriving = Army(me, 5);
    CHostStateChecker::CheckUnitArrival(*arriving, 5);
    EXPECT_EQ(arriving->battle, own);
    EXPECT_EQ(own->SideOf(*arriving), own->attacker);
}

TEST_F(BattleTest, AUnitHostileToBothSidesJoinsNeither) {
    War(me, third);
    War(enemy, third);
    CArmy* a = Army(me, 2);
    Army(enemy, 2);
    CHostStateChecker::CheckUnitArrival(*a, 2);
    // This army stands in province 3, away from the battle, and TryJoin is called directly. The
    // refusal is thus tested on the sides alone: it is hostile to the attacker and to the
    // defender.
    CArmy* both = Army(third, 3);
    EXPECT_FALSE(a->battle->TryJoin(*both));
    EXPECT_EQ(both->battle, nullptr);
}

TEST_F(BattleTest, WhenABattleEndsTheUnitsLeftWithAnEnemyFightAgain) {
    CArmy* a = Army(me, 2);
    CArmy* d = Army(enemy, 2);
    CHostStateChecker::CheckUnitArrival(*a, 2);
    CCombat* first = a->battle;
    ASSERT_NE(first, nullptr);
    // The id is kept because `first` must not be used after the scheduler has run: the battle is
    // deleted there. EndBattle itself only frees the units and leaves the rest to the queue.
    const CObjectId firstId = first->GetId();
    // The attacker is beaten but stands its ground: the battle ends, is
    // deleted, and a new one starts between the units left.
    first->attacker->withdrawn = true;
    first->EndBattle();
    EXPECT_EQ(a->battle, nullptr);
    GetScheduler().RunDue();
    EXPECT_EQ(CIdTable::FindById(firstId), nullptr);
    ASSERT_EQ(BattleCount(2), 1);
    CCombat* again = BattleIn(2);
    EXPECT_NE(again->GetId(), firstId);
    EXPECT_TRUE(again->Contains(*a));
    EXPECT_TRUE(again->Contains(*d));
}

// ---- the result ----------------------------------------------------------------------------

TEST_F(BattleTest, AWonBattleReportsToBothSidesAndADrawOnlyToTheAgents) {
    // Static, so that the lambda can reach it without a capture. It keeps its content between runs
    // of the test and is therefore cleared before use.
    static std::vector<std::vector<int>> told;
    told.clear();
    CombatSeams().notifyAgents = [](CCountry& c, CCombat&, int result, bool first) {
        told.push_back({c.GetIndex(), result, first ? 1 : 0});
    };
    CArmy* a = Army(me, 2);
    Army(enemy, 2);
    CHostStateChecker::CheckUnitArrival(*a, 2);
    CCombat* b = a->battle;
    // The withdrawn mark on a side is what makes it the loser. It is set by hand here so that no
    // round has to be fought.
    b->defender->withdrawn = true;
    b->EndBattle();
    const auto won = Sent(kEventBattleWon);
    ASSERT_EQ(won.size(), 1u);
    EXPECT_EQ(won[0].recipient, CObjectId(kIdTypeCountry, 1));
    EXPECT_EQ(won[0].Int(20), 2);
    EXPECT_EQ(won[0].U16(24), 1);
    EXPECT_EQ(won[0].Int(28), 2);
    const auto lost = Sent(kEventBattleLost);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].recipient, CObjectId(kIdTypeCountry, 2));
    EXPECT_EQ(lost[0].U16(24), 0);
    // Each row holds the country, its result and whether it was told first. The winner, country 1,
    // gets result 0 and comes first; the loser, country 2, gets result 1.
    EXPECT_EQ(told, (std::vector<std::vector<int>>{{1, 0, 1}, {2, 1, 0}}));
    // A second end reports nothing again.
    b->EndBattle();
    EXPECT_EQ(Sent(kEventBattleWon).size(), 1u);

    sent.clear();
    told.clear();
    CArmy* a2 = Army(me, 3);
    Army(enemy, 3);
    CHostStateChecker::CheckUnitArrival(*a2, 3);
    a2->battle->EndBattle(); // nobody withdrew: a draw
    EXPECT_TRUE(Sent(kEventBattleWon).empty());
    EXPECT_TRUE(Sent(kEventBattleLost).empty());
    // A draw has result 2 for both countries, and here the defender's country is told first.
    EXPECT_EQ(told, (std::vector<std::vector<int>>{{2, 2, 1}, {1, 2, 0}}));
}

TEST_F(BattleTest, TheDecisiveTestCountsJoinedAndPresentDivisions) {
    // In the first case 7500 of 11000 divisions are lost, 68.2 percent, which is decisive; 7325
    // are 66.59 percent and are not, while 6660 of 10000, 66.6 percent, are enough. Losses of
    // exactly twice the winner's 3750 do not count, nor does a loser of whom only 9999 joined,
    // even when all are lost.
    struct Case {
        int joinedW, joinedL, lostW, lostL;
        bool decisive;
    } cases[] = {
        {12000, 11000, 100, 7500, true},  {12000, 11000, 100, 7325, false}, {12000, 11000, 3750, 7500, false},
        {10000, 9999, 0, 9999, false},    {10000, 10000, 0, 6660, true},
    };
    CArmy* w = Army(me, 2, 0);
    CArmy* l = Army(enemy, 2, 0);
    // A battle on the stack with its sides filled by hand, so only the decisive test runs. Its
    // unit lists are emptied again at the end, because the armies belong to the fixture and
    // outlive it.
    CLandCombat battle(*GetProvince(2), CObjectId(4712, 999));
    battle.attacker->Units().AddTail(w);
    battle.defender->Units().AddTail(l);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joinedW * 100000 + c.lostL);
        for (CArmy* u : {w, l}) {
            // Losses are shown as the gap between the divisions that joined and those present. For
            // 11000 joined and 7500 lost the army is brought to 3500 divisions, growing or
            // shrinking from the size that the last case left.
            const int want = u == w ? c.joinedW - c.lostW : c.joinedL - c.lostL;
            while (u->DivisionCount() < want) u->divisions.AddTail(new CLandDivision);
            while (u->DivisionCount() > want) {
                CDivision* d = u->divisions.First()->value;
                // The node goes before the division is deleted, so the list at no time holds a
                // pointer to a deleted division.
                u->divisions.RemoveNode(u->divisions.First());
                delete d;
            }
        }
        battle.attacker->joinedDivisions = c.joinedW;
        battle.defender->joinedDivisions = c.joinedL;
        battle.CheckDecisiveResult(*battle.attacker, *battle.defender);
        EXPECT_EQ(battle.decisive, c.decisive);
    }
    battle.attacker->Units().RemoveAll();
    battle.defender->Units().RemoveAll();
}

TEST_F(BattleTest, TheStartMessageGoesToTheLocalPlayerUnlessRebelsFight) {
    // Country 1 has to be the local human in an active game, as the notices are meant for the
    // player at this machine.
    SetControllerKind(1, CONTROLLER_LOCAL_HUMAN);
    MessageHooks().isGameActive = [] { return true; };
    CCountry* rebels = Country(kRebelCountry);
    War(me, rebels);
    struct Case {
        CCountry* attacker;
        CCountry* defender;
        int province;
        bool fleets;
        // The expected notice kinds: 147 when country 1 attacks on land, 148 when it is attacked
        // there and 145 when it attacks at sea. The list is empty when rebels are on either side.
        std::vector<int> kinds;
    } cases[] = {
        {me, enemy, 2, false, {147}}, {enemy, me, 3, false, {148}}, {me, enemy, kSea, true, {145}},
        {rebels, me, 4, false, {}},   {me, rebels, 5, false, {}},
    };
    // Every case uses another province, so its units meet only each other and do not join a battle
    // from an earlier case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.province);
        CombatNotices().clear();
        CUnit* d = c.fleets ? static_cast<CUnit*>(Fleet(c.defender, c.province)) : Army(c.defender, c.province);
        CUnit* a = c.fleets ? static_cast<CUnit*>(Fleet(c.attacker, c.province)) : Army(c.attacker, c.province);
        (void)d;
        CHostStateChecker::CheckUnitArrival(*a, c.province);
        ASSERT_NE(a->battle, nullptr);
        std::vector<int> kinds;
        for (const SCombatNotice& n : CombatNotices()) kinds.push_back(n.kind);
        EXPECT_EQ(kinds, c.kinds);
    }
}

// ---- the land side -----------------------------------------------------------------------------

class LandModifierTest : public BattleTest {
protected:
    // A battle in province 2 with the attacker coming from `from`.
    CCombat* Setup(int from, int attackers = 1, int defenders = 1) {
        a = Army(me, 2, attackers);
        d = Army(enemy, 2, defenders);
        // The origin must be set before the arrival, because the modifiers are worked out when the
        // battle starts. Province 0 stands for an attack from nowhere.
        a->previousProvince = from;
        CHostStateChecker::CheckUnitArrival(*a, 2);
        return a->battle;
    }
    // This and Mods look at the unit's first division only, so the unit must have at least one.
    static float Factor(const CUnit* u) { return u->divisions.First()->value->attackFactor; }
    static std::vector<int> Mods(const CUnit* u) {
        std::vector<int> out;
        for (const SBattleModifier& m : u->divisions.First()->value->battleModifiers) out.push_back(m.id);
        return out;
    }
    CArmy* a = nullptr;
    CArmy* d = nullptr;
};

TEST_F(LandModifierTest, ARiverCrossingIntoMountainAndForestLeavesTheDivisionTerm) {
    GetProvince(2)->topology = 0;
    GetProvince(2)->vegetation = 0;
    GetProvince(2)->AddAdjacency({1, 1, 0});
    CCombat* b = Setup(1, 3, 4);
    ASSERT_NE(b, nullptr);
    const CDivision* div = a->divisions.First()->value;
    ASSERT_GT(0.25f * div->EffectiveOrganisation(), 0.2f);
    EXPECT_EQ(Mods(a), (std::vector<int>{11, 4, 5}));
    // The terrain leaves 0.1, and the division term is the unit's own count over the root of the
    // enemy's, times 0.01: 3 / 2 * 0.01 = 0.015, so 0.115 in all. For the defender it is 4 / 1.732
    // * 0.01, about 0.023, on top of a full 1.
    EXPECT_NEAR(Factor(a), 0.1f + 3.0f / std::sqrt(4.0f) * 0.01f, 1e-5f);
    // The defender gets no terrain modifier.
    EXPECT_TRUE(Mods(d).empty());
    EXPECT_NEAR(Factor(d), 1.0f + 4.0f / std::sqrt(3.0f) * 0.01f, 1e-5f);
}

TEST_F(LandModifierTest, AnAttackFromNowherePaysTheLandingAndMeetsTheCoastalFort) {
    GetProvince(2)->coastalFort = 2;
    // The land fort is set to show that it plays no part here: only modifiers 12 and 3 are
    // expected, each taking 0.2. With one division against one the term is 0.01, and the factor
    // comes to 0.61.
    GetProvince(2)->landFort = 5;
    Setup(0);
    EXPECT_EQ(Mods(a), (std::vector<int>{12, 3}));
    // Under the organisation limit the division term is added.
    EXPECT_NEAR(Factor(a), 1.0f - 0.2f - 0.2f + 0.01f, 1e-5f);
    // The battle also keeps one bit for each modifier met; bit 3 belongs to the modifier with id
    // 3.
    EXPECT_NE(a->battle->modifierFlags & (1u << 3), 0u);
}

TEST_F(LandModifierTest, ArtilleryAdvantageCountsAndADisadvantageDoesNot) {
    CCombat* b = Setup(3, 1, 1);
    for (int i = 0; i < 4; ++i) {
        CDivision* gun = MakeDivision(me, 0);
        gun->extra = 2;
        a->AddDivision(gun);
    }
    // The guns joined after the battle had worked out its modifiers, so the round has to be
    // prepared again before they count.
    b->PrepareRound();
    EXPECT_EQ(Mods(a), (std::vector<int>{9}));
    // The artillery advantage gives 1.02, and five divisions against one add 5 / 1 * 0.01 = 0.05,
    // so 1.07 in all. The defender has the disadvantage, but no modifier is listed for it.
    EXPECT_NEAR(Factor(a), 1.02f + 5.0f * 0.01f, 1e-5f);
    EXPECT_TRUE(Mods(d).empty());
}

TEST_F(BattleTest, ALandHitChanceFollowsTheFactorAndTheDefenceBlocksAtMostItsShare) {
    CLandDivision shooter;
    shooter.shockAttack = 4.0f;
    CLandDivision target;
    target.strength = 100.0f;
    target.organisation = 30.0f;
    // The fixed seed makes the count repeat from run to run, so the tolerance below cannot fail by
    // chance.
    SeedGameRandom(7);
    int hits = 0;
    for (int i = 0; i < 10000; ++i) {
        // The pending loss and the used defence are cleared before each attack. A loss above zero
        // can then only come from this attack, and one attack cannot use up the defence of the
        // next.
        target.pendingElanLoss = 0.0f;
        target.defenceUses = 0;
        shooter.Attack(0.0625f, 0.0f, &target);
        if (target.pendingElanLoss > 0.0f) ++hits;
    }
    // For 10000 draws at 0.29 the standard deviation is about 0.0045, so the margin of 0.015 is a
    // little over three of them.
    EXPECT_NEAR(hits / 10000.0, 0.29, 0.015);

    // Defence 4 at factor 0.5: two blocking attempts, then every hit lands.
    target.defense = 4.0f;
    target.pendingStrengthLoss = 0.0f;
    target.defenceUses = 0;
    shooter.TakeHits(10, 0.5f, &target, false);
    EXPECT_EQ(target.defenceUses, 2);
}

TEST_F(BattleTest, OnlyTheFirst1024EnemyDivisionsCanBeHit) {
    CArmy* a = Army(me, 2, 200);
    // With 1100 divisions, 76 stand behind the limit of 1024. The high attack values set below
    // make sure that the divisions within the limit take hits, so a zero behind it means
    // something.
    CArmy* big = Army(enemy, 2, 1100);
    CHostStateChecker::CheckUnitArrival(*a, 2);
    ASSERT_NE(a->battle, nullptr);
    for (CDivision* div : a->divisions) div->shockAttack = div->fireAttack = 50.0f;
    a->battle->PrepareRound();
    a->battle->attacker->SelectTargets(*a->battle->defender);
    int index = 0;
    int hitBeyond = 0;
    int hitWithin = 0;
    for (CDivision* div : big->divisions) {
        // Pending losses are checked, not strength, because SelectTargets only notes the damage.
        // The index follows the order of the army's own list.
        const bool hit = div->pendingElanLoss > 0.0f || div->pendingStrengthLoss > 0.0f;
        (index++ < kMaxCombatTargets ? hitWithin : hitBeyond) += hit ? 1 : 0;
    }
    EXPECT_GT(hitWithin, 0);
    EXPECT_EQ(hitBeyond, 0);
}

// ---- the naval side ----------------------------------------------------------------------------

TEST_F(BattleTest, TheFleetSizeFactorCountsWarshipsOnly) {
    struct Case {
        int warships, transports;
        // The factor falls by 0.02 for each warship beyond two: ten give 1 - 8 * 0.02 = 0.84 and
        // 39 give 1 - 37 * 0.02 = 0.26. Sixty give no less than 39 do, and the five transports
        // beside two warships cost nothing.
        float factor;
    } cases[] = {{2, 5, 1.0f}, {10, 0, 0.84f}, {39, 3, 0.26f}, {60, 0, 0.26f}};
    int sea = 110;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warships);
        // Each case gets a new sea, from 111 upwards, so fleets left over from earlier cases
        // cannot join in and change the size.
        Prov(++sea, kTopologyOcean);
        CNavy* f = Fleet(me, sea, c.warships);
        for (int i = 0; i < c.transports; ++i) f->AddDivision(MakeDivision(me, 23));
        CNavy* e = Fleet(enemy, sea, 1);
        CHostStateChecker::CheckUnitArrival(*f, sea);
        ASSERT_NE(f->battle, nullptr);
        EXPECT_NEAR(f->divisions.First()->value->attackFactor, c.factor, 1e-5f);
        EXPECT_NEAR(e->divisions.First()->value->attackFactor, 1.0f, 1e-5f);
    }
}

TEST_F(BattleTest, NavalHitsFollowTheShipClassesAndTheToHitValue) {
    // A manowar on a late battleship: no strength damage but for critical
    // hits of the largest draw; a late battleship on a frigate: 8w and 4u.
    CNavalDivision manowar;
    manowar.type = 19;
    CNavalDivision battleship;
    battleship.type = 6; // late battleship
    // The strength is far above what 2000 hits can take away, so the ship's state does not limit a
    // hit. Pending losses add up over the loop, and the difference across one call is the damage
    // of that hit.
    battleship.strength = 1e6f;
    battleship.organisation = 10.0f;
    SeedGameRandom(3);
    for (int i = 0; i < 2000; ++i) {
        const float before = battleship.pendingStrengthLoss;
        manowar.TakeHits(1, 0.0f, &battleship, false);
        const float step = battleship.pendingStrengthLoss - before;
        EXPECT_TRUE(step == 0.0f || step == 0.25f) << step;
    }
    EXPECT_EQ(ShipClassOf(19) - ShipClassOf(6), -6);
    // A late battleship on a frigate: strength damage 8w, elan damage 4u.
    CNavalDivision frigate;
    frigate.type = 20;
    frigate.strength = 1e6f;
    frigate.organisation = 10.0f;
    for (int i = 0; i < 2000; ++i) {
        const float s0 = frigate.pendingStrengthLoss;
        const float e0 = frigate.pendingElanLoss;
        battleship.TakeHits(1, 0.0f, &frigate, false);
        // Damage comes in steps of 0.25, so dividing by that gives whole numbers; a strength loss
        // of 4.0 is w = 16. Rounding removes the small float errors of the growing sum.
        const int w = static_cast<int>(std::lround((frigate.pendingStrengthLoss - s0) / 0.25f));
        const int u = static_cast<int>(std::lround((frigate.pendingElanLoss - e0) / 0.25f));
        EXPECT_EQ(w % 8, 0);
        EXPECT_EQ(u % 4, 0);
        // A plain hit has a strength draw of 1 to 3 times 8 and an elan draw of 3 to 9 times 4. A
        // critical hit is ten times as large in both, which gives the ranges 80 to 240 and 120 to
        // 360. Nothing may fall between the two.
        const bool plain = w >= 8 && w <= 24 && u >= 12 && u <= 36;
        const bool critical = w >= 80 && w <= 240 && u >= 120 && u <= 360;
        EXPECT_TRUE(plain || critical) << w << " " << u;
    }
}

TEST_F(BattleTest, TransportsNeverFireAndAimedFireFallsBackToTransports) {
    CNavy* transports = Fleet(me, kSea, 4, 23);
    CNavy* strong = Fleet(enemy, kSea, 2);
    CNavy* carriers = Fleet(enemy, kSea, 3, 23);
    CHostStateChecker::CheckUnitArrival(*transports, kSea);
    CCombat* b = transports->battle;
    ASSERT_NE(b, nullptr);
    for (CDivision* d : strong->divisions) {
        d->strength = 500.0f; // never the aim of aimed fire
        d->gunAttack = 0.0f;
        d->torpedoAttack = 0.0f;
    }
    b->PrepareRound();
    // The transports fire at nothing.
    transports->battle->SideOf(*transports)->SelectTargets(*b->defender);
    for (CDivision* d : strong->divisions) EXPECT_EQ(d->pendingStrengthLoss, 0.0f);
    for (CDivision* d : carriers->divisions) EXPECT_EQ(d->pendingStrengthLoss, 0.0f);
    // A warship firing on that side reaches the transports.
    CNavy* warship = Fleet(me, kSea, 1);
    b->TryJoin(*warship);
    for (CDivision* d : warship->divisions) d->gunAttack = 40.0f;
    SeedGameRandom(11);
    // Twenty selections without a round between them let the pending losses add up. Aimed fire
    // passes over the two strong ships, so some of it has to reach the transports of the other
    // fleet.
    for (int i = 0; i < 20; ++i) b->attacker->SelectTargets(*b->defender);
    float onTransports = 0.0f;
    for (CDivision* d : carriers->divisions) onTransports += d->pendingStrengthLoss;
    EXPECT_GT(onTransports, 0.0f);
}

TEST_F(BattleTest, AStartingToHitLets22PercentOfBlockedHitsThrough) {
    CCountry* owner = me;
    owner->gaToHit = 0.66f;
    CNavalDivision s;
    s.owner = owner;
    s.type = 20;
    CNavalDivision t;
    t.type = 20;
    t.strength = 1e9f;
    t.organisation = 1.0f;
    // With this much defence the blocking attempts do not run out in 10000 hits. What gets through
    // does so by the to-hit value alone, and the expected 0.22 is a third of 0.66.
    t.defense = 1e6f; // every hit meets a blocking attempt
    SeedGameRandom(5);
    int through = 0;
    for (int i = 0; i < 10000; ++i) {
        // Strength and elan losses are added together, so a hit counts as through whichever of the
        // two it costs.
        const float before = t.pendingStrengthLoss + t.pendingElanLoss;
        s.TakeHits(1, 1.0f, &t, false);
        if (t.pendingStrengthLoss + t.pendingElanLoss > before) ++through;
    }
    EXPECT_NEAR(through / 10000.0, 0.22, 0.015);
}

// ---- the round ---------------------------------------------------------------------------------

TEST_F(BattleTest, NoWithdrawalInRoundOneButFromRoundTwoOnForLowElan) {
    CArmy* a = Army(me, 2, 2);
    CArmy* d = Army(enemy, 2, 2);
    CHostStateChecker::CheckUnitArrival(*a, 2);
    CCombat* b = a->battle;
    ASSERT_NE(b, nullptr);
    for (CDivision* div : d->divisions) {
        div->elan = 4.9f;
        div->defense = 100.0f;
    }
    // Neither side can do damage, so the low elan set above is the only reason left for the
    // defender to withdraw. The first day must leave it in place, and the second must produce the
    // single retreat order.
    for (CDivision* div : a->divisions) div->shockAttack = div->fireAttack = 0.0f;
    for (CDivision* div : d->divisions) div->shockAttack = div->fireAttack = 0.0f;
    RunDays(1);
    EXPECT_EQ(b->round, 1);
    EXPECT_FALSE(b->defender->retreating);
    EXPECT_TRUE(Sent(kEventCombatRetreat).empty());
    RunDays(1);
    ASSERT_EQ(Sent(kEventCombatRetreat).size(), 1u);
    EXPECT_EQ(Sent(kEventCombatRetreat)[0].payload[32], 0);
    // The battle has ended and is gone.
    EXPECT_EQ(a->battle, nullptr);
}

// The host fights the rounds; the last battle date of the war is saved on
// every machine, so it travels with the round's losses.
TEST_F(BattleTest, TheRoundsLossesDateTheWarOnEveryMachineOnLandOnly) {
    const CDate old(1, 1, 1830);
    CWar* war = MakeWar(me->GetIndex(), enemy->GetIndex());
    // The relation table must give back this very war, or the dates checked below would be read
    // from another one than the battle writes to.
    ASSERT_EQ(me->GetRelationTable()->FindWarWith(enemy->GetIndex()), war);
    struct Case {
        const char* where;
        int province;
        bool dated;
    } cases[] = {{"sea", kSea, false}, {"land", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        war->lastBattleDate = old;
        sent.clear();
        CUnit* a = c.province == kSea ? static_cast<CUnit*>(Fleet(me, kSea, 2)) : Army(me, 2, 2);
        CUnit* d = c.province == kSea ? static_cast<CUnit*>(Fleet(enemy, kSea, 2)) : Army(enemy, 2, 2);
        CCombat* b = Fight(*a, *d);
        ASSERT_NE(b, nullptr);
        RunDays(1);
        ASSERT_EQ(b->round, 1);
        EXPECT_EQ(war->lastBattleDate, c.dated ? today : old);

        // Every loss message of the round names the round's day.
        std::vector<SSent> losses;
        // Only messages addressed to divisions of these two units count. Two divisions a side give
        // the four losses expected.
        for (const SSent& l : Sent(kEventDivisionLosses))
            for (CUnit* u : {a, d})
                for (CDivision* div : u->divisions)
                    if (l.recipient == div->GetId()) losses.push_back(l);
        ASSERT_EQ(losses.size(), 4u);
        for (const SSent& l : losses) {
            // The date lies in the payload with the day at offset + 4, the month at offset + 5 and
            // the year in two bytes at offset + 6.
            EXPECT_EQ(l.payload[kLossesRoundDateOffset + 4], today.day);
            EXPECT_EQ(l.payload[kLossesRoundDateOffset + 5], today.month);
            EXPECT_EQ(l.U16(kLossesRoundDateOffset + 6), today.year);
        }

        // A machine that fights no round dates the war when the losses of
        // either side arrive, and not without a round's day.
        MessageHooks().isSimulationAllowed = [] { return false; };
        for (CUnit* side : {a, d}) {
            // The date is put back for each side, so that the attacker's message cannot hide that
            // the defender's did nothing. The first event carries no day and must leave the date
            // alone; the second carries it and dates the war on land only.
            war->lastBattleDate = old;
            CDivision* div = side->divisions.First()->value;
            auto* plain = new CCatalogueEvent(kEventDivisionLosses, div->GetId());
            ExecuteEvent(plain);
            EXPECT_EQ(war->lastBattleDate, old);
            auto* copy = new CCatalogueEvent(kEventDivisionLosses, div->GetId());
            copy->SetDate(kLossesRoundDateOffset, today);
            ExecuteEvent(copy);
            EXPECT_EQ(war->lastBattleDate, c.dated ? today : old);
        }
        // The hook has to be cleared inside the loop, otherwise the land case would fight no
        // round.
        MessageHooks().isSimulationAllowed = nullptr;
    }
}

TEST_F(BattleTest, WhenBothSidesWithdrawOnlyTheFirstOrderIsCarriedOut) {
    CArmy* a = Army(me, 2, 1);
    CArmy* d = Army(enemy, 2, 1);
    a->previousProvince = 1;
    CHostStateChecker::CheckUnitArrival(*a, 2);
    CCombat* b = a->battle;
    // Withdrawal is not open in the first round, so the battle is put into the second by hand.
    b->round = 2;
    b->inHandler = true; // as inside a round
    b->attacker->Withdraw(nullptr, 1);
    b->defender->Withdraw(nullptr, 3);
    b->inHandler = false;
    const auto orders = Sent(kEventCombatRetreat);
    // Both orders are sent and both sides are marked as retreating, but only one of them has
    // withdrawn: once the attacker has gone, nobody is left for the defender to retreat from.
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_TRUE(b->attacker->retreating);
    EXPECT_TRUE(b->defender->retreating);
    // The attacker's order came first and sent it back; the defender's is
    // only noted.
    EXPECT_TRUE(b->attacker->withdrawn);
    EXPECT_EQ(a->GetDestination(), 1);
    EXPECT_FALSE(b->defender->withdrawn);
    EXPECT_TRUE(b->Contains(*d));
    EXPECT_TRUE(d->path.IsEmpty());
}

TEST_F(BattleTest, AFeintLeavesAfterOneDayAndMarchesBack) {
    CArmy* a = Army(me, 2, 1);
    Army(enemy, 2, 1);
    a->previousProvince = 1;
    // Task 2 is the feint. It is set before the arrival, so the battle starts with the unit
    // already on that task.
    a->task = 2;
    CHostStateChecker::CheckUnitArrival(*a, 2);
    CCombat* b = a->battle;
    ASSERT_NE(b, nullptr);
    RunDays(1);
    // The feint left, and the battle with no attacker left is gone.
    EXPECT_EQ(a->battle, nullptr);
    // The task falls back to 1 with the province it came from as its goal. The unit leaves without
    // a retreat order, so no such message may have been sent.
    EXPECT_EQ(a->task, 1);
    EXPECT_EQ(a->taskProvince, 1);
    EXPECT_TRUE(a->retreating);
    EXPECT_EQ(a->GetDestination(), 1);
    EXPECT_TRUE(Sent(kEventCombatRetreat).empty());
}

TEST_F(BattleTest, LeadersDieOnlyFromRoundFiveAndNeverWithoutAPersonality) {
    CArmy* a = Army(me, 2, 1);
    Army(enemy, 2, 1);
    CHostStateChecker::CheckUnitArrival(*a, 2);
    CCombat* b = a->battle;
    CLeader* general = b->attacker->leader;
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(general->personality, 0);
    SeedGameRandom(1);
    // LeaderDeathCheck is called directly, without a round around it. In 20000 draws a leader with
    // personality 0 must not die once.
    for (int i = 0; i < 20000; ++i) b->attacker->LeaderDeathCheck();
    EXPECT_TRUE(Sent(kEventKillLeader).empty());
    general->personality = 3;
    general->SetId(CObjectId(5300, 77));
    int deaths = 0;
    SeedGameRandom(2);
    for (int i = 0; i < 200000; ++i) {
        // Clearing the list leaves only the messages of this draw to be counted, and keeps it from
        // growing over 200000 passes.
        sent.clear();
        b->attacker->LeaderDeathCheck();
        deaths += static_cast<int>(Sent(kEventKillLeader).size());
        // A killed leader is replaced on the side, so the same one is put back; the next draw
        // would otherwise be made for a leader without a personality.
        if (b->attacker->leader != general) {
            b->attacker->SetLeader(general);
        }
    }
    // 5/1000 x 14/100 per round.
    EXPECT_NEAR(deaths / 200000.0, 0.0007, 0.00025);
}

TEST_F(BattleTest, ADivisionBelowOneTenthIsDisbandedAndOneAtIsKept) {
    CArmy* a = Army(me, 2, 2);
    CArmy* d = Army(enemy, 2, 2);
    CHostStateChecker::CheckUnitArrival(*a, 2);
    CCombat* b = a->battle;
    CDivision* weak = d->divisions.First()->value;
    // Both pointers are taken before the losses are applied, since the first node is gone
    // afterwards. The limit itself still counts as alive: 0.09 is disbanded and 0.1 stays.
    CDivision* kept = d->divisions.First()->next->value;
    weak->strength = 0.09f;
    kept->strength = 0.1f;
    b->defender->DailyLosses();
    EXPECT_EQ(d->DivisionCount(), 1);
    EXPECT_EQ(d->divisions.First()->value, kept);
}

TEST_F(BattleTest, AUnitWithNowhereToRetreatIsDestroyed) {
    // An island whose only neighbour is an empty sea: no way out by land.
    Own(Prov(20), me);
    Prov(21, kTopologyOcean);
    Link(20, 21);
    CArmy* a = Army(me, 20, 1);
    CArmy* d = Army(enemy, 20, 1);
    CHostStateChecker::CheckUnitArrival(*a, 20);
    CCombat* b = a->battle;
    ASSERT_NE(b, nullptr);
    // Round 2 allows the withdrawal, and province 0 as its goal names no place to go.
    b->round = 2;
    b->defender->Withdraw(nullptr, 0);
    // The unit is only marked as deleted at this point, so it can still be read here, but the
    // battle no longer holds it.
    EXPECT_TRUE(d->deleted);
    EXPECT_FALSE(b->Contains(*d));
    EXPECT_TRUE(b->defender->withdrawn);
    ASSERT_EQ(Sent(kEventCombatDeleteUnit).size(), 1u);
    EXPECT_EQ(Sent(kEventCombatDeleteUnit)[0].payload[36], 0);
    // The battle ended at once: the attacker won.
    EXPECT_TRUE(b->ended);
    EXPECT_EQ(Sent(kEventBattleWon).size(), 1u);
}

// ---- the save entry -------------------------------------------------------------------------------

TEST_F(BattleTest, ABattleIsWrittenAndReadBackAndAnUnknownKeyPassesOverItsBlock) {
    CArmy* a = Army(me, 2, 1);
    CArmy* d = Army(enemy, 2, 1);
    CHostStateChecker::CheckUnitArrival(*a, 2);
    CCombat* b = a->battle;
    const std::string path = (dir.path() / "combat.txt").string();
    {
        CParser w(path.c_str(), "w");
        CFieldDescriptor* tree = b->BuildKeywords();
        tree->Write(w, 1);
        // The tree is built for this one write and has to be released by the caller.
        CFieldDescriptor::Release(tree);
        w.Close();
    }
    std::string text = dir.read("combat.txt");
    EXPECT_NE(text.find("type = land"), std::string::npos);
    // The battle is gone; its entry brings it back with both units on every
    // machine that loads it, by itself: a machine still loading would lose
    // messages sent for it. Only the host goes on fighting.
    const CObjectId id = b->GetId();
    // The reader has to start behind the opening brace of the entry, as it would after the key has
    // been read. The closing brace stays in the text and ends the block.
    const std::string entry = text.substr(text.find('{') + 1);
    for (bool host : {true, false}) {
        SCOPED_TRACE(host ? "host" : "client");
        // Removing the battle frees both units, so each pass starts without one and the pointers
        // checked later can only come from the load.
        GetProvince(2)->RemoveCombat(id);
        ASSERT_EQ(BattleCount(2), 0);
        EXPECT_EQ(a->battle, nullptr);
        // Messages left from the earlier battle are dropped, so that what is counted below was
        // caused by the load alone.
        GetScheduler().Reset();
        sent.clear();
        if (!host) MessageHooks().isSimulationAllowed = [] { return false; };
        CParser r("combat", entry.data(), entry.size());
        int answer = 0;
        CCombat* loaded = LoadCombat(r, &answer);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetId(), id);
        EXPECT_TRUE(loaded->Contains(*a));
        EXPECT_TRUE(loaded->Contains(*d));
        EXPECT_EQ(a->battle, loaded);
        EXPECT_TRUE(a->IsAttackerInBattle());
        EXPECT_EQ(d->battle, loaded);
        EXPECT_TRUE(Sent(kEventCombatAddUnit).empty());
        EXPECT_EQ(Sent(kEventCombatStarted).size(), host ? 1u : 0u);
        RunDays(1);
        ASSERT_EQ(FindCombat(id), loaded);
        // Both machines hold the battle after the day, but a round is fought only where the
        // simulation is allowed.
        EXPECT_EQ(loaded->round, host ? 1 : 0);
        MessageHooks().isSimulationAllowed = nullptr;
    }

    int answer = 0;
    // The key `colour` is the unknown one, and its braces must be passed over as a whole. The
    // entry names no units, so no battle comes of it, yet the reader must still stop right behind
    // the block, where `next` follows.
    const std::string bad = "id = { type = 4712 id = 5000 } type = land province = 3 colour = { 1 2 } date = { "
                            "year = 1850 } }\nnext = 1";
    CParser r2("combat", bad.data(), bad.size());
    EXPECT_EQ(LoadCombat(r2, &answer), nullptr);
    EXPECT_EQ(answer, 0);
    ASSERT_EQ(r2.ReadStatement(), 1);
    EXPECT_STREQ(r2.Lhs().Text(), "next");
}

TEST_F(BattleTest, LoadingABattleWhoseAttackersAreGoneRemovesIt) {
    CArmy* d = Army(enemy, 2, 1);
    // No unit has the attacker's id, while the defender exists. The battle is thus left with one
    // side and is taken away again, which must also free the defender and send no start message,
    // on the host and elsewhere alike.
    const std::string text = "id = { type = 4712 id = 6000 } type = land province = 2 date = { year = 1850 } "
                             "attackers = { { type = 5298 id = 99999 } } defenders = { { type = " +
                             std::to_string(d->GetId().type) + " id = " + std::to_string(d->GetId().id) + " } } }";
    for (bool host : {true, false}) {
        SCOPED_TRACE(host ? "host" : "client");
        if (!host) MessageHooks().isSimulationAllowed = [] { return false; };
        CParser r("combat", text.data(), text.size());
        EXPECT_EQ(LoadCombat(r), nullptr);
        EXPECT_EQ(BattleCount(2), 0);
        EXPECT_EQ(d->battle, nullptr);
        EXPECT_TRUE(Sent(kEventCombatStarted).empty());
        MessageHooks().isSimulationAllowed = nullptr;
    }
}

} // namespace

namespace {

// Each round's state: the round, then per side the rounded total strength
// and average elan (in hundredths), ended when the battle ends.
std::vector<std::vector<int>> RoundTable(BattleTest& t, CCombat* b, CUnit& a, CUnit& d, int maxRounds,
                                         void (*runDay)(BattleTest&)) {
    std::vector<std::vector<int>> rows;
    // Values are compared as whole hundredths, 299.40 as 29940, so the smallest float differences
    // do not reach the table.
    auto h = [](float v) { return static_cast<int>(std::lround(v * 100.0f)); };
    // The battle may be deleted during a day, so it is found again by id each time and `b` is not
    // used after this line.
    const CObjectId id = b->GetId();
    for (int i = 0; i < maxRounds; ++i) {
        runDay(t);
        CCombat* live = FindCombat(id);
        if (!live || live->ended) {
            // The closing row has -1 in place of the round and only the two strengths, so it is
            // shorter than the others and cannot be taken for a round.
            rows.push_back({-1, h(a.TotalStrength()), h(d.TotalStrength())});
            break;
        }
        rows.push_back({live->round, h(a.TotalStrength()), h(a.AverageElan()), h(d.TotalStrength()),
                        h(d.AverageElan())});
    }
    return rows;
}

} // namespace

// RunDays is protected in BattleTest, so the free function RoundTable cannot call it. OneDay opens
// one day of it to the outside, and the lambdas cast back to this class, which holds because they
// are only given the test's own object.
class BattleGoldenTest : public BattleTest {
public:
    void OneDay() { RunDays(1); }
};

TEST_F(BattleGoldenTest, AFixedSeedLandBattleLosesTheSameEveryRound) {
    // The seed is set before the units and the battle are made, so every draw of the test starts
    // from the same place.
    SeedGameRandom(2024);
    CArmy* a = Army(me, 2, 3);
    CArmy* d = Army(enemy, 2, 3);
    a->previousProvince = 1;
    CHostStateChecker::CheckUnitArrival(*a, 2);
    ASSERT_NE(a->battle, nullptr);
    const auto rows = RoundTable(*this, a->battle, *a, *d, 12,
                                 [](BattleTest& t) { static_cast<BattleGoldenTest&>(t).OneDay(); });
    // Round, then strength and average elan of attacker and defender (x 100).
    const std::vector<std::vector<int>> golden = {
        {1, 29940, 4990, 29940, 4993},
        {2, 29910, 4987, 29880, 4983},
        {3, 29860, 4980, 29840, 4980},
        {4, 29760, 4970, 29800, 4970},
        {5, 29720, 4970, 29710, 4953},
        {6, 29680, 4957, 29660, 4943},
        {7, 29610, 4947, 29580, 4933},
        {8, 29540, 4930, 29580, 4933},
        {9, 29470, 4923, 29560, 4927},
        {10, 29390, 4923, 29530, 4923},
        {11, 29330, 4917, 29470, 4917},
        {12, 29330, 4910, 29400, 4910},
    };
    // A change in the number or order of random draws can shift every later row, even when the
    // rules stay the same. No row starts with -1, so the battle must still be going on after
    // twelve rounds.
    EXPECT_EQ(rows, golden);
}

TEST_F(BattleGoldenTest, AFixedSeedNavalBattleLosesTheSameEveryRound) {
    SeedGameRandom(77);
    CNavy* a = Fleet(me, kSea, 4);
    CNavy* d = Fleet(enemy, kSea, 3);
    // One transport sails with the three warships, so the table also covers how a mixed fleet is
    // aimed at and how it loses.
    d->AddDivision(MakeDivision(enemy, 23));
    CHostStateChecker::CheckUnitArrival(*a, kSea);
    ASSERT_NE(a->battle, nullptr);
    const auto rows = RoundTable(*this, a->battle, *a, *d, 12,
                                 [](BattleTest& t) { static_cast<BattleGoldenTest&>(t).OneDay(); });
    const std::vector<std::vector<int>> golden = {
        {1, 39450, 5813, 38500, 4056},
        {2, 39200, 5706, 37700, 3619},
        {3, 37900, 5431, 37250, 3475},
        {4, 37400, 5306, 35250, 2869},
        {5, 36650, 5063, 34750, 2800},
        {6, 35550, 4450, 33000, 2363},
        {7, 35200, 4338, 32600, 2313},
        {8, 33850, 4250, 30550, 2313},
        {9, 33400, 4138, 30200, 2313},
        {10, 33200, 4056, 29200, 2313},
        {11, 32900, 3975, 28400, 3025},
        {12, 31600, 3381, 27500, 2483},
    };
    EXPECT_EQ(rows, golden);
}

namespace {

TEST_F(BattleTest, AUnitDeletedInBattleLeavesItThroughTheBattle) {
    CArmy* a = Army(me, 2, 1);
    CArmy* second = Army(me, 2, 1);
    CArmy* d = Army(enemy, 2, 1);
    CHostStateChecker::CheckUnitArrival(*a, 2);
    CCombat* b = a->battle;
    ASSERT_TRUE(b->Contains(*second));
    // The unit is deleted through its country, not through the battle, and the battle must still
    // let go of it. Another attacker is left, so the battle goes on.
    me->DeleteUnit(second->GetId());
    EXPECT_FALSE(b->Contains(*second));
    EXPECT_EQ(second->battle, nullptr);
    EXPECT_FALSE(b->ended);
    // The last unit of a side gone: the battle ends at once, the other won.
    enemy->DeleteUnit(d->GetId());
    EXPECT_TRUE(b->ended);
    EXPECT_EQ(Sent(kEventBattleWon).size(), 1u);
    // EndBattle marks the battle as ended at once, but it leaves the province only when the queue
    // has run.
    GetScheduler().RunDue();
    EXPECT_EQ(BattleCount(2), 0);
}

// A side led by a unit's own leader lets go of it when the leader is
// killed outside the battle (its country's message) or goes with an annexed
// country whose unit changes allegiance; the side then follows the unit's
// own leader, and its country is the unit's new owner.
TEST_F(BattleTest, ASideLetsGoOfALeaderThatIsDeletedOutsideTheBattle) {
    InstallAllianceHandlers();
    CArmy* a = Army(me, 2, 1);
    CArmy* d = Army(enemy, 2, 1);
    auto* general = new CLeader();
    general->AssignNewId();
    // The leader is tied in by hand at both ends: it knows its country and unit, the unit names it
    // and the country lists it. The battle is started afterwards, so that the side takes this
    // leader.
    general->SetCountry(enemy);
    general->SetUnit(d);
    d->assignedLeader = general;
    enemy->leaders.AddTail(general);
    CCombat* b = Fight(*a, *d);
    ASSERT_NE(b, nullptr);
    CCombatSide* side = b->SideOf(*d);
    ASSERT_NE(side, nullptr);
    ASSERT_EQ(side->leader, general);

    auto* kill = new CObjectIdEvent(kEventKillLeader, enemy->OwnId());
    kill->SetObjectId(20, general->GetId());
    kill->SetExecuteFlag(true);
    // The event is carried out on this machine only and is not sent on.
    kill->SetSendFlag(false);
    ExecuteEvent(kill);
    EXPECT_EQ(d->assignedLeader, nullptr);
    // With the assigned leader gone the side points at the unit's built-in default leader, so it
    // still has one to read in the next round.
    EXPECT_EQ(side->leader, &d->defaultLeader);
    EXPECT_EQ(side->LeaderCountry(), enemy);
    RunDays(1); // a round reads the opponent's leader country

    // The unit changes allegiance: the side's country is its new owner.
    d->SetOwner(third);
    EXPECT_EQ(side->LeaderCountry(), third);
    ResetCountryHandlers();
}

TEST_F(BattleTest, AMachineThatDoesNotSimulateDecidesNothing) {
    CArmy* a = Army(me, 2, 1);
    Army(enemy, 2, 1);
    CHostStateChecker::CheckUnitArrival(*a, 2);
    CCombat* b = a->battle;
    // The hook is changed only after the battle has started, because a machine that may not
    // simulate would not have started it.
    MessageHooks().isSimulationAllowed = [] { return false; };
    // The round message does nothing; the checker takes nothing.
    ExecuteEvent(CCombatMessage::Make(kEventCombatPhase, b->GetId(), kCombatLand, b->GetId(), today));
    EXPECT_EQ(b->round, 0);
    auto* end = CCombatMessage::Make(kEventCombatEnded, CObjectId(2, kStateCheckerN), kCombatLand, b->GetId(), today);
    EXPECT_EQ(CHostStateChecker::OnMessage(end), 0);
    // The answer 0 means that the checker did not take the message, so it still belongs to the
    // test and is deleted here.
    delete end;
    // With one side withdrawn the host would end the battle here. This machine must leave it as it
    // is, in the province and not ended.
    b->defender->withdrawn = true;
    b->EndBattle();
    EXPECT_FALSE(b->ended);
    MessageHooks().isSimulationAllowed = nullptr;
    EXPECT_EQ(BattleCount(2), 1);
}

} // namespace
