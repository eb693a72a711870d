// Where the country's divisions may be reinforced, refitted, deployed and
// raised, and how many regiments each culture's soldiers may raise.
#include <gtest/gtest.h>

#include <functional>

#include "military/Army.h"
#include "military/Navy.h"
#include "military/UnitFixture.h"
#include "world/Country.h"
#include "world/Development.h"
#include "world/Pop.h"
#include "world/PopTypes.h"
#include "world/State.h"

namespace {

// The country 3 holds 1 (the capital, a port on the sea zone 4) and 2 next
// to it, 3 on an island of its own, 6 (its own, held by the enemy) and 7
// (no state). The enemy 4 holds 5; the neutral 5 holds 8, which grants no
// access. 9 is a port of the country next to 1 on the same sea.
class UnitPredicates : public UnitWorldTest {
protected:
    // The order matters: provinces and owners come first, then control, links, ports and states,
    // and the clusters are built last, when the map they describe is complete.
    void SetUp() override {
        UnitWorldTest::SetUp();
        mine = Country(3);
        enemy = Country(4);
        neutral = Country(5);
        for (int id : {1, 2, 3, 6, 7, 9})
            Own(Prov(id), mine);
        // The sea zone has to exist before the ports at 1 and 9 are made to face it.
        Prov(4, kTopologyOcean);
        Own(Prov(5), enemy);
        Own(Prov(8), neutral);
        // Control is recorded in three places, the province's controller and both countries'
        // lists, and all three are changed together so that 6 stays owned by one side and held by
        // the other.
        GetProvince(6)->controller = enemy;
        mine->controlledProvinces.Remove(6);
        enemy->controlledProvinces.AddTail(6);
        // Provinces 3 and 7 get no link at all, which is what puts 3 on an island. Province 2 is
        // the hub: it borders the enemy's 5, the neutral's 8 and the occupied 6, so refusals there
        // cannot be blamed on distance.
        Link(1, 2);
        Link(1, 9);
        Link(2, 5);
        Link(2, 8);
        Link(2, 6);
        for (int port : {1, 9}) {
            MakePort(*GetProvince(port), 4);
            Link(port, 4);
        }
        mine->capital = 1;
        // Province 7 is left out on purpose, so that it is owned land without a state in the
        // deployment cases.
        for (int id : {1, 2, 3, 6, 9}) {
            auto* state = new CState;
            state->SetName("state");
            state->AddProvince(GetProvince(id));
            mine->states.AddTail(state);
        }
        mine->manpower = 10.0f;
        War(mine, enemy);
        BuildProvinceClusters();
    }

    // Queues a unit under development for the country. A location of 0 means none has been given
    // yet, and the deployment test may then fill it in.
    CDevelopment& Recruit(int type, int location) {
        auto* r = new CDevelopment;
        r->type = type;
        r->location = location;
        r->country = mine;
        mine->developments.AddTail(r);
        return *r;
    }

    // A division of the country waiting in its pool.
    CDivision& Pooled(int type, int home) {
        // The division belongs to no army or fleet; it is just listed in the reserve. A home of 0
        // means it has none.
        CDivision* d = MakeDivision(mine, type);
        d->home = home;
        mine->reserveDivisions.AddTail(d);
        return *d;
    }

    CCountry* mine = nullptr;
    CCountry* enemy = nullptr;
    CCountry* neutral = nullptr;
};

TEST_F(UnitPredicates, ReinforcementNeedsASuppliedIdleUnitOfTheCountryWithManpowerAndNoSiege) {
    // The change is applied to a new army in province 2 and its first division, which starts at
    // strength 50.
    struct Case {
        const char* name;
        std::function<void(CArmy&, CDivision&)> change;
        bool allowed;
    };
    // The first row is the allowed baseline, and the refused rows each spoil a single condition of
    // it. The manpower pair fixes the limit as inclusive: 0.99 is refused, 1.0 is enough. The
    // battle pointer is the army's own address under a cast, so it serves purely as a non-null
    // mark and must not be followed.
    const Case cases[] = {
        {"below strength in the capital's cluster", [](CArmy&, CDivision&) {}, true},
        {"at full strength", [](CArmy&, CDivision& d) { d.strength = d.MaxStrength(); }, false},
        {"out of the unit", [](CArmy& a, CDivision& d) { a.RemoveDivision(&d); }, false},
        {"in a battle", [](CArmy& a, CDivision&) { a.battle = reinterpret_cast<CCombat*>(&a); },
         false},
        {"retreating", [](CArmy& a, CDivision&) { a.retreating = true; }, false},
        {"no supply line in a neutral's province", [](CArmy& a, CDivision&) { a.province = 8; },
         false},
        {"less than 1 manpower", [this](CArmy&, CDivision&) { mine->manpower = 0.99f; }, false},
        {"exactly 1 manpower", [this](CArmy&, CDivision&) { mine->manpower = 1.0f; }, true},
        {"another country's division", [this](CArmy&, CDivision& d) { d.owner = neutral; }, false},
        {"a unit recorded as another's", [this](CArmy& a, CDivision&) { a.owner = neutral; },
         false},
        {"a unit lent as an expeditionary force",
         [this](CArmy& a, CDivision&) { a.lentTo = neutral->GetIndex(); }, false},
        {"marked for disbanding", [](CArmy&, CDivision& d) { d.SetDisbandMark(true); }, false},
        {"a siege under way", [](CArmy&, CDivision&) { GetProvince(2)->occupied = 0.1f; }, false},
    };
    for (const Case& c : cases) {
        CArmy* army = MakeArmy(mine, 2);
        CDivision* d = army->divisions.First()->value;
        // Below full strength, so that there is something to reinforce; the case "at full
        // strength" raises it to MaxStrength and is refused.
        d->strength = 50.0f;
        c.change(*army, *d);
        EXPECT_EQ(mine->CanReinforceInProvince(*d), c.allowed) << c.name;
        // Undo what the next case must not see.
        if (!d->unit) army->AddDivision(d);
        d->owner = mine;
        army->owner = mine;
        army->lentTo = kNotLent;
        army->battle = nullptr;
        army->province = 2;
        // Manpower and the siege value belong to the country and the province, which all cases
        // share, so a leftover 0.99 or 0.1 would refuse later cases for the wrong reason. The
        // disbanding mark needs no undoing because the next case makes its own division.
        mine->manpower = 10.0f;
        GetProvince(2)->occupied = 0.0f;
    }
}

TEST_F(UnitPredicates, ShipsAreRepairedInPortNotAtSea) {
    CNavy* fleet = MakeFleet(mine, 1);
    CDivision* ship = fleet->divisions.First()->value;
    ship->strength = 50.0f;
    EXPECT_TRUE(mine->CanReinforceInProvince(*ship));
    // Just the fleet's position changes. The ship is still at strength 50, so the refusal comes
    // from being at sea.
    fleet->province = 4;
    EXPECT_FALSE(mine->CanReinforceInProvince(*ship));
    fleet->province = 1;
}

TEST_F(UnitPredicates, RefitFollowsNewerModelsAndTheCountrysBetterRecords) {
    // A type of 0 is a land division and 20 a ship; extra is the attached type, with 0 for none
    // and 8 for the engineer of these cases.
    struct Case {
        const char* name;
        int type;
        int extra;
        int province; // of its unit; 0: in the pool
        // Changes the country's records by k (1), or takes the change back (-1).
        std::function<void(CCountry&, float k)> change;
        bool allowed;
    };
    // Hands out the country's own record of the type, so a change made through it is seen by the
    // country but not by a division built earlier. The cast holds just for land types; naval below
    // is its counterpart for ships.
    auto land = [](CCountry& c, int type) {
        return static_cast<LandDivision*>(c.divisionTypeRecords[type]);
    };
    auto naval = [](CCountry& c, int type) {
        return static_cast<NavalDivision*>(c.divisionTypeRecords[type]);
    };
    // Builds a change that makes model 1 of the type known for a positive k and takes it off the
    // country's list otherwise, matching the 1 and -1 the loop passes.
    auto newerModel = [](int type) {
        return [type](CCountry& c, float k) {
            if (k > 0)
                c.AddUnitModel(type, 1);
            else
                c.modelLists[type].Remove(1);
        };
    };
    // Land rows vary one record value at a time, and a single higher value is enough, while a
    // lower one is no reason to refit. Place counts too: 2 is linked to the capital and 3 is not,
    // and ships need the port at 1, since the same better guns are refused at 2 and at sea in 4.
    const Case cases[] = {
        {"as built", 0, 0, 2, [](CCountry&, float) {}, false},
        {"a newer land model known", 0, 0, 2, newerModel(0), true},
        {"a newer model out of the capital's cluster", 0, 0, 3, newerModel(0), false},
        {"a newer model in the pool", 0, 0, 0, newerModel(0), true},
        {"better organisation", 0, 0, 2,
         [&](CCountry& c, float k) { land(c, 0)->organisation += k; }, true},
        {"more speed", 0, 0, 2, [&](CCountry& c, float k) { land(c, 0)->speed += k; }, true},
        {"more supply consumption", 0, 0, 2,
         [&](CCountry& c, float k) { land(c, 0)->supplyconsumption += k; }, true},
        {"better defense", 0, 0, 2, [&](CCountry& c, float k) { land(c, 0)->defense += k; }, true},
        {"lower values only", 0, 0, 2,
         [&](CCountry& c, float k) { land(c, 0)->organisation -= 5 * k; }, false},
        {"better shock attack", 0, 0, 2,
         [&](CCountry& c, float k) { land(c, 0)->shockAttack += k; }, true},
        {"better fire attack", 0, 0, 2, [&](CCountry& c, float k) { land(c, 0)->fireAttack += k; },
         true},
        {"more transport weight", 0, 0, 2,
         [&](CCountry& c, float k) { land(c, 0)->transportWeight += k; }, true},
        {"with an engineer, as built", 0, 8, 2, [](CCountry&, float) {}, false},
        {"a better engineer's organisation", 0, 8, 2,
         [](CCountry& c, float k) { c.extraTypeRecords[8]->organisation += k; }, true},
        // Defense compares the type's records alone.
        {"a better engineer's defense", 0, 8, 2,
         [](CCountry& c, float k) { c.extraTypeRecords[8]->defense += k; }, false},
        {"a ship as built", 20, 0, 1, [](CCountry&, float) {}, false},
        {"a newer ship model is no reason", 20, 0, 1, newerModel(20), false},
        {"better guns", 20, 0, 1, [&](CCountry& c, float k) { naval(c, 20)->gunAttack += k; },
         true},
        {"better torpedoes", 20, 0, 1,
         [&](CCountry& c, float k) { naval(c, 20)->torpedoAttack += k; }, true},
        {"more range", 20, 0, 1, [&](CCountry& c, float k) { naval(c, 20)->range += k; }, true},
        {"more detection", 20, 0, 1, [&](CCountry& c, float k) { naval(c, 20)->detection += k; },
         true},
        {"more transport capability", 20, 0, 1,
         [&](CCountry& c, float k) { naval(c, 20)->transportCapability += k; }, true},
        {"better guns without a port", 20, 0, 2,
         [&](CCountry& c, float k) { naval(c, 20)->gunAttack += k; }, false},
        {"better guns at sea", 20, 0, 4,
         [&](CCountry& c, float k) { naval(c, 20)->gunAttack += k; }, false},
    };
    for (const Case& c : cases) {
        // The division must be built before the change. Built afterwards, it would already carry
        // the better values and there would be nothing to refit.
        CDivision* d = MakeDivision(mine, c.type, c.extra);
        if (c.province == 0) {
            mine->reserveDivisions.AddTail(d);
        } else if (c.type <= 3) {
            // Types up to 3 go into an army, higher ones into a fleet, even in province 2, where
            // the ship has no port.
            MakeArmy(mine, c.province, 0)->AddDivision(d);
        } else {
            MakeFleet(mine, c.province, 0)->AddDivision(d);
        }
        c.change(*mine, 1.0f);
        EXPECT_EQ(mine->CanUpgradeDivision(*d), c.allowed) << c.name;
        // Takes the change back so the next case starts from the original records: organisation
        // lowered by 5 gets its 5 back. A model left known could turn "lower values only" into an
        // allowed refit.
        c.change(*mine, -1.0f);
    }
}

TEST_F(UnitPredicates, RefitOnlyForTheCountrysOwnDivisionsInItsOwnUnits) {
    mine->AddUnitModel(0, 1);
    CArmy* army = MakeArmy(mine, 2);
    CDivision* d = army->divisions.First()->value;
    // Establishes that this division may be refitted, so the two refusals below come from the loan
    // and from the foreign owner alone.
    EXPECT_TRUE(mine->CanUpgradeDivision(*d));
    army->lentTo = neutral->GetIndex();
    EXPECT_FALSE(mine->CanUpgradeDivision(*d));
    // The loan is ended before the owner changes, so that each condition is tested by itself.
    army->lentTo = kNotLent;
    d->owner = neutral;
    EXPECT_FALSE(mine->CanUpgradeDivision(*d));
    d->owner = mine;
}

TEST_F(UnitPredicates, DeploymentNeedsOwnedStateLandWithoutEnemiesInTheLocationsCluster) {
    struct Case {
        const char* name;
        int type;
        int location;
        int province;
        bool allowed;
    };
    // Location is where the unit is being formed and province is where it should appear. Row 7
    // uses 7 for both, so distance cannot be the reason for its refusal, just the lacking state.
    // Province 6 shows the exception for occupied land: refused when coming from 1, allowed when
    // it is the location itself.
    const Case cases[] = {
        {"land next to its location", 0, 1, 2, true},
        {"land on another island", 0, 1, 3, false},
        {"land without a state", 0, 7, 7, false},
        {"land in the enemy's province", 0, 1, 5, false},
        {"own land the enemy holds", 0, 1, 6, false},
        {"own land the enemy holds that is its location", 0, 6, 6, true},
        {"a ship in a port", 20, 1, 9, true},
        {"a ship without a port", 20, 1, 2, false},
        {"a ship on the sea", 20, 1, 4, false},
        {"no province", 0, 1, 0, false},
    };
    for (const Case& c : cases) {
        CDevelopment& r = Recruit(c.type, c.location);
        EXPECT_EQ(mine->CanDeployUnitInProvince(r, c.province), c.allowed) << c.name;
        // A location that was given is left as it was, whether the answer is yes or no.
        EXPECT_EQ(r.location, c.location) << c.name;
    }
}

TEST_F(UnitPredicates, NoDeploymentWhereAnEnemyUnitStands) {
    CDevelopment& r = Recruit(0, 1);
    // An army of a country that is not at war with this one does not block the province; the
    // enemy's army added next does.
    MakeArmy(neutral, 2);
    EXPECT_TRUE(mine->CanDeployUnitInProvince(r, 2));
    MakeArmy(enemy, 2);
    EXPECT_FALSE(mine->CanDeployUnitInProvince(r, 2));
}

// Shows the order of the checks through their side effect. The province's own conditions come
// first, then a missing location is filled in, and then the cluster and enemy units are looked at,
// so a refusal at the later stage still leaves the location written.
TEST_F(UnitPredicates, AUnitWithoutLocationIsPlacedOnceTheProvinceMayTakeIt) {
    // Land units at the capital; ships at the largest port of its cluster.
    GetProvince(9)->AddPop(new CPop(kPopFarmers));
    CDevelopment& land = Recruit(0, 0);
    EXPECT_TRUE(mine->CanDeployUnitInProvince(land, 2));
    EXPECT_EQ(land.location, 1);
    CDevelopment& ship = Recruit(20, 0);
    EXPECT_TRUE(mine->CanDeployUnitInProvince(ship, 1));
    // The farmers added above make 9 the larger port, so the ship is placed there although the
    // question was about province 1.
    EXPECT_EQ(ship.location, 9);
    // Refused before: no location given.
    CDevelopment& refused = Recruit(0, 0);
    // The enemy's 5 and the stateless 7 fail on the province itself, before any location is
    // chosen, so it remains 0 afterwards.
    EXPECT_FALSE(mine->CanDeployUnitInProvince(refused, 5));
    EXPECT_FALSE(mine->CanDeployUnitInProvince(refused, 7));
    EXPECT_EQ(refused.location, 0);
    // Placed, then refused for the enemy in the province.
    MakeArmy(enemy, 2);
    EXPECT_FALSE(mine->CanDeployUnitInProvince(refused, 2));
    // The same unit that kept 0 above now has the capital as its location, although the answer was
    // again no.
    EXPECT_EQ(refused.location, 1);
    // Placed on the island, which is not the capital's cluster.
    CDevelopment& island = Recruit(0, 0);
    EXPECT_FALSE(mine->CanDeployUnitInProvince(island, 3));
    EXPECT_EQ(island.location, 1);
}

TEST_F(UnitPredicates, RaisingNeedsEnterableLandWithoutEnemiesConnectedToTheHome) {
    // Gives the port at 1 a base while 9 stays without one. This decides the ship rows below: a
    // ship whose home has a base may be raised just there, so home 1 refuses 9, while home 9 has
    // no base and allows 1.
    GetProvince(1)->harbour->SetLevel(1);
    struct Case {
        const char* name;
        int type;
        int home;
        int province;
        bool allowed;
    };
    // Unlike deployment, home is where the pooled division comes from. The land rows reuse the
    // map's obstacles in turn: no connection to 3, enemy control of 5 and 6, and no access to the
    // neutral's 8.
    const Case cases[] = {
        {"land next to its home", 0, 1, 2, true},
        {"land on another island", 0, 1, 3, false},
        {"land the enemy holds", 0, 1, 5, false},
        {"own land the enemy holds", 0, 1, 6, false},
        {"a neutral's land without access", 0, 1, 8, false},
        {"the sea", 20, 1, 4, false},
        {"a ship at its home base", 20, 1, 1, true},
        {"a ship away from its home base", 20, 1, 9, false},
        {"a ship from a port without a base", 20, 9, 1, true},
        {"a ship where there is no port", 20, 9, 2, false},
        {"no province", 0, 1, 0, false},
    };
    for (const Case& c : cases) {
        CDivision& d = Pooled(c.type, c.home);
        EXPECT_EQ(mine->CanRaiseUnitInProvince(d, c.province), c.allowed) << c.name;
    }
}

TEST_F(UnitPredicates, RaisingWhereAnEnemyUnitStandsIsRefused) {
    CDivision& d = Pooled(0, 1);
    // As with deployment, a neutral's army does not stand in the way, so the later refusal is due
    // to the enemy's army.
    MakeArmy(neutral, 2);
    EXPECT_TRUE(mine->CanRaiseUnitInProvince(d, 2));
    MakeArmy(enemy, 2);
    EXPECT_FALSE(mine->CanRaiseUnitInProvince(d, 2));
}

TEST_F(UnitPredicates, RaisingGivesAHomeAndDropsADestinationBehindAClosedHome) {
    CDivision& homeless = Pooled(0, 0);
    EXPECT_TRUE(mine->CanRaiseUnitInProvince(homeless, 2));
    // The query itself wrote the home: 0 became 1, the capital.
    EXPECT_EQ(homeless.home, 1);
    // A ship raised in the enemy's port: its destination goes, the ship may
    // still be raised at home's sea.
    CDivision& ship = Pooled(20, 5);
    // The destination is a valid port of the country, so it is dropped because of the home in the
    // enemy's province 5. The ship below has the same destination but its home is 1, and it keeps
    // it.
    ship.reinforcing = 9;
    EXPECT_TRUE(mine->CanRaiseUnitInProvince(ship, 9));
    EXPECT_EQ(ship.reinforcing, 0);
    CDivision& kept = Pooled(20, 1);
    kept.reinforcing = 9;
    // Home 1 has no base set in this test, so raising at 9 is allowed here, though the table above
    // refuses the same pair.
    EXPECT_TRUE(mine->CanRaiseUnitInProvince(kept, 9));
    EXPECT_EQ(kept.reinforcing, 9);
}

TEST_F(UnitPredicates, RaisableRegimentsAreTheSoldiersOverAHundredthOfTheInfantrysManpower) {
    // Adds a group of people to a province; the size is in the same unit as the 0.02 and 0.1 per
    // regiment used below.
    auto pop = [](int province, int type, int culture, float size) {
        auto* p = new CPop(type);
        p->SetCulture(culture);
        p->SetSize(size);
        GetProvince(province)->AddPop(p);
    };
    pop(1, kPopSoldiers, 20, 0.05f);
    pop(2, kPopSoldiers, 20, 0.03f);
    pop(2, kPopSoldiers, 328, 0.01f);
    pop(2, kPopFarmers, 20, 5.0f);   // no soldiers
    pop(5, kPopSoldiers, 20, 5.0f);  // the enemy's province
    pop(3, kPopSoldiers, 400, 5.0f); // no culture of the world
    // Filled with 99 so that entries the call does not write would show up; out[0], a culture
    // without soldiers here, must come back as 0.
    float out[kCultureTableSize];
    for (float& n : out)
        n = 99.0f;
    // The infantry costs 2 manpower: a regiment for every 0.02 of soldiers.
    mine->RaisableUnitsByCulture(out);
    // Soldiers are summed over the country's provinces: 0.05 in 1 and 0.03 in 2 make 0.08, and
    // 0.08 / 0.02 = 4. The farmers and the enemy's soldiers, at 5.0 each, would add 250 apiece if
    // they were counted.
    EXPECT_NEAR(out[20], 4.0f, 1e-5f);
    // Fractions are kept rather than rounded down: 0.01 / 0.02 = 0.5.
    EXPECT_NEAR(out[328], 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    // Without an infantry model, or one that costs no manpower, a regiment
    // costs 10: one for every 0.1 of soldiers.
    dir.write("db/units/free_infantry.txt", "model = { buildtime = 90 }\n");
    for (const char* file : {"", "db\\units\\free_infantry.txt"}) {
        // Clearing first removes the infantry that costs 2, so both passes fall back to 10
        // manpower: 0.08 / 0.1 = 0.8 and 0.01 / 0.1 = 0.1.
        WorldUnitModels().Clear();
        if (*file) WorldUnitModels().LoadFile(file, 0, false);
        mine->RaisableUnitsByCulture(out);
        EXPECT_NEAR(out[20], 0.8f, 1e-5f) << file;
        EXPECT_NEAR(out[328], 0.1f, 1e-5f) << file;
    }
}

} // namespace

namespace {

// Covers the variants that answer like CanDeployUnitInProvince and CanRaiseUnitInProvince but
// leave the unit's fields untouched, so asking does not change the world's state.
TEST_F(UnitPredicates, CallersOnOneMachineGetTheSameAnswersAndKeepTheRecords) {
    // Deployment: allowed, or refused on another island, with the location
    // the test gives the unit; the location stays unwritten either way.
    CDevelopment& land = Recruit(0, 0);
    EXPECT_TRUE(CanDeployKeepingRecords(*mine, land, 2));
    EXPECT_FALSE(CanDeployKeepingRecords(*mine, land, 3));
    // The plain deployment query would have written 1 here, even with the refusal for the island.
    EXPECT_EQ(land.location, 0);
    // Raising: the home and the destination stay as they were.
    CDivision& homeless = Pooled(0, 0);
    homeless.reinforcing = 9;
    EXPECT_TRUE(CanRaiseKeepingRecords(*mine, homeless, 2));
    EXPECT_EQ(homeless.home, 0);
    CDivision& ship = Pooled(20, 5);
    ship.reinforcing = 9;
    EXPECT_TRUE(CanRaiseKeepingRecords(*mine, ship, 9));
    EXPECT_EQ(ship.home, 5);
    // The plain raising query sets this destination to 0 for the same ship with its home in the
    // enemy's 5; here both values survive and the answer is still yes.
    EXPECT_EQ(ship.reinforcing, 9);
}

} // namespace
