/*
 * Checks how a province changes owner, controller and claimant, and what follows from it: sieges,
 * blockades, unit lists, clusters, war reach, port use, dominant culture and the right to enter. A
 * test builds a small map through the fixture (land, sea, links, countries, wars), sets province
 * fields directly or through their setters, runs a step by hand and reads the fields back. A
 * change of control asked for by a siege is queued, so those tests run the scheduler before they
 * look at what a recording country received. Derived fixtures call the base SetUp first, because
 * their provinces and countries are made on top of it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "MapFixture.h"
#include "core/Scheduler.h"
#include "world/BuildingTypes.h"
#include "world/Harbour.h"
#include "world/LandVersion.h"
#include "world/ProvinceCluster.h"

using halbrent::test::FakeUnit;
using halbrent::test::FakeUnitList;
using halbrent::test::MapFixture;
using halbrent::test::RecordingCountry;
using Received = halbrent::test::RecordingCountry::Received;

namespace {

// The message a country receives when it is to take control; in the received pairs the second
// number is the province.
constexpr int kControlChange = 107;

// ---- Relation tests ------------------------------------------------------------------------

TEST_F(MapFixture, RelationTests) {
    CCountry* a = Country(10);
    CCountry* b = Country(11);
    CCountry* rebels = Country(296);
    EXPECT_FALSE(a->IsAtWarWith(10));
    // No SetWar call comes before this: 296 is at war with country 10 from the start, seen from
    // both sides, yet not with itself.
    EXPECT_TRUE(a->IsAtWarWith(296));
    EXPECT_TRUE(rebels->IsAtWarWith(10));
    EXPECT_FALSE(rebels->IsAtWarWith(296));
    EXPECT_FALSE(a->IsAtWarWith(11));
    SetWar(a, b, true);
    EXPECT_TRUE(a->IsAtWarWith(11));
    EXPECT_FALSE(a->IsAtWarWith(500)); // not a country index
    EXPECT_TRUE(a->IsOnSameWarSide(10));
    EXPECT_FALSE(a->IsOnSameWarSide(11));
    EXPECT_FALSE(a->IsAlliedWith(11));
    SetSide(a, b);
    EXPECT_TRUE(a->IsOnSameWarSide(11));
    EXPECT_TRUE(a->IsAlliedWith(11)); // the same war side counts as allied
}

// ---- Owner and controller -----------------------------------------------------------------------

// Every way a province changes hands moves the controller counter, and an
// owner change that leaves the controller alone does not.
TEST_F(MapFixture, TheControllerCounterMovesWithEveryControllerChange) {
    Land(1);
    CCountry* a = Country(10);
    CCountry* b = Country(11);
    CProvince* p = GetProvince(1);
    Give(1, a);
    struct Step {
        const char* what;
        std::function<void()> change;
        bool moves;
    };
    // The steps run in this order on one province, and each starts from the state the last one
    // left. Setting the same controller again still moves the counter, so a moved counter does not
    // prove that the controller differs. By "no owner" the controller has already been cleared,
    // and the counter moves all the same.
    const Step steps[] = {
        {"another controller", [&] { p->SetController(b); }, true},
        {"the same controller again", [&] { p->SetController(b); }, true},
        {"no controller", [&] { p->SetController(nullptr); }, true},
        {"an owner only", [&] { p->SetOwner(b); }, false},
        {"no owner", [&] { p->SetOwner(nullptr); }, true},
        {"the controller and its update", [&] { p->SetControllerAndUpdate(a); }, true},
    };
    for (const Step& step : steps) {
        const unsigned before = ProvinceControllerVersion();
        step.change();
        // Just a difference is checked, not its size, so a change may move the counter by more
        // than one.
        EXPECT_EQ(ProvinceControllerVersion() != before, step.moves) << step.what;
    }
}

TEST_F(MapFixture, OwnerAndControllerKeepTheCountriesLists) {
    Land(1);
    CCountry* a = Country(10);
    CCountry* b = Country(11);
    CProvince* p = GetProvince(1);
    Give(1, a);
    p->SetOwner(b);
    // The repeated call must not list the province twice in the new owner's provinces; the count
    // of 1 below checks that.
    p->SetOwner(b);
    EXPECT_EQ(p->owner, b);
    EXPECT_FALSE(a->ownedProvinces.Contains(1));
    EXPECT_EQ(b->ownedProvinces.GetCount(), 1);
    // Give made a both owner and controller, and the change of owner leaves control where it was.
    EXPECT_TRUE(a->controlledProvinces.Contains(1));
    p->SetController(nullptr);
    EXPECT_FALSE(a->controlledProvinces.Contains(1));
    p->SetOwner(nullptr);
    EXPECT_TRUE(b->ownedProvinces.IsEmpty());
}

TEST_F(MapFixture, AColonialClaimEndsWhenTheProvinceGetsAController) {
    Land(1);
    CProvince* p = GetProvince(1);
    p->claim = kClaimMission;
    // Clearing the controller is no reason to end a claim; it takes an actual country in control,
    // as the second call shows.
    p->SetController(nullptr);
    EXPECT_EQ(p->claim, kClaimMission);
    p->SetController(Country(10));
    EXPECT_EQ(p->claim, kClaimNone);
}

TEST_F(MapFixture, TheClaimedProvincesFollowEveryClaimant) {
    using Ids = std::vector<int>;
    EXPECT_TRUE(ClaimedProvinceIds().empty());
    GetProvince(40)->SetClaimant(12);
    GetProvince(7)->SetClaimant(11);
    GetProvince(0)->SetClaimant(3);
    GetProvince(kProvinceLastId)->SetClaimant(5);
    // The claims were made in the order 40, 7, 0, last, so the ascending result shows that the
    // list is ordered by id and not by time. Slot 0 and the last id check both ends of the array.
    EXPECT_EQ(ClaimedProvinceIds(), (Ids{0, 7, 40, kProvinceLastId}));
    // Passing on keeps one entry; ending and a reset remove it.
    GetProvince(7)->SetClaimant(13);
    // Claimant 0 means that nobody claims the province, so this ends the claim instead of passing
    // it on.
    GetProvince(40)->SetClaimant(0);
    GetProvince(kProvinceLastId)->ResetFields();
    EXPECT_EQ(ClaimedProvinceIds(), (Ids{0, 7}));
    // A province outside the array is not listed.
    CProvince loose;
    loose.SetClaimant(4);
    EXPECT_EQ(ClaimedProvinceIds(), (Ids{0, 7}));
    // A new array starts without claims.
    DestroyProvinceArray();
    // No array exists at this point, and the call must still answer with an empty list.
    EXPECT_TRUE(ClaimedProvinceIds().empty());
    CreateProvinceArray();
    EXPECT_TRUE(ClaimedProvinceIds().empty());
}

TEST_F(MapFixture, OnlyTheFirstOwnerOfANewGameMakesTheResourceBuilding) {
    // Goods 44 are gathered by building type 3.
    int savedOutput[kBuildingTypeCount];
    // FactoryOutputGood is shared by the whole program, so it is saved here and put back at the
    // end. The checks in between are EXPECT, which let the test run on to that loop; a failing
    // ASSERT would return early and leave the changed table to later tests.
    for (int t = 0; t < kBuildingTypeCount; ++t) {
        savedOutput[t] = FactoryOutputGood[t];
        FactoryOutputGood[t] = t == 3 ? 44 : 0;
    }
    // A lambda without captures can use this flag because it is static. It is set to false
    // separately, since a static keeps its value if the test runs again in the same process.
    static bool saved;
    saved = false;
    ProvinceHooks().isSavedGame = [] { return saved; };
    for (int id : {1, 2, 3}) {
        Land(id);
        GetProvince(id)->goods = 44;
    }
    GetProvince(1)->SetOwner(Country(10));
    EXPECT_NE(GetProvince(1)->resourceBuilding, nullptr);
    // An owner before: no building is made on a change of owner.
    GetProvince(2)->owner = Country(10);
    // The first owner was written straight into the field, so SetOwner has not had a chance to
    // make the building before this call, and a missing building is the result of this call alone.
    GetProvince(2)->SetOwner(Country(11));
    EXPECT_EQ(GetProvince(2)->resourceBuilding, nullptr);
    saved = true; // a save holds its buildings
    GetProvince(3)->SetOwner(Country(10));
    EXPECT_EQ(GetProvince(3)->resourceBuilding, nullptr);
    for (int t = 0; t < kBuildingTypeCount; ++t)
        FactoryOutputGood[t] = savedOutput[t];
}

TEST_F(MapFixture, ControlChangeResetsOccupationAndStampsTheDate) {
    Land(1);
    Land(2);
    Link(1, 2);
    CCountry* a = Country(10);
    CCountry* b = Country(11);
    Give(1, a);
    Give(2, a);
    // The clusters are built while a holds both provinces. They are not rebuilt later, so the
    // cluster of b that province 1 ends up in must come from SetControllerAndUpdate.
    BuildProvinceClusters();
    CProvince* p = GetProvince(1);
    p->occupied = 0.7f;
    p->SetControllerAndUpdate(a); // the same controller: only the occupation
    EXPECT_EQ(p->occupied, 0.0f);
    EXPECT_TRUE(p->control.IsZero());
    // A date other than the zero date is needed here, or a stamped control date could not be told
    // from one that was left alone.
    today = CDate(3, 4, 1841);
    p->SetControllerAndUpdate(b);
    EXPECT_EQ(p->controller, b);
    EXPECT_EQ(p->control, today);
    EXPECT_TRUE(b->controlledProvinces.Contains(1));
    EXPECT_FALSE(a->controlledProvinces.Contains(1));
    // An ASSERT, because the next line reads through the pointer.
    ASSERT_NE(p->cluster, nullptr);
    EXPECT_EQ(p->cluster->GetCountry(), b);
    EXPECT_NE(p->cluster, GetProvince(2)->cluster);
    // Without a controller before, no control date.
    Land(3);
    // Province 3 was made after the clusters were built, so this call also has to give it one.
    GetProvince(3)->SetControllerAndUpdate(b);
    EXPECT_TRUE(GetProvince(3)->control.IsZero());
    EXPECT_EQ(GetProvince(3)->cluster->GetCountry(), b);
}

// ---- Who takes control ------------------------------------------------------------------------

// 1 is owned by O and held by H; its neighbours 2 and 3.
class ChooseControllerTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        for (int id : {1, 2, 3})
            Land(id);
        Link(1, 2);
        Link(1, 3);
        o = Country(10);
        h = Country(11);
        k = Country(12);
        ally = Country(13);
        // Owner and controller are set apart because Give would make one country both. No war or
        // alliance is set here, so each test starts from peace among the four.
        GetProvince(1)->SetOwner(o);
        GetProvince(1)->SetController(h);
    }
    CCountry *o, *h, *k, *ally;
};

TEST_F(ChooseControllerTest, Cases) {
    // The cases build on one another: wars, alliances and holders set for one stay in force for
    // the next, so their order matters.
    CProvince* p = GetProvince(1);
    // With no country to take it, the province goes to its owner, not to its present holder.
    EXPECT_EQ(p->ChooseNewController(nullptr), o);
    // Not at war with the holder: the holder keeps it.
    EXPECT_EQ(p->ChooseNewController(k), h);
    SetWar(h, k, true);
    EXPECT_EQ(p->ChooseNewController(k), k);
    // An ally of K at war with the holder next door takes it.
    Give(3, o);
    // Give made o the holder of 3 as well, so control has to pass to the ally afterwards.
    GetProvince(3)->SetController(ally);
    SetAlliance(ally, k);
    SetWar(ally, h, true);
    EXPECT_EQ(p->ChooseNewController(k), ally);
    // ...unless K itself holds a neighbour.
    Give(2, o);
    GetProvince(2)->SetController(k);
    EXPECT_EQ(p->ChooseNewController(k), k);
    // The owner's allies hand it back to the owner.
    SetAlliance(k, o);
    // K still holds neighbour 2 and the ally neighbour 3, so an alliance with the owner outranks
    // both neighbour rules.
    EXPECT_EQ(p->ChooseNewController(k), o);
    // No owner: nobody.
    p->SetOwner(nullptr);
    EXPECT_EQ(p->ChooseNewController(k), nullptr);
}

// The ally next door meets the conditions under which it took the province from K above. Here the
// country asking is the owner itself, and that comes first.
TEST_F(ChooseControllerTest, TheOwnerRetakesItsOwnProvince) {
    SetWar(h, o, true);
    Give(3, o);
    GetProvince(3)->SetController(ally);
    SetAlliance(ally, o);
    SetWar(ally, h, true);
    EXPECT_EQ(GetProvince(1)->ChooseNewController(o), o);
}

// ---- Occupation and sieges
// -----------------------------------------------------------------------

class SiegeTest : public MapFixture {
protected:
    // Province 1 is owned and held by a, its neighbour 2 belongs to nobody, and b is at war with
    // a, so a standing unit of b on 1 counts as a besieger.
    void SetUp() override {
        MapFixture::SetUp();
        Land(1);
        Land(2);
        Link(1, 2);
        a = Country(10);
        b = Country(11);
        Give(1, a);
        SetWar(a, b, true);
    }
    // Places a unit of b, or of the given owner, on province 1. Tests set its leader, retreating
    // or moving flag on the returned unit, which must happen before the next SiegeStep to count.
    FakeUnit* Besiege(std::vector<SSiegeDivision> divisions, CCountry* owner = nullptr) {
        FakeUnit u;
        u.owner = owner ? owner : b;
        u.divisions = std::move(divisions);
        return Place(1, u);
    }
    static SSiegeDivision Division(float strength) {
        SSiegeDivision d;
        d.strength = strength;
        d.culture = 7; // not the province's dominant culture (0 without pops)
        return d;
    }
    RecordingCountry* a = nullptr;
    RecordingCountry* b = nullptr;
};

TEST_F(SiegeTest, DailyProgressByDivisionsFortsAndTheCap) {
    // The division by the fort comes before the cap: 3000 at fort 2 gives 30 / 2 = 15, then 12.
    // Capping first would give 12 / 2 = 6 and a step of 0.06. Fort 0 leaves the sum undivided.
    const struct {
        std::vector<float> strengths;
        int fort;
        float step;
    } cases[] = {
        {{3, 3, 3}, 0, 0.0009f}, // 3 x 3 x 0.02 x 0.5 = 0.09, x 0.01
        {{3000}, 2, 0.12f},      // 30 / 2 = 15, capped to 12
        {{2000}, 2, 0.10f},      // 20 / 2 = 10
        {{5000}, 0, 0.12f},      // 50 capped to 12
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fort);
        CProvince* p = GetProvince(1);
        // The units of the last case would otherwise add to this one's sum. The pointer is cleared
        // as well, since it would still point to the deleted list when the next unit is placed.
        delete FakeUnitList::Of(p->units);
        p->units = nullptr;
        p->occupied = 0.0f;
        p->landFort = c.fort;
        std::vector<SSiegeDivision> d;
        for (float s : c.strengths)
            d.push_back(Division(s));
        Besiege(d);
        p->SiegeStep();
        EXPECT_NEAR(p->occupied, c.step, 1e-6);
    }
}

// A division of the province's dominant culture (0 without pops) counts twice.
TEST_F(SiegeTest, ADivisionOfTheDominantCultureCountsTwice) {
    CProvince* p = GetProvince(1);
    SSiegeDivision d = Division(50);
    // A division of 50 gives 50 x 0.02 x 0.5 = 0.5. This one counts as 1.0 and the other as 0.5,
    // so the step is 1.5 x 0.01 = 0.015.
    d.culture = 0;
    Besiege({d, Division(50)});
    p->SiegeStep();
    EXPECT_NEAR(p->occupied, (0.5f * 2.0f + 0.5f) * 0.01f, 1e-6);
}

TEST_F(SiegeTest, DivisionFactors) {
    // The rows compare with a plain division of 50, which gives 0.5: partisans a third of that, a
    // division at home or with organisation 100 twice as much. The primitive row has a leader too;
    // with the leader's bonus its sum would be 0.3125.
    const struct {
        bool leader;
        bool primitive;
        bool partisan;
        bool home;
        float organisation;
        float sum; // before the 0.01
    } cases[] = {
        {true, false, false, false, 0, 0.625f},   // 50 x 0.02 x 1.25 x 0.5
        {true, true, false, false, 0, 0.25f},     // primitive: 0.5, no leader bonus
        {false, false, true, false, 0, 0.5f / 3}, // partisan
        {false, false, false, true, 0, 1.0f},     // home province
        {false, false, false, false, 100, 1.0f},  // organisation 100: x 1
    };
    for (const auto& c : cases) {
        CProvince* p = GetProvince(1);
        delete FakeUnitList::Of(p->units);
        p->units = nullptr;
        p->occupied = 0.0f;
        // The country outlives the case, so the flag is written in every row; otherwise the
        // primitive row would also halve those after it.
        b->primitive = c.primitive;
        SSiegeDivision d = Division(50);
        d.partisan = c.partisan;
        // Province 1 is the one under siege, so 1 makes the division fight at home and 2 does not.
        d.homeProvince = c.home ? 1 : 2;
        d.organisation = c.organisation;
        Besiege({d})->leader = c.leader;
        p->SiegeStep();
        EXPECT_NEAR(p->occupied, c.sum * 0.01f, 1e-6)
            << c.leader << c.primitive << c.partisan << c.home;
    }
}

// A province without units loses a positive occupation wherever the step
// runs (a holder or claimant, no battle, land), with or without an empty
// unit list; anything else keeps it.
TEST_F(SiegeTest, WithoutUnitsOnlyARunningStepClearsTheOccupation) {
    const struct {
        const char* what;
        float occupied;
        bool holder;
        bool claimant;
        bool battle;
        bool water;
        bool emptyList;
        float after;
    } cases[] = {
        {"held", 0.4f, true, false, false, false, false, 0.0f},
        {"held, an empty unit list", 0.4f, true, false, false, false, true, 0.0f},
        {"claimed only", 0.4f, false, true, false, false, false, 0.0f},
        {"nobody's", 0.4f, false, false, false, false, false, 0.4f},
        {"a battle", 0.4f, true, false, true, false, false, 0.4f},
        {"water", 0.4f, true, false, false, true, false, 0.4f},
        {"below zero", -0.2f, true, false, false, false, false, -0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CProvince* p = GetProvince(2);
        // All rows share province 2, so controller, claimant and topology are written anew each
        // time, whether or not the row needs them.
        p->SetController(c.holder ? a : nullptr);
        // Here -1 stands for no claimant, and the step has to read it that way: the row held and
        // claimed by nobody keeps its 0.4.
        p->claimant = c.claimant ? b->GetIndex() : -1;
        p->topology = c.water ? kTopologyOcean : GetProvince(1)->topology;
        if (c.battle) {
            p->battles = new CList<CCombat*>;
            // A null entry is enough to make a battle, as the step has to stop because the list is
            // not empty, without looking into the combat.
            p->battles->AddTail(nullptr);
        }
        if (c.emptyList) {
            Place(2, FakeUnit{});
            // Placing a unit and then clearing the list leaves a list that exists but is empty. It
            // stays on the province, so the rows after this one run with an empty list too.
            FakeUnitList::Of(p->units)->units.clear();
        }
        p->occupied = c.occupied;
        p->SiegeStep();
        EXPECT_EQ(p->occupied, c.after);
        // The water row comes after the battle row; with the battle still listed it would keep its
        // 0.4 for the wrong reason.
        if (p->battles) p->battles->RemoveAll();
    }
}

TEST_F(SiegeTest, OnlyStandingEnemiesBesiege) {
    CProvince* p = GetProvince(1);
    p->occupied = 0.3f;
    // Each of these units would add 100 x 0.02 x 0.5 x 0.01 = 0.01 if it counted, so the result
    // would be above 0.3 instead of 0.
    Besiege({Division(100)})->retreating = true;
    Besiege({Division(100)})->moving = true;
    Besiege({Division(100)}, Country(12)); // at peace
    p->SiegeStep();
    EXPECT_EQ(p->occupied, 0.0f); // nobody besieges: progress lost
    // Water and battles stop the step.
    Besiege({Division(100)});
    // A unit that does besiege now stands here, so an unchanged 0.3 shows that the step stopped
    // before both the gain and the reset.
    p->occupied = 0.3f;
    p->battles = new CList<CCombat*>;
    p->battles->AddTail(nullptr);
    p->SiegeStep();
    EXPECT_EQ(p->occupied, 0.3f);
    // The battle has to go first, or it would hide whether the water alone stops the step.
    p->battles->RemoveAll();
    p->topology = kTopologyOcean;
    p->SiegeStep();
    EXPECT_EQ(p->occupied, 0.3f);
}

TEST_F(SiegeTest, TheLastUnitLeavingResetsTheProgress) {
    CProvince* p = GetProvince(1);
    FakeUnit* u = Besiege({Division(100)});
    p->SiegeStep();
    EXPECT_GT(p->occupied, 0.0f);
    // RemoveUnit answers 1 when it took the unit out; the harbour test below shows 0 for a unit
    // that is not there.
    EXPECT_EQ(p->RemoveUnit(u->AsUnit()), 1);
    p->SiegeStep();
    EXPECT_EQ(p->occupied, 0.0f);
    // A province that never had a unit list loses its progress as well.
    Give(2, a);
    CProvince* q = GetProvince(2);
    // The case rests on this: with a unit list present it would repeat the check above.
    ASSERT_EQ(q->units, nullptr);
    q->occupied = 0.4f;
    q->SiegeStep();
    EXPECT_EQ(q->occupied, 0.0f);
}

TEST_F(SiegeTest, FullOccupationAsksForTheChangeOfControl) {
    CProvince* p = GetProvince(1);
    p->occupied = 0.95f;
    // 0.95 + 0.1 passes 1, so the call asks for the change of control and answers 0, the
    // occupation that is left.
    EXPECT_EQ(p->AddOccupation(0.1f, b), 0.0f);
    // Queued, not carried out inside the caller: every machine gets the
    // change after what is running now.
    EXPECT_TRUE(b->received.empty());
    GetScheduler().RunDue();
    EXPECT_EQ(b->received, (std::vector<Received>{{kControlChange, 1}}));
    EXPECT_EQ(p->controller, a); // the handler of the message transfers it
    // Only the machine that runs the simulation asks.
    MessageHooks().isSimulationAllowed = [] { return false; };
    p->occupied = 0.95f;
    // The occupation is used up here too, although nothing is asked: the 0.5 added at the end
    // comes back as exactly 0.5, so it started from 0.
    p->AddOccupation(0.1f, b);
    GetScheduler().RunDue();
    EXPECT_EQ(b->received.size(), 1u);
    MessageHooks().isSimulationAllowed = nullptr;
    // Below 1 nothing is asked.
    EXPECT_FLOAT_EQ(p->AddOccupation(0.5f, b), 0.5f);
    EXPECT_EQ(b->received.size(), 1u);
}

TEST_F(SiegeTest, LiftingASiegeHandsAnOccupiedProvinceBack) {
    CProvince* p = GetProvince(1);
    p->occupied = 0.4f;
    p->LiftSiege();
    EXPECT_EQ(p->occupied, 0.0f);
    EXPECT_TRUE(a->received.empty()); // the owner holds it
    // Now owner and holder differ, which is what makes LiftSiege ask for a change.
    p->SetController(b);
    p->LiftSiege();
    EXPECT_TRUE(a->received.empty());
    GetScheduler().RunDue();
    // The message goes to the owner a, not to the holder b. The scheduler had not run before, so a
    // single entry also shows that the first LiftSiege queued nothing.
    EXPECT_EQ(a->received, (std::vector<Received>{{kControlChange, 1}}));
}

TEST_F(SiegeTest, ClaimedLandChangesClaimant) {
    CProvince* p = GetProvince(2);
    Country(12);
    p->SetClaimant(12);
    p->claim = kClaimMission;
    SetWar(Country(12), b, true);
    FakeUnit u;
    u.owner = b;
    u.divisions = {Division(10)};
    Place(2, u);
    p->SiegeStep();
    // One step is enough: strength 10 adds just 10 x 0.02 x 0.5 x 0.01 = 0.001, so claimed land
    // passes on without being fully occupied. The new claimant takes over the kind of claim as it
    // was.
    EXPECT_EQ(p->claimant, 11);
    EXPECT_EQ(p->claim, kClaimMission);
    // A primitive besieger takes nothing.
    SetWar(b, Country(13), true);
    FakeUnit prim;
    prim.owner = Country(13);
    // The flag is set on the country itself. Being at war with the claimant, this unit would take
    // the land if its country were not primitive.
    prim.owner->primitive = true;
    prim.divisions = {Division(10)};
    Place(2, prim);
    p->SiegeStep();
    EXPECT_EQ(p->claimant, 11);
    // The rebels take the land back from its claimant.
    FakeUnit rebels;
    rebels.owner = Country(296);
    rebels.divisions = {Division(10)};
    Place(2, rebels);
    p->SiegeStep();
    // Unlike b, the rebels do not become claimant themselves: the claimant turns to 0, not 296,
    // and the claim ends. No SetWar is needed for them.
    EXPECT_EQ(p->claimant, 0);
    EXPECT_EQ(p->claim, kClaimNone);
}

// ---- Blockades
// ------------------------------------------------------------------------------------

// Port 1 (harbour on sea 20) held by A; B at war with A.
class BlockadeTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        Land(1);
        Sea(20);
        Link(1, 20);
        a = Country(10);
        b = Country(11);
        Give(1, a);
        SetWar(a, b, true);
        port = GetProvince(1);
        port->portSeaZone = 20;
        port->harbour = new CHarbourSprite(1, 20);
    }
    // The whole strength of the fleet sits in one division. The fleet is not on the map until a
    // test passes it to Place or NewUnit.
    FakeUnit Fleet(float strength, CCountry* owner) {
        FakeUnit f;
        f.fleet = true;
        f.owner = owner;
        SSiegeDivision d;
        d.strength = strength;
        f.divisions = {d};
        return f;
    }
    CProvince* port = nullptr;
    RecordingCountry* a = nullptr;
    RecordingCountry* b = nullptr;
};

TEST_F(BlockadeTest, EnemyFleetsOfStrengthOneBlockade) {
    Place(20, Fleet(0.3f, b));
    Place(20, Fleet(0.3f, b));
    port->DetectBlockade();
    // Strengths add up over fleets: 0.3 + 0.3 = 0.6 stays below 1, and the third fleet brings the
    // sum to 1.0, which is enough.
    EXPECT_EQ(port->blockaded, 0);
    Place(20, Fleet(0.4f, b));
    port->DetectBlockade();
    EXPECT_EQ(port->blockaded, 1);
    // The cluster's share follows.
    BuildProvinceClusters();
    port->DetectBlockade();
    // Province 1 is the only land on this map, so its one blockaded port makes the share whole.
    EXPECT_FLOAT_EQ(port->cluster->blockadeShare, 1.0f);
    // Without a controller a port is never blockaded.
    port->SetController(nullptr);
    port->DetectBlockade();
    // The three enemy fleets still lie in sea zone 20, so the missing controller alone lifts the
    // blockade.
    EXPECT_EQ(port->blockaded, 0);
}

TEST_F(BlockadeTest, FleetsInBattleRetreatingFriendlyOrArmiesDoNotCount) {
    // With strength 5, any one of these units would blockade the port if it were counted.
    Place(20, Fleet(5, b))->inBattle = true;
    Place(20, Fleet(5, b))->retreating = true;
    Place(20, Fleet(5, Country(12)));
    Place(20, Fleet(5, b))->fleet = false;
    port->DetectBlockade();
    EXPECT_EQ(port->blockaded, 0);
}

TEST_F(BlockadeTest, AFleetEnteringOrLeavingTheSeaZoneRechecksTheCoast) {
    // The test does not call DetectBlockade, so AddUnit and RemoveUnit on the sea zone have to
    // reach the port by themselves. The shore field is set before the fleet enters so that the
    // zone has a coast to check.
    GetProvince(20)->shore = 1;
    FakeUnit* f = NewUnit(Fleet(2, b));
    GetProvince(20)->AddUnit(f->AsUnit());
    EXPECT_EQ(port->blockaded, 1);
    GetProvince(20)->RemoveUnit(f->AsUnit());
    EXPECT_EQ(port->blockaded, 0);
}

TEST_F(BlockadeTest, FleetsLieInTheHarbourAndAlwaysLeaveIt) {
    FakeUnit* mine = NewUnit(Fleet(1, a));
    FakeUnit* other = NewUnit(Fleet(1, b));
    mine->localFirst = true;
    port->AddUnit(other->AsUnit());
    port->AddUnit(mine->AsUnit());
    // A second arrival of the same fleet must not list it twice: the count stays at 2.
    port->AddUnit(mine->AsUnit());
    ASSERT_EQ(port->harbour->ships.GetCount(), 2);
    // The fleet with localFirst goes to the front, although the other one came in before it.
    EXPECT_EQ(port->harbour->ships.First()->value, mine->AsUnit());
    EXPECT_EQ(port->harbour->GetFrame(), 3);
    // Fleets in the harbour are kept in its ship list and do not count as units of the province.
    EXPECT_FALSE(port->HasUnits());
    // The port stops being usable (nobody holds it); the fleet still leaves.
    port->SetController(nullptr);
    // Leaving must not depend on a usable port, or a fleet would stay listed in the harbour once
    // the port lost its holder.
    ASSERT_FALSE(port->HasUsablePort());
    EXPECT_EQ(port->RemoveUnit(other->AsUnit()), 1);
    EXPECT_FALSE(port->harbour->HasShip(other->AsUnit()));
    EXPECT_EQ(port->RemoveUnit(other->AsUnit()), 0);
    port->RemoveUnit(mine->AsUnit());
    EXPECT_EQ(port->harbour->GetFrame(), 2);
}

TEST_F(MapFixture, UnitsJoinTheProvinceList) {
    Land(1);
    FakeUnit* first = NewUnit(FakeUnit{});
    FakeUnit* local = NewUnit(FakeUnit{});
    FakeUnit* dying = NewUnit(FakeUnit{});
    local->localFirst = true;
    dying->deleting = true;
    CProvince* p = GetProvince(1);
    p->AddUnit(first->AsUnit());
    p->AddUnit(local->AsUnit());
    p->AddUnit(first->AsUnit());
    p->AddUnit(dying->AsUnit());
    ASSERT_NE(p->units, nullptr);
    // Four calls leave two entries: the local unit goes ahead of the earlier one, the repeated
    // unit is not added again, and the one being deleted is turned away.
    EXPECT_EQ(FakeUnitList::Of(p->units)->units,
              (std::vector<CUnit*>{local->AsUnit(), first->AsUnit()}));
    // A fleet in a province without harbour stands in the list.
    FakeUnit* fleet = NewUnit(FakeUnit{});
    fleet->fleet = true;
    p->AddUnit(fleet->AsUnit());
    EXPECT_EQ(FakeUnitList::Of(p->units)->units.size(), 3u);
    // The empty slot 0 takes nobody.
    GetProvince(0)->AddUnit(first->AsUnit());
    // Not even an empty list is made for slot 0.
    EXPECT_EQ(GetProvince(0)->units, nullptr);
}

// ---- War reach ----------------------------------------------------------------------------------

class WarReachTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        for (int id : {1, 2, 3, 4})
            Land(id);
        Chain({1, 2, 3, 4});
        a = Country(10);
        b = Country(11);
        Give(1, a);
        Give(2, a);
        Give(3, b);
        Give(4, b);
        SetWar(a, b, true);
    }
    std::vector<int> Reach() {
        std::vector<int> v;
        for (int id : {1, 2, 3, 4})
            v.push_back(GetProvince(id)->warReach);
        return v;
    }
    RecordingCountry* a = nullptr;
    RecordingCountry* b = nullptr;
};

TEST_F(WarReachTest, CountsTheHeldProvincesOfEachRegion) {
    GetProvince(2)->UpdateWarReach(a);
    EXPECT_EQ(Reach(), (std::vector<int>{2, 1, 1, 1}));
    // The call must leave no mark behind, on the provinces of b as well as on those of a.
    for (int id : {1, 2, 3, 4})
        EXPECT_EQ(GetProvince(id)->borderMark, 0);
    RefreshOwnedProvinceFlags(a);
    // Province 1 goes from 2 down to 1, so the refresh replaces the old numbers instead of adding
    // to them.
    EXPECT_EQ(Reach(), (std::vector<int>{1, 2, 2, 2}));
}

TEST_F(WarReachTest, WarContact) {
    // The reach has to be worked out before contact is asked for.
    RefreshOwnedProvinceFlags(a);
    CCountry* neutral = Country(12);
    // Province 4 borders only 3, which b holds as well, so contact runs through the enemy's land
    // and does not need a shared border.
    EXPECT_TRUE(GetProvince(4)->HasWarContactWith(a));
    EXPECT_FALSE(GetProvince(4)->HasWarContactWith(neutral));
    Sea(5);
    EXPECT_TRUE(GetProvince(5)->HasWarContactWith(neutral));
    EXPECT_FALSE(GetProvince(0)->HasWarContactWith(a));
}

TEST_F(MapFixture, WarRegionOverTheWholeMapNeedsNoDeepStack) {
    CCountry* a = Country(10);
    CCountry* b = Country(11);
    SetWar(a, b, true);
    for (int id = 1; id <= kProvinceLastId; ++id) {
        Land(id);
        // The links form one long chain, in which all but province 1 belong to b. A walk that
        // called itself for each neighbour would go one call deeper per province, so this checks
        // that the walk does not. Slot 0 is no land, hence no link for id 1.
        if (id > 1) Link(id - 1, id);
        Give(id, id == 1 ? a : b);
    }
    GetProvince(1)->UpdateWarReach(a);
    EXPECT_EQ(GetProvince(1)->warReach, 0 + 0);
    EXPECT_EQ(GetProvince(kProvinceLastId)->warReach, 1);
    EXPECT_EQ(GetProvince(kProvinceLastId)->borderMark, 0);
}

// ---- Small queries
// ----------------------------------------------------------------------------------

TEST_F(MapFixture, NationalismFactor) {
    Land(1);
    CProvince* p = GetProvince(1);
    today = CDate(0, 0, 1850);
    const struct {
        int daysAgo; // -1: the zero date
        // The factor falls evenly over 3600 days: 1 - 1800 / 3600 = 0.5. One day later it would
        // drop below 0 and is held there. The zero date means no nationalism at all.
        float factor;
    } cases[] = {{-1, 0.0f}, {0, 1.0f}, {1800, 0.5f}, {3600, 0.0f}, {3601, 0.0f}};
    for (const auto& c : cases) {
        p->nationalism =
            c.daysAgo < 0 ? CDate() : CDate::FromDayCount(today.DayCount() - c.daysAgo);
        EXPECT_FLOAT_EQ(p->NationalismFactor(), c.factor) << c.daysAgo;
    }
}

TEST_F(MapFixture, UsablePort) {
    Land(1);
    Sea(20);
    Make(21, kTopologyLake, kAreaLake, 1);
    CProvince* p = GetProvince(1);
    EXPECT_FALSE(p->HasUsablePort());
    p->harbour = new CHarbourSprite(0, 20);
    p->portSeaZone = 20;
    EXPECT_FALSE(p->HasUsablePort()); // nobody holds it, no claim
    p->coastal = 1;
    p->claimant = 12;
    // Without a holder, the claim has to be of this kind: the mission claim tried next does not
    // open the port, though nothing else differs.
    p->claim = kClaimCoalingStation;
    EXPECT_TRUE(p->HasUsablePort());
    p->claim = kClaimMission;
    EXPECT_FALSE(p->HasUsablePort());
    p->claim = kClaimCoalingStation;
    p->portSeaZone = 21; // a lake
    EXPECT_FALSE(p->HasUsablePort());
    p->SetController(Country(10));
    // With a holder the lake no longer rules the port out; it does so just for a port that rests
    // on a claim.
    EXPECT_TRUE(p->HasUsablePort());
}

// Pointers to this struct are cast to CPop and put into the pop list, and the two hooks cast them
// back. Code under test must read pops through the hooks, since there is no real CPop behind the
// pointers.
struct FakePop {
    int culture;
    float size;
};

TEST_F(MapFixture, DominantCultureByPopSize) {
    ProvinceHooks().popCulture = [](const CPop* p) {
        return reinterpret_cast<const FakePop*>(p)->culture;
    };
    ProvinceHooks().popSize = [](const CPop* p) {
        return reinterpret_cast<const FakePop*>(p)->size;
    };
    Land(1);
    CProvince* p = GetProvince(1);
    EXPECT_EQ(p->DominantCulture(), 0);
    // Culture 500 has the largest size but lies outside the slots 0 to 328, so it must be ignored.
    FakePop pops[] = {{40, 0.25f}, {12, 0.25f}, {40, 0.25f}, {12, 0.25f}, {500, 5.0f}};
    for (FakePop& f : pops)
        p->pops.AddTail(reinterpret_cast<CPop*>(&f));
    EXPECT_EQ(p->DominantCulture(), 12); // 0.5 each: the lower index wins
    pops[1].size = 0.0f;
    // Culture 12 is down to 0.25 against 0.5. The pops are reached through their addresses, so the
    // answer must be worked out anew and not remembered.
    EXPECT_EQ(p->DominantCulture(), 40);
    // The pops live on the stack of this test, so the list has to let go of them before they are
    // gone.
    p->pops.RemoveAll();
}

// The walk over the cultures present answers what the table of every slot
// answers: ties, culture 0, sizes below 0 (an empty slot then wins), a NaN,
// slots out of range, and more cultures than the short walk holds.
TEST_F(MapFixture, DominantCultureOfThePresentCulturesMatchesTheWholeTable) {
    ProvinceHooks().popCulture = [](const CPop* p) {
        return reinterpret_cast<const FakePop*>(p)->culture;
    };
    ProvinceHooks().popSize = [](const CPop* p) {
        return reinterpret_cast<const FakePop*>(p)->size;
    };
    Land(1);
    CProvince* p = GetProvince(1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr int kCultureSlots = 329; // cultures 0..328
    // In {1, -0.5}, {2, -0.25} both sums lie below the 0 of a slot without pops, so picking the
    // larger of the cultures present would be wrong. The NaN comes once before and once after a
    // normal size, because comparisons with it are false and the order can change the answer.
    const std::vector<std::vector<FakePop>> cases = {
        {},
        {{0, 0.5f}},
        {{0, 0.5f}, {3, 0.5f}},
        {{7, 0.1f}, {3, 0.2f}, {7, 0.1f}, {3, 0.0f}},
        {{0, -0.5f}},
        {{0, -0.5f}, {1, -0.1f}, {2, 0.0f}},
        {{1, -0.5f}, {2, -0.25f}},
        {{2, -0.5f}, {5, 0.25f}},
        {{kCultureSlots - 1, -1.0f}, {0, 0.0f}},
        {{4, nan}, {9, 0.5f}},
        {{4, 0.5f}, {9, nan}},
        {{-3, 9.0f}, {kCultureSlots, 9.0f}, {6, 0.125f}},
        {{1, 0.1f}, {2, 0.2f}},
    };
    std::vector<std::vector<FakePop>> all = cases;
    // Many cultures, and sums that depend on the order of the additions.
    std::vector<FakePop> many;
    // 37 and 329 share no factor, so the 40 pops have 40 different cultures, and they do not come
    // in rising order: 296 is followed by 4.
    for (int i = 0; i < 40; ++i)
        many.push_back({(i * 37) % kCultureSlots, 0.1f + 0.01f * static_cast<float>(i % 7)});
    all.push_back(many);
    std::vector<FakePop> order;
    // A float near 0.3 has steps of about 3e-8, so adding 1e-8 is rounded away. Both functions
    // must therefore add the sizes in the same order to agree.
    for (int i = 0; i < 30; ++i) order.push_back({i % 3 + 5, i % 2 ? 1e-8f : 0.3f});
    all.push_back(order);
    for (size_t k = 0; k < all.size(); ++k) {
        SCOPED_TRACE(k);
        std::vector<FakePop>& pops = all[k];
        for (FakePop& f : pops)
            p->pops.AddTail(reinterpret_cast<CPop*>(&f));
        EXPECT_EQ(p->DominantCulture(), p->DominantCultureOfAll());
        // The next case uses the same province, and its cultures must not mix with these.
        p->pops.RemoveAll();
    }
}

TEST_F(MapFixture, EnteringProvinces) {
    CCountry* a = Country(10);
    CCountry* b = Country(11);
    Land(1);
    Give(1, b);
    CProvince* p = GetProvince(1);
    EXPECT_FALSE(a->CanEnterProvince(p, false));
    EXPECT_TRUE(b->CanEnterProvince(p, false));
    // The right is read from the holder's table, in the row of the country that wants to enter.
    // Naval access opens the province only when the second argument is true.
    b->GetRelationTable()->Get(10)->navalAccess = 1;
    EXPECT_FALSE(a->CanEnterProvince(p, false));
    EXPECT_TRUE(a->CanEnterProvince(p, true));
    // Taken back so that the next check rests on military access alone.
    b->GetRelationTable()->Get(10)->navalAccess = 0;
    b->GetRelationTable()->Get(10)->militaryAccess = 1;
    EXPECT_TRUE(a->CanEnterProvince(p, false));
    p->SetOwner(nullptr); // held without owner
    b->GetRelationTable()->Get(10)->militaryAccess = 0;
    EXPECT_TRUE(a->CanEnterProvince(p, false));
    // The canal provinces need their canal open and a partner at peace.
    Sea(1002);
    Land(1322);
    EXPECT_FALSE(a->CanEnterProvince(GetProvince(1002), false));
    GetProvince(1002)->canal = true;
    EXPECT_TRUE(a->CanEnterProvince(GetProvince(1002), false));
    GetProvince(1322)->SetController(b);
    SetWar(a, b, true);
    // The canal is still open; the war with the holder of 1322, the partner province, is what
    // closes 1002.
    EXPECT_FALSE(a->CanEnterProvince(GetProvince(1002), false));
    // Unheld land with a port of a claimant that is gone is closed.
    Land(2);
    CProvince* q = GetProvince(2);
    EXPECT_TRUE(a->CanEnterProvince(q, false));
    q->harbour = new CHarbourSprite(0, 0);
    q->coastal = 1;
    q->claim = kClaimCoalingStation;
    q->claimant = 200; // no such country
    // The claimant's index leads to no country, and the check has to answer with a refusal instead
    // of using one.
    EXPECT_FALSE(a->CanEnterProvince(q, false));
    q->claimant = 11;
    // The war between a and b is still on, so a war with the claimant does not close unheld land.
    EXPECT_TRUE(a->CanEnterProvince(q, false));
}

} // namespace
