#include <cmath>
#include <vector>

#include "UnitFixture.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "military/LeaderTraits.h"
#include "military/UnitList.h"

namespace {

class UnitTest : public UnitWorldTest {
protected:
    void TearDown() override {
        ClearLeaderEffects();
        SetHostDispatcherReceiver(nullptr);
        CTextDb::Unload();
        UnitWorldTest::TearDown();
    }

    // The small sample world's texts; the game folder stays the test's own.
    void LoadSampleTexts() {
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        CTextDb::Load(0);
        platform::setGameFolder(dir.path());
    }

    static CZUEvent* Message(int id, const CUnit& u, int size = 0) {
        return new CCatalogueEvent(id, u.GetId(), 0, size);
    }
    static int Day(CUnit& u) { return ExecuteEvent(Message(kEventDay, u)); }
};

// Receives what is posted to the host's unit executor.
struct ExecutorRecorder : CIdRef {
    int HandleEvent(CZUEvent* m) override {
        ids.push_back(m->GetId());
        provinces.push_back(m->GetU16(28));
        return kEventTaken;
    }
    std::vector<int> ids, provinces;
};

TEST_F(UnitTest, Readiness) {
    CCountry* c = Country(1);
    CArmy* empty = MakeArmy(c, 0, 0);
    EXPECT_FALSE(empty->IsReady());
    CNavy* fleet = MakeFleet(c, 0, 1);
    fleet->divisions.First()->value->elan = 0.0f;
    EXPECT_TRUE(fleet->IsReady());
    CArmy* army = MakeArmy(c, 0, 2);
    for (CDivision* d : army->divisions) d->elan = 0.99f;
    EXPECT_FALSE(army->IsReady());
    army->divisions.First()->value->elan = 1.01f;
    EXPECT_TRUE(army->IsReady());
    empty->retreating = true; // retreating units count as ready
    EXPECT_TRUE(empty->IsReady());
}

TEST_F(UnitTest, CombatPowerCountsIrregularsAThird) {
    CCountry* c = Country(1);
    CArmy* army = MakeArmy(c, 0, 1, 3);
    CDivision* d = army->divisions.First()->value;
    d->strength = 90.0f;
    d->elan = 50.0f;
    EXPECT_FLOAT_EQ(army->CombatPower(), 15.0f);
    EXPECT_EQ(CUnit::ElanColourClass(0.81f), 0);
    EXPECT_EQ(CUnit::ElanColourClass(0.5f), 2);
    EXPECT_EQ(CUnit::ElanColourClass(0.2f), 4);
}

TEST_F(UnitTest, RetreatMoraleMovesTowardOne) {
    CArmy* army = MakeArmy(Country(1), 0);
    army->retreatMorale = 0.8f;
    EXPECT_TRUE(army->RecoverRetreatMorale());
    EXPECT_FLOAT_EQ(army->retreatMorale, 1.0f);
    EXPECT_FALSE(army->RecoverRetreatMorale());
    army->retreatMorale = 1.5f;
    army->RecoverRetreatMorale();
    EXPECT_FLOAT_EQ(army->retreatMorale, 1.2f);
    army->RecoverRetreatMorale();
    EXPECT_FLOAT_EQ(army->retreatMorale, 1.0f);
}

TEST_F(UnitTest, RetreatEndsOrAsksForDeletionOnTheDayStep) {
    CCountry* me = Country(1);
    CCountry* enemy = Country(2);
    CCountry* neutral = Country(3);
    War(me, enemy);
    Own(Prov(10), enemy);
    Own(Prov(11), neutral);
    CArmy* a = MakeArmy(me, 10);
    a->retreating = true;
    Day(*a);
    auto requests = Pending(kEventUnitDelete);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->GetRecipient(), CObjectId(3, 1));
    EXPECT_EQ(requests[0]->GetObjectId(20), a->GetId());
    EXPECT_EQ(requests[0]->GetByte(28), 1);
    EXPECT_TRUE(a->inEnemyLand);

    GetScheduler().Reset();
    CArmy* b = MakeArmy(me, 11);
    b->retreating = true;
    Day(*b);
    EXPECT_TRUE(Pending(kEventUnitDelete).empty());
    EXPECT_FALSE(b->retreating);
    EXPECT_FALSE(b->inEnemyLand);

    // An empty unit standing idle in enemy land asks for its deletion too.
    CArmy* c = MakeArmy(me, 10, 0);
    Day(*c);
    EXPECT_EQ(Pending(kEventUnitDelete).size(), 1u);
}

TEST_F(UnitTest, DailyRecoveryStaysWithinTheLimits) {
    CCountry* c = Country(1);
    CArmy* army = MakeArmy(c, 0, 2); // max elan 50, organisation 30
    CDivision* low = army->divisions.First()->value;
    CDivision* high = army->divisions.Last()->value;
    low->elan = 10.0f;
    high->elan = 49.9f;
    high->strength = 150.0f;
    army->ApplyDailyRecovery();
    EXPECT_FLOAT_EQ(low->elan, 10.0f + 50.0f * 30.0f * 0.01f * 0.05f);
    EXPECT_FLOAT_EQ(high->elan, 50.0f);
    EXPECT_FLOAT_EQ(high->strength, 100.0f);

    // At the default difficulty a human recovers like the computer; a
    // negative maximum never pulls elan below 0.
    SetControllerKind(1, CONTROLLER_LOCAL_HUMAN);
    const float before = low->elan;
    army->ApplyDailyRecovery();
    EXPECT_FLOAT_EQ(low->elan, before + 50.0f * 30.0f * 0.01f * 0.05f);
    low->maxElan = -5.0f;
    low->elan = 0.5f;
    army->ApplyDailyRecovery();
    EXPECT_GE(low->elan, 0.0f);

    // Nothing in battle or while retreating.
    army->retreating = true;
    low->elan = 1.0f;
    army->ApplyDailyRecovery();
    EXPECT_FLOAT_EQ(low->elan, 1.0f);
}

TEST_F(UnitTest, DailyRecoveryTakesLeaderMaintenanceAndDifficulty) {
    // Max elan 50 and organisation 30 (a gain of 0.75 a day); the leader's
    // bonuses raise both, the maintenance level lowers the maximum strength
    // and the maximum elan, and a human above the middle difficulty gains
    // less (difficulty 4: a fifth less).
    struct Case {
        float maintenance, elanBonus, organisationBonus;
        int controller, difficulty;
        float elan, wantElan, wantStrength;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 0.0f, CONTROLLER_COMPUTER, 4, 10.0f, 10.75f, 100.0f},
        {0.5f, 10.0f, 5.0f, CONTROLLER_COMPUTER, 2, 10.0f, 10.875f, 55.0f},
        {0.5f, 10.0f, 5.0f, CONTROLLER_LOCAL_HUMAN, 4, 10.0f, 10.7f, 55.0f},
        {1.0f, 0.0f, 0.0f, CONTROLLER_LOCAL_HUMAN, 3, 10.0f, 10.0f + 0.75f / 1.125f, 100.0f},
        {0.5f, 10.0f, 5.0f, CONTROLLER_LOCAL_HUMAN, 2, 40.0f, 40.2f, 55.0f}, // (50 + 10) x 0.67
    };
    CCountry* c = Country(1);
    CArmy* army = MakeArmy(c, 0, 2);
    for (const Case& k : cases) {
        c->landMaintenance = k.maintenance;
        SetPersonalityEffect(army->defaultLeader.personality, LB_ELAN, k.elanBonus);
        SetPersonalityEffect(army->defaultLeader.personality, LB_ORGANISATION, k.organisationBonus);
        SetControllerKind(1, k.controller);
        SetDifficultyOption(k.difficulty);
        for (CDivision* d : army->divisions) {
            d->elan = k.elan;
            d->strength = 150.0f;
        }
        army->ApplyDailyRecovery();
        for (CDivision* d : army->divisions) {
            EXPECT_FLOAT_EQ(d->elan, k.wantElan)
                << k.maintenance << " " << k.controller << " " << k.difficulty;
            EXPECT_FLOAT_EQ(d->strength, k.wantStrength) << k.maintenance;
        }
    }
    SetDifficultyOption(2);
}

TEST_F(UnitTest, MonthlyAttritionRemovesWeakDivisionsOutsideBattle) {
    CCountry* c = Country(1);
    CProvince& p = Prov(10);
    Own(p, c);
    p.lifeSustainability = 0; // life term 3 percent
    CArmy* army = MakeArmy(c, 10, 2);
    CDivision* weak = army->divisions.First()->value;
    weak->strength = 1.0f;
    army->ApplyMonthlyAttrition();
    EXPECT_EQ(army->DivisionCount(), 1);
    EXPECT_FLOAT_EQ(army->divisions.First()->value->strength, 97.0f);
    EXPECT_TRUE(Pending(kEventUnitDelete).empty());

    // In battle nothing is removed.
    army->divisions.First()->value->strength = 0.5f;
    army->battle = reinterpret_cast<CCombat*>(army); // any battle
    army->ApplyMonthlyAttrition();
    EXPECT_EQ(army->DivisionCount(), 1);
    army->battle = nullptr;

    // The last one goes: the unit is empty and asks for its deletion.
    army->ApplyMonthlyAttrition();
    EXPECT_EQ(army->DivisionCount(), 0);
    EXPECT_TRUE(army->empty);
    EXPECT_EQ(Pending(kEventUnitDelete).size(), 1u);
}

TEST_F(UnitTest, HostilityAndWouldFight) {
    CCountry* a = Country(1);
    CCountry* b = Country(2);
    CCountry* lender = Country(3);
    War(a, b);
    CArmy* x = MakeArmy(a, 0);
    CArmy* y = MakeArmy(b, 0);
    CArmy* friendOfA = MakeArmy(lender, 0);
    CNavy* fleet = MakeFleet(b, 0);
    EXPECT_TRUE(x->IsHostileTo(*y));
    EXPECT_FALSE(x->IsHostileTo(*friendOfA));
    // Lent to a country at war: the commanding country decides too.
    friendOfA->lentTo = 2;
    EXPECT_TRUE(friendOfA->IsHostileTo(*x));

    EXPECT_TRUE(x->WouldFight(*y));
    EXPECT_FALSE(x->WouldFight(*x));
    EXPECT_FALSE(x->WouldFight(*fleet)); // armies fight armies
    y->retreating = true;
    EXPECT_FALSE(x->WouldFight(*y));
    y->retreating = false;
    y->deleted = true;
    EXPECT_FALSE(x->WouldFight(*y));
    y->deleted = false;
    a->GetRelationTable()->Get(2)->sameAlliance = true;
    EXPECT_FALSE(x->WouldFight(*y));
    a->GetRelationTable()->Get(2)->sameAlliance = false;
    CArmy* none = MakeArmy(a, 0, 0);
    EXPECT_FALSE(none->WouldFight(*y));
    // The rebels are at war with everybody.
    CArmy* rebels = MakeArmy(Country(296), 0);
    EXPECT_TRUE(rebels->WouldFight(*friendOfA));
}

TEST_F(UnitTest, FleetsFightOnlyWhatTheyDetect) {
    CCountry* a = Country(1);
    CCountry* b = Country(2);
    War(a, b);
    CNavy* mine = MakeFleet(a, 0);
    CNavy* theirs = MakeFleet(b, 0);
    // Not visible: a fleet of an enemy owner; detection 2 x visibility 3 = 6
    // chances in 1000 per pair of ships.
    int detected = 0;
    for (int i = 0; i < 2000; ++i)
        if (mine->WouldFight(*theirs)) ++detected;
    EXPECT_NEAR(detected, 12, 10);
    // A fleet in battle is always engaged.
    theirs->battle = reinterpret_cast<CCombat*>(theirs);
    EXPECT_TRUE(mine->WouldFight(*theirs));
    theirs->battle = nullptr;
}

TEST_F(UnitTest, AccessAndEntry) {
    CCountry* me = Country(1);
    CCountry* enemy = Country(2);
    CCountry* neutral = Country(3);
    CCountry* ally = Country(4);
    War(me, enemy);
    Own(Prov(10), me);
    Own(Prov(11), enemy);
    Own(Prov(12), neutral);
    Own(Prov(13), ally);
    Prov(14); // nobody's
    Prov(15, kTopologyOcean);
    Link(10, 11);
    Link(10, 12);
    ally->GetRelationTable()->Get(1)->sameWarSide = true;
    CArmy* army = MakeArmy(me, 10);

    struct Case {
        int province;
        bool access, enter, move;
    } cases[] = {
        {10, true, true, true},    // own
        {11, true, true, true},    // at war
        {12, false, true, false},  // neutral next to its own province... owned by another
        {13, true, true, true},    // on the same war side
        {14, true, true, true},    // no owner
        {15, false, true, false},  // water
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.province);
        EXPECT_EQ(army->HasAccess(c.province), c.access);
        EXPECT_EQ(army->CanMoveTo(c.province), c.move);
    }
    // The neutral's province: no war, no access, the owner does not own the
    // army's province -> refused.
    EXPECT_FALSE(army->CanEnter(12));
    // With military access it may enter.
    me->GetRelationTable()->Get(3)->militaryAccess = true;
    EXPECT_TRUE(army->CanEnter(12));
    me->GetRelationTable()->Get(3)->militaryAccess = false;
    // An enemy unit in an own province closes it.
    MakeArmy(enemy, 10);
    EXPECT_FALSE(army->HasAccess(10));
}

// An army lent to another country also goes where its commander's wars,
// alliances and access rights let it; an army of the same owner that is not
// lent gets none of that. An enemy of the commander standing in a province
// closes it to the lent army.
TEST_F(UnitTest, ALentArmyEntersOnItsCommandersTermsToo) {
    CCountry* me = Country(1);
    CCountry* commander = Country(2);
    CCountry* foe = Country(3);
    CCountry* friendOfCommander = Country(4);
    CCountry* host = Country(5);
    CCountry* neutral = Country(6);
    War(commander, foe);
    friendOfCommander->GetRelationTable()->Get(2)->sameAlliance = true;
    commander->GetRelationTable()->Get(5)->militaryAccess = true;
    Own(Prov(30), me);
    struct Case {
        const char* what;
        int province;
        CCountry* holder;
        bool foeArmy;
        bool lentAccess, lentEnter;
    } cases[] = {
        {"the commander's", 20, commander, false, true, true},
        {"the commander's enemy's", 21, foe, false, true, true},
        {"the commander's ally's", 22, friendOfCommander, false, false, true},
        {"where the commander has military access", 23, host, false, false, true},
        {"a neutral's", 24, neutral, false, false, false},
        {"the commander's enemy's, with its army", 25, foe, true, false, false},
    };
    CArmy* lent = MakeArmy(me, 30);
    lent->lentTo = 2;
    CArmy* home = MakeArmy(me, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Own(Prov(c.province), c.holder);
        if (c.foeArmy) MakeArmy(foe, c.province);
        EXPECT_EQ(lent->HasAccess(c.province), c.lentAccess);
        EXPECT_EQ(lent->CanEnter(c.province), c.lentEnter);
        EXPECT_FALSE(home->HasAccess(c.province));
        EXPECT_FALSE(home->CanEnter(c.province));
    }
}

// A province's units are its own list and the ships in its harbour: an
// enemy unit in either counts, behind others of no concern too; a
// retreating one does not count as an enemy unit, yet still closes the
// province to the armies of the other side.
TEST_F(UnitTest, EnemyUnitsInTheProvinceAndInItsHarbour) {
    CCountry* me = Country(1);
    CCountry* enemy = Country(2);
    CCountry* neutral = Country(3);
    War(me, enemy);
    CArmy* mine = MakeArmy(me, 0);

    struct Unit {
        CCountry* owner;
        bool fleet;
        bool retreating;
    };
    struct Case {
        const char* what;
        std::vector<Unit> units;
        bool enemyUnit, access;
    } cases[] = {
        {"nobody", {}, false, true},
        {"an enemy army", {{enemy, false, false}}, true, false},
        {"an enemy fleet in port", {{enemy, true, false}}, true, false},
        {"a neutral army, then an enemy army", {{neutral, false, false}, {enemy, false, false}}, true, false},
        {"a neutral army and an enemy fleet in port", {{neutral, false, false}, {enemy, true, false}}, true, false},
        {"a neutral army and a neutral fleet in port", {{neutral, false, false}, {neutral, true, false}}, false, true},
        {"a retreating enemy army", {{enemy, false, true}}, false, false},
        {"a retreating enemy fleet in port", {{enemy, true, true}}, false, false},
        {"a retreating enemy army and an enemy fleet in port", {{enemy, false, true}, {enemy, true, false}}, true,
         false},
    };
    int sea = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prov(sea, kTopologyOcean);
        CProvince& port = Prov(sea + 1);
        MakePort(port, sea);
        Own(port, me);
        Link(sea, sea + 1);
        for (const Unit& u : c.units) {
            CUnit* made = u.fleet ? static_cast<CUnit*>(MakeFleet(u.owner, port.number)) : MakeArmy(u.owner, port.number);
            made->retreating = u.retreating;
        }
        ASSERT_EQ(port.harbour->ships.GetCount() + (port.units ? port.units->GetCount() : 0),
                  static_cast<int>(c.units.size()));
        EXPECT_EQ(HasEnemyUnit(port, me->GetIndex()), c.enemyUnit);
        EXPECT_EQ(mine->HasAccess(port.number), c.access);
        sea += 2;
    }
}

TEST_F(UnitTest, FleetsEnterForeignPortsOnlyWithLeave) {
    CCountry* me = Country(1);
    CCountry* other = Country(2);
    CProvince& port = Prov(20);
    MakePort(port, 21);
    port.coastal = 1;
    Own(port, other);
    Prov(21, kTopologyOcean);
    Link(20, 21);
    CNavy* fleet = MakeFleet(me, 21);
    EXPECT_TRUE(fleet->CanMoveTo(21));
    EXPECT_FALSE(fleet->CanEnter(20));
    EXPECT_FALSE(fleet->CanMoveTo(20));
    me->GetRelationTable()->Get(2)->navalAccess = true;
    EXPECT_TRUE(fleet->CanEnter(20));
    me->GetRelationTable()->Get(2)->navalAccess = false;
    other->GetRelationTable()->Get(1)->sameAlliance = true;
    EXPECT_TRUE(fleet->CanEnter(20));
    // Its own coastal port with a usable harbour.
    other->GetRelationTable()->Get(1)->sameAlliance = false;
    Own(port, me);
    EXPECT_TRUE(fleet->CanMoveTo(20));
    // A war opens an enemy's province to an army, never its port to a fleet.
    Own(port, other);
    War(me, other);
    CArmy* army = MakeArmy(me, 21);
    EXPECT_TRUE(army->HasAccess(20));
    EXPECT_TRUE(army->CanEnter(20));
    EXPECT_FALSE(fleet->CanEnter(20));
}

TEST_F(UnitTest, CanalsNeedTheirFlagAndAPeacefulGuard) {
    CCountry* me = Country(1);
    CCountry* enemy = Country(2);
    Prov(1002);
    Own(Prov(1322), enemy);
    CArmy* army = MakeArmy(me, 0);
    EXPECT_FALSE(army->CanEnter(1002));
    GetProvince(1002)->canal = true;
    EXPECT_TRUE(army->CanEnter(1002));
    War(me, enemy);
    EXPECT_FALSE(army->CanEnter(1002));
}

TEST_F(UnitTest, MovePathMessages) {
    CCountry* c = Country(1);
    for (int id : {10, 11, 12}) Prov(id);
    CArmy* army = MakeArmy(c, 10);
    EXPECT_EQ(army->EstimateArrivalDate(), today);

    // 49 with replace 0 on an idle unit behaves as a replace.
    auto* path = Message(kEventUnitMovePath, *army, 40);
    path->SetU16(28, 0);
    path->SetU16(30, 2);
    path->SetU16(32, 11);
    path->SetU16(34, 12);
    EXPECT_EQ(ExecuteEvent(path), kEventNotTaken);
    EXPECT_EQ(army->filter, UnitFilter::Moving);
    EXPECT_EQ(army->path.GetCount(), 2);
    EXPECT_EQ(army->GetDestination(), 12);

    // A count larger than the payload holds reads only what is there.
    auto* lying = Message(kEventUnitMovePath, *army, 36);
    lying->SetU16(28, 0);
    lying->SetU16(30, 5000);
    lying->SetU16(32, 10);
    ExecuteEvent(lying);
    EXPECT_EQ(army->path.GetCount(), 3);

    // 44 naming a province that is not the first path element moves the unit
    // there and keeps the path.
    auto* move = Message(kEventUnitMove, *army);
    move->SetU16(20, 12);
    EXPECT_EQ(ExecuteEvent(move), kEventTaken); // the moving filter takes it
    EXPECT_EQ(army->province, 12);
    EXPECT_EQ(army->previousProvince, 10);
    EXPECT_EQ(army->path.GetCount(), 3);

    // 46 in battle does nothing.
    army->filter = UnitFilter::Battle;
    army->battle = reinterpret_cast<CCombat*>(army);
    EXPECT_EQ(ExecuteEvent(Message(kEventUnitMoveCancel, *army)), kEventNotTaken);
    EXPECT_EQ(army->path.GetCount(), 3);
    army->battle = nullptr;
    army->filter = UnitFilter::Moving;
    EXPECT_EQ(ExecuteEvent(Message(kEventUnitMoveCancel, *army)), kEventTaken);
    EXPECT_TRUE(army->path.IsEmpty());
    EXPECT_EQ(army->filter, UnitFilter::Idle);
}

TEST_F(UnitTest, PatrolAsksToMoveBack) {
    ExecutorRecorder executor;
    SetHostDispatcherReceiver(&executor);
    CCountry* c = Country(1);
    Prov(10);
    Prov(11);
    Link(10, 11);
    CArmy* army = MakeArmy(c, 10);
    auto* patrol = Message(kEventUnitPatrol, *army);
    patrol->SetByte(28, 1);
    EXPECT_EQ(ExecuteEvent(patrol), kEventTaken);
    const int ids[] = {11};
    army->SetMovePath(true, ids, 1);
    army->OnArrival(11, kNullId);
    EXPECT_EQ(army->province, 11);
    EXPECT_TRUE(army->path.IsEmpty());
    EXPECT_TRUE(executor.ids.empty()); // asked once the arrival is done
    GetScheduler().RunDue();
    ASSERT_EQ(executor.ids.size(), 1u);
    EXPECT_EQ(executor.ids[0], kEventUnitAddDestination);
    EXPECT_EQ(executor.provinces[0], 10);
}

TEST_F(UnitTest, TaskMessages) {
    CArmy* army = MakeArmy(Country(1), 0);
    auto* task = Message(kEventSetTask, *army);
    task->SetInt(20, 2);
    task->SetInt(24, 77);
    EXPECT_EQ(ExecuteEvent(task), kEventTaken);
    EXPECT_EQ(army->task, 2);
    ExecuteEvent(Message(kEventRememberTask, *army));
    EXPECT_TRUE(army->rememberedTask);
    EXPECT_EQ(army->rememberedDestination, 77);
    ExecuteEvent(Message(kEventForgetTask, *army));
    EXPECT_FALSE(army->rememberedTask);
    auto* morale = Message(kEventSetRetreatMorale, *army);
    morale->SetFloat(20, 0.25f);
    EXPECT_EQ(ExecuteEvent(morale), kEventTaken);
    EXPECT_FLOAT_EQ(army->retreatMorale, 0.25f);
}

TEST_F(UnitTest, LendingTakesOnlyExistingCountries) {
    Country(1);
    Country(2);
    CArmy* army = MakeArmy(GetCountryByIndex(1), 0);
    auto lend = [&](int to) {
        auto* m = Message(kEventLendUnit, *army);
        m->SetInt(28, to);
        ExecuteEvent(m);
    };
    lend(2);
    EXPECT_EQ(army->lentTo, 2);
    EXPECT_EQ(army->GetCommandingCountry(), GetCountryByIndex(2));
    lend(1); // back to the owner
    EXPECT_EQ(army->lentTo, kNotLent);
    lend(250); // no such country
    EXPECT_EQ(army->lentTo, kNotLent);
    lend(-7);
    EXPECT_EQ(army->lentTo, kNotLent);
    EXPECT_EQ(army->GetCommandingCountry(), army->owner);
}

// ---- armies -------------------------------------------------------------------------------

TEST_F(UnitTest, DigInGrowsToTheFortCap) {
    CCountry* c = Country(1);
    Own(Prov(10), c);
    CArmy* army = MakeArmy(c, 10); // one infantry, organisation 30
    army->divisions.First()->value->organisation = 50.0f;
    army->DailyDigIn();
    EXPECT_FLOAT_EQ(army->digIn, 0.5f);
    for (int i = 0; i < 100; ++i) army->DailyDigIn();
    EXPECT_FLOAT_EQ(army->digIn, 20.0f);
    c->fortLevel = 2;
    for (int i = 0; i < 100; ++i) army->DailyDigIn();
    EXPECT_FLOAT_EQ(army->digIn, 40.0f);
    // Nothing in an occupied province.
    army->digIn = 0.0f;
    GetProvince(10)->occupied = 0.5f;
    army->DailyDigIn();
    EXPECT_EQ(army->digIn, 0.0f);
}

TEST_F(UnitTest, DigInAtAndAroundTheCap) {
    // One infantry division of organisation 50 gains 0.5 a day; the cap is
    // 20 x the commander's fort level.
    struct Case {
        const char* what;
        float start;
        int fortLevel;
        float want;
    };
    const Case cases[] = {
        {"below the cap", 10.0f, 1, 10.5f},
        {"just below the cap", 19.75f, 1, 20.0f},
        {"at the cap", 20.0f, 1, 20.0f},
        {"above a lowered cap", 40.0f, 1, 20.0f},
        {"at a raised cap's old value", 20.0f, 2, 20.5f},
        {"a cap of 0", 0.0f, 0, 0.0f},
        {"a negative zero under a cap of 0", -0.0f, 0, 0.0f},
    };
    CCountry* c = Country(1);
    Own(Prov(10), c);
    CArmy* army = MakeArmy(c, 10);
    army->divisions.First()->value->organisation = 50.0f;
    for (const Case& k : cases) {
        c->fortLevel = k.fortLevel;
        army->digIn = k.start;
        army->DailyDigIn();
        EXPECT_FLOAT_EQ(army->digIn, k.want) << k.what;
        EXPECT_EQ(std::signbit(army->digIn), std::signbit(k.want)) << k.what;
    }
}

TEST_F(UnitTest, DigInTakesTheLeaderOfTheUnitEachDivisionNames) {
    // A division in the list that still names another unit counts with that
    // unit's leader: here one whose organisation bonus is 50 more.
    SetPersonalityEffect(1, LB_ORGANISATION, 50.0f);
    CCountry* c = Country(1);
    Own(Prov(10), c);
    CArmy* army = MakeArmy(c, 10);
    CArmy* other = MakeArmy(c, 0, 0);
    auto* leader = new CLeader;
    leader->personality = 1;
    other->AssignLeader(leader);
    CDivision* stray = MakeDivision(c, 0);
    stray->unit = other;
    army->divisions.AddTail(stray);
    for (CDivision* d : army->divisions) d->organisation = 50.0f;
    army->DailyDigIn();
    // ((0 + 1) x 50 x 0.01 + 1) x 100 x 0.01, over two divisions.
    EXPECT_FLOAT_EQ(army->digIn, 0.75f);
    // At the cap it stays there.
    army->digIn = 20.0f;
    army->DailyDigIn();
    EXPECT_FLOAT_EQ(army->digIn, 20.0f);
    army->divisions.Remove(stray);
    delete stray;
}

TEST_F(UnitTest, TheDayAsksTheHostCheckOnlyWhereThereIsSomeoneToMeet) {
    static std::vector<std::pair<CUnit*, int>> asked;
    asked.clear();
    UnitSeams().checkUnitArrival = [](CUnit& u, int province) { asked.emplace_back(&u, province); };
    CCountry* me = Country(1);
    CCountry* other = Country(2);
    for (int id : {10, 11, 12, 13, 14}) Own(Prov(id), me);
    CArmy* alone = MakeArmy(me, 10);
    CArmy* withOwn = MakeArmy(me, 11);
    MakeArmy(me, 11);
    CArmy* withForeign = MakeArmy(me, 12);
    MakeArmy(other, 12); // at peace: the host check decides, not the unit
    CArmy* atBattle = MakeArmy(me, 13);
    CArmy* moving = MakeArmy(me, 14);
    MakeArmy(other, 14);
    moving->path.AddTail(10);
    CProvince& battleGround = *GetProvince(13);
    battleGround.battles = new CList<CCombat*>;
    battleGround.battles->AddTail(nullptr); // only its presence counts here
    struct Case {
        const char* what;
        CArmy* army;
        bool asked;
    };
    const Case cases[] = {
        {"alone", alone, false},
        {"among its own", withOwn, false},
        {"beside another country's army", withForeign, true},
        {"where a battle is fought", atBattle, true},
        {"on the move", moving, false},
    };
    for (const Case& k : cases) {
        asked.clear();
        Day(*k.army);
        ASSERT_EQ(asked.size(), k.asked ? 1u : 0u) << k.what;
        if (k.asked) {
            EXPECT_EQ(asked[0].first, k.army) << k.what;
            EXPECT_EQ(asked[0].second, k.army->province) << k.what;
        }
    }
    battleGround.battles->RemoveAll();
    delete battleGround.battles;
    battleGround.battles = nullptr;
}

TEST_F(UnitTest, EngineersRaiseTheDigInCap) {
    CCountry* c = Country(1);
    Own(Prov(10), c);
    CArmy* army = MakeArmy(c, 10, 4);
    army->AddDivision(MakeDivision(c, 0, 8));
    for (CDivision* d : army->divisions) d->organisation = 100.0f;
    for (int i = 0; i < 200; ++i) army->DailyDigIn();
    EXPECT_FLOAT_EQ(army->digIn, 40.0f);
}

TEST_F(UnitTest, ArmySpeed) {
    CCountry* me = Country(1);
    CCountry* other = Country(2);
    CProvince& home = Prov(10);
    Own(home, me);
    me->capital = 10;
    Own(Prov(11), other);
    BuildProvinceClusters();
    CArmy* army = MakeArmy(me, 10); // speed 4
    EXPECT_FLOAT_EQ(army->Speed(10), 2.0f);
    // Out of supply: max(4/3, 1) x 0.5.
    army->province = 11;
    EXPECT_NEAR(army->Speed(11), 0.6666667f, 1e-5f);
    army->retreating = true; // retreating armies keep their speed
    EXPECT_FLOAT_EQ(army->Speed(11), 2.0f);
    army->retreating = false;
    // An irregular division of speed 2 in another country's province counts 1.
    army->province = 10;
    CArmy* irregulars = MakeArmy(me, 10, 1, 3);
    EXPECT_FLOAT_EQ(irregulars->Speed(10), 1.0f);
    EXPECT_FLOAT_EQ(irregulars->Speed(11), 0.5f);
    // In a unit organisation counts at least 1 (the leader's rule), so a
    // division with almost none does not slow the army.
    army->divisions.First()->value->organisation = 0.5f;
    EXPECT_FLOAT_EQ(army->Speed(10), 2.0f);
}

TEST_F(UnitTest, ArmyCounterType) {
    CCountry* c = Country(1);
    EXPECT_EQ(MakeArmy(c, 0, 0)->CounterType(), 25);
    EXPECT_EQ(MakeArmy(c, 0, 2, 0)->CounterType(), 0);
    CArmy* cavalry = MakeArmy(c, 0, 0);
    auto* d = new CLandDivision;
    d->type = 1;
    cavalry->AddDivision(d);
    EXPECT_EQ(cavalry->CounterType(), 1);
    cavalry->AddDivision(MakeDivision(c, 0));
    EXPECT_EQ(cavalry->CounterType(), 25);
}

TEST_F(UnitTest, AttackingArmyRetreatsTowardWhereItCameFrom) {
    CCountry* me = Country(1);
    CCountry* enemy = Country(2);
    War(me, enemy);
    // 1 - 2 - 3 (battle in 2); 4 next to 2 only; 5 next to 1 and 2. The
    // capital 3 lies apart.
    for (int id = 1; id <= 5; ++id) Own(Prov(id), me);
    me->capital = 3;
    Link(1, 2);
    Link(2, 3);
    Link(2, 4);
    Link(1, 5);
    Link(2, 5);
    // Hands provinces to the enemy and rebuilds the clusters.
    auto occupy = [&](std::initializer_list<int> ids) {
        for (int id : ids) {
            me->controlledProvinces.Remove(id);
            GetProvince(id)->controller = enemy;
            enemy->controlledProvinces.AddTail(id);
        }
        FreeProvinceClusters();
        BuildProvinceClusters();
    };
    occupy({2});
    CArmy* army = MakeArmy(me, 2);
    army->previousProvince = 1;
    army->battle = reinterpret_cast<CCombat*>(army);
    army->battleSide = 1;
    // 1 scores 70 more as the province it came from; 3 and 4 do not border 1.
    EXPECT_EQ(army->FindRetreatProvince(), 1);
    // 1 held by the enemy: 5, a neighbour of 1; never 3 or 4.
    occupy({1});
    EXPECT_EQ(army->FindRetreatProvince(), 5);
    occupy({5});
    EXPECT_EQ(army->FindRetreatProvince(), 0);
    // A defender may go anywhere it can enter: 3 and 4 are its own, in
    // supply and score alike, and the first wins; 1 is out of supply.
    army->battleSide = 2;
    EXPECT_EQ(army->FindRetreatProvince(), 3);
    // The rebels never choose.
    army->owner = Country(296);
    EXPECT_EQ(army->FindRetreatProvince(), 0);
    army->owner = me;
}

// ---- fleets ---------------------------------------------------------------------------------

TEST_F(UnitTest, FleetRangeAndAttrition) {
    CCountry* c = Country(1);
    CNavy* none = MakeFleet(c, 0, 0);
    EXPECT_FLOAT_EQ(none->MinRange(), 1000.0f);
    EXPECT_EQ(none->MaxRangeUsed(), 0.0f);
    Prov(30, kTopologyOcean);
    Prov(31, kTopologyOcean);
    Link(30, 31);
    CNavy* fleet = MakeFleet(c, 30, 2);
    EXPECT_FLOAT_EQ(fleet->MinRange(), 8.0f);
    EXPECT_EQ(fleet->AttritionIn(30), 0.0f); // idle
    const int ids[] = {31};
    fleet->SetMovePath(true, ids, 1);
    EXPECT_FLOAT_EQ(fleet->AttritionIn(30), 0.01f);
    // Next to its owner's land there is none.
    Own(Prov(32), c);
    Link(30, 32);
    EXPECT_EQ(fleet->AttritionIn(30), 0.0f);
}

TEST_F(UnitTest, FleetDistanceAtSeaAndPorts) {
    CCountry* c = Country(1);
    CProvince& a = Prov(40, kTopologyOcean, 1000, 0);
    Prov(41, kTopologyOcean, 1300, 400);
    CProvince& port = Prov(42, kTopologyPlains, 1300, 900);
    MakePort(port, 41);
    Own(port, c);
    Prov(43, kTopologyPlains, 1000, 900); // land without a harbour
    Link(40, 41);
    Link(41, 42);
    Link(40, 43);
    (void)a;
    CNavy* fleet = MakeFleet(c, 40, 2);
    fleet->EnterProvince(41);
    for (CDivision* d : fleet->divisions) EXPECT_FLOAT_EQ(d->distanceAtSea, 500.0f);
    EXPECT_FLOAT_EQ(fleet->MaxRangeUsed(), 5.0f);
    fleet->EnterProvince(42);
    EXPECT_EQ(fleet->province, 42);
    EXPECT_EQ(fleet->port, 42);
    for (CDivision* d : fleet->divisions) EXPECT_EQ(d->distanceAtSea, 0.0f);
    // Onto land without a harbour: the fleet stays.
    fleet->EnterProvince(41);
    fleet->EnterProvince(43);
    EXPECT_EQ(fleet->province, 41);
    // Beyond range once a ship sailed further than it reaches.
    fleet->divisions.First()->value->distanceAtSea = 801.0f;
    EXPECT_TRUE(fleet->IsBeyondRange());
}

TEST_F(UnitTest, FleetLandsItsArmiesOnlyAtTheEndOfItsPath) {
    CCountry* c = Country(1);
    Prov(50, kTopologyOcean);
    CProvince& port = Prov(51);
    MakePort(port, 50);
    Own(port, c);
    CProvince& shore = Prov(52);
    Own(shore, c);
    Link(50, 51);
    Link(50, 52);
    CNavy* fleet = MakeFleet(c, 50, 1, 23);
    CArmy* army = MakeArmy(c, 52, 2);
    army->Embark(50, fleet);
    EXPECT_EQ(army->province, 0);
    EXPECT_EQ(army->carrier, fleet);
    EXPECT_EQ(fleet->CountCarriedDivisions(), 2);
    EXPECT_FLOAT_EQ(fleet->FreeRoom(), 2.0f);
    EXPECT_FALSE(ProvinceUnits(shore)->Contains(army));
    // In passing the army stays aboard.
    const int ids[] = {51, 50};
    fleet->SetMovePath(true, ids, 2);
    fleet->EnterProvince(51);
    EXPECT_EQ(army->carrier, fleet);
    // At the end of the path it lands.
    fleet->path.RemoveAll();
    fleet->EnterProvince(50);
    fleet->EnterProvince(51);
    EXPECT_EQ(army->carrier, nullptr);
    EXPECT_EQ(army->province, 51);
    EXPECT_TRUE(ProvinceUnits(port)->Contains(army));
    EXPECT_FALSE(fleet->IsCarryingTroops());
}

TEST_F(UnitTest, UnloadingRules) {
    CCountry* me = Country(1);
    CCountry* enemy = Country(2);
    CCountry* neutral = Country(3);
    Prov(60, kTopologyOcean);
    Own(Prov(61), enemy);
    Own(Prov(62), neutral);
    Prov(63);
    Own(Prov(64), me); // not a neighbour
    for (int id : {61, 62, 63}) Link(60, id);
    CNavy* fleet = MakeFleet(me, 60, 1, 23);
    EXPECT_FALSE(fleet->CanUnloadInto(63)); // nothing aboard
    CArmy* army = MakeArmy(me, 63);
    army->Embark(60, fleet);
    War(me, enemy);
    EXPECT_TRUE(fleet->CanUnloadInto(61));
    EXPECT_FALSE(fleet->CanUnloadInto(62));
    EXPECT_TRUE(fleet->CanUnloadInto(63));
    EXPECT_FALSE(fleet->CanUnloadInto(64));
    EXPECT_FALSE(fleet->CanUnloadInto(60));
    EXPECT_TRUE(fleet->CanUnloadAnywhere());
    // The army aboard asks its fleet.
    EXPECT_TRUE(army->CanMoveTo(61));
    EXPECT_FALSE(army->CanMoveTo(62));
    // Deleting the fleet deletes its cargo.
    Forget(army);
    Forget(fleet);
    delete fleet;
}

TEST_F(UnitTest, FleetRetreatsTowardItsNearestPort) {
    CCountry* c = Country(1);
    CProvince& here = Prov(70, kTopologyOcean, 5000, 5000);
    Prov(71, kTopologyOcean, 4000, 5000);
    Prov(72, kTopologyOcean, 6000, 5000);
    (void)here;
    Link(70, 71);
    Link(70, 72);
    CProvince& port = Prov(73, kTopologyPlains, 7000, 5000);
    MakePort(port, 72);
    port.harbourPosition = {6900, 5000};
    Own(port, c);
    c->controlledProvinces.AddTail(73);
    CNavy* fleet = MakeFleet(c, 70);
    EXPECT_EQ(fleet->FindRetreatProvince(), 72);
    // Without a port a candidate is drawn.
    c->controlledProvinces.RemoveAll();
    const int chosen = fleet->FindRetreatProvince();
    EXPECT_TRUE(chosen == 71 || chosen == 72);
}

// ---- names and texts --------------------------------------------------------------------------

TEST_F(UnitTest, TaskNames) {
    LoadSampleTexts();
    const struct {
        int task;
        const char* key; // null: no text
    } cases[] = {{0, nullptr}, {1, "TASK_MOVE"}, {2, "TASK_FEINT"}, {3, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.task);
        const std::string expected = c.key ? CTextDb::GetText(c.key) : "";
        if (c.key) {
            EXPECT_STRNE(CTextDb::GetText(c.key), CTextDb::kUnknown) << "the sample world has the text";
        }
        EXPECT_EQ(CUnit::TaskName(c.task), expected);
    }
}

TEST_F(UnitTest, NoUnitIsAllOfTheFifthKind) {
    CCountry* c = Country(1);
    const CUnit* units[] = {MakeArmy(c, 0, 0), MakeArmy(c, 0, 2), MakeArmy(c, 0, 1, 3), MakeFleet(c, 0, 0),
                            MakeFleet(c, 0, 2)};
    for (const CUnit* u : units) EXPECT_FALSE(u->AllDivisionsOfKind5()) << u->DivisionCount();
}

// A fleet says why it suffers attrition where it stands or why not; an army
// has no such line.
TEST_F(UnitTest, FleetAttritionTexts) {
    LoadSampleTexts();
    CCountry* me = Country(1);
    CCountry* other = Country(2);
    Prov(80, kTopologyOcean); // beside my coast
    Prov(81, kTopologyOcean); // beside a foreign coast only
    Prov(82, kTopologyOcean); // open sea beside an unheld harbour
    CProvince& mine = Prov(83);
    MakePort(mine, 80);
    Own(mine, me);
    CProvince& foreign = Prov(84);
    MakePort(foreign, 81);
    Own(foreign, other);
    CProvince& unheld = Prov(85); // a harbour nobody holds: not usable
    MakePort(unheld, 82);
    Link(80, 83);
    Link(81, 84);
    Link(82, 85);
    Link(80, 82);
    Link(85, 83);

    const struct {
        int province;
        const char* key;
    } cases[] = {{83, "NU_ATTRITION_I7"}, {84, "NU_ATTRITION_I7"}, {80, "NU_ATTRITION_I8"},
                 {85, "NU_ATTRITION_I8"}, {81, "NU_ATTRITION_I0"}, {82, "NU_ATTRITION_I0"},
                 {0, "NU_ATTRITION_I0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.province);
        CNavy* fleet = MakeFleet(me, c.province);
        EXPECT_STRNE(CTextDb::GetText(c.key), CTextDb::kUnknown);
        EXPECT_EQ(fleet->AttritionText(), CTextDb::GetText(c.key));
        EXPECT_EQ(fleet->AttritionDescription(), CTextDb::GetText("NU_ATTRITION_D"));
    }
    EXPECT_STRNE(CTextDb::GetText("NU_ATTRITION_D"), CTextDb::kUnknown);

    CArmy* army = MakeArmy(me, 83);
    EXPECT_EQ(army->AttritionText(), "");
    EXPECT_EQ(army->AttritionDescription(), "");
}

// The list a unit lies in: a fleet in port lies in the harbour's ship list,
// everything else in its province's unit list, an army aboard in its fleet's
// cargo.
TEST_F(UnitTest, ContainingLists) {
    CCountry* c = Country(1);
    Prov(90, kTopologyOcean);
    CProvince& port = Prov(91);
    MakePort(port, 90);
    Own(port, c);
    Link(90, 91);

    CNavy* inPort = MakeFleet(c, 91);
    ASSERT_EQ(inPort->ContainingList(), &port.harbour->ships);
    EXPECT_TRUE(inPort->ContainingList()->Contains(inPort));
    CNavy* atSea = MakeFleet(c, 90);
    ASSERT_EQ(atSea->ContainingList(), ProvinceUnits(*GetProvince(90)));
    EXPECT_TRUE(atSea->ContainingList()->Contains(atSea));
    CArmy* ashore = MakeArmy(c, 91);
    ASSERT_EQ(ashore->ContainingList(), ProvinceUnits(port));
    EXPECT_TRUE(ashore->ContainingList()->Contains(ashore));
    EXPECT_FALSE(port.harbour->ships.Contains(ashore));

    CNavy* transport = MakeFleet(c, 91, 1, 23);
    ashore->Embark(91, transport);
    EXPECT_EQ(ashore->ContainingList(), &transport->cargo);
    // The fleet sails out: it lies in the sea's list from then on.
    inPort->EnterProvince(90);
    EXPECT_EQ(inPort->ContainingList(), ProvinceUnits(*GetProvince(90)));
    EXPECT_TRUE(inPort->ContainingList()->Contains(inPort));
    EXPECT_FALSE(port.harbour->ships.Contains(inPort));
}

// The default leader bears a name the leader-name seam gives for the owner
// and the unit's id number; until the name pools exist that is the owner's
// own name. A fleet's default leader is an admiral, an army's a general.
TEST_F(UnitTest, DefaultLeaderNameAndKind) {
    CCountry* first = Country(1);
    CCountry* second = Country(2);
    CArmy* army = MakeArmy(first, 0);
    CNavy* fleet = MakeFleet(first, 0);
    EXPECT_STREQ(army->GetLeader()->GetName(), first->GetName());
    EXPECT_EQ(army->GetLeader()->kind, LEADER_GENERAL);
    EXPECT_EQ(fleet->GetLeader()->kind, LEADER_ADMIRAL);
    EXPECT_EQ(army->GetLeader()->GetCountry(), first);

    static std::vector<std::pair<int, int>> asked;
    asked.clear();
    UnitSeams().pickLeaderName = [](int country, int seed) {
        asked.emplace_back(country, seed);
        return "Leader " + std::to_string(country) + "/" + std::to_string(seed);
    };
    army->SetOwner(second);
    fleet->SetOwner(second);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair(2, army->GetId().id));
    EXPECT_EQ(asked[1], std::make_pair(2, fleet->GetId().id));
    EXPECT_EQ(std::string(army->GetLeader()->GetName()), "Leader 2/" + std::to_string(army->GetId().id));
    EXPECT_EQ(army->GetLeader()->GetCountry(), second);
    EXPECT_EQ(fleet->GetLeader()->kind, LEADER_ADMIRAL);
}

// The kind a unit keeps answers as its class does: while the unit lives, and
// while its last part goes, when what is left of it is of no kind (the
// claims end then, and every listener sees it so).
TEST_F(UnitTest, TheKindAnswersAsTheClassDoes) {
    CCountry* c = Country(1);
    struct SSeen {
        bool army, navy, asArmy, asNavy;
    };
    static std::vector<SSeen> seen;
    seen.clear();
    UnitSeams().claimsEnded = [](CUnit& u) {
        seen.push_back({u.IsArmy(), u.IsNavy(), u.AsArmy() != nullptr, u.AsNavy() != nullptr});
    };
    CUnit* units[2] = {MakeArmy(c, 0, 1), MakeFleet(c, 0, 1)};
    const bool armies[2] = {true, false};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CUnit* u = units[i];
        EXPECT_EQ(u->IsArmy(), armies[i]);
        EXPECT_EQ(u->IsNavy(), !armies[i]);
        EXPECT_EQ(u->IsArmy(), u->AsArmy() != nullptr);
        EXPECT_EQ(u->IsNavy(), u->AsNavy() != nullptr);
        u->claimants.push_back(nullptr);
        Forget(u);
        delete u;
        ASSERT_EQ(seen.size(), size_t(i + 1));
        EXPECT_FALSE(seen[size_t(i)].army);
        EXPECT_FALSE(seen[size_t(i)].navy);
        EXPECT_FALSE(seen[size_t(i)].asArmy);
        EXPECT_FALSE(seen[size_t(i)].asNavy);
    }
    UnitSeams().claimsEnded = nullptr;
}

} // namespace
