// The computer economy: the mode and focus, the goods records, the force
// plan, the production decisions and the player's automation.
#include "AIEconomyFixture.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>

#include "core/ConfigFile.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/Relation.h"
#include "world/BuildingTypes.h"
#include "world/Goods.h"
#include "world/PopAccess.h"
#include "world/PopTypes.h"
#include "world/Harbour.h"
#include "world/ProvinceProject.h"
#include "world/Technology.h"
#include "world/Rankings.h"

using namespace country_test;

namespace {

struct AIModeTest : AIEconomyTest {};

// All three construction weights 0: n is taken as 1, the draw is 0 and the
// focus is always factories.
TEST_F(AIModeTest, WeightsAllZeroRollFactories) {
    prefs.factoryWeight = prefs.railroadWeight = prefs.fortWeight = 0.0f;
    for (int day = 0; day < 20; ++day) {
        a->aiEconomy.economyMode = kFocusNone;
        AIModeOverrule(*a);
        EXPECT_EQ(a->aiEconomy.economyMode, kFocusFactories);
    }
}

// Weights far beyond any sensible file still weigh as they say: one huge
// weight draws its own focus. (Unheld, the draw's range and its differences
// left the range of an int.)
TEST_F(AIModeTest, WeightsFarOutOfRangeStillRollByTheirSizes) {
    for (int g : {44, 21, 22})
        a->aiEconomy.goodsCapacity.goods[g] = 10.0f;
    const struct {
        float factory, railroad, fort;
        int focus;
    } cases[] = {{0.0f, 0.0f, 1e30f, kFocusForts}, {1e30f, 0.0f, 0.0f, kFocusFactories},
                 {0.0f, 1e20f, -1000.0f, kFocusRailroads}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fort);
        prefs.factoryWeight = c.factory;
        prefs.railroadWeight = c.railroad;
        prefs.fortWeight = c.fort;
        int hits = 0;
        for (int day = 0; day < 20; ++day) {
            AIModeOverrule(*a);
            hits += a->aiEconomy.economyMode == c.focus ? 1 : 0;
        }
        EXPECT_EQ(hits, 20);
    }
}

// The skip flag keeps railroads once; a railroad-only weighting yields
// railroads; a missing construction good overrules to factories.
TEST_F(AIModeTest, TheFocusRollAndItsOverrules) {
    prefs.factoryWeight = 0.0f;
    prefs.fortWeight = 0.0f;
    prefs.railroadWeight = 5.0f;
    // Lumber, steel and cement within capacity: no overrule.
    for (int g : {44, 21, 22})
        a->aiEconomy.goodsCapacity.goods[g] = 10.0f;
    a->aiEconomy.skipModeRoll = true;
    AIModeOverrule(*a);
    EXPECT_EQ(a->aiEconomy.economyMode, kFocusRailroads);
    EXPECT_FALSE(a->aiEconomy.skipModeRoll);
    int railroads = 0;
    for (int i = 0; i < 50; ++i) {
        AIModeOverrule(*a);
        // x = 0 hits the factory slot (x - f <= 0); every other draw railroads.
        if (a->aiEconomy.economyMode == kFocusRailroads) ++railroads;
    }
    EXPECT_GT(railroads, 40);
    // Cement needed beyond capacity with no market offer: factories.
    a->aiEconomy.goodsRequired.goods[22] = 3.0f;
    a->aiEconomy.goodsCapacity.goods[22] = 1.0f;
    for (int i = 0; i < 10; ++i) {
        AIModeOverrule(*a);
        EXPECT_EQ(a->aiEconomy.economyMode, kFocusFactories);
    }
    EXPECT_TRUE(HasLine("MODE-OVERRULE: "));
}

// The mode follows war, rivals and the value 2 set elsewhere.
TEST_F(AIModeTest, TheModeFollowsWarAndRivals) {
    a->militaryScore = 100.0f;
    b->militaryScore = 90.0f;
    // Both are among the first eight: b's score is above 0.85 x 100 and its
    // relation toward a is 0 (below 10).
    BuildCountryRankings();
    ASSERT_TRUE(a->IsGreatPower());
    a->aiEconomy.aiMode = 0;
    ChooseAIMode(*a);
    EXPECT_EQ(a->aiEconomy.aiMode, 1);
    // A friendly rival does not count; a human one does.
    b->relationTable->Get(2)->SetValue(50.0f);
    EXPECT_FALSE(IsOutpacedByRival(*a));
    SetControllerKind(3, CONTROLLER_REMOTE_HUMAN);
    EXPECT_TRUE(IsOutpacedByRival(*a));
    SetControllerKind(3, CONTROLLER_COMPUTER);
    // 2 is kept while nobody outpaces.
    a->aiEconomy.aiMode = 2;
    ChooseAIMode(*a);
    EXPECT_EQ(a->aiEconomy.aiMode, 2);
    b->militaryScore = 80.0f;
    b->relationTable->Get(2)->SetValue(0.0f);
    EXPECT_FALSE(IsOutpacedByRival(*a));
}

// A neighbour counts whether or not a is a great power.
TEST_F(AIModeTest, ANeighbourOutpaces) {
    a->militaryScore = 100.0f;
    b->militaryScore = 86.0f;
    for (int i = 0; i < 8; ++i)
        SetRankingEntry(RANKING_TOTAL, i, 10 + i, 1000.0f);
    SetRankingEntry(RANKING_TOTAL, 8, 2, 10.0f);
    SetRankingEntry(RANKING_TOTAL, 9, 3, 5.0f);
    EXPECT_FALSE(a->IsGreatPower());
    EXPECT_FALSE(IsOutpacedByRival(*a));
    a->borderNeighbours[3] = true;
    EXPECT_TRUE(IsOutpacedByRival(*a));
}

// A stronger neighbour outpaces at any index, at the edges of the runs of
// flags read together too, but only while the ranking holds it somewhere
// (first, last or between); a stronger country that is no neighbour never.
TEST_F(AIModeTest, ANeighbourOutpacesOnlyWhileTheRankingHoldsIt) {
    a->militaryScore = 100.0f;
    const int indices[] = {0, 1, 7, 8, 31, 32, 63, 64, 255, 256, 288, 295};
    for (int i : indices)
        if (!GetCountryByIndex(i)) CCountry::Create(i);
    // The table filled with one other country: a is no great power.
    constexpr int kFiller = 200;
    for (int i = 0; i < kCountryCount; ++i)
        SetRankingEntry(RANKING_TOTAL, i, kFiller, 1.0f);
    ASSERT_FALSE(a->IsGreatPower());
    for (int i : indices) {
        if (i == a->GetIndex()) continue;
        SCOPED_TRACE(i);
        GetCountryByIndex(i)->militaryScore = 90.0f;
        EXPECT_FALSE(IsOutpacedByRival(*a)) << "not a neighbour";
        a->borderNeighbours[i] = true;
        EXPECT_FALSE(IsOutpacedByRival(*a)) << "not ranked";
        for (int position : {0, 150, kCountryCount - 1}) {
            SetRankingEntry(RANKING_TOTAL, position, i, 1.0f);
            EXPECT_TRUE(IsOutpacedByRival(*a)) << "ranked at " << position;
            SetRankingEntry(RANKING_TOTAL, position, kFiller, 1.0f);
        }
        GetCountryByIndex(i)->militaryScore = 0.0f;
        a->borderNeighbours[i] = false;
    }
}

// A hold answers its country's preferences as the query gave them when it
// was made, asks the query for every other country, gives the outer hold's
// country back when an inner one ends, and leaves nothing behind.
TEST_F(AIEconomyTest, APreferenceHoldAnswersOnlyForItsCountryAndOnlyWhileItLives) {
    static int asked = 0;
    static SAIEconomyPrefs perCountry[2];
    static const CCountry* first = nullptr;
    asked = 0;
    first = a;
    perCountry[0].colonySize = 3.0f;
    perCountry[1].colonySize = 5.0f;
    SetAIPrefsQuery([](const CCountry& c) -> const SAIEconomyPrefs& {
        ++asked;
        return perCountry[&c == first ? 0 : 1];
    });
    {
        const CAIPrefsHold hold(*a);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(&AIPrefsFor(*a), &perCountry[0]);
        EXPECT_EQ(&AIPrefsFor(*a), &perCountry[0]);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(&AIPrefsFor(*b), &perCountry[1]);
        EXPECT_EQ(asked, 2);
        {
            const CAIPrefsHold inner(*b);
            EXPECT_EQ(asked, 3);
            EXPECT_EQ(&AIPrefsFor(*b), &perCountry[1]);
            EXPECT_EQ(asked, 3);
            EXPECT_EQ(&AIPrefsFor(*a), &perCountry[0]);
            EXPECT_EQ(asked, 4);
        }
        EXPECT_EQ(&AIPrefsFor(*a), &perCountry[0]);
        EXPECT_EQ(asked, 4);
        EXPECT_EQ(&AIPrefsFor(*b), &perCountry[1]);
        EXPECT_EQ(asked, 5);
    }
    EXPECT_EQ(&AIPrefsFor(*a), &perCountry[0]);
    EXPECT_EQ(asked, 6);
    first = nullptr;
}

struct AIForceTest : AIEconomyTest {};

// A fixed army size is returned as it is, whatever the war or the policy.
TEST_F(AIForceTest, AFixedArmySizeIsUnscaled) {
    prefs.fixedArmySize = 7;
    CParty jingo;
    jingo.warPolicy = 14;
    SetParty(*a, jingo);
    SetRankingEntry(RANKING_TOTAL, 0, 2, 100.0f);
    AddWar(2, 3);
    EXPECT_EQ(GetDesiredArmySize(*a), 7);
    a->rulingPartyObject = nullptr;
}

// A great power in an active war: max(0, ...) x 1.5 = 0, at least 2, then x 4.
TEST_F(AIForceTest, AGreatPowerInAnActiveWarQuadruplesAfterTheMinimum) {
    SetRankingEntry(RANKING_TOTAL, 0, 2, 100.0f);
    ASSERT_TRUE(a->IsGreatPower());
    EXPECT_EQ(GetDesiredArmySize(*a), 2);
    AddWar(2, 3);
    EXPECT_EQ(GetDesiredArmySize(*a), 8);
    // A quarter of the accepted population, scaled: 40 x 0.25 x 1.5 x 4.
    a->acceptedPopulation = 40.0f;
    EXPECT_EQ(GetDesiredArmySize(*a), 60);
}

// The army size is rounded to the nearest whole number, halves up, below
// and at the cap: a quarter of the accepted population here.
TEST_F(AIForceTest, TheArmySizeRoundsHalvesUp) {
    const struct {
        float population;
        int army;
    } cases[] = {
        {10.0f, 3},        // 2.5
        {14.0f, 4},        // 3.5
        {17.999998f, 4},   // just below 4.5
        {18.0f, 5},        // 4.5
        {1001.0f, 250},    // 250.25
        {1998.0f, 500},    // 499.5
        {1e12f, 500},      // the cap
    };
    for (const auto& k : cases) {
        a->acceptedPopulation = k.population;
        EXPECT_EQ(GetDesiredArmySize(*a), k.army) << "population " << k.population;
    }
}

// The army answers the largest neighbour: its mobilisable divisions (4 x 5
// here, at relation 0 weighed 0.5, and the rebels, always at war, 2) whatever
// its index, at the edges of the runs of flags the walk reads together too;
// without a neighbour the minimum of 2 holds.
TEST_F(AIForceTest, TheArmyAnswersTheLargestNeighbourAtAnyIndex) {
    const int indices[] = {0, 1, 7, 8, 31, 32, 33, 63, 64, 255, 256, 287, 288, 289, 295, kCountryRebels};
    for (int i : indices)
        if (!GetCountryByIndex(i)) CCountry::Create(i);
    for (int i : indices)
        GetCountryByIndex(i)->mobilization = 4;
    EXPECT_EQ(GetDesiredArmySize(*a), 2);
    for (int i : indices) {
        if (i == a->GetIndex()) continue;
        a->borderNeighbours[i] = true;
        EXPECT_EQ(GetDesiredArmySize(*a), i == kCountryRebels ? 40 : 10) << "neighbour " << i;
        a->borderNeighbours[i] = false;
    }
    // Two neighbours in runs apart: the larger counts, whichever comes first.
    for (auto [small, large] : {std::pair{8, 289}, std::pair{289, 8}}) {
        GetCountryByIndex(small)->mobilization = 4;
        GetCountryByIndex(large)->mobilization = 8;
        a->borderNeighbours[small] = a->borderNeighbours[large] = true;
        EXPECT_EQ(GetDesiredArmySize(*a), 20) << "larger " << large;
        a->borderNeighbours[small] = a->borderNeighbours[large] = false;
    }
}

// The active-war factor follows every change of the wars' sides: a country
// counts as fighting while it is on a side of any war (colonial ones too),
// and a coalition of one that is no war side holds it only while it has
// open requests.
TEST_F(AIForceTest, TheActiveWarFactorFollowsTheSides) {
    SetRankingEntry(RANKING_TOTAL, 0, 2, 100.0f);
    ASSERT_TRUE(a->IsGreatPower());
    CWar* other = AddWar(5, 3);
    CWar* colonial = nullptr;
    CWar* requests = nullptr;
    struct SStep {
        const char* what;
        std::function<void()> change;
        int army;
    };
    const SStep steps[] = {
        {"a war of others", [] {}, 2},
        {"it joins the attackers", [&] { other->attackers->members.AddTail(2); }, 8},
        {"it leaves them", [&] { other->attackers->members.Remove(2); }, 2},
        {"it joins the defenders at their head", [&] { other->defenders->members.AddHead(2); }, 8},
        {"the defenders are emptied", [&] { other->defenders->members.RemoveAll(); }, 2},
        {"a colonial war of its own",
         [&] {
             colonial = AddWar(2, 6);
             colonial->colonial = 1;
         },
         8},
        {"it leaves while the side is walked",
         [&] {
             for (int m : colonial->attackers->members.Walk())
                 if (m == 2) colonial->attackers->members.Remove(2);
         },
         2},
        {"a coalition of one that is no war side",
         [&] {
             requests = AddWar(2, 7);
             requests->attackers->warSide = 0;
         },
         2},
        {"its open requests make it hold its member",
         [&] { requests->attackers->openRequests = 1; }, 8},
        {"and no longer", [&] { requests->attackers->openRequests = 0; }, 2},
        {"the wars end",
         [&] {
             for (CWar* w : WorldWars())
                 delete w;
             WorldWars().Clear();
         },
         2},
    };
    for (const SStep& step : steps) {
        step.change();
        EXPECT_EQ(GetDesiredArmySize(*a), step.army) << step.what;
    }
}

// A navy is wanted only with a port province: one the country owns and
// holds itself with a usable port. A port it has lost control of, or one it
// holds without owning, gives none; one such port among others is enough.
TEST_F(AIForceTest, ANavyIsWantedOnlyWithAPortProvinceOwnedAndHeld) {
    prefs.fixedNavySize = 7;
    Own(*a, 10);
    Own(*a, 11);
    CProvince* port = GetProvince(12);
    port->harbour = new CHarbourSprite(1, 30);
    port->coastal = 1;
    struct SCase {
        const char* what;
        bool owned, held;
        int navy;
    };
    const SCase cases[] = {
        {"owned and held", true, true, 7},
        {"owned, held by another", true, false, 0},
        {"held, owned by another", false, true, 0},
        {"neither", false, false, 0},
    };
    for (const SCase& k : cases) {
        port->SetOwner(k.owned ? a : b);
        port->SetController(k.held ? a : b);
        a->ownedProvinces.Remove(12);
        a->controlledProvinces.Remove(12);
        if (k.owned) a->ownedProvinces.AddTail(12);
        if (k.held) a->controlledProvinces.AddTail(12);
        EXPECT_EQ(GetDesiredNavySize(*a), k.navy) << k.what;
        AIPlanForceMix(*a);
        EXPECT_EQ(a->aiEconomy.desiredNavySize, std::max(1, k.navy)) << k.what;
    }
    a->ownedProvinces.Remove(12);
    a->controlledProvinces.Remove(12);
    delete port->harbour;
    port->harbour = nullptr;
}

// Obsolete types by the allowed newer ones, as a table.
TEST_F(AIForceTest, ObsolescenceChains) {
    struct Case {
        std::vector<int> allowed;
        std::vector<int> obsolete;
    };
    const Case cases[] = {
        {{14}, {13}},
        {{15}, {14}},
        {{16}, {4, 17, 18, 19}},
        {{4}, {17, 18, 19}},
        {{18}, {19}},
        {{17}, {19}},
        {{12}, {11, 20, 21}},
        {{11}, {20, 21}},
        {{21}, {20}},
        {{6, 5}, {5, 16}},
        {{10, 9}, {9, 12}},
        {{8}, {7}},
        {{0, 1, 2}, {}},
    };
    for (const Case& c : cases) {
        for (bool& d : a->allowedDivisions)
            d = false;
        for (int t : c.allowed)
            a->allowedDivisions[t] = true;
        bool obsolete[25];
        FindObsoleteUnitTypes(*a, obsolete);
        std::vector<int> got;
        for (int t = 0; t < 25; ++t)
            if (obsolete[t]) got.push_back(t);
        EXPECT_EQ(got, c.obsolete) << "allowed " << c.allowed.front();
    }
}

// The force plan counts the units' divisions by type: land and naval apart,
// the types a newer allowed one replaces not at all (their ships add to the
// navy wanted instead, their counts stay as they were). With the reset the
// counts are the divisions and the queue empties; without it the queued
// divisions count as well.
TEST_F(AIForceTest, TheDivisionCountsByTypeLeaveTheReplacedTypesOut) {
    for (int t : {0, 1, 6, 16}) // 16 replaces 4, 17, 18 and 19; 6 replaces 5
        a->allowedDivisions[t] = true;
    SetRankingEntry(RANKING_TOTAL, 0, 2, 100.0f);
    auto* army = new CArmy(a);
    army->owner = a;
    a->units.AddTail(army);
    auto* fleet = new CNavy(a);
    fleet->owner = a;
    a->units.AddTail(fleet);
    auto add = [](CUnit* unit, auto* division, int type) {
        division->type = type;
        unit->AddDivision(division);
    };
    for (int t : {0, 0, 1})
        add(army, new CLandDivision, t);
    for (int t : {4, 17, 19, 6, 16, 24})
        add(fleet, new CNavalDivision, t);
    struct SCase {
        bool reset;
        int land, naval, navy; // navy wanted: 1 without a port, and the 3 replaced ships
        int counted0, counted6, counted4, queued0;
    };
    const SCase cases[] = {
        {true, 3, 3, 1 + 3, 2, 1, 0, 0},
        {false, 2 + 5 + 1, 1 + 2 + 1 + 1, 1 + 3, 5, 2, 9, 5},
    };
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.reset);
        SAIEconomyState& s = a->aiEconomy;
        for (int t = 0; t < SAIEconomyState::kUnitTypes; ++t)
            s.unitsQueued[t] = s.unitsCounted[t] = 0;
        s.unitsQueued[0] = 5;
        s.unitsQueued[6] = 2;
        s.unitsQueued[4] = 7; // replaced: neither counted nor copied
        s.unitsCounted[4] = 9;
        prefs.resetCount = k.reset;
        AIPlanForceMix(*a);
        EXPECT_EQ(s.landDivisionCount, k.land);
        EXPECT_EQ(s.navalDivisionCount, k.naval);
        EXPECT_EQ(s.desiredNavySize, k.navy);
        EXPECT_EQ(s.unitsCounted[0], k.counted0);
        EXPECT_EQ(s.unitsCounted[6], k.counted6);
        EXPECT_EQ(s.unitsCounted[4], k.counted4);
        EXPECT_EQ(s.unitsQueued[0], k.queued0);
    }
    prefs.resetCount = false;
    a->units.Remove(army);
    a->units.Remove(fleet);
    delete army;
    delete fleet;
}

// The force mix of a landlocked country with a fixed army of 10 and 20 land
// divisions counted (mobilisation 4 x 5): no transports first, land shares
// on the first allowed type of each list.
TEST_F(AIForceTest, ALandlockedArmyPlansLandUnitsOnly) {
    prefs.fixedArmySize = 10;
    for (int t : {0, 1, 2})
        a->allowedDivisions[t] = true;
    a->allowedDivisions[23] = true;
    a->mobilization = 4;
    SetRankingEntry(RANKING_TOTAL, 0, 2, 100.0f);
    AIPlanForceMix(*a);
    const SAIEconomyState& s = a->aiEconomy;
    EXPECT_EQ(s.landDivisionCount, 20);
    EXPECT_EQ(s.desiredArmySize, 10);
    EXPECT_EQ(s.desiredNavySize, 1);
    EXPECT_TRUE(s.buildLandFirst);
    // 60 / 30 / 10 percent of 10; the infantry count holds the 20 reserves;
    // one more infantry fills up to army + navy.
    EXPECT_EQ(s.unitsToBuild[0], 6 + 1 - 20);
    EXPECT_EQ(s.unitsToBuild[1], 3);
    EXPECT_EQ(s.unitsToBuild[2], 1);
    EXPECT_EQ(s.unitsToBuild[23], 0);
    EXPECT_EQ(s.unitsToBuild[24], 0);
    // Irregulars are for primitive countries: their share goes to infantry.
    prefs.infantry = 50.0f;
    prefs.irregular = 10.0f;
    a->mobilization = 0;
    AIPlanForceMix(*a);
    EXPECT_EQ(a->aiEconomy.unitsToBuild[0], 6 + 1);
    EXPECT_EQ(a->aiEconomy.unitsToBuild[3], 0);
}

// The irregulars' type counts as allowed only for a primitive country,
// whatever its table says: the whole army of 10 goes on the first type of
// the irregulars' list {3, 0, 2, 1} the country may build, and infantry
// takes the one that fills up to army + navy.
TEST_F(AIForceTest, IrregularsAreAllowedOnlyToAPrimitiveCountry) {
    prefs.fixedArmySize = 10;
    prefs.infantry = prefs.cavalry = prefs.dragoon = 0.0f;
    prefs.irregular = 100.0f;
    SetRankingEntry(RANKING_TOTAL, 0, 2, 100.0f);
    struct Case {
        bool primitive;
        std::vector<int> allowed;
        int planned; // the type that takes the army
    };
    const Case cases[] = {
        {true, {0, 3}, 3},
        {false, {0, 3}, 0},
        {false, {3, 2}, 2},
        {false, {3}, 3}, // nothing allowed: the list's own type is the fallback
        {true, {1, 3}, 3},
    };
    for (const Case& k : cases) {
        for (bool& d : a->allowedDivisions)
            d = false;
        for (int t : k.allowed)
            a->allowedDivisions[t] = true;
        a->primitive = k.primitive;
        AIPlanForceMix(*a);
        for (int t : {0, 1, 2, 3})
            EXPECT_EQ(a->aiEconomy.unitsToBuild[t], (t == k.planned ? 10 : 0) + (t == 0 ? 1 : 0))
                << "type " << t << ", primitive " << k.primitive << ", first allowed " << k.allowed.front();
    }
    a->primitive = false;
}

// The goods records from a resource building and two factories.
TEST_F(AIForceTest, GoodsNeedsFromBuildings) {
    CState* state = AddState(*a, {10, 11});
    CProvince* p = GetProvince(10);
    p->goods = 13;
    auto* rgo = new CBuilding();
    rgo->type = 3;
    rgo->level = 2.0f;
    rgo->location = 10;
    rgo->lastOutput = 4.0f;
    p->resourceBuilding = rgo;
    CBuilding* running = AddFactory(*state, 21, 2.0f);
    running->lastOutput = 1.5f;
    CBuilding* idle = AddFactory(*state, 21, 1.0f);
    idle->shortage = true;
    ComputeGoodsNeeds(*a);
    const SAIEconomyState& s = a->aiEconomy;
    const int steel = FactoryOutputGood[21];
    EXPECT_FLOAT_EQ(s.goodsOutput.goods[13], 4.0f);
    EXPECT_FLOAT_EQ(s.goodsCapacity.goods[13], 4.0f);
    if (steel > 0 && steel != 13) {
        EXPECT_FLOAT_EQ(s.goodsOutput.goods[steel], 1.5f);
        EXPECT_FLOAT_EQ(s.goodsCapacity.goods[steel], 3.0f);
    }
    const CPrice needRunning = running->GetRequiredInputs(*a);
    const CPrice needIdle = idle->GetRequiredInputs(*a);
    for (int g = 0; g < CPrice::kGoods; ++g) {
        EXPECT_FLOAT_EQ(s.goodsRequired.goods[g], needRunning.goods[g] + needIdle.goods[g]);
        EXPECT_FLOAT_EQ(s.idleFactoryInputs.goods[g], needIdle.goods[g]);
    }
    // Rebuilt, not added up, on the next day.
    ComputeGoodsNeeds(*a);
    EXPECT_FLOAT_EQ(a->aiEconomy.goodsOutput.goods[13], 4.0f);
}

// The inputs the goods needs count are each factory's record scaled by
// 0.2 x the sum of its workers' productivities, bit for bit as the walk that
// keeps every productivity gives it: workers of several types and sizes, of
// an accepted culture or not, some in a province another country controls
// (0) and a factory whose workers all are; then with a war exhaustion that
// brings every productivity to 0.
TEST_F(AIForceTest, GoodsNeedsSumTheWorkersAsTheKeptWalkDoes) {
    CState* state = AddState(*a, {10, 11});
    GetProvince(11)->SetController(b);
    ASSERT_NE(a->cultures, nullptr);
    a->cultures->Add(9);
    struct Worker {
        int factory, type;
        float size;
        int culture, province;
    };
    const Worker workers[] = {
        {0, kPopCraftsmen, 0.001f, 9, 10}, {0, kPopClerks, 0.004f, 10, 10}, {0, kPopCraftsmen, 0.1f, 10, 10},
        {0, kPopLabourers, 0.3f, 9, 11},   {0, kPopClerks, 0.45f, 9, 10},   {0, kPopCraftsmen, 0.7f, 9, 10},
        {0, kPopCraftsmen, 1.0f, 10, 10},  {0, kPopSlaves, 2.5f, 9, 10},    {1, kPopClerks, 0.3f, 9, 10},
        {1, kPopCraftsmen, 0.0f, 10, 10},  {2, kPopCraftsmen, 1.0f, 9, 11}, {2, kPopClerks, 0.2f, 10, 11},
    };
    // Goods 3 and 2 named by two types each, so the sums cross.
    FactoryInputs[21].goods[3] = 2.0f;
    FactoryInputs[21].goods[2] = 1.0f;
    FactoryInputs[25].goods[3] = 0.7f;
    FactoryInputs[25].goods[7] = 1.3f;
    FactoryInputs[26].goods[2] = 0.9f;
    IndexFactoryInputs();
    CBuilding* factories[] = {AddFactory(*state, 21, 2.0f), AddFactory(*state, 25, 1.0f),
                              AddFactory(*state, 26, 1.0f)};
    factories[1]->shortage = true;
    for (const Worker& w : workers) {
        CPop* pop = AddPop(GetProvince(w.province), w.type, w.size);
        pop->SetCulture(w.culture);
        factories[w.factory]->workers.AddTail(pop);
        pop->SetEmployer(factories[w.factory]);
    }
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    for (float exhaustion : {0.0f, 3.7f, 200.0f}) {
        a->warExhaustion = exhaustion;
        CPrice required, idle;
        std::vector<float> kept;
        float sums[3];
        for (int i = 0; i < 3; ++i) {
            const CBuilding& f = *factories[i];
            sums[i] = popaccess::Productivities(f.workers, *a, kept);
            const CPrice inputs = FactoryInputs[f.type].ScaledCopy(0.2f * sums[i]);
            required.Add(inputs);
            if (f.shortage) idle.Add(inputs);
        }
        ComputeGoodsNeeds(*a);
        const SAIEconomyState& s = a->aiEconomy;
        for (int g = 0; g < CPrice::kGoods; ++g) {
            EXPECT_EQ(bits(s.goodsRequired.goods[g]), bits(required.goods[g])) << exhaustion << " good " << g;
            EXPECT_EQ(bits(s.idleFactoryInputs.goods[g]), bits(idle.goods[g])) << exhaustion << " good " << g;
        }
        EXPECT_EQ(sums[2], 0.0f) << exhaustion;
        if (exhaustion < 100.0f) {
            EXPECT_GT(sums[0], 0.0f) << exhaustion;
            EXPECT_GT(sums[1], 0.0f) << exhaustion;
            EXPECT_GT(s.goodsRequired.goods[3], 0.0f) << exhaustion;
            EXPECT_GT(s.idleFactoryInputs.goods[7], 0.0f) << exhaustion;
        } else {
            EXPECT_EQ(sums[0] + sums[1], 0.0f);
        }
    }
    ResetFactoryTables();
}

struct AIDecisionTest : AIEconomyTest {};

// Three states and four buildings under construction: nothing is built and
// the factory focus is dropped.
TEST_F(AIDecisionTest, TooManyBuildingsUnderConstructionHoldFactories) {
    Globals().worldProduction[13] = 10.0f;
    AddState(*a, {10});
    AddState(*a, {11});
    AddState(*a, {12});
    a->buildingsUnderConstruction[25] = 4;
    a->allowedBuildings[25] = true;
    a->aiEconomy.economyMode = kFocusFactories;
    AIBuildFactories(*a);
    EXPECT_EQ(a->aiEconomy.economyMode, kFocusNone);
    EXPECT_TRUE(HasLine("FACTORYS: "));
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(a->aiEconomy.pendingFactoryType, SAIEconomyState::kNoFactory);
}

// With nothing produced in the world and a zero production ratio the scores
// stay finite: a factory is chosen, placed and, being affordable, started
// at once.
TEST_F(AIDecisionTest, FactoryScoresStayFiniteWithZeroDivisors) {
    LoadFactoryTables();
    Globals().worldProduction[13] = 10.0f;
    // Every input made at home: no good is missing from the market.
    for (float& g : a->aiEconomy.goodsOutput.goods)
        g = 1.0f;
    CState* state = AddState(*a, {10});
    state->unemployed = 10.0f;
    a->allowedBuildings[25] = true;
    a->allowedBuildings[26] = true;
    CParty party;
    party.economicPolicy = 2;
    SetParty(*a, party);
    // Unaffordable: the choice waits.
    AIBuildFactories(*a);
    EXPECT_TRUE(requests.empty());
    const int pending = a->aiEconomy.pendingFactoryType;
    EXPECT_NE(pending, SAIEconomyState::kNoFactory);
    AIBuildFactories(*a);
    EXPECT_EQ(a->aiEconomy.pendingFactoryType, pending);
    EXPECT_TRUE(requests.empty());
    a->cash = 1.0e6f;
    for (float& s : a->stock)
        s = 1.0e4f;
    lines.clear();
    AIBuildFactories(*a);
    EXPECT_TRUE(HasLine("FACTORYB: "));
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(a->aiEconomy.pendingFactoryType, SAIEconomyState::kNoFactory);
    requests.clear();
    lines.clear();
    AIBuildFactories(*a);
    EXPECT_TRUE(HasLine("FACTORYW: "));
    EXPECT_TRUE(HasLine("FACTORYB: "));
    EXPECT_EQ(lines.back(), "FACTORYW: Done\n");
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(a->aiEconomy.pendingFactoryType, SAIEconomyState::kNoFactory);
    // Interventionism expands but founds nothing; laissez faire builds nothing.
    requests.clear();
    party.economicPolicy = 1;
    AIBuildFactories(*a);
    EXPECT_TRUE(requests.empty());
    party.economicPolicy = 0;
    lines.clear();
    AIBuildFactories(*a);
    EXPECT_TRUE(lines.empty());
    a->rulingPartyObject = nullptr;
    ResetFactoryTables();
}

// No convoy need and three convoys: steamers go first.
TEST_F(AIDecisionTest, SurplusConvoysRemoveSteamersFirst) {
    a->steamerConvoys = 2.0f;
    a->clipperConvoys = 1.0f;
    AutoBuildConvoys(*a);
    std::vector<Request> convoys;
    for (const Request& r : requests)
        if (std::fabs(r.FloatAt(CConvoyEvent::kSteamersOffset)) > 0.0f) convoys.push_back(r);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FLOAT_EQ(requests[0].FloatAt(CConvoyEvent::kSteamersOffset), -2.0f);
    EXPECT_FLOAT_EQ(requests[0].FloatAt(CConvoyEvent::kClippersOffset), -1.0f);
    // Matching need: nothing.
    requests.clear();
    a->steamerConvoys = a->clipperConvoys = 0.0f;
    AutoBuildConvoys(*a);
    EXPECT_TRUE(requests.empty());
}

// Releasing and assigning workers go out as one request per worker, so that
// every machine makes the same change.
TEST_F(AIDecisionTest, WorkerChangesArePostedPerWorker) {
    CState* state = AddState(*a, {10});
    CBuilding* f1 = AddFactory(*state, 25, 1.0f);
    AddFactory(*state, 26, 1.0f);
    CPop* w1 = AddPop(GetProvince(10), 5, 1.0f);
    CPop* w2 = AddPop(GetProvince(10), 5, 1.0f);
    f1->workers.AddTail(w1);
    f1->workers.AddTail(w2);
    w1->SetEmployer(f1);
    w2->SetEmployer(f1);
    // Find a stagger day for the country.
    for (int d = 0; d < 100 && !IsStaggerDay(*a); ++d)
        today.AddDays(1);
    ASSERT_TRUE(IsStaggerDay(*a));
    AIReleaseWorkers(*a);
    EXPECT_EQ(RequestsWithId(287).size(), 2u);
    EXPECT_EQ(f1->GetWorkerCount(), 2); // not changed here

    // Where a request is carried out at once, the worker leaves the list
    // while the release goes on: every worker is still released once.
    requests.clear();
    s_OnRequest = [&](const Request& r) {
        if (r.id != 287 || f1->GetWorkerCount() == 0) return;
        CPop* gone = *f1->workers.begin();
        f1->workers.Remove(gone);
        gone->SetEmployer(nullptr);
    };
    AIReleaseWorkers(*a);
    s_OnRequest = nullptr;
    EXPECT_EQ(RequestsWithId(287).size(), 2u);
    EXPECT_EQ(f1->GetWorkerCount(), 0);

    // A resource building with room for 5 x 1 workers and three idle pops.
    CProvince* p = GetProvince(11);
    Own(*a, 11);
    p->goods = 13;
    CBuilding* rgo = NewResourceBuilding(*a, 11, 3, 1.0f);
    p->resourceBuilding = rgo;
    for (int i = 0; i < 3; ++i)
        AddPop(p, 8, 1.0f);
    requests.clear();
    AutoAssignRGOWorkers(*a);
    const size_t accepted = RequestsWithId(286).size();
    EXPECT_LE(accepted, 3u);
    EXPECT_EQ(rgo->GetWorkerCount(), 0);
}

// A resource building takes idle pops of its kind while it has room: a farm
// farmers and slaves, any other labourers and slaves; none while frozen, full
// or under construction below level 2 (one level less room while built); a
// pop with an employer is never taken.
TEST_F(AIDecisionTest, AResourceBuildingTakesIdlePopsOfItsKindWhileItHasRoom) {
    constexpr int kFarmers = 7, kLabourers = 8, kSlaves = 9, kCraftsmen = 5;
    constexpr int kMine = 3, kFarm = 6;
    struct SCase {
        int type;
        float level;
        bool frozen, building;
        int workers;
        std::vector<int> pops;
        bool firstEmployed;
        size_t taken;
    };
    const SCase cases[] = {
        {kMine, 1.0f, false, false, 0, {kLabourers, kFarmers, kSlaves, kCraftsmen}, false, 2},
        {kFarm, 1.0f, false, false, 0, {kLabourers, kFarmers, kSlaves, kFarmers}, false, 3},
        {kFarm, 1.0f, false, false, 0, {kFarmers, kFarmers}, true, 1},
        {kMine, 1.0f, true, false, 0, {kLabourers, kSlaves}, false, 0},
        {kMine, 1.0f, false, false, 5, {kLabourers, kSlaves}, false, 0},
        {kMine, 1.0f, false, false, 4, {kLabourers, kSlaves}, false, 1},
        {kMine, 1.0f, false, true, 0, {kLabourers, kSlaves}, false, 0},
        {kMine, 2.0f, false, true, 4, {kCraftsmen, kLabourers}, false, 1},
        {kMine, 2.0f, false, true, 5, {kLabourers, kSlaves}, false, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SCase& k = cases[i];
        const int id = 20 + static_cast<int>(i);
        CProvince* p = Own(*a, id);
        p->number = id;
        CBuilding* rgo = NewResourceBuilding(*a, id, k.type, k.level);
        rgo->frozen = k.frozen;
        if (k.building) {
            rgo->completionDate = today;
            rgo->completionDate.AddDays(10);
        }
        p->resourceBuilding = rgo;
        for (int w = 0; w < k.workers; ++w) {
            CPop* worker = AddPop(GetProvince(10), kLabourers, 1.0f);
            rgo->workers.AddTail(worker);
            worker->SetEmployer(rgo);
        }
        for (size_t n = 0; n < k.pops.size(); ++n) {
            CPop* pop = AddPop(p, k.pops[n], 1.0f);
            if (n == 0 && k.firstEmployed) pop->SetEmployer(rgo);
        }
        requests.clear();
        AutoAssignRGOWorkers(*a);
        EXPECT_EQ(RequestsWithId(286).size(), k.taken) << "case " << i;
        p->resourceBuilding = nullptr;
        for (CPop* pop : p->pops)
            pop->SetEmployer(nullptr);
        for (CPop* worker : rgo->workers)
            worker->SetEmployer(nullptr);
        delete rgo;
    }
}

// A level-1 resource building takes no worker while its completion date is
// after today, by year, then month, then day; from that day on it does.
TEST_F(AIDecisionTest, AResourceBuildingWaitsForItsCompletionDate) {
    constexpr int kLabourers = 8, kSlaves = 9, kMine = 3;
    today = CDate(20, 5, 1840);
    const struct {
        CDate completion;
        size_t taken;
    } cases[] = {
        {CDate(25, 5, 1840), 0},  // later in the month
        {CDate(10, 6, 1840), 0},  // a later month, an earlier day
        {CDate(1, 0, 1841), 0},   // a later year, an earlier month and day
        {CDate(20, 5, 1840), 2},  // today
        {CDate(25, 4, 1840), 2},  // an earlier month, a later day
        {CDate(29, 11, 1839), 2}, // an earlier year, a later month and day
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int id = 20 + static_cast<int>(i);
        CProvince* p = Own(*a, id);
        p->number = id;
        CBuilding* rgo = NewResourceBuilding(*a, id, kMine, 1.0f);
        rgo->completionDate = cases[i].completion;
        p->resourceBuilding = rgo;
        AddPop(p, kLabourers, 1.0f);
        AddPop(p, kSlaves, 1.0f);
        requests.clear();
        AutoAssignRGOWorkers(*a);
        EXPECT_EQ(RequestsWithId(286).size(), cases[i].taken) << "case " << i;
        p->resourceBuilding = nullptr;
        delete rgo;
    }
}

// Whether a province has a free pop of the kind is kept from one look to the
// next: every change of its pops since the last look counts at the next.
TEST_F(AIDecisionTest, AResourceBuildingSeesPopsFreedSinceTheLastLook) {
    constexpr int kLabourers = 8, kCraftsmen = 5, kMine = 3;
    struct SPops {
        CPop* employed; // a labourer working elsewhere
        CPop* craftsman;
    };
    const struct {
        const char* change;
        void (*apply)(CProvince&, const SPops&);
    } cases[] = {
        {"the labourer let go",
         [](CProvince&, const SPops& p) { p.employed->SetEmployer(nullptr); }},
        {"the craftsman made a labourer",
         [](CProvince&, const SPops& p) { p.craftsman->SetType(kLabourers); }},
        {"a labourer added",
         [](CProvince& p, const SPops&) {
             auto* pop = new CPop(kLabourers);
             pop->SetSize(1.0f);
             pop->SetProvince(&p);
             pop->AssignNewId();
             p.pops.AddTail(pop);
         }},
    };
    CBuilding elsewhere;
    elsewhere.type = kMine;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].change);
        const int id = 40 + static_cast<int>(i);
        CProvince* p = Own(*a, id);
        p->number = id;
        CBuilding* rgo = NewResourceBuilding(*a, id, kMine, 1.0f);
        p->resourceBuilding = rgo;
        const SPops pops{AddPop(p, kLabourers, 1.0f), AddPop(p, kCraftsmen, 1.0f)};
        pops.employed->SetEmployer(&elsewhere);
        requests.clear();
        AutoAssignRGOWorkers(*a);
        EXPECT_EQ(RequestsWithId(286).size(), 0u);
        cases[i].apply(*p, pops);
        requests.clear();
        AutoAssignRGOWorkers(*a);
        EXPECT_EQ(RequestsWithId(286).size(), 1u);
        p->resourceBuilding = nullptr;
        for (CPop* pop : p->pops)
            pop->SetEmployer(nullptr);
        delete rgo;
    }
}

// The railroad target stays until it can be built, then goes out once.
TEST_F(AIDecisionTest, ARailroadTargetWaitsUntilItCanBeBuilt) {
    AddState(*a, {10, 11});
    a->railroadLevel = 1;
    a->capital = 10;
    GetProvince(11)->railroadLevel = 1;
    a->aiEconomy.economyMode = kFocusRailroads;
    AIBuildRailroads(*a, nullptr, false);
    EXPECT_EQ(a->aiEconomy.railroadTarget, 0); // chosen and posted at once
    ASSERT_EQ(RequestsWithId(293).size(), 1u);
    EXPECT_EQ(RequestsWithId(293)[0].IntAt(CRailroadEvent::kProvinceOffset), 10);
    // The province stays below the level until the project ends: the focus
    // goes on.
    EXPECT_TRUE(HasLine("RAILROADW: "));
    EXPECT_FALSE(HasLine("RAILROADS: "));

    // Blocked by a running project: kept while the province has an owner.
    requests.clear();
    CProvince* p = GetProvince(10);
    p->project = new CProvinceProject();
    a->aiEconomy.railroadTarget = 10;
    AIBuildRailroads(*a, nullptr, false);
    EXPECT_EQ(a->aiEconomy.railroadTarget, 10);
    EXPECT_TRUE(requests.empty());
    delete p->project;
    p->project = nullptr;
    AIBuildRailroads(*a, nullptr, false);
    EXPECT_EQ(a->aiEconomy.railroadTarget, 0);
    EXPECT_EQ(RequestsWithId(293).size(), 1u);
    // A forced call from the capitalists reports that it posted.
    requests.clear();
    bool posted = false;
    a->aiEconomy.railroadTarget = 10;
    ASSERT_TRUE(ProvinceHooks().buildRailroad);
    posted = ProvinceHooks().buildRailroad(*a);
    EXPECT_TRUE(posted);
}

// A fort target where the preferences weigh a province; kept until a fort
// can be built.
TEST_F(AIDecisionTest, FortTargetsFollowThePreferences) {
    AddState(*a, {10, 11});
    a->fortLevel = 1;
    prefs.fortProvinces = {{11, 3.0f}};
    // Not on the country's tenth day.
    while (today.day % 10 == a->GetIndex() % 10)
        today.AddDays(1);
    AIBuildForts(*a);
    EXPECT_EQ(a->aiEconomy.fortTarget, 11);
    AIBuildForts(*a);
    EXPECT_EQ(RequestsWithId(106).size(), 1u);
    EXPECT_EQ(a->aiEconomy.fortTarget, 0);
    EXPECT_EQ(a->aiEconomy.economyMode, kFocusNone);
}

// The local player's automation runs only the tasks flagged in the program's
// options record, where the economy windows' check boxes write them.
TEST_F(AIDecisionTest, ThePlayersAutomationFollowsTheOptionsRecord) {
    SetControllerKind(2, CONTROLLER_LOCAL_HUMAN);
    a->steamerConvoys = 1.0f;
    // Without a record: its defaults, convoys on and leaders off.
    requests.clear();
    RunPlayerAutomation(*a);
    EXPECT_EQ(RequestsWithId(121).size(), 0u);
    const size_t byDefault = requests.size();
    EXPECT_GE(byDefault, 1u);

    CConfigFile config;
    SetConfigFile(&config);
    ConfigRecord& r = config.Record();
    struct Case {
        int32_t convoys;
        size_t requests;
    };
    for (const Case c : {Case{1, 1u}, Case{0, 0u}}) {
        requests.clear();
        r.autoConvoys = c.convoys;
        RunPlayerAutomation(*a);
        EXPECT_EQ(requests.size(), c.requests) << c.convoys;
    }
    // Leaders: an army without a leader and leadership for one.
    r.autoConvoys = 0;
    r.autoCreateLeaders = 1;
    Own(*a, 10);
    CArmy* army = a->CreateArmy(10, "A", today, nullptr, nullptr);
    auto* d = new CLandDivision;
    d->owner = a;
    d->type = 0;
    d->AssignNewId();
    army->AddDivision(d);
    a->leadership = 25.0f;
    requests.clear();
    RunPlayerAutomation(*a);
    EXPECT_EQ(RequestsWithId(121).size(), 1u);
    r.autoCreateLeaders = 0;
    requests.clear();
    RunPlayerAutomation(*a);
    EXPECT_TRUE(requests.empty());

    // The goods the trade automation may touch.
    std::fill(std::begin(r.autoTradeGoods), std::end(r.autoTradeGoods), uint8_t{1});
    r.autoTradeGoods[5] = 0;
    EXPECT_FALSE(AutomationOptions().tradeGoods[5]);
    EXPECT_TRUE(AutomationOptions().tradeGoods[4]);
    SetConfigFile(nullptr);
}

// The computer economy runs for computer-run countries only, in its order.
// A computer-run country as the economy sees one (the computer opponents'
// class lies a floor above).
class CComputerRun : public CCountry {
public:
    explicit CComputerRun(int index) : CCountry(index) {}
    bool IsAI() const override { return true; }
};

TEST_F(AIDecisionTest, TheComputerEconomyRunsInOrder) {
    CCountry* ai = GetCountryByIndex(5);
    ASSERT_EQ(ai, nullptr);
    RegisterCountryFactory(CountryClass::Computer, [](int index) -> CCountry* { return new CComputerRun(index); });
    ai = CCountry::Create(5);
    RegisterCountryFactory(CountryClass::Computer, nullptr);
    ASSERT_TRUE(ai->IsAI());
    RunComputerEconomy(*a); // a plain country: nothing
    EXPECT_TRUE(lines.empty());
    RunComputerEconomy(*ai);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Auto AI Stuff Starts\n");
    EXPECT_EQ(lines.back(), "Auto AI Stuff Ends\n");
}

// Every stage of a run reads the day the run began on; once the run ends the
// date is asked afresh, and the next run takes the new day.
TEST_F(AIDecisionTest, TheStagesReadTheDayOfTheirRun) {
    RegisterCountryFactory(CountryClass::Computer, [](int index) -> CCountry* { return new CComputerRun(index); });
    CCountry* ai = CCountry::Create(5);
    RegisterCountryFactory(CountryClass::Computer, nullptr);
    ASSERT_TRUE(ai->IsAI());
    static std::vector<int> seen;
    seen.clear();
    SetAIEconomyStageObserver([](const char* stage) {
        if (stage) seen.push_back(EconomyToday().DayCount());
    });
    for (const CDate day : {CDate(3, 4, 1840), CDate(4, 4, 1840), CDate(0, 0, 1841)}) {
        today = day;
        EXPECT_EQ(EconomyToday().DayCount(), day.DayCount());
        seen.clear();
        RunComputerEconomy(*ai);
        ASSERT_GT(seen.size(), 10u);
        for (int d : seen)
            EXPECT_EQ(d, day.DayCount()) << "run of " << day.DayCount();
    }
    today = CDate(9, 9, 1842);
    EXPECT_EQ(EconomyToday().DayCount(), today.DayCount());
    SetAIEconomyStageObserver(nullptr);
}

} // namespace

namespace {

// A factory whose good the country needs more than it makes may lose twice
// its tolerance; one whose good is in surplus half of it.
TEST_F(AIDecisionTest, ANeededGoodsFactoryToleratesTwiceTheLoss) {
    LoadFactoryTables();
    CState* state = AddState(*a, {10});
    CBuilding* f = AddFactory(*state, 25, 1.0f);
    const int g = FactoryOutputGood[25];
    ASSERT_GT(g, 0);
    f->lastOutput = 2.0f;
    SAIEconomyState& s = a->aiEconomy;
    s.goodsOutput.goods[g] = 4.0f; // half of the country's output
    const float base = UnitGoods[g] ? -100.0f : ConstructionGoods[g] ? -20.0f : -1.0f;
    struct Case {
        float required, factor;
    };
    for (const Case c : {Case{5.0f, 2.0f}, Case{3.0f, 1.0f}, Case{2.0f, 0.5f}}) {
        s.goodsRequired.goods[g] = c.required;
        EXPECT_FLOAT_EQ(FactoryLossTolerance(*a, *f), base * 0.5f * c.factor) << c.required;
    }
    // Nothing made of the good yet: the share counts as whole.
    s.goodsOutput.goods[g] = 0.0f;
    s.goodsRequired.goods[g] = 0.0f;
    EXPECT_FLOAT_EQ(FactoryLossTolerance(*a, *f), base * 0.5f);
    ResetFactoryTables();
}

} // namespace

namespace {

// The category (0..4) of a loaded technology id number; -1 when none.
int CategoryOf(int number) {
    for (int c = 0; c < kTechCategoryCount; ++c) {
        const CTechCategory* cat = GetTechCategory(c);
        for (int a = 0; cat && a < cat->areaCount; ++a)
            for (const CTechnology* t : cat->areas[a].applications)
                if (t->GetId().id == number) return c;
    }
    return -1;
}

// Without home ports the army category keeps its weight and, 95 times in
// 100, every later category falls to a hundredth: category 0 wins nearly
// always. With a home port the categories compete alike.
TEST_F(AIDecisionTest, WithoutHomePortsResearchStaysWithTheArmy) {
    LoadTechFiles();
    auto armyPicks = [&](int homePorts) {
        a->homePorts = homePorts;
        int army = 0, picks = 0;
        for (int i = 0; i < 100; ++i) {
            requests.clear();
            AIResearch(*a);
            if (requests.size() != 1) continue;
            ++picks;
            if (CategoryOf(requests[0].idAt28) == 0) ++army;
        }
        EXPECT_EQ(picks, 100);
        return army;
    };
    SeedGameRandom(36);
    const int landlocked = armyPicks(0);
    SeedGameRandom(36);
    const int coastal = armyPicks(3);
    EXPECT_GE(landlocked, 90);
    EXPECT_LT(coastal, landlocked);
    FreeTechFiles();
}

} // namespace
